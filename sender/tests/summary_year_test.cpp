// The two-digit year of the staging summaries, from the text of the local year.
#include "sender/summary_year.h"

#include <gtest/gtest.h>

namespace sender {
namespace {

TEST(TwoDigitYear, TheThirdAndFourthCharactersOfTheYearsText) {
  const struct {
    const char* text;
    std::optional<std::int32_t> year;
  } cases[] = {
      {"2007", 7},          {"1999", 99},
      {"2000", 0},          {"2080", 80},
      {"123", 3},     // three characters: the third alone
      {"2004.5", 4},  // a fraction beyond the fourth character is not looked at
      {"12", std::nullopt}, {"0", std::nullopt},
      {"", std::nullopt},   {"12.5", std::nullopt},  // ".5" is no whole number
  };
  for (const auto& c : cases) EXPECT_EQ(TwoDigitYear(c.text), c.year) << c.text;
}

}  // namespace
}  // namespace sender
