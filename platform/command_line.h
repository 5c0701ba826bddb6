#pragma once
// Splitting a full command line into arguments by the rules of Windows programs, so that
// a command line fixed for Windows ("c:\Tessaron6\bin\rsttool.exe NCR R") starts the same
// program with the same arguments on every build, without a shell.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The program name (first argument) ends at the first blank or tab, or is enclosed in
// double quotes with no escapes. The other arguments are separated by blanks and tabs;
// double quotes group, 2n backslashes before a quote give n backslashes and the quote
// groups, 2n+1 give n backslashes and a literal quote, "" inside a group gives a literal
// quote, other backslashes are literal.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

}  // namespace platform
