#pragma once
// Operations 14 and 15: the customer/supplier summaries (MFRICF00) and the last prices
// (MFULPR00), whose local tables the import replaces: each is emptied and refilled with
// the staging records in their order, so that afterwards it holds what the AS/400 sent.
#include "receiver/keyed_merge.h"

namespace receiver {

// Operation 14 on index `key_u`: every staging record appended with the lists, `caareg`
// made into four digits (below 80: 20xx, else 19xx), then `key_U` from the values
// written.
const KeyedMerge& CustomerSummaryRefill();
// Operation 15: every staging record whose document date (`uggdoc`/`ummdoc`/`uaadoc`)
// is a real date, or no date at all, appended with the lists; `udatdo` takes that date
// and stays empty for no date. A record with an impossible date is skipped.
const KeyedMerge& LastPriceRefill();

}  // namespace receiver
