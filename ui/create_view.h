#pragma once
// The view a program shows on this machine: on Windows its window; on Linux the terminal
// view when standard input and output are a terminal that can show it, the plain view
// (standard input and output) otherwise: for a scheduled job, a pipe, TERM=dumb or a
// terminal the terminal database does not know.
#include <memory>
#include <string>

#include "ui/view.h"

namespace ui {

std::unique_ptr<View> CreateView(const WindowSpec& spec);

// An error that keeps the program from showing its window at all (standard error on
// Linux, a message box on Windows).
void ReportFatalError(const std::string& program, const std::string& message);

}  // namespace ui
