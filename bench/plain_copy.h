#pragma once
// The baseline of the benchmarks that compare a table operation with moving the same
// bytes: one sequential read and write of a whole file in large blocks.
#include <cstdint>
#include <string>
#include <vector>

namespace tessaron::bench {

// Copies `from` to `to` and returns the seconds it took; ends the program with a message
// when either file cannot be opened.
double PlainCopySeconds(const std::string& from, const std::string& to);

// Copies each of `files` to a copy of its own in `dir` (removed again) and returns the
// seconds all the copies took; `bytes` receives the size of the files.
double PlainCopySeconds(const std::vector<std::string>& files, const std::string& dir,
                        std::uint64_t& bytes);

}  // namespace tessaron::bench
