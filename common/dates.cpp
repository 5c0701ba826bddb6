#include "common/dates.h"

#include <charconv>
#include <cmath>

#include "base/calendar.h"
#include "base/text.h"
#include "common/conversion_error.h"
#include "common/padding.h"

namespace common {
namespace {

constexpr std::string_view kNoDate = "00/00/0000";

// A piece without the blanks and control characters around it.
std::string_view Trim(std::string_view piece) { return base::Trim(piece, base::kBlanksAndControls); }

// Characters [pos, pos+len) of text, counted from 0, cut short at its end like the
// platform's copy function.
std::string_view Piece(std::string_view text, std::size_t pos, std::size_t len) {
  if (pos >= text.size()) return {};
  return text.substr(pos, len);
}

// A trimmed piece as an integer; empty counts as 0. An optional sign, then digits.
int PieceNumber(std::string_view piece, std::string_view whole, const char* what) {
  std::string_view t = Trim(piece);
  if (t.empty()) return 0;
  bool negative = false;
  std::size_t i = 0;
  if (t[0] == '+' || t[0] == '-') {
    negative = t[0] == '-';
    i = 1;
  }
  if (i == t.size())
    throw ConversionError("'" + std::string(t) + "' is not a valid " + what +
                          " in the date '" + std::string(whole) + "'");
  long value = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9')
      throw ConversionError("'" + std::string(t) + "' is not a valid " + what +
                            " in the date '" + std::string(whole) + "'");
    value = value * 10 + (t[i] - '0');
    if (value > 1000000) value = 1000000;  // far beyond any calendar value
  }
  return static_cast<int>(negative ? -value : value);
}

// Days since 1 January 1970 of the serial 0.
constexpr std::int64_t kSerialZero = base::DaysFromCivil(1899, 12, 30);

double SerialOf(int year, int month, int day) {
  return static_cast<double>(base::DaysFromCivil(year, month, day) - kSerialZero);
}

}  // namespace

int DaysInMonth(int year, int month) {
  // Gregorian leap years: 1900 and 2100 have no 29 February, so no serial of such a day
  // can reach a date field.
  return base::DaysInMonth(year, month);
}

bool DateCheck(std::string_view text) {
  if (text == kNoDate) return true;
  std::string_view day = Piece(text, 0, 2), month = Piece(text, 3, 2),
                   year = Piece(text, 6, 4);
  std::string joined = std::string(day) + std::string(month) + std::string(year);
  if (Trim(joined).size() != 8) return false;
  int d = PieceNumber(day, text, "day");
  int m = PieceNumber(month, text, "month");
  int y = PieceNumber(year, text, "year");
  if (d == 0 || y == 0 || m < 1 || m > 12) return false;
  return d > 0 && d <= DaysInMonth(y, m);
}

std::string DateTextWithoutSeparators(std::string_view text) {
  if (text.empty()) return {};
  auto twoDigits = [](std::string_view piece) {
    std::string_view t = Trim(piece);
    return t.size() < 2 ? std::string("0").append(t) : std::string(piece);
  };
  return twoDigits(Piece(text, 0, 2)) + twoDigits(Piece(text, 3, 2)) +
         std::string(Piece(text, 6, 4));
}

double DateFromYmd(std::uint16_t year, std::uint16_t month, std::uint16_t day) {
  if (year < 1900 || month < 1 || month > 12) return 0;
  if (day < 1 || day > DaysInMonth(year, month)) return 0;
  return SerialOf(year, month, day);
}

void DateParts(double serial, int& year, int& month, int& day) {
  // A serial read from a file may be any double: one with no date of years 1 to 9999
  // (NaN, a huge count) is refused before it becomes a day count that would overflow.
  if (!base::InYears1To9999(serial, kSerialZero)) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, serial);
    throw ConversionError("the date serial " + std::string(text, written.ptr) + " is outside years 1 to 9999");
  }
  const base::CivilDate date = base::CivilFromDays(static_cast<std::int64_t>(std::floor(serial)) + kSerialZero);
  year = date.year;
  month = date.month;
  day = date.day;
}

std::string DateText(double serial) {
  int y, m, d;
  DateParts(serial, y, m, d);
  return DateTextFromParts(std::to_string(d), std::to_string(m), std::to_string(y));
}

std::string DateTextFromParts(std::string_view day, std::string_view month,
                              std::string_view year) {
  return PadLeft(day, '0', 2) + "/" + PadLeft(month, '0', 2) + "/" +
         PadLeft(year, '0', 4);
}

double DateFromText(std::string_view text) {
  if (text == kNoDate) return 0;
  if (!DateCheck(text))
    throw ConversionError("'" + std::string(text) + "' is not a valid date");
  int d = PieceNumber(Piece(text, 0, 2), text, "day");
  int m = PieceNumber(Piece(text, 3, 2), text, "month");
  int y = PieceNumber(Piece(text, 6, 4), text, "year");
  if (y < 1900) {
    // Real dates before the zero point still have a serial (negative).
    return SerialOf(y, m, d);
  }
  return DateFromYmd(static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(m),
                     static_cast<std::uint16_t>(d));
}

}  // namespace common
