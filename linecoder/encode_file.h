#pragma once
// One run of the line encoder: `linecoder input-file output-file`.
#include <ostream>
#include <string>
#include <vector>

namespace linecoder {

// The line that says how to call the tool: printed after the message of a missing file
// name, and alone for "linecoder --help".
inline constexpr const char* kUsage = "Usage: linecoder INPUT-FILE OUTPUT-FILE";
inline constexpr const char* kHelpOption = "--help";

// `arguments` are the command-line arguments after the program name; arguments after the
// second are ignored. Messages go to `messages`, one a line. Returns the exit code. A
// single argument "--help" prints the usage line and ends with the exit code of a
// missing output file, since it names none.
//
// The input is read whole, and checked, before the output file is created: an input that
// cannot be opened or read, or that holds a line longer than the limit, leaves an existing
// output file untouched and creates none.
int RunLinecoder(const std::vector<std::string>& arguments, std::ostream& messages);

}  // namespace linecoder
