#pragma once
// The walk that every import operation makes over its staging table, so that none
// repeats it: the local table is closed, its index selected and opened (and emptied,
// for an import that replaces the local table's content); the staging
// table is opened; both go to their first record; the operation's own step before the
// count runs, if it has one; the staging record count N is taken and the bar shows 0.
// Then exactly N staging records are processed from the first, the
// bar showing j x 100 / N before the record at position j, the staging table moving to
// its next record after each. Last the tables the operation names are closed and the
// bar shows 100. Every record the walk appends to the local table counts as added, every
// record already there that it writes as changed (the operation's figures).
#include <functional>
#include <string_view>

#include "receiver/run_context.h"

namespace receiver {

enum class CloseAfter {
  kLocal,         // the staging table stays open
  kLocalAndStaging,
  kNone,
};

struct ImportTables {
  xbase::Table& local;
  std::string_view localIndex;  // empty: the local table is not searched by an index
  xbase::Table& staging;
  CloseAfter closeAfter = CloseAfter::kLocal;
  // Runs with both tables open and on their first record, before the staging records are
  // counted: an operation that removes staging records first (price lists the company
  // does not take) does it here. The staging table then starts again from its first
  // remaining record.
  std::function<void()> beforeCount = {};
  bool emptyLocal = false;  // every local record is removed before the walk
};

// Runs the walk; `importRecord` handles the current staging record (merging it into
// the local table). An error leaves the tables as they are.
void ImportRecords(RunContext& run, const ImportTables& tables,
                   const std::function<void()>& importRecord);

}  // namespace receiver
