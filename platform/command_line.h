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

// The command line that starts `program` with exactly `arguments`, each one argument of
// its own whatever it holds (blanks, quotes, backslashes, nothing at all), by the same
// rules: an argument that is empty or holds a blank, a tab or a double quote is enclosed
// in double quotes, its quotes escaped and the backslashes before a quote doubled; any
// other argument is written as it is. A program name with a blank or tab is enclosed in
// double quotes. SplitCommandLine gives back the program and the arguments.
std::string JoinCommandLine(std::string_view program, const std::vector<std::string>& arguments);

}  // namespace platform
