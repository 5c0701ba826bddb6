#pragma once
// Operations 1 and 2: customers and suppliers (MFANCF00) and their shipping addresses
// (MFINSP00), merged from the staging tables into the local ones by key.
#include "receiver/keyed_merge.h"

namespace receiver {

// Operation 1 on index `key_u`: every listed field, the crossed fields, `atrasf` "X",
// then `key_U` from the local record's own type and code.
const KeyedMerge& CustomerMerge();
// Operation 2 on index `key_u`: every listed field, then `key_U` from the local record's
// type, customer and address codes. MFINSP00 has no transfer flag the import sets.
const KeyedMerge& ShippingAddressMerge();

}  // namespace receiver
