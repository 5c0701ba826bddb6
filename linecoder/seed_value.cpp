/*
 * Reads blanks, a sign and digits in one pass, clamping as it goes, so a digit string of any
 * length keeps the 64-bit magnitude from overflowing.
 */
#include "linecoder/seed_value.h"

#include <cstdint>
#include <limits>

namespace linecoder {
namespace {

bool IsAtoiSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::uint32_t SeedFromLine(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && IsAtoiSpace(static_cast<unsigned char>(line[i]))) ++i;

  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
    negative = line[i] == '-';
    ++i;
  }

  // Magnitude limit: INT_MAX for a positive value, INT_MAX + 1 for a negative one.
  const std::int64_t limit =
      static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + (negative ? 1 : 0);
  std::int64_t magnitude = 0;
  for (; i < line.size() && IsDigit(static_cast<unsigned char>(line[i])); ++i) {
    magnitude = magnitude * 10 + (line[i] - '0');
    // "2147483648" becomes 2147483647, but after a minus sign it stays 2147483648, which is
    // INT_MIN once negated.
    if (magnitude > limit) magnitude = limit;  // clamped, and stays clamped
  }

  const std::int64_t value = negative ? -magnitude : magnitude;
  // The conversion to unsigned wraps modulo 2^32: -5 becomes 4294967291.
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
}

}  // namespace linecoder
