#pragma once
// The plain keyed merge that every import of the receiver is built on, without the field
// rules of any one import: each staging record is looked up in the local table by its key
// (FindKey on the local table's selected index), the match is edited or a new record
// appended, every field of the staging layout is copied by its kind (text as text,
// numbers as fixed-point, dates as dates) and the record is posted. Benchmarks time it
// as the baseline of a merge through a maintained index.
#include <string>
#include <string_view>

#include "xbase/layout.h"
#include "xbase/table.h"

namespace tessaron::bench {

struct MergeCounts {
  long updated = 0;
  long appended = 0;
};

// `staging` and `local` are open; `local` is on the index that `keyField` feeds.
MergeCounts KeyedMerge(xbase::Table& staging, xbase::Table& local, std::string_view keyField);

// A customer-like layout (about 200 bytes a record) whose KEY_U field holds the key.
xbase::TableLayout MergeLayout();
// Writes `count` records of MergeLayout at `path`, with keys K followed by the numbers
// first, first + step, ... in an order shuffled by `seed`.
void WriteMergeTable(const std::string& path, long count, long first, long step, unsigned seed);

}  // namespace tessaron::bench
