#pragma once
// The baseline of the benchmarks that compare a table operation with moving the same
// bytes: one sequential read and write of a whole file in large blocks.
#include <string>

namespace tessaron::bench {

// Copies `from` to `to` and returns the seconds it took; ends the program with a message
// when either file cannot be opened.
double PlainCopySeconds(const std::string& from, const std::string& to);

}  // namespace tessaron::bench
