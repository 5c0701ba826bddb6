#pragma once
// Names of tables, fields, indexes, aliases, files, registry keys and settings match
// without regard to letter case (ASCII letters only; every other byte matches itself),
// as dBase and the Windows file system and registry compare them.
#include <string>
#include <string_view>

namespace base {

// Inline: field names are matched each time a filter or a field is looked up.
inline bool NameEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Equal bytes, or the same letter in either case.
    const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y &&
        ((x | 0x20) != (y | 0x20) || static_cast<unsigned char>((x | 0x20) - 'a') > 'z' - 'a'))
      return false;
  }
  return true;
}

// The name with its ASCII letters in upper case: the key under which names that match
// are kept together.
std::string UpperName(std::string_view name);

}  // namespace base
