#pragma once
// The proleptic Gregorian calendar, counted in days: every date format of the files and
// the programs (dBase date text, date serials, timestamps, index date keys) is a day
// count from its own epoch, and goes through these. Valid for any year, before year 1
// included.
#include <cstdint>

namespace base {

struct CivilDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
};

constexpr bool IsLeapYear(std::int64_t year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// The length of a month (1..12) in a year; 0 for a month outside 1..12.
constexpr int DaysInMonth(std::int64_t year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

// Days from 1 January 1970 to the date; `month` 1..12 and `day` 1..31 (a day past the
// month's end counts on into the next month).
constexpr std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  // Years start on 1 March, so that the leap day is the last day of a year.
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// The date `days` days after 1 January 1970 (before it, for a negative count).
constexpr CivilDate CivilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  CivilDate date;
  date.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  date.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2));
  return date;
}

// Whether a day count from `epoch` (a count from 1 January 1970), any double read from a
// file, falls on a date of years 1 to 9999, the dates dBase holds: a count outside them
// (or NaN) must never become an integer day count, which would overflow.
constexpr bool InYears1To9999(double days, std::int64_t epoch) {
  return days >= static_cast<double>(DaysFromCivil(1, 1, 1) - epoch) &&
         days < static_cast<double>(DaysFromCivil(9999, 12, 31) + 1 - epoch);
}

// The Julian day number of 1 January 1970: a Julian day number is DaysFromCivil plus this.
inline constexpr std::int64_t kJulianDayOf1970 = 2440588;

}  // namespace base
