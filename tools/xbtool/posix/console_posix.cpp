#include <unistd.h>

#include "tools/xbtool/console.h"

namespace xbtool {

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

// POSIX streams never translate line ends.
void UseBinaryStandardOutput() {}

}  // namespace xbtool
