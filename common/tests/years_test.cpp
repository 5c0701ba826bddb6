/*
 * Checks the three widening functions on both sides of their pivots, and the one case where a
 * fraction changes the century.
 */
#include <gtest/gtest.h>

#include "common/years.h"

namespace common {
namespace {

constexpr Currency Y(int whole) { return whole * xbase::kCurrencyScale; }

TEST(SummaryYear, Pivot81) {
  const struct { int in, out; } cases[] = {{4, 2004}, {81, 1981}, {80, 2080}, {99, 1999},
                                           {0, 2000}};
  for (auto c : cases) EXPECT_EQ(SummaryYear(Y(c.in)), Y(c.out)) << c.in;
}

// The fraction decides the century and is then dropped: 80.5 gives 1980, while a plain 80 gives
// 2080.
TEST(SummaryYear, ComparesTheDecimalValueAndAddsItsWholePart) {
  EXPECT_EQ(SummaryYear(Y(80) + 5000), Y(1980));  // 80.5 is above 80
}

TEST(ExchangeDateYear, Pivot81) {
  const struct { int in, out; } cases[] = {{98, 1998}, {81, 1981}, {80, 2080}, {0, 2000}};
  for (auto c : cases) EXPECT_EQ(ExchangeDateYear(c.in), c.out) << c.in;
}

// 80 becomes 1980 here but 2080 in the tests above, so the pivots can't be merged.
TEST(CustomerSummaryYear, Pivot80) {
  const struct { int in, out; } cases[] = {{5, 2005}, {79, 2079}, {80, 1980}, {99, 1999},
                                           {3, 2003}};
  for (auto c : cases) EXPECT_EQ(CustomerSummaryYear(Y(c.in)), Y(c.out)) << c.in;
}

}  // namespace
}  // namespace common
