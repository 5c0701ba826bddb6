#pragma once
// One run of the line encoder: `linecoder input-file output-file`.
#include <ostream>
#include <string>
#include <vector>

namespace linecoder {

// `arguments` are the command-line arguments after the program name; arguments after the
// second are ignored. Messages go to `messages`, one a line. Returns the exit code.
//
// The input is read whole, and checked, before the output file is created: an input that
// cannot be opened or read, or that holds a line longer than the limit, leaves an existing
// output file untouched and creates none.
int RunLinecoder(const std::vector<std::string>& arguments, std::ostream& messages);

}  // namespace linecoder
