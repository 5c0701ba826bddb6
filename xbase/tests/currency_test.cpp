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

TEST(CurrencyTest, ProductRoundsOnceToFourDecimalsHalvesToEven) {
  struct Case {
    Currency a, b;
    std::optional<Currency> expected;
  } cases[] = {
      {20000, 30000, 60000},            // 2 x 3
      {123456, 10000, 123456},          // x 1 is exact
      {15, 5000, 8},                    // 0.0015 x 0.5 = 0.00075: tie, 7 is odd: up
      {5, 5000, 2},                     // 0.0005 x 0.5 = 0.00025: tie, 2 is even: stays
      {-15, 5000, -8},                  // ties to even below zero too
      {-5, 5000, -2},
      {3, 3333, 1},                     // 0.0003 x 0.3333 = 0.00009999: up
      {33333, 33333, 111109},           // 3.3333 x 3.3333 = 11.11088889
      {-20000, -30000, 60000},
      {kMax, 10000, kMax},              // the largest value x 1
      {kMin, 10000, kMin},
      {kMax, 20000, std::nullopt},      // x 2 does not fit
      {kMin, -10000, std::nullopt},     // -(the smallest) does not fit
      // The largest square that fits, and the next one, which needs every limb.
      {3037000499LL * 100, 3037000499LL * 100, 3037000499LL * 3037000499LL},
      {3037000500LL * 100, 3037000500LL * 100, std::nullopt},
      {0, kMax, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CurrencyProduct(c.a, c.b), c.expected) << c.a << " x " << c.b;
}

TEST(CurrencyTest, LessPercentIsOneDiscountStepRoundedHalvesToEven) {
  struct Case {
    Currency x, percent;
    std::optional<Currency> expected;
  } cases[] = {
      {1000000, 100000, 900000},     // 100 less 10% = 90
      {900000, 50000, 855000},       // 90 less 5% = 85.5
      {1000000, 0, 1000000},
      {1000000, 1000000, 0},         // 100%
      {1000000, -100000, 1100000},   // a negative discount adds
      {10000, 333333, 6667},         // 1 less 33.3333% = 0.666667: up
      {5, 500000, 2},                // 0.0005 less 50% = 0.00025: tie, stays even
      {15, 500000, 8},               // 0.0015 less 50% = 0.00075: tie, up to even
      {-15, 500000, -8},
      {kMax, 0, kMax},
      {kMax, -10000, std::nullopt},  // grows beyond the range
      {10000, kMin, std::nullopt},   // 100 - p does not fit
  };
  for (const Case& c : cases)
    EXPECT_EQ(CurrencyLessPercent(c.x, c.percent), c.expected) << c.x << " less " << c.percent;
}

}  // namespace
}  // namespace xbase
