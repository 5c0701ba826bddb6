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

// The comparable text of a field without copying it when the record's bytes hold it as
// is (a character field); otherwise the text is read into `scratch`. The view lives as
// long as the record and `scratch`.
std::string_view ComparableTextView(const FieldDef& field, const std::uint8_t* record,
                                    std::string& scratch);

// A value brought to a field's domain. Text loses its trailing blanks; a number given for
// a text field becomes its shortest decimal text; text given for a numeric field must be
// a number, else xbase::Error names the field, the table and the value.
std::string TextOperand(const Value& value);
Currency NumberOperand(const Value& value, const FieldDef& field, std::string_view table);

// Equality keys: the values of several fields hashed into one 64-bit key. Equal values
// give equal keys; different values almost always give different keys, and callers test
// every record found under a key with the whole condition, so a rare collision costs a
// test, never a wrong result.
class KeyHash {
 public:
  void AddText(std::string_view text);
  void AddNumber(Currency number);
  std::uint64_t value() const { return hash_; }

 private:
  void AddWord(std::uint64_t word);
  std::uint64_t hash_ = 0x243F6A8885A308D3ull;
};

void AddFieldToKey(const FieldDef& field, CompareDomain domain, const std::uint8_t* record,
                   KeyHash& key);

}  // namespace xbase
