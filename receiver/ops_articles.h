#pragma once
// Operation 3: articles (MFARTI00), merged from the staging table into the local one by
// article key.
#include "receiver/keyed_merge.h"

namespace receiver {

// Operation 3 on index `key_u`: every listed field (with `adesar2` and `aunmac`),
// `atraca` and `atraca1` "A", then `key_U` from the local group and code and `invmag`
// the same. `atrasr` is never written: an updated article keeps its own transfer flag.
const KeyedMerge& ArticleMerge();

}  // namespace receiver
