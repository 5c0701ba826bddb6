/*
 * Passes finished operations and new status texts to the sink; a text silenced during an operation
 * still counts as seen.
 */
#include "ui/plain/view_lines.h"

#include "ui/operation_line.h"

namespace ui {

void ViewLines::SetStatusText(const std::string& text) {
  if (text == status_) return;
  status_ = text;
  if (!text.empty() && !inOperation_) sink_(text);
}

void ViewLines::OperationDone(int k, const OperationFigures& figures) {
  inOperation_ = false;
  sink_(OperationLine(spec_, k, figures));
}

}  // namespace ui
