/*
 * Picks the full-screen view only when standard input and output are both terminals and the
 * terminal can draw it; a pipe or redirected file on either side gets log lines.
 */
#include "ui/create_view.h"

#include <unistd.h>

#include <iostream>

#include "ui/plain/plain_view.h"
#include "ui/terminal/terminal_check.h"
#include "ui/terminal/terminal_view.h"

namespace ui {

std::unique_ptr<View> CreateView(const WindowSpec& spec) {
  if (isatty(STDOUT_FILENO) && isatty(STDIN_FILENO) && TerminalCanDrawWindow())
    return std::make_unique<TerminalView>(spec);
  return std::make_unique<PlainView>(spec, std::cin, std::cout, std::cerr);
}

void ReportFatalError(const std::string& program, const std::string& message) {
  std::cerr << program << ": " << message << std::endl;
}

}  // namespace ui
