#include "xbase/currency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace xbase {
namespace {

constexpr Currency kMax = std::numeric_limits<Currency>::max();
constexpr Currency kMin = std::numeric_limits<Currency>::min();

TEST(CurrencyTest, ParsesDecimalTextExactlyWithHalvesToEven) {
  struct Case {
    const char* text;
    std::optional<Currency> expected;
  } cases[] = {
      {"12.5", 125000},
      {"  7 ", 70000},
      {"", 0},
      {"   ", 0},
      {"+3", 30000},
      {"-0.0005", -5},
      {".5", 5000},
      {"5.", 50000},
      {"000123.4500", 1234500},
      {"0.00015", 2},      // tie, 1 is odd: up
      {"0.00025", 2},      // tie, 2 is even: stays
      {"0.000251", 3},     // beyond the tie: up
      {"0.000249999", 2},  // below the tie: down
      {"-0.00015", -2},
      {"-0.00005", 0},
      {"9.99995", 100000},  // carry through every digit
      {"922337203685477.5807", kMax},
      {"-922337203685477.5808", kMin},
      {"922337203685477.58074", kMax},
      {"922337203685477.5808", std::nullopt},
      {"-922337203685477.5809", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"abc", std::nullopt},
      {"1e3", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1 2", std::nullopt},
      {"12,5", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCurrency(c.text), c.expected) << "text \"" << c.text << "\"";
}

TEST(CurrencyTest, FormatsShortestText) {
  struct Case {
    Currency value;
    const char* text;
  } cases[] = {
      {1250000, "125"}, {125000, "12.5"}, {-5, "-0.0005"}, {0, "0"}, {10000, "1"},
      {-1234567, "-123.4567"}, {kMax, "922337203685477.5807"}, {kMin, "-922337203685477.5808"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatCurrency(c.value), c.text);
    EXPECT_EQ(ParseCurrency(c.text), c.value) << "round trip of " << c.text;
  }
}

TEST(CurrencyTest, ConvertsDoublesThroughTheirShortestText) {
  struct Case {
    double value;
    std::optional<Currency> expected;
  } cases[] = {
      {0.1, 1000},
      {2.00005, 20000},  // tie on the text the double shows: to even
      {2.00015, 20002},
      {-1.23456, -12346},
      {1e14, 1000000000000000000},
      {1e15, std::nullopt},
      {std::nan(""), std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(CurrencyFromDouble(c.value), c.expected) << c.value;
  EXPECT_EQ(CurrencyToDouble(125000), 12.5);
  EXPECT_EQ(CurrencyToDouble(1000), 0.1);
  EXPECT_EQ(CurrencyToDouble(-5), -0.0005);
}

}  // namespace
}  // namespace xbase
