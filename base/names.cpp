/*
 * Raises a to z by arithmetic, so the locale plays no part.
 */
#include "base/names.h"

namespace base {

std::string UpperName(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace base
