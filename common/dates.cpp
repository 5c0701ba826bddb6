#include "common/dates.h"

#include <cmath>

#include "common/conversion_error.h"
#include "common/padding.h"

namespace common {
namespace {

constexpr std::string_view kNoDate = "00/00/0000";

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

// Days from 1 January of year 1 (proleptic Gregorian) to the given date.
long DaysFromCivil(long y, long m, long d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;  // days since 1970-01-01
}

const long kSerialZero = DaysFromCivil(1899, 12, 30);

}  // namespace

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2) {
    // Gregorian leap years: 1900 and 2100 have no 29 February, so no serial of such a
    // day can reach a date field.
    bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return leap ? 29 : 28;
  }
  return kDays[month - 1];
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
  return static_cast<double>(DaysFromCivil(year, month, day) - kSerialZero);
}

void DateParts(double serial, int& year, int& month, int& day) {
  // Civil date from days since 1970-01-01 (inverse of DaysFromCivil).
  long z = static_cast<long>(std::floor(serial)) + kSerialZero + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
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
    return static_cast<double>(DaysFromCivil(y, m, d) - kSerialZero);
  }
  return DateFromYmd(static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(m),
                     static_cast<std::uint16_t>(d));
}

}  // namespace common
