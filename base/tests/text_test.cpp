/*
 * Checks trimming at either end and at both, and the character sets that drive it. The trim cases
 * run one table through all three functions, with lengths chosen to reach the 32-byte, eight-byte
 * and single-byte steps of TrimRight. Separate tests cover where the returned view points and
 * which byte values a set holds.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <string>

namespace base {
namespace {

// `x`, then `n` blanks.
std::string XThenBlanks(const char* x, std::size_t n) { return std::string(x).append(n, ' '); }

TEST(Trim, RemovesOnlyTheCharactersOfItsSetAtEachEnd) {
  // The length is given because a plain literal would end at its zero byte and leave only the
  // blank in the set.
  const CharSet blanksOrZeros(std::string_view(" \0", 2));
  struct Case {
    std::string text;
    const CharSet* chars;
    std::string left, right, both;
  };
  // "ab" and 70 blanks make 72 bytes: two runs of 32 go, leaving one word of "ab" and six blanks,
  // which the bit count removes. In the case with a zero byte between blank runs, the word steps
  // stop at that byte, and the single-byte loop must carry on through it and the 33 blanks before
  // it.
  const Case cases[] = {
      {"  a b  ", &kBlanks, "a b  ", "  a b", "a b"},
      {"\t a \t", &kBlanks, "\t a \t", "\t a \t", "\t a \t"},
      {"\t a \t", &kBlanksAndTabs, "a \t", "\t a", "a"},
      {"\r\n a\x01\x1F \x7F", &kBlanksAndControls, "a\x01\x1F \x7F", "\r\n a\x01\x1F \x7F",
       "a\x01\x1F \x7F"},
      {"\x01 x \x1F", &kBlanksAndControls, "x \x1F", "\x01 x", "x"},
      {std::string("ab \0 \0", 6), &blanksOrZeros, std::string("ab \0 \0", 6), "ab", "ab"},
      {"", &kBlanks, "", "", ""},
      {"     ", &kBlanks, "", "", ""},
      // Long blank runs go eight at a time: the bytes before them must still be seen.
      {XThenBlanks("x", 8), &kBlanks, XThenBlanks("x", 8), "x", "x"},
      {XThenBlanks("x\t", 17), &kBlanks, XThenBlanks("x\t", 17), "x\t", "x\t"},
      {std::string(16, ' ').append(XThenBlanks("x", 24)), &kBlanks, XThenBlanks("x", 24),
       std::string(16, ' ').append("x"), "x"},
      {XThenBlanks("abc\t", 8), &kBlanksAndTabs, XThenBlanks("abc\t", 8), "abc", "abc"},
      // and 32 at a time, then the blanks of the last word that holds something else.
      {XThenBlanks("ab", 70), &kBlanks, XThenBlanks("ab", 70), "ab", "ab"},
      {std::string(40, 'z').append(XThenBlanks("\t", 31)), &kBlanksAndTabs,
       std::string(40, 'z').append(XThenBlanks("\t", 31)), std::string(40, 'z'), std::string(40, 'z')},
      {XThenBlanks("a", 33).append(1, '\0').append(40, ' '), &blanksOrZeros,
       XThenBlanks("a", 33).append(1, '\0').append(40, ' '), "a", "a"},
      {std::string(11, 'q').append(" r").append(37, ' '), &kBlanks,
       std::string(11, 'q').append(" r").append(37, ' '), std::string(11, 'q').append(" r"),
       std::string(11, 'q').append(" r")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimLeft(c.text, *c.chars), c.left) << '"' << c.text << '"';
    EXPECT_EQ(TrimRight(c.text, *c.chars), c.right) << '"' << c.text << '"';
    EXPECT_EQ(Trim(c.text, *c.chars), c.both) << '"' << c.text << '"';
  }
}

TEST(Trim, GivesAViewIntoTheTextItWasGiven) {
  const std::string text = "  abc  ";
  const std::string_view trimmed = Trim(text);
  // Two blanks are skipped at the front, so the view starts at offset 2 of the same buffer; it is
  // valid only while that text lives.
  EXPECT_EQ(trimmed.data(), text.data() + 2);
  EXPECT_EQ(trimmed.size(), 3u);
}

TEST(CharSet, HoldsExactlyItsCharacters) {
  // 0xFF is negative where char is signed, so this fails unless the set converts to unsigned
  // before picking its word and bit.
  const CharSet set("a\xFF");
  // An int counter, since an unsigned char would wrap from 255 to 0 and never end the loop.
  for (int v = 0; v < 256; ++v) {
    const char c = static_cast<char>(v);
    EXPECT_EQ(set.Has(c), v == 'a' || v == 0xFF) << v;
    EXPECT_EQ(kBlanksAndControls.Has(c), v <= ' ') << v;
  }
}

}  // namespace
}  // namespace base
