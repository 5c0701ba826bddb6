#pragma once
// The import rule of the master-data operations: a staging record changes the local
// record that has its key, or becomes a new local record.
#include <optional>
#include <string_view>

#include "common/catalogue.h"
#include "receiver/import_loop.h"

namespace xbase {
class Table;
}

namespace receiver {

// Searches `local` on its current index for `key`: starts changing the record found, or
// starts a new record when there is none.
void EditOrAppend(xbase::Table& local, std::string_view key);

// Walks `staging` with the run's import loop over `local` opened on the index the
// catalogue gives for `table`; the local table is closed afterwards, the staging table
// stays open. Each record goes through a `Merge` built on both tables once they are open
// (Merge(local, staging), then MergeCurrent() per record), so that field names are
// looked up once per run.
template <typename Merge>
void MergeByKey(RunContext& run, std::string_view table, xbase::Table& local,
                xbase::Table& staging) {
  std::optional<Merge> merge;
  ImportRecords(run, {local, common::Table(table).index, staging}, [&] {
    if (!merge) merge.emplace(local, staging);
    merge->MergeCurrent();
  });
}

}  // namespace receiver
