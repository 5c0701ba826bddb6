#include "xbase/field_codec.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "base/calendar.h"
#include "base/text.h"
#include "xbase/decimal_text.h"
#include "xbase/error.h"

namespace xbase {

namespace {

// ---- raw bytes ------------------------------------------------------------------------

std::string_view Bytes(const FieldDef& f, const std::uint8_t* record) {
  return {reinterpret_cast<const char*>(record + f.offset), f.length};
}

// Field bytes end in blanks, or in zero bytes where some writers leave them.
constexpr base::CharSet kTrailingPadding(std::string_view(" \0", 2));

std::string_view TrimRight(std::string_view s) { return base::TrimRight(s, kTrailingPadding); }

std::string_view Trim(std::string_view s) { return base::TrimLeft(TrimRight(s)); }

bool IsBinary(FieldType t) {
  return t == FieldType::kLong || t == FieldType::kAutoInc || t == FieldType::kDouble ||
         t == FieldType::kTimestamp;
}

[[noreturn]] void Fail(const FieldDef& f, const std::string& what) {
  throw Error("field \"" + f.name + "\": " + what);
}

std::string Quoted(std::string_view s) {
  std::string q(1, '"');
  q.append(s.data(), s.size());
  q += '"';
  return q;
}

// Level 7 binary numbers are stored big-endian with the sign bit inverted, so that their
// bytes sort in numeric order.
std::uint64_t LoadBigEndian(const std::uint8_t* p, int n) {
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

void StoreBigEndian(std::uint8_t* p, int n, std::uint64_t v) {
  for (int i = n - 1; i >= 0; --i, v >>= 8) p[i] = static_cast<std::uint8_t>(v & 0xFF);
}

std::int32_t LoadLong(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(LoadBigEndian(p, 4)) ^ 0x80000000u);
}

void StoreLong(std::uint8_t* p, std::int32_t v) {
  StoreBigEndian(p, 4, static_cast<std::uint32_t>(v) ^ 0x80000000u);
}

constexpr std::uint64_t kSignBit = 0x8000000000000000ull;

double LoadDouble(const std::uint8_t* p) {
  std::uint64_t bits = LoadBigEndian(p, 8);
  bits = (bits & kSignBit) ? bits ^ kSignBit : ~bits;
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

void StoreDouble(std::uint8_t* p, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  bits = (bits & kSignBit) ? ~bits : bits ^ kSignBit;
  StoreBigEndian(p, 8, bits);
}

// ---- dates ----------------------------------------------------------------------------

constexpr std::int64_t kSerialEpoch = base::DaysFromCivil(1899, 12, 30);
// A level 7 timestamp counts milliseconds from 1 January 0001, which is day 1.
constexpr double kTimestampDayOfSerialZero = 693594;
constexpr double kMsPerDay = 86400000;

bool ValidDate(int y, int m, int d) {
  return y >= 1 && y <= 9999 && d >= 1 && d <= base::DaysInMonth(y, m);
}

bool ParseDigits(std::string_view s, int& out) {
  if (s.empty()) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

std::string TwoDigits(int v) { return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)}; }

std::string DateText(double serial) {
  int y, m, d;
  SerialToDate(serial, y, m, d);
  std::string year = std::to_string(y);
  return TwoDigits(d) + "/" + TwoDigits(m) + "/" + std::string(4 - std::min<std::size_t>(4, year.size()), '0') + year;
}

// The serial a D field stores ("YYYYMMDD"); 0 for a blank date.
double StoredDate(const FieldDef& f, const std::uint8_t* record) {
  std::string_view s = Trim(Bytes(f, record));
  if (s.empty() || s == "00000000") return 0;
  int y, m, d;
  if (s.size() != 8 || !ParseDigits(s.substr(0, 4), y) || !ParseDigits(s.substr(4, 2), m) ||
      !ParseDigits(s.substr(6, 2), d) || !ValidDate(y, m, d))
    Fail(f, "the stored date " + Quoted(s) + " is not a date");
  return DateSerial(y, m, d);
}

// The serials of years 1 to 9999, the dates a D field can hold: a serial outside them
// (or NaN) has no calendar date, and converting it to a day count would overflow.
bool SerialHasDate(double serial) { return base::InYears1To9999(serial, kSerialEpoch); }

// A double as the shortest text that reads back as it ("1e+300", "nan"), for messages.
std::string DoubleText(double v) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, v);
  return std::string(text, result.ptr);
}

// The serial a level 7 timestamp stores. The bytes are a double of any value; one that
// is no date of years 1 to 9999 (NaN, a huge or negative count) is refused here, before
// anything turns it into a day count.
double StoredTimestamp(const FieldDef& f, const std::uint8_t* record) {
  const double ms = LoadDouble(record + f.offset);
  const double serial = ms / kMsPerDay - kTimestampDayOfSerialZero;
  if (!SerialHasDate(serial))
    Fail(f, "the stored timestamp (" + DoubleText(ms) + " milliseconds) is not a date of years 1 to 9999");
  return serial;
}

// Dates written as text: "DD/MM/YYYY" (the way dates read as text) or "YYYYMMDD", with an
// optional " HH:MM[:SS]" for timestamps. Returns false for anything else.
bool ParseDateText(std::string_view s, bool allowTime, double& serial) {
  int y, m, d, hh = 0, mm = 0, ss = 0;
  std::string_view date = s.substr(0, s.find(' '));
  std::string_view time = date.size() < s.size() ? Trim(s.substr(date.size())) : std::string_view{};
  if (date.size() == 10 && date[2] == '/' && date[5] == '/') {
    if (!ParseDigits(date.substr(0, 2), d) || !ParseDigits(date.substr(3, 2), m) ||
        !ParseDigits(date.substr(6, 4), y))
      return false;
  } else if (date.size() == 8) {
    if (!ParseDigits(date.substr(0, 4), y) || !ParseDigits(date.substr(4, 2), m) ||
        !ParseDigits(date.substr(6, 2), d))
      return false;
  } else {
    return false;
  }
  if (!ValidDate(y, m, d)) return false;
  if (!time.empty()) {
    if (!allowTime || time.size() < 5 || time[2] != ':' || !ParseDigits(time.substr(0, 2), hh) ||
        !ParseDigits(time.substr(3, 2), mm) ||
        (time.size() > 5 && (time.size() != 8 || time[5] != ':' || !ParseDigits(time.substr(6, 2), ss))) ||
        hh > 23 || mm > 59 || ss > 59)
      return false;
  }
  serial = DateSerial(y, m, d) + (hh * 3600 + mm * 60 + ss) / 86400.0;
  return true;
}

// ---- numbers --------------------------------------------------------------------------

// A value on its way between kinds: exact decimal digits, or a double where the field
// holds one (O, @) and converting it to digits first would only add a rounding.
struct Number {
  DecimalText decimal;
  std::optional<double> binary;
};

DecimalText DecimalOf(const FieldDef& f, double v) {
  auto d = DoubleToDecimal(v);
  if (!d) Fail(f, "the value " + DoubleText(v) + " is not a finite number");
  return *d;
}

// Numeric text stored in N and F fields (and numbers typed into C fields). F fields of
// other programs may use exponent notation, which goes through a double.
Number NumberFromText(const FieldDef& f, std::string_view text, const char* what) {
  Number n;
  if (ParseDecimal(text, n.decimal)) return n;
  std::string_view t = Trim(text);
  double v = 0;
  auto result = std::from_chars(t.data(), t.data() + t.size(), v);
  if (!t.empty() && result.ec == std::errc() && result.ptr == t.data() + t.size() && std::isfinite(v)) {
    n.binary = v;
    n.decimal = DecimalOf(f, v);
    return n;
  }
  Fail(f, std::string(what) + " " + Quoted(t) + " is not a number");
}

Number ReadNumber(const FieldDef& f, const std::uint8_t* record) {
  const std::uint8_t* p = record + f.offset;
  switch (f.type) {
    case FieldType::kNumeric:
    case FieldType::kFloat:
      return NumberFromText(f, Bytes(f, record), "the stored value");
    case FieldType::kCharacter:
      return NumberFromText(f, Bytes(f, record), "the text");
    case FieldType::kLong:
    case FieldType::kAutoInc: {
      Number n;
      if (!IsBlank(f, record)) ParseDecimal(std::to_string(LoadLong(p)), n.decimal);
      return n;
    }
    case FieldType::kDouble:
    case FieldType::kTimestamp:
    case FieldType::kDate: {
      Number n;
      if (IsBlank(f, record)) return n;
      const double v = f.type == FieldType::kDouble      ? LoadDouble(p)
                       : f.type == FieldType::kTimestamp ? StoredTimestamp(f, record)
                                                         : StoredDate(f, record);
      n.binary = v;
      n.decimal = DecimalOf(f, v);
      return n;
    }
    case FieldType::kLogical:
    case FieldType::kMemo:
    case FieldType::kBinary:
    case FieldType::kOle:
      break;
  }
  Fail(f, std::string("a field of type ") + static_cast<char>(f.type) + " has no numeric value");
}

double ToDouble(const Number& n) {
  if (n.binary) return *n.binary;
  const std::string text = ShortestText(n.decimal);
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

void WriteNumber(const FieldDef& f, std::uint8_t* record, const Number& n) {
  std::uint8_t* p = record + f.offset;
  switch (f.type) {
    case FieldType::kNumeric:
    case FieldType::kFloat: {
      auto text = FixedText(n.decimal, f.length, f.decimals);
      if (!text)
        Fail(f, "the value " + ShortestText(n.decimal) + " does not fit the field's width of " +
                    std::to_string(f.length) + " with " + std::to_string(f.decimals) + " decimals");
      std::memcpy(p, text->data(), f.length);
      return;
    }
    case FieldType::kCharacter:
      WriteText(f, record, ShortestText(n.decimal));
      return;
    case FieldType::kLong:
    case FieldType::kAutoInc: {
      DecimalText d = n.decimal;
      RoundDecimal(d, 0);
      const auto c = DecimalToCurrency(d);
      if (!c || *c / kCurrencyScale > std::numeric_limits<std::int32_t>::max() ||
          *c / kCurrencyScale < std::numeric_limits<std::int32_t>::min())
        Fail(f, "the value " + ShortestText(n.decimal) + " is outside the 32-bit integer range");
      StoreLong(p, static_cast<std::int32_t>(*c / kCurrencyScale));
      return;
    }
    case FieldType::kDouble:
      StoreDouble(p, ToDouble(n));
      return;
    case FieldType::kDate:
    case FieldType::kTimestamp:
      WriteDate(f, record, ToDouble(n));
      return;
    case FieldType::kLogical:
    case FieldType::kMemo:
    case FieldType::kBinary:
    case FieldType::kOle:
      break;
  }
  Fail(f, "the number " + ShortestText(n.decimal) + " cannot be written into a field of type " +
              static_cast<char>(f.type));
}

// Decimal digits are made two at a time from this table: half the divisions.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void PutTwoDigits(char* at, unsigned v) { std::memcpy(at, kDigitPairs + 2 * v, 2); }

// Writes the `count` lowest decimal digits of `v` to the bytes before `end`; returns
// where they start.
char* PutDigitsBefore(char* end, std::uint64_t v, unsigned count) {
  for (; count >= 2; count -= 2, v /= 100) PutTwoDigits(end -= 2, static_cast<unsigned>(v % 100));
  if (count) *--end = static_cast<char>('0' + v % 10);
  return end;
}

// Writes every decimal digit of `v` (at least one) to the bytes before `end`.
char* PutNumberBefore(char* end, std::uint64_t v) {
  for (; v >= 100; v /= 100) PutTwoDigits(end -= 2, static_cast<unsigned>(v % 100));
  if (v >= 10) PutTwoDigits(end -= 2, static_cast<unsigned>(v));
  else *--end = static_cast<char>('0' + v);
  return end;
}

// The common case of a fixed-point value into a numeric field, without building texts:
// rounds half to even to the field's decimals and right-aligns the digits. Returns false
// when the value does not fit, so that the general path reports it.
bool WriteFixedFast(const FieldDef& f, std::uint8_t* record, Currency value) {
  if (f.decimals > 18) return false;
  const bool negative = value < 0;
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  // Split into whole units and the `scale` decimals kept, rounding away the others. A
  // constant divisor for each case: the compiler turns it into a multiplication.
  const unsigned scale = f.decimals < 4 ? f.decimals : 4;
  std::uint64_t units = magnitude / kCurrencyScale, fraction = magnitude % kCurrencyScale;
  if (scale < 4) {
    std::uint64_t divisor = 10000, rest = fraction;
    switch (scale) {
      case 0: fraction = 0; break;
      case 1: divisor = 1000; rest = fraction % 1000; fraction /= 1000; break;
      case 2: divisor = 100; rest = fraction % 100; fraction /= 100; break;
      default: divisor = 10; rest = fraction % 10; fraction /= 10; break;
    }
    const std::uint64_t fractionLimit = kCurrencyScale / divisor;  // 10^scale
    const std::uint64_t lastKept = scale == 0 ? units : fraction;
    if (rest * 2 > divisor || (rest * 2 == divisor && (lastKept & 1))) {
      if (++fraction == fractionLimit) {
        fraction = 0;
        ++units;
      }
    }
  }
  // Built right to left: decimals beyond four are zeros, then the kept decimals, the
  // point, the whole units and a sign unless the value rounded to zero.
  char text[48];
  char* const end = text + sizeof text;
  char* at = end;
  if (f.decimals > 0) {
    at -= f.decimals - scale;
    std::memset(at, '0', f.decimals - scale);
    at = PutDigitsBefore(at, fraction, scale);
    *--at = '.';
  }
  at = PutNumberBefore(at, units);
  if (negative && (units | fraction) != 0) *--at = '-';
  const std::size_t n = static_cast<std::size_t>(end - at);
  if (n > f.length) return false;
  std::uint8_t* p = record + f.offset;
  std::memset(p, ' ', f.length - n);
  std::memcpy(p + f.length - n, at, n);
  return true;
}

// The common case of a numeric field holding plain decimal text ("  -123.45") or nothing
// but blanks (0): its fixed-point value without building texts, decimals beyond the
// fourth rounded half to even. `exact`, when given, says whether no such decimals were
// rounded away. False for anything else (a sign or point without digits, too many
// digits, other characters), which the general path reads and reports.
bool ReadFixedFast(const FieldDef& f, const std::uint8_t* record, Currency& value,
                   bool* exact = nullptr) {
  const char* p = reinterpret_cast<const char*>(record + f.offset);
  const char* end = p + f.length;
  while (p < end && *p == ' ') ++p;
  while (end > p && end[-1] == ' ') --end;
  if (exact) *exact = true;
  if (p == end) {
    value = 0;
    return true;
  }
  const bool negative = *p == '-';
  if (negative) ++p;
  std::int64_t magnitude = 0;
  int integerDigits = 0, decimals = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p, ++integerDigits) {
    if (integerDigits == 14) return false;  // beyond the fixed-point range, before it overflows
    magnitude = magnitude * 10 + (*p - '0');
  }
  if (integerDigits == 0) return false;
  bool roundUp = false;
  if (p < end && *p == '.') {
    for (++p; p < end && *p >= '0' && *p <= '9' && decimals < 4; ++p, ++decimals)
      magnitude = magnitude * 10 + (*p - '0');
    if (decimals == 0) return false;
    if (p < end && *p >= '0' && *p <= '9') {
      // The fifth decimal decides, the ones after it break a tie.
      const int fifth = *p++ - '0';
      bool beyond = false;
      for (; p < end && *p >= '0' && *p <= '9'; ++p) beyond = beyond || *p != '0';
      roundUp = fifth > 5 || (fifth == 5 && (beyond || (magnitude & 1) != 0));
      if (exact) *exact = fifth == 0 && !beyond;
    }
  }
  if (p != end) return false;
  for (; decimals < 4; ++decimals) magnitude *= 10;
  if (roundUp) ++magnitude;
  value = negative ? -magnitude : magnitude;
  return true;
}

// The shortest text of a fixed-point value ("12.5", "-3", "0"), as ShortestText gives it.
std::string ShortestFixedText(Currency value) {
  const bool negative = value < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::uint64_t units = magnitude / kCurrencyScale, fraction = magnitude % kCurrencyScale;
  char text[32];
  char* const end = text + sizeof text;
  char* at = end;
  if (fraction != 0) {
    unsigned digits = 4;
    for (; fraction % 10 == 0; fraction /= 10) --digits;
    at = PutDigitsBefore(at, fraction, digits);
    *--at = '.';
  }
  at = PutNumberBefore(at, units);
  if (negative) *--at = '-';
  return std::string(at, end);
}

// The common case of a double into a numeric field: its shortest decimal text needs no
// more decimals than the field has, so it is only padded, as the general path would
// write it. False for anything else, which the general path rounds or reports.
bool WriteFloatFast(const FieldDef& f, std::uint8_t* record, double value) {
  char digits[64];
  const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
  if (result.ec != std::errc()) return false;
  std::string_view shortest(digits, static_cast<std::size_t>(result.ptr - digits));
  if (value == 0) shortest = "0";  // zero is never negative
  const std::size_t point = shortest.find('.');
  const std::size_t decimals = point == std::string_view::npos ? 0 : shortest.size() - point - 1;
  if (decimals > f.decimals) return false;
  const std::size_t n = shortest.size() + (f.decimals == 0 ? 0 : (point == std::string_view::npos) + f.decimals - decimals);
  if (n > f.length) return false;
  std::uint8_t* p = record + f.offset;
  std::memset(p, ' ', f.length - n);
  std::memcpy(p + f.length - n, shortest.data(), shortest.size());
  std::uint8_t* at = p + f.length - n + shortest.size();
  if (f.decimals > 0 && point == std::string_view::npos) *at++ = '.';
  std::memset(at, '0', f.decimals - decimals);
  return true;
}

// Whether the field's bytes are a number exactly as WriteFixedFast stores it, with at
// most `maxUnitDigits` whole digits and, with `wholeOnly`, every decimal zero; the field
// has at most `maxDecimals` decimals.
bool StoredAsWritten(const FieldDef& f, const std::uint8_t* record, int maxUnitDigits,
                     bool wholeOnly, int maxDecimals = 4) {
  if ((f.type != FieldType::kNumeric && f.type != FieldType::kFloat) || f.decimals > maxDecimals ||
      maxUnitDigits < 1)
    return false;
  const char* p = reinterpret_cast<const char*>(record + f.offset);
  const char* const end = p + f.length;
  while (p < end && *p == ' ') ++p;
  if (p == end) return false;
  const bool negative = *p == '-';
  if (negative) ++p;
  const char* const units = p;
  while (p < end && *p >= '0' && *p <= '9') ++p;
  const std::ptrdiff_t unitDigits = p - units;
  if (unitDigits == 0 || unitDigits > maxUnitDigits || (unitDigits > 1 && *units == '0')) return false;
  bool zero = unitDigits == 1 && *units == '0';
  if (f.decimals > 0) {
    if (end - p != f.decimals + 1 || *p != '.') return false;
    for (++p; p < end; ++p) {
      if (*p < '0' || *p > '9' || (wholeOnly && *p != '0')) return false;
      zero = zero && *p == '0';
    }
  }
  return p == end && !(negative && zero);
}

// Whether a date field holds blanks or a calendar date as WriteDate stores it (YYYYMMDD,
// years 1 to 9999), other than the day of serial 0, which is written as blanks.
bool DateKeepsBytes(const FieldDef& f, const std::uint8_t* record) {
  const std::string_view s = Bytes(f, record);
  if (s.find_first_not_of(' ') == std::string_view::npos) return true;
  int y, m, d;
  return s.size() == 8 && ParseDigits(s.substr(0, 4), y) && ParseDigits(s.substr(4, 2), m) &&
         ParseDigits(s.substr(6, 2), d) && ValidDate(y, m, d) && DateSerial(y, m, d) != 0;
}

}  // namespace

// ---- public ---------------------------------------------------------------------------

bool IsBlank(const FieldDef& f, const std::uint8_t* record) {
  std::string_view s = Bytes(f, record);
  if (IsBinary(f.type)) return s.find_first_not_of('\0') == std::string_view::npos;
  if (f.type == FieldType::kLogical) return s.find_first_not_of(" ?\0", 0, 3) == std::string_view::npos;
  return TrimRight(s).empty();
}

bool CopyKeepsBytes(const FieldDef& f, const std::uint8_t* record, Accessor accessor) {
  switch (accessor) {
    case Accessor::kString: return f.type == FieldType::kCharacter;
    case Accessor::kCurrency: return StoredAsWritten(f, record, 13, false);
    case Accessor::kInteger: return StoredAsWritten(f, record, 9, true);
    case Accessor::kFloat:
      // Up to 15 significant digits read to the double nearest them, whose shortest text
      // is those digits again: written back with the field's decimals, the same bytes.
      return StoredAsWritten(f, record, kDoubleDigits - f.decimals, false, kDoubleDigits - 1);
    case Accessor::kDateTime: return f.type == FieldType::kDate && DateKeepsBytes(f, record);
  }
  return false;
}

std::string_view ReadCharacterText(const FieldDef& f, const std::uint8_t* record) {
  return TrimRight(Bytes(f, record));
}

std::string ReadText(const FieldDef& f, const std::uint8_t* record) {
  if (f.type == FieldType::kCharacter || InMemoFile(f.type))
    return std::string(TrimRight(Bytes(f, record)));
  if (IsBlank(f, record)) return {};
  switch (f.type) {
    case FieldType::kDate:
      return DateText(StoredDate(f, record));
    case FieldType::kTimestamp: {
      const double serial = StoredTimestamp(f, record);
      double day = std::floor(serial);
      long long seconds = std::llround((serial - day) * 86400.0);
      if (seconds == 86400) day += 1, seconds = 0;  // rounded up to the next midnight
      return DateText(day) + " " + TwoDigits(static_cast<int>(seconds / 3600)) + ":" +
             TwoDigits(static_cast<int>(seconds / 60 % 60)) + ":" + TwoDigits(static_cast<int>(seconds % 60));
    }
    case FieldType::kLogical:
      return ReadLogical(f, record) ? "T" : "F";
    default: {
      Currency fast = 0;
      bool exact = false;
      if ((f.type == FieldType::kNumeric || f.type == FieldType::kFloat) &&
          ReadFixedFast(f, record, fast, &exact) && exact)
        return ShortestFixedText(fast);
      return ShortestText(ReadNumber(f, record).decimal);
    }
  }
}

Currency ReadCurrency(const FieldDef& f, const std::uint8_t* record) {
  Currency fast = 0;
  if ((f.type == FieldType::kNumeric || f.type == FieldType::kFloat) && ReadFixedFast(f, record, fast)) return fast;
  const Number n = ReadNumber(f, record);
  const auto c = n.binary ? CurrencyFromDouble(*n.binary) : DecimalToCurrency(n.decimal);
  if (!c) Fail(f, "the value " + ShortestText(n.decimal) + " is outside the fixed-point range");
  return *c;
}

std::int32_t ReadInteger(const FieldDef& f, const std::uint8_t* record) {
  Currency fast = 0;
  bool exact = false;
  if ((f.type == FieldType::kNumeric || f.type == FieldType::kFloat) &&
      ReadFixedFast(f, record, fast, &exact) && exact) {
    // Whole units, the four decimals rounded half to even.
    Currency units = fast / kCurrencyScale;
    const Currency rest = fast % kCurrencyScale;
    const Currency twice = 2 * (rest < 0 ? -rest : rest);
    if (twice > kCurrencyScale || (twice == kCurrencyScale && (units & 1) != 0)) units += rest < 0 ? -1 : 1;
    if (units <= std::numeric_limits<std::int32_t>::max() && units >= std::numeric_limits<std::int32_t>::min())
      return static_cast<std::int32_t>(units);
  }
  DecimalText d = ReadNumber(f, record).decimal;
  RoundDecimal(d, 0);
  const auto c = DecimalToCurrency(d);
  if (!c || *c / kCurrencyScale > std::numeric_limits<std::int32_t>::max() ||
      *c / kCurrencyScale < std::numeric_limits<std::int32_t>::min())
    Fail(f, "the value " + ShortestText(d) + " is outside the 32-bit integer range");
  return static_cast<std::int32_t>(*c / kCurrencyScale);
}

double ReadFloat(const FieldDef& f, const std::uint8_t* record) {
  if (f.type == FieldType::kNumeric || f.type == FieldType::kFloat) {
    // Plain text converts straight to the nearest double, as its exact decimal value
    // would; blanks are 0. Anything else takes the general path.
    const std::string_view t = Trim(Bytes(f, record));
    if (t.empty()) return 0;
    double v = 0;
    const auto result = std::from_chars(t.data(), t.data() + t.size(), v);
    if (result.ec == std::errc() && result.ptr == t.data() + t.size() && std::isfinite(v))
      return v == 0 ? 0.0 : v;  // no negative zero
  }
  return ToDouble(ReadNumber(f, record));
}

double ReadDate(const FieldDef& f, const std::uint8_t* record) {
  if (f.type == FieldType::kLogical || InMemoFile(f.type)) return ReadFloat(f, record);  // fails
  if (IsBlank(f, record)) return 0;
  switch (f.type) {
    case FieldType::kDate:
      return StoredDate(f, record);
    case FieldType::kTimestamp:
      return StoredTimestamp(f, record);
    case FieldType::kCharacter: {
      const std::string_view text = Trim(Bytes(f, record));
      double serial = 0;
      if (!ParseDateText(text, true, serial)) Fail(f, "the text " + Quoted(text) + " is not a date");
      return serial;
    }
    default:
      return ReadFloat(f, record);
  }
}

bool ReadLogical(const FieldDef& f, const std::uint8_t* record) {
  if (f.type != FieldType::kLogical) Fail(f, "the field is not a logical field");
  const char c = static_cast<char>(record[f.offset]);
  return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

void WriteText(const FieldDef& f, std::uint8_t* record, std::string_view value) {
  std::uint8_t* p = record + f.offset;
  switch (f.type) {
    case FieldType::kCharacter:
      if (value.size() > f.length)
        Fail(f, "the text " + Quoted(value) + " is longer than the field's width of " +
                    std::to_string(f.length));
      WriteFittingText(f, record, value);
      return;
    case FieldType::kLogical: {
      const std::string v = UpperName(Trim(value));
      if (v.empty()) {
        WriteBlank(f, record);
      } else if (v == "T" || v == "TRUE" || v == "Y" || v == "YES" || v == "1") {
        *p = 'T';
      } else if (v == "F" || v == "FALSE" || v == "N" || v == "NO" || v == "0") {
        *p = 'F';
      } else {
        Fail(f, "the text " + Quoted(value) + " is not a logical value (T or F)");
      }
      return;
    }
    case FieldType::kDate:
    case FieldType::kTimestamp: {
      const std::string_view v = Trim(value);
      double serial = 0;
      if (!v.empty() && !ParseDateText(v, f.type == FieldType::kTimestamp, serial))
        Fail(f, "the text " + Quoted(value) + " is not a date (DD/MM/YYYY)");
      WriteDate(f, record, serial);
      return;
    }
    case FieldType::kMemo:
      Fail(f, "memo text is written through its table");
    case FieldType::kBinary:
    case FieldType::kOle:
      Fail(f, std::string("a field of type ") + static_cast<char>(f.type) + " cannot be written");
    default:
      if (Trim(value).empty()) {
        WriteBlank(f, record);
        return;
      }
      WriteNumber(f, record, NumberFromText(f, value, "the text"));
  }
}

void WriteCurrency(const FieldDef& f, std::uint8_t* record, Currency value) {
  if ((f.type == FieldType::kNumeric || f.type == FieldType::kFloat) && WriteFixedFast(f, record, value)) return;
  WriteNumber(f, record, Number{CurrencyToDecimal(value), std::nullopt});
}

void WriteInteger(const FieldDef& f, std::uint8_t* record, std::int32_t value) {
  if (f.type == FieldType::kNumeric || f.type == FieldType::kFloat) {
    WriteCurrency(f, record, static_cast<Currency>(value) * kCurrencyScale);
    return;
  }
  Number n;
  ParseDecimal(std::to_string(value), n.decimal);
  WriteNumber(f, record, n);
}

void WriteFloat(const FieldDef& f, std::uint8_t* record, double value) {
  if (!std::isfinite(value)) Fail(f, "the value is not a finite number");
  if ((f.type == FieldType::kNumeric || f.type == FieldType::kFloat) && WriteFloatFast(f, record, value)) return;
  WriteNumber(f, record, Number{DecimalOf(f, value), value});
}

void WriteDate(const FieldDef& f, std::uint8_t* record, double serial) {
  std::uint8_t* p = record + f.offset;
  if (!std::isfinite(serial)) Fail(f, "the date is not a finite number");
  if (f.type != FieldType::kDate && f.type != FieldType::kTimestamp) {
    if (f.type == FieldType::kCharacter) {
      WriteText(f, record, serial == 0 ? std::string() : DateText(serial));
    } else {
      WriteFloat(f, record, serial);
    }
    return;
  }
  if (serial == 0) {
    WriteBlank(f, record);
    return;
  }
  if (!SerialHasDate(serial)) Fail(f, "the date serial " + DoubleText(serial) + " is outside years 1 to 9999");
  int y, m, d;
  SerialToDate(serial, y, m, d);
  if (f.type == FieldType::kTimestamp) {
    const double day = std::floor(serial);
    const double ms = std::round((serial - day) * kMsPerDay);
    StoreDouble(p, (day + kTimestampDayOfSerialZero) * kMsPerDay + ms);
    return;
  }
  char* text = reinterpret_cast<char*>(p);  // YYYYMMDD
  PutTwoDigits(text, static_cast<unsigned>(y / 100));
  PutTwoDigits(text + 2, static_cast<unsigned>(y % 100));
  PutTwoDigits(text + 4, static_cast<unsigned>(m));
  PutTwoDigits(text + 6, static_cast<unsigned>(d));
}

void WriteBlank(const FieldDef& f, std::uint8_t* record) {
  std::memset(record + f.offset, IsBinary(f.type) ? 0 : ' ', f.length);
}

double DateSerial(int year, int month, int day) {
  return static_cast<double>(base::DaysFromCivil(year, month, day) - kSerialEpoch);
}

void SerialToDate(double serial, int& year, int& month, int& day) {
  if (!(std::fabs(serial) < 1e12)) {
    // No calendar date (NaN, or far beyond years 1 to 9999): year 0, which no caller takes
    // for a date, instead of a day count that overflows.
    year = 0;
    month = day = 1;
    return;
  }
  const base::CivilDate date = base::CivilFromDays(static_cast<std::int64_t>(std::floor(serial)) + kSerialEpoch);
  year = date.year;
  month = date.month;
  day = date.day;
}

}  // namespace xbase
