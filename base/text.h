#pragma once
// Trimming: a text without the characters of a set at its ends. Each user names the set
// it trims, since the files differ: dBase pads fields with blanks (and some writers with
// zero bytes), INI lines carry tabs, the programs' own pieces may carry control characters.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace base {

// A set of byte values, tested in constant time.
class CharSet {
 public:
  constexpr CharSet(std::string_view chars) {  // NOLINT: a set is written as its characters
    for (char c : chars) Add(static_cast<unsigned char>(c));
  }
  // Every byte value from 0 to `last`.
  static constexpr CharSet UpTo(unsigned char last) {
    CharSet set{std::string_view{}};
    for (unsigned v = 0; v <= last; ++v) set.Add(v);
    return set;
  }
  constexpr bool Has(char c) const {
    const unsigned v = static_cast<unsigned char>(c);
    return (bits_[v / 64] >> (v % 64)) & 1u;
  }

 private:
  constexpr void Add(unsigned v) { bits_[v / 64] |= std::uint64_t{1} << (v % 64); }
  std::uint64_t bits_[4] = {0, 0, 0, 0};
};

inline constexpr CharSet kBlanks{" "};
inline constexpr CharSet kBlanksAndTabs{" \t"};
// Blanks and every control character below them (tabs, line ends, zero bytes).
inline constexpr CharSet kBlanksAndControls = CharSet::UpTo(' ');

// Inline: reading a text field trims its padding on every read.
inline std::string_view TrimRight(std::string_view text, const CharSet& chars = kBlanks) {
  if (chars.Has(' ')) {
    // Text fields are mostly padding: whole runs of 32, then of eight blanks go at once,
    // then the blanks after the last other byte of the last word.
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;
    auto notBlank = [&text](std::size_t fromEnd) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + text.size() - fromEnd, 8);
      return word ^ kEightBlanks;  // zero bytes where the word holds blanks
    };
    for (; text.size() >= 32; text.remove_suffix(32))
      if ((notBlank(8) | notBlank(16) | notBlank(24) | notBlank(32)) != 0) break;
    for (; text.size() >= 8; text.remove_suffix(8))
      if (notBlank(8) != 0) break;
    if (text.size() >= 8) {
      const std::uint64_t word = notBlank(8);
      const int blankBits =
          std::endian::native == std::endian::little ? std::countl_zero(word) : std::countr_zero(word);
      text.remove_suffix(static_cast<std::size_t>(blankBits / 8));
    }
  }
  while (!text.empty() && chars.Has(text.back())) text.remove_suffix(1);
  return text;
}

inline std::string_view TrimLeft(std::string_view text, const CharSet& chars = kBlanks) {
  while (!text.empty() && chars.Has(text.front())) text.remove_prefix(1);
  return text;
}

inline std::string_view Trim(std::string_view text, const CharSet& chars = kBlanks) {
  return TrimLeft(TrimRight(text, chars), chars);
}

}  // namespace base
