#pragma once
// Field values as conditions compare them. A text field (and a logical one) compares its
// text with trailing blanks removed, byte by byte; every numeric kind, and dates (as date
// serials), compare as exact fixed-point numbers. Values given for a field are brought to
// the field's domain first, so 'A ' equals a field holding "A" and '7' equals the number 7.
#include <cstdint>
#include <string>
#include <string_view>

#include "xbase/currency.h"
#include "xbase/layout.h"
#include "xbase/sql/value.h"

namespace xbase {

enum class CompareDomain { kText, kNumber };

// Throws xbase::Error for a memo field, which conditions cannot compare; `table` names
// the table in the message.
CompareDomain CompareDomainOf(const FieldDef& field, std::string_view table);

std::string ReadComparableText(const FieldDef& field, const std::uint8_t* record);
Currency ReadComparableNumber(const FieldDef& field, const std::uint8_t* record);

// A value brought to a field's domain. Text loses its trailing blanks; a number given for
// a text field becomes its shortest decimal text; text given for a numeric field must be
// a number, else xbase::Error names the field, the table and the value.
std::string TextOperand(const Value& value);
Currency NumberOperand(const Value& value, const FieldDef& field, std::string_view table);

// Equality keys: the values of several fields encoded into one byte string, so that two
// keys are equal exactly when every field compares equal.
void AppendTextKey(std::string_view text, std::string& key);
void AppendNumberKey(Currency number, std::string& key);
void AppendFieldKey(const FieldDef& field, CompareDomain domain, const std::uint8_t* record,
                    std::string& key);

}  // namespace xbase
