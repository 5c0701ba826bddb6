/*
 * Joins an operation's caption and its figures into one line; absent records are left out, and
 * with no figures the line ends at the colon.
 */
#include "ui/operation_line.h"

namespace ui {

std::string FiguresText(const OperationFigures& figures) {
  std::string text;
  auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
  if (figures.records) add(std::to_string(*figures.records) + " records");
  for (const auto& [what, n] : figures.written) add(std::to_string(n) + " " + what);
  return text;
}

std::string OperationLine(const WindowSpec& spec, int k, const OperationFigures& figures) {
  // k counts from 1; one outside the list, such as 0, gives "operation 0".
  std::string line = k >= 1 && k <= static_cast<int>(spec.operations.size())
                         ? spec.operations[k - 1]
                         : "operation " + std::to_string(k);
  const std::string text = FiguresText(figures);
  return line + ":" + (text.empty() ? "" : " " + text);
}

}  // namespace ui
