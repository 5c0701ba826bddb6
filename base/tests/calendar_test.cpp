#include "base/calendar.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(Calendar, CountsDaysFrom1970ForKnownDates) {
  struct Case {
    int year, month, day;
    std::int64_t days;
  };
  const Case cases[] = {
      {1970, 1, 1, 0},
      {1969, 12, 31, -1},
      {1899, 12, 30, -25569},  // the zero of a date serial
      {2000, 2, 29, 11016},
      {2000, 3, 1, 11017},
      {2001, 3, 21, 11402},
      {1900, 3, 1, -25508},     // 1900 has no 29 February
      {1, 1, 1, -719162},       // the first day of a level 7 timestamp
      {0, 3, 1, -719468},       // year 0 (1 BC) is a leap year
      {9999, 12, 31, 2932896},
      {-4713, 11, 24, -kJulianDayOf1970},  // Julian day number 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DaysFromCivil(c.year, c.month, c.day), c.days) << c.year << '-' << c.month << '-' << c.day;
    const CivilDate back = CivilFromDays(c.days);
    EXPECT_EQ(back.year, c.year) << c.days;
    EXPECT_EQ(back.month, c.month) << c.days;
    EXPECT_EQ(back.day, c.day) << c.days;
  }
}

TEST(Calendar, EveryDayFollowsThePreviousOneAcrossFourCenturies) {
  // From 1 March 1600 to the same day of 2400: both ends of the leap-year rules.
  CivilDate expected{1600, 3, 1};
  const std::int64_t first = DaysFromCivil(1600, 3, 1);
  for (std::int64_t days = first; days < first + 146097 * 2; ++days) {
    const CivilDate date = CivilFromDays(days);
    ASSERT_EQ(date.year, expected.year) << days;
    ASSERT_EQ(date.month, expected.month) << days;
    ASSERT_EQ(date.day, expected.day) << days;
    ASSERT_EQ(DaysFromCivil(date.year, date.month, date.day), days);
    if (++expected.day > DaysInMonth(expected.year, expected.month)) {
      expected.day = 1;
      if (++expected.month > 12) {
        expected.month = 1;
        ++expected.year;
      }
    }
  }
  EXPECT_EQ(expected.year, 2400);
}

TEST(Calendar, KnowsTheLengthOfEveryMonth) {
  struct Case {
    int year, month, days;
  };
  const Case cases[] = {{2001, 1, 31}, {2001, 2, 28}, {2004, 2, 29}, {1900, 2, 28}, {2000, 2, 29},
                        {2100, 2, 28}, {2001, 4, 30}, {2001, 12, 31}, {2001, 0, 0}, {2001, 13, 0},
                        {-4, 2, 29}};
  for (const Case& c : cases) EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << '-' << c.month;
}

}  // namespace
}  // namespace base
