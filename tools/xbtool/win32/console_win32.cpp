/*
 * Asks the Windows C runtime about the standard streams, and sets the mode of one.
 */
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "tools/xbtool/console.h"

namespace xbtool {

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

// In text mode the runtime would write each CR LF of the CSV as CR CR LF.
void UseBinaryStandardOutput() { _setmode(_fileno(stdout), _O_BINARY); }

}  // namespace xbtool
