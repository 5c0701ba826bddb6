/*
 * Expands one word of a field list. A word without two dots comes back as its only name; otherwise
 * it is split into prefix, first and last number, checked, and counted through from first to last.
 */
#include "common/name_ranges.h"

#include <cctype>

#include "base/error.h"

namespace common {

std::vector<std::string> ExpandNameRange(std::string_view word) {
  const std::size_t dots = word.find("..");
  if (dots == std::string_view::npos) return {std::string(word)};
  std::size_t digits = dots;
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(word[digits - 1]))) --digits;
  const std::string prefix(word.substr(0, digits));
  const std::string first(word.substr(digits, dots - digits));
  const std::string last(word.substr(dots + 2));
  auto allDigits = [](const std::string& s) {
    // At most four digits, so std::stoi cannot overflow and a range gives no more than 10000
    // names.
    if (s.empty() || s.size() > 4) return false;
    for (char c : s)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
  };
  if (prefix.empty() || !allDigits(first) || !allDigits(last) ||
      std::stoi(first) > std::stoi(last))
    throw base::Error("malformed field range '" + std::string(word) + "'");
  std::vector<std::string> names;
  for (int n = std::stoi(first), to = std::stoi(last); n <= to; ++n) {
    std::string number = std::to_string(n);
    // Pads to the first number's width: 08..10 gives 08, 09 and 10.
    if (number.size() < first.size()) number.insert(0, first.size() - number.size(), '0');
    names.push_back(prefix + number);
  }
  return names;
}

}  // namespace common
