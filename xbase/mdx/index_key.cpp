#include "xbase/mdx/index_key.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/calendar.h"

namespace xbase::mdx {
namespace {

constexpr int kMaxDigits = 20;
constexpr int kExponentBias = 52;

// A packed decimal value brought to a normal form: no leading zero digit, no trailing
// zero digit, so that two values compare by sign, exponent and then digits.
struct Decimal {
  int sign = 0;  // -1, 0, +1
  int exponent = 0;
  std::array<std::uint8_t, kMaxDigits> digits{};
  int count = 0;
};

Decimal DecodeNumeric(std::string_view key) {
  Decimal d;
  if (key.size() < 2) return d;
  const auto* b = reinterpret_cast<const std::uint8_t*>(key.data());
  int exponent = static_cast<int>(b[0]) - kExponentBias;
  int stored = (b[1] >> 2) & 0x1F;
  if (stored > kMaxDigits) stored = kMaxDigits;
  std::array<std::uint8_t, kMaxDigits> raw{};
  for (int i = 0; i < stored && 2 + i / 2 < static_cast<int>(key.size()); ++i) {
    std::uint8_t byte = b[2 + i / 2];
    raw[i] = (i % 2 == 0) ? (byte >> 4) : (byte & 0x0F);
  }
  int first = 0;
  while (first < stored && raw[first] == 0) {
    ++first;
    --exponent;
  }
  int last = stored;
  while (last > first && raw[last - 1] == 0) --last;
  if (first == last) return d;  // zero, however it was written
  d.sign = (b[1] & 0x80) ? -1 : 1;
  d.exponent = exponent;
  d.count = last - first;
  for (int i = 0; i < d.count; ++i) d.digits[i] = raw[first + i];
  return d;
}

int CompareMagnitude(const Decimal& a, const Decimal& b) {
  if (a.exponent != b.exponent) return a.exponent < b.exponent ? -1 : 1;
  int n = a.count > b.count ? a.count : b.count;
  for (int i = 0; i < n; ++i) {
    int da = i < a.count ? a.digits[i] : 0;
    int db = i < b.count ? b.digits[i] : 0;
    if (da != db) return da < db ? -1 : 1;
  }
  return 0;
}

int CompareNumeric(std::string_view a, std::string_view b) {
  // The same bytes are the same number: a tag where many records share a key compares
  // equal keys all the time, and needs no decoding for them.
  if (a == b) return 0;
  Decimal x = DecodeNumeric(a);
  Decimal y = DecodeNumeric(b);
  if (x.sign != y.sign) return x.sign < y.sign ? -1 : 1;
  if (x.sign == 0) return 0;
  int m = CompareMagnitude(x, y);
  return x.sign > 0 ? m : -m;
}

double ReadDouble(std::string_view key) {
  std::uint8_t bytes[8] = {};
  std::memcpy(bytes, key.data(), key.size() < 8 ? key.size() : 8);
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes[i];
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

int CompareKeys(KeyType type, std::string_view a, std::string_view b) {
  switch (type) {
    case KeyType::kNumeric:
      return CompareNumeric(a, b);
    case KeyType::kDate: {
      double x = ReadDouble(a), y = ReadDouble(b);
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    case KeyType::kCharacter:
      break;
  }
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  int c = std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c < 0 ? -1 : 1;
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::optional<std::string> NumericKeyFromText(std::string_view text) {
  std::string key(kNumericKeyLength, '\0');
  if (!NumericKeyFromText(text, reinterpret_cast<std::uint8_t*>(key.data()))) return std::nullopt;
  return key;
}

bool NumericKeyFromText(std::string_view text, std::uint8_t* key) {
  // Every key of a numeric tag is made here, on every write and every check: no
  // allocation, no copy.
  std::size_t i = 0, end = text.size();
  while (i < end && text[i] == ' ') ++i;
  while (end > i && text[end - 1] == ' ') --end;
  bool negative = false;
  if (i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::size_t point = std::string_view::npos;
  bool seenDigit = false;
  for (std::size_t j = i; j < end; ++j) {
    const char c = text[j];
    if (c == '.' && point == std::string_view::npos) point = j;
    else if (c >= '0' && c <= '9') seenDigit = true;
    else return false;
  }
  // An empty numeric field reads as zero.
  if (!seenDigit && (point != std::string_view::npos || negative)) return false;

  // The significant digits: the whole part without its leading zeros, then the fraction
  // without its trailing zeros (and, when the whole part is zero, without its leading
  // zeros, each of which lowers the exponent); the first twenty are kept.
  std::memset(key, 0, kNumericKeyLength);
  int count = 0, exponent = 0;
  auto put = [&](char c) {
    if (count == kMaxDigits) return;
    const auto nibble = static_cast<std::uint8_t>(c - '0');
    key[2 + count / 2] |= (count % 2 == 0) ? static_cast<std::uint8_t>(nibble << 4) : nibble;
    ++count;
  };
  const std::size_t wholeEnd = point == std::string_view::npos ? end : point;
  std::size_t j = i;
  while (j < wholeEnd && text[j] == '0') ++j;
  exponent = static_cast<int>(wholeEnd - j);
  for (; j < wholeEnd; ++j) put(text[j]);
  if (point != std::string_view::npos) {
    std::size_t fractionEnd = end;
    while (fractionEnd > point + 1 && text[fractionEnd - 1] == '0') --fractionEnd;
    std::size_t f = point + 1;
    if (exponent == 0)
      for (; f < fractionEnd && text[f] == '0'; ++f) --exponent;
    for (; f < fractionEnd; ++f) put(text[f]);
  }
  if (count == 0) {
    key[0] = static_cast<std::uint8_t>(kExponentBias);
    key[1] = 0x01;
    return true;
  }
  key[0] = static_cast<std::uint8_t>(kExponentBias + exponent);
  key[1] = static_cast<std::uint8_t>((count << 2) | 0x01 | (negative ? 0x80 : 0));
  return true;
}

std::string NumericKeyFromDouble(double value) {
  if (!std::isfinite(value)) value = 0;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15f", value);
  // %.15f never uses an exponent; trailing zeros are dropped by the encoder.
  return *NumericKeyFromText(buffer);
}

std::string NumericKeyToText(std::string_view key) {
  Decimal d = DecodeNumeric(key);
  if (d.sign == 0) return "0";
  std::string out = d.sign < 0 ? "-" : "";
  if (d.exponent <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-d.exponent), '0');
    for (int i = 0; i < d.count; ++i) out += static_cast<char>('0' + d.digits[i]);
    return out;
  }
  for (int i = 0; i < d.exponent || i < d.count; ++i) {
    if (i == d.exponent) out += '.';
    out += static_cast<char>('0' + (i < d.count ? d.digits[i] : 0));
  }
  return out;
}

std::string DateKeyFromJulian(double julianDay) {
  std::uint64_t bits;
  std::memcpy(&bits, &julianDay, sizeof bits);
  std::string key(kDateKeyLength, '\0');
  for (int i = 0; i < 8; ++i) key[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  return key;
}

double DateKeyToJulian(std::string_view key) { return ReadDouble(key); }

double JulianDay(int year, int month, int day) {
  if (year < 1 || year > 9999 || day < 1 || day > base::DaysInMonth(year, month)) return 0;
  return static_cast<double>(base::DaysFromCivil(year, month, day) + base::kJulianDayOf1970);
}

double JulianDayFromDbfDate(std::string_view s) {
  if (s.size() < 8) return 0;
  int parts[3] = {0, 0, 0};
  const int widths[3] = {4, 2, 2};
  std::size_t pos = 0;
  for (int p = 0; p < 3; ++p) {
    for (int k = 0; k < widths[p]; ++k, ++pos) {
      char c = s[pos];
      if (c < '0' || c > '9') return 0;
      parts[p] = parts[p] * 10 + (c - '0');
    }
  }
  return JulianDay(parts[0], parts[1], parts[2]);
}

std::string DbfDateFromJulianDay(double julianDay) {
  // Only days of years 1 to 9999 have a date text; any other double (NaN, a huge count
  // from a damaged key) is no date, and is never made a day count that would overflow.
  if (!base::InYears1To9999(julianDay, -base::kJulianDayOf1970)) return std::string(8, ' ');
  const base::CivilDate date =
      base::CivilFromDays(static_cast<std::int64_t>(julianDay) - base::kJulianDayOf1970);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", date.year, date.month, date.day);
  return buffer;
}

std::string CharacterKey(std::string_view text, int length) {
  std::string key(text.substr(0, static_cast<std::size_t>(length)));
  key.resize(static_cast<std::size_t>(length), ' ');
  return key;
}

}  // namespace xbase::mdx
