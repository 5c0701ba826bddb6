/*
 * Reads the year from characters, not by arithmetic, so "201" leaves one digit and gives 1.
 */
#include "sender/summary_year.h"

namespace sender {

std::optional<std::int32_t> TwoDigitYear(std::string_view yearText) {
  if (yearText.size() < 3) return std::nullopt;
  const std::string_view digits = yearText.substr(2, 2);
  std::int32_t year = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    year = year * 10 + (c - '0');
  }
  return year;
}

}  // namespace sender
