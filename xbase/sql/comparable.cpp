/*
 * Turns raw record fields and given values into the two forms that conditions compare: trimmed
 * text, or fixed-point numbers scaled by 10000. The header's inline readers handle the common
 * field shapes and fall back to the Slow functions here. A field and its operand must be brought
 * to the same form, chosen by CompareDomainOf, or equal values would neither compare equal nor
 * give equal keys.
 */
#include "xbase/sql/comparable.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "base/text.h"
#include "xbase/error.h"
#include "xbase/field_codec.h"

namespace xbase {
namespace {

// Values out of range on the same side collapse to one limit, so 1e300 and 1e301 compare equal.
Currency FromSerialOrDouble(double value) {
  auto fixed = CurrencyFromDouble(value);
  if (fixed) return *fixed;
  // Not finite or beyond the fixed-point range: keep the order with every real value.
  return std::signbit(value) ? INT64_MIN : INT64_MAX;
}

}  // namespace

std::string_view ComparableTextViewSlow(const FieldDef& field, const std::uint8_t* record,
                                        std::string& scratch) {
  // The view points into scratch, so the next read into that string invalidates it.
  scratch = ReadText(field, record);
  return scratch;
}

CompareDomain CompareDomainOf(const FieldDef& field, std::string_view table) {
  switch (field.type) {
    case FieldType::kCharacter:
    case FieldType::kLogical:
      return CompareDomain::kText;
    case FieldType::kMemo:
    case FieldType::kBinary:
    case FieldType::kOle:
      throw Error("memo field " + field.name + " of table " + std::string(table) +
                  " cannot be compared in a condition");
    default:
      return CompareDomain::kNumber;
  }
}

std::string ReadComparableText(const FieldDef& field, const std::uint8_t* record) {
  return ReadText(field, record);
}

Currency ReadComparableNumberSlow(const FieldDef& field, const std::uint8_t* record) {
  switch (field.type) {
    case FieldType::kLong:
    case FieldType::kAutoInc:
      // A stored 7 becomes 70000, just as the operand '7' does. The cast comes first so that the
      // product is computed in 64 bits.
      return static_cast<Currency>(ReadInteger(field, record)) * kCurrencyScale;
    case FieldType::kDouble:
      return FromSerialOrDouble(ReadFloat(field, record));
    case FieldType::kDate:
    case FieldType::kTimestamp:
      return FromSerialOrDouble(ReadDate(field, record));
    default:
      // ReadComparableNumber sends a numeric or float field here when ReadPlainNumber refuses its
      // shape, for instance five decimals.
      return ReadCurrency(field, record);
  }
}

std::string TextOperand(const Value& value) {
  std::string text;
  AssignTextOperand(value, text);
  return text;
}

void AssignTextOperand(const Value& value, std::string& into) {
  if (value.IsText()) {
    into.assign(base::TrimRight(value.text()));
  } else {
    into = FormatCurrency(value.number());
  }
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

void AddFieldToKeySlow(const FieldDef& field, CompareDomain domain, const std::uint8_t* record,
                       KeyHash& key) {
  if (domain == CompareDomain::kText) {
    std::string scratch;
    // AddText consumes the bytes at once, so scratch need not outlive this block.
    key.AddText(ComparableTextViewSlow(field, record, scratch));
  } else {
    key.AddNumber(ReadComparableNumberSlow(field, record));
  }
}

}  // namespace xbase
