#include "base/names.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(NameEquals, MatchesAsciiLettersInEitherCaseAndEveryOtherByteExactly) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"MFANCF00", "mfancf00", true},
      {"TrasfPercRic", "TRASFPERCRIC", true},
      {"key_U", "KEY_U", true},
      {"", "", true},
      {"ABC", "ABCD", false},
      {"ABC", "ABD", false},
      // Bytes that differ only in the 0x20 bit but are not letters stay apart.
      {"@", "`", false},
      {"[", "{", false},
      {"^", "~", false},
      {"_", "\x7F", false},
      {"1", "\x11", false},
      // Bytes above ASCII match only themselves.
      {"\xC8", "\xE8", false},
      {"\xE8", "\xE8", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameEquals(c.a, c.b), c.equal) << '"' << c.a << "\" vs \"" << c.b << '"';
    EXPECT_EQ(NameEquals(c.b, c.a), c.equal) << '"' << c.b << "\" vs \"" << c.a << '"';
  }
}

TEST(UpperName, RaisesOnlyAsciiLetters) {
  EXPECT_EQ(UpperName("krv6Ditta_1 \xE8{"), "KRV6DITTA_1 \xE8{");
  EXPECT_EQ(UpperName(""), "");
}

}  // namespace
}  // namespace base
