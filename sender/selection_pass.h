#pragma once
// The pass that every export makes over its selection query, so that none repeats it:
// from the first row, with N the number of rows, STATO shows `firstPrefix` followed by N.
// With no rows the pass ends there and pbar2 keeps its position. Otherwise pbar2 shows 0
// and, before the row with i rows already handled, STATO shows `rowPrefix`, i, "/", N
// and pbar2 shows the whole part of i x 100 / N; then `exportRow` handles the current row
// and the query moves to its next row. After the last row pbar2 shows 100.
#include <functional>
#include <string_view>

#include "sender/send_context.h"

namespace sender {

void SelectionPass(SendContext& run, xbase::Query& selection, std::string_view firstPrefix,
                   std::string_view rowPrefix, const std::function<void()>& exportRow);

}  // namespace sender
