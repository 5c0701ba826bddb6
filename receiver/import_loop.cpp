#include "receiver/import_loop.h"

#include <optional>

namespace receiver {

void ImportRecords(RunContext& run, const ImportTables& t,
                   const std::function<void()>& importRecord) {
  t.local.Close();
  t.local.SetIndexName(std::string(t.localIndex));
  t.local.Open();
  if (t.emptyLocal) t.local.EmptyTable();
  // What the walk writes to the local table makes the operation's added and changed
  // figures, however the operation writes it.
  std::optional<shell::WriteTally::Watching> watch(run.progress.WatchWrites(t.local));
  t.staging.Open();
  t.local.First();
  t.staging.First();
  if (t.beforeCount) {
    t.beforeCount();
    t.staging.First();
  }

  const std::int64_t n = t.staging.RecordCount();
  run.progress.Begin(n);
  // Exactly N records; a staging table that ends sooner (records removed behind our
  // back) ends the walk rather than handling its last record twice.
  for (std::int64_t j = 0; j < n && !t.staging.Eof(); ++j) {
    run.progress.BeforeRecord(j);
    importRecord();
    t.staging.Next();
  }
  watch.reset();

  if (t.closeAfter != CloseAfter::kNone) t.local.Close();
  if (t.closeAfter == CloseAfter::kLocalAndStaging) t.staging.Close();
  run.progress.Finish();
}

}  // namespace receiver
