/*
 * Walks a selection once, showing progress before each row and leaving the row's work to the
 * caller's exportRow.
 */
#include "sender/selection_pass.h"

#include <string>

namespace sender {

void SelectionPass(SendContext& run, xbase::Query& selection, std::string_view firstPrefix,
                   std::string_view rowPrefix, const std::function<void()>& exportRow) {
  selection.First();
  const std::int64_t n = selection.RecordCount();
  const std::string total = std::to_string(n);
  run.view.SetStatusText(std::string(firstPrefix) + total);
  if (n == 0) return;
  run.pbar2.Begin(n);
  // Eof ends the loop, not n, and exportRow must leave the selection on its row, or Next would
  // skip one.
  for (std::int64_t i = 0; !selection.Eof(); ++i) {
    run.view.SetStatusText(std::string(rowPrefix) + std::to_string(i) + "/" + total);
    run.pbar2.BeforeRecord(i);
    exportRow();
    selection.Next();
  }
  run.pbar2.Finish();
}

}  // namespace sender
