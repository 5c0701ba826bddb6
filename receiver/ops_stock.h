#pragma once
// Operations 6, 7 and 8: the article costs (MFARCO00), the stock balances per article and
// deposit (MFARSA00) and per article, deposit and size/colour cell (MFARST00), merged
// from the staging tables into the local ones by key.
#include "receiver/keyed_merge.h"

namespace receiver {

// Operation 6 on index `key_u`: an article has one local cost record, stored with
// `stipde` "0" and searched under that value whatever `stipde` the staging record holds.
// Every listed field, `stipde` "0", then `key_U` and `invmag` from the local record.
const KeyedMerge& CostMerge();
// Operation 7 on index `key_u`: every listed field, `stipde` "0", then `Key_U` (article
// and deposit) and `InvMag` from the local record.
const KeyedMerge& StockMerge();
// Operation 8 on index `key_u`: every listed field, then `key_u` (article, deposit, row
// and column of the size/colour grid) from the local record.
const KeyedMerge& SizeColourStockMerge();

}  // namespace receiver
