#include "xbase/sql/comparable.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "xbase/error.h"
#include "xbase/field_codec.h"

namespace xbase {
namespace {

std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

Currency FromSerialOrDouble(double value) {
  auto fixed = CurrencyFromDouble(value);
  if (fixed) return *fixed;
  // Not finite or beyond the fixed-point range: keep the order with every real value.
  return std::signbit(value) ? INT64_MIN : INT64_MAX;
}

// The common shape of a stored number -- blanks, an optional minus, up to 14 digits, up
// to 4 decimals, blanks -- read exactly without the general decimal parser. Conditions
// and equality lookups read these fields once per record, so this is their hot path.
// nullopt for any other shape, which the field codec then reads.
std::optional<Currency> ReadPlainNumber(const FieldDef& field, const std::uint8_t* record) {
  const char* p = reinterpret_cast<const char*>(record + field.offset);
  const char* end = p + field.length;
  while (p < end && *p == ' ') ++p;
  while (end > p && (end[-1] == ' ' || end[-1] == '\0')) --end;
  if (p == end) return Currency{0};
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  std::int64_t whole = 0;
  int digits = 0;
  while (p < end && *p >= '0' && *p <= '9') {
    whole = whole * 10 + (*p++ - '0');
    if (++digits > 14) return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  std::int64_t fraction = 0;
  int decimals = 0;
  if (p < end && *p == '.') {
    ++p;
    while (p < end && *p >= '0' && *p <= '9') {
      if (++decimals > 4) return std::nullopt;
      fraction = fraction * 10 + (*p++ - '0');
    }
    if (decimals == 0) return std::nullopt;
  }
  if (p != end) return std::nullopt;
  for (int d = decimals; d < 4; ++d) fraction *= 10;
  const Currency value = whole * kCurrencyScale + fraction;
  return negative ? -value : value;
}

}  // namespace

std::string_view ComparableTextView(const FieldDef& field, const std::uint8_t* record,
                                    std::string& scratch) {
  if (field.type == FieldType::kCharacter) {
    // As the field codec reads text: trailing blanks and NULs removed.
    std::string_view text(reinterpret_cast<const char*>(record + field.offset), field.length);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
    return text;
  }
  scratch = ReadText(field, record);
  return scratch;
}

CompareDomain CompareDomainOf(const FieldDef& field, std::string_view table) {
  switch (field.type) {
    case FieldType::kCharacter:
    case FieldType::kLogical:
      return CompareDomain::kText;
    case FieldType::kMemo:
      throw Error("memo field " + field.name + " of table " + std::string(table) +
                  " cannot be compared in a condition");
    default:
      return CompareDomain::kNumber;
  }
}

std::string ReadComparableText(const FieldDef& field, const std::uint8_t* record) {
  return ReadText(field, record);
}

Currency ReadComparableNumber(const FieldDef& field, const std::uint8_t* record) {
  switch (field.type) {
    case FieldType::kLong:
    case FieldType::kAutoInc:
      return static_cast<Currency>(ReadInteger(field, record)) * kCurrencyScale;
    case FieldType::kDouble:
      return FromSerialOrDouble(ReadFloat(field, record));
    case FieldType::kDate:
    case FieldType::kTimestamp:
      return FromSerialOrDouble(ReadDate(field, record));
    case FieldType::kNumeric:
    case FieldType::kFloat:
      if (auto plain = ReadPlainNumber(field, record)) return *plain;
      return ReadCurrency(field, record);
    default:
      return ReadCurrency(field, record);
  }
}

std::string TextOperand(const Value& value) {
  if (value.IsText()) return std::string(TrimTrailingBlanks(value.text()));
  return FormatCurrency(value.number());
}

Currency NumberOperand(const Value& value, const FieldDef& field, std::string_view table) {
  if (!value.IsText()) return value.number();
  auto number = ParseCurrency(value.text());
  if (!number) {
    throw Error("value '" + value.text() + "' is not a number, but field " + field.name +
                " of table " + std::string(table) + " is numeric");
  }
  return *number;
}

// A multiply-xorshift step per 8 bytes: keys are hashed once per record while a lookup
// is built, so this is kept to a few instructions per field.
void KeyHash::AddWord(std::uint64_t word) {
  hash_ = (hash_ ^ word) * 0x9E3779B97F4A7C15ull;
  hash_ ^= hash_ >> 29;
}

void KeyHash::AddText(std::string_view text) {
  // The length first, so that ("AB", "C") and ("A", "BC") differ.
  AddWord(text.size() | (std::uint64_t{1} << 63));
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    AddWord(word);
  }
  if (i < text.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + i, text.size() - i);
    AddWord(word);
  }
}

void KeyHash::AddNumber(Currency number) { AddWord(static_cast<std::uint64_t>(number)); }

void AddFieldToKey(const FieldDef& field, CompareDomain domain, const std::uint8_t* record,
                   KeyHash& key) {
  if (domain == CompareDomain::kText) {
    std::string scratch;
    key.AddText(ComparableTextView(field, record, scratch));
  } else {
    key.AddNumber(ReadComparableNumber(field, record));
  }
}

}  // namespace xbase
