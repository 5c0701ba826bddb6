#pragma once
// Operations 16 and 17: the customers' and suppliers' notes (MFANNO00) and the payment
// terms common to all companies (TAB_PAG, alias KRV6TABCOMUNI), merged by key. Local
// records the AS/400 did not send stay as they are.
#include "receiver/keyed_merge.h"

namespace receiver {

// Operation 16 on index `Key_U`: only notes of kind `iindco` exactly "C"; the lists,
// then `Key_U` from the values written. Notes of any other kind are skipped.
const KeyedMerge& NoteMerge();
// Operation 17 on index `CodPag`, searched with the staging `codpag` as it is: the
// twelve text fields.
const KeyedMerge& PaymentTermMerge();

}  // namespace receiver
