#pragma once
// Numbered field families written as ranges in the field lists: "aflg01..20" stands for
// aflg01 to aflg20 and "fflag1..9" for fflag1 to fflag9 (the numbers keep the digit count
// of the first one).
#include <string>
#include <string_view>
#include <vector>

namespace common {

// The names a word stands for: the word itself, or every name of its range. Throws
// base::Error for a malformed range.
std::vector<std::string> ExpandNameRange(std::string_view word);

}  // namespace common
