#include "xbase/sql/sort_key.h"

namespace xbase {
namespace {

// Text ends with 00 00; a 00 byte inside it is written 00 FF, so a shorter text sorts
// before every longer text that starts with it.
void AppendSortText(const std::string& text, std::string& key) {
  for (char c : text) {
    key += c;
    if (c == '\0') key += '\xFF';
  }
  key += '\0';
  key += '\0';
}

// Big-endian with the sign bit flipped: byte order equals numeric order.
void AppendSortNumber(Currency number, std::string& key) {
  std::uint64_t bits = static_cast<std::uint64_t>(number) ^ (std::uint64_t{1} << 63);
  for (int shift = 56; shift >= 0; shift -= 8) key += static_cast<char>((bits >> shift) & 0xFF);
}

}  // namespace

std::string SortKeyOf(const std::vector<SortColumn>& columns, const std::uint8_t* record) {
  std::string key;
  for (const SortColumn& c : columns) {
    if (c.domain == CompareDomain::kText) {
      AppendSortText(ReadComparableText(c.field, record), key);
    } else {
      AppendSortNumber(ReadComparableNumber(c.field, record), key);
    }
  }
  return key;
}

}  // namespace xbase
