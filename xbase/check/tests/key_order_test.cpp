// The checker's order of keys agrees with the layer's, for numbers in every form.
#include "xbase/check/key_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xbase::check {
namespace {

using mdx::KeyType;

const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

TEST(CompareTagKeys, OrdersNumbersByValueAsTheLayerDoes) {
  std::vector<std::string> keys;
  for (const char* text : {"-123456789012.5", "-1000", "-999.99", "-5.83", "-5.8", "-0.05", "0", "0.05", "0.5",
                           "0.51", "1", "5.8", "5.83", "9.999", "10", "99", "100", "1499.63", "98765432109876543210"})
    keys.push_back(*mdx::NumericKeyFromText(text));
  // Forms other writers use: a zero with a digit count, a leading zero digit, a digit
  // count above the digits written; all equal by value to their usual form.
  keys.push_back(std::string("\x34\x09\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12));  // 0
  keys.push_back(std::string("\x36\x0D\x05\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12));  // 5 as 05
  keys.push_back(std::string("\x35\x15\x58\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12));  // 5.8, five digits
  for (const std::string& a : keys)
    for (const std::string& b : keys)
      EXPECT_EQ(CompareTagKeys(KeyType::kNumeric, Bytes(a), Bytes(b), 12), mdx::CompareKeys(KeyType::kNumeric, a, b))
          << mdx::NumericKeyToText(a) << " vs " << mdx::NumericKeyToText(b);
}

TEST(CompareTagKeys, OrdersTextByBytesAndDatesByDay) {
  EXPECT_LT(CompareTagKeys(KeyType::kCharacter, Bytes("ABC "), Bytes("ABD "), 4), 0);
  EXPECT_GT(CompareTagKeys(KeyType::kCharacter, Bytes("\xE0  "), Bytes("z  "), 3), 0);  // unsigned bytes
  EXPECT_EQ(CompareTagKeys(KeyType::kCharacter, Bytes("AB"), Bytes("AB"), 2), 0);
  const std::string earlier = mdx::DateKeyFromJulian(mdx::JulianDay(1999, 12, 31));
  const std::string later = mdx::DateKeyFromJulian(mdx::JulianDay(2000, 1, 1));
  EXPECT_LT(CompareTagKeys(KeyType::kDate, Bytes(earlier), Bytes(later), 8), 0);
  EXPECT_GT(CompareTagKeys(KeyType::kDate, Bytes(later), Bytes(earlier), 8), 0);
}

}  // namespace
}  // namespace xbase::check
