#include "ui/terminal/terminal_check.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace ui {

bool TerminalCanDrawWindow() {
  const char* name = std::getenv("TERM");
  if (name == nullptr || *name == '\0' || std::strcmp(name, "dumb") == 0) return false;
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return false;
  // Cursor addressing and clearing the screen: what a full-screen view cannot do without.
  auto has = [](const char* capability) {
    const char* value = tigetstr(capability);
    return value != nullptr && value != reinterpret_cast<const char*>(-1);
  };
  const bool usable = has("cup") && has("clear");
  del_curterm(cur_term);
  return usable;
}

}  // namespace ui
