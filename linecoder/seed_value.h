#pragma once
// The number a data line holds, read the way the C library's atoi reads it, as the seed of
// the primers that follow the first data line.
#include <cstdint>
#include <string_view>

namespace linecoder {

// Leading white space (blank, tab, line feed, vertical tab, form feed, carriage return) is
// skipped, then an optional sign, then decimal digits up to the first non-digit; no digits
// give 0. A value beyond the range of a 32-bit int is clamped to INT_MAX or INT_MIN, as the
// Microsoft runtime's atoi does. The int is then taken as a 32-bit unsigned seed (-1 is
// 4294967295).
std::uint32_t SeedFromLine(std::string_view line);

}  // namespace linecoder
