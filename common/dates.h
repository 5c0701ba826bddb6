#pragma once
// Date conversions shared by both programs. A date serial counts days since
// 30 December 1899 (so 1 January 1900 is 2); the serial 0 stands for an empty date.
// A date text has ten characters: day, "/", month, "/", four-digit year.
#include <cstdint>
#include <string>
#include <string_view>

namespace common {

// Calendar length of a month (1..12) in a year; 0 for a month outside 1..12.
int DaysInMonth(int year, int month);

// Says whether a ten-character date text is a real date. "00/00/0000" (no date) is
// valid. Throws ConversionError when the day, month or year piece is not a number.
bool DateCheck(std::string_view text);

// The eight characters day, month, year of a date text run together, with a one-digit
// day or month (leading blank or none) given its zero ("05/03/2001" and " 5/ 3/2001"
// both give "05032001"). Empty text gives empty text.
std::string DateTextWithoutSeparators(std::string_view text);

// Date serial of year/month/day, or 0 when the date is impossible (month outside 1..12,
// day outside the month, year before 1900).
double DateFromYmd(std::uint16_t year, std::uint16_t month, std::uint16_t day);

// The date text of a serial, "dd/mm/yyyy"; 0 gives "30/12/1899", the zero date. Throws
// as DateParts does.
std::string DateText(double serial);
// Calendar parts of a serial (its whole days). Throws ConversionError naming the serial
// when it is no date of years 1 to 9999 (NaN, a huge count).
void DateParts(double serial, int& year, int& month, int& day);

// A date text from separate day, month and year texts (the text forms of numeric
// fields): day and month zero-padded to 2, year to 4, joined by "/".
std::string DateTextFromParts(std::string_view day, std::string_view month,
                              std::string_view year);

// Serial of a real date text; throws ConversionError naming the text when it is not
// one. "00/00/0000" gives 0.
double DateFromText(std::string_view text);

}  // namespace common
