#pragma once
// Field values as conditions compare them. A text field (and a logical one) compares its
// text with trailing blanks removed, byte by byte; every numeric kind, and dates (as date
// serials), compare as exact fixed-point numbers. Values given for a field are brought to
// the field's domain first, so 'A ' equals a field holding "A" and '7' equals the number 7.
#include <cstdint>
#include <cstring>
#include <optional>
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
inline Currency ReadComparableNumber(const FieldDef& field, const std::uint8_t* record);

// The comparable text of a field without copying it when the record's bytes hold it as
// is (a character field); otherwise the text is read into `scratch`. The view lives as
// long as the record and `scratch`.
inline std::string_view ComparableTextView(const FieldDef& field, const std::uint8_t* record,
                                           std::string& scratch);

// A value brought to a field's domain. Text loses its trailing blanks; a number given for
// a text field becomes its shortest decimal text; text given for a numeric field must be
// a number, else xbase::Error names the field, the table and the value.
std::string TextOperand(const Value& value);
// TextOperand into a string kept from before (a filter rebound once per parent record).
void AssignTextOperand(const Value& value, std::string& into);
Currency NumberOperand(const Value& value, const FieldDef& field, std::string_view table);

// Equality keys: the values of several fields hashed into one 64-bit key. Equal values
// give equal keys; different values almost always give different keys, and callers test
// every record found under a key with the whole condition, so a rare collision costs a
// test, never a wrong result. Given a string, the key also writes the values themselves
// into it (each text with its length, each number as its fixed-point value): equal
// values, and only they, give equal bytes, which tells a collision from a match.
// Keeps no state: usable from several threads at once.
class KeyHash {
 public:
  KeyHash() = default;
  // The values' bytes go to `*bytes` when Finish is called.
  explicit KeyHash(std::string* bytes) : bytes_(bytes) {}
  KeyHash(const KeyHash&) = delete;
  KeyHash& operator=(const KeyHash&) = delete;

  void AddText(std::string_view text) {
    if (bytes_) {
      const auto length = static_cast<std::uint32_t>(text.size());
      AppendBytes(&length, 4);
      AppendBytes(text.data(), text.size());
    }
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
  void AddNumber(Currency number) {
    if (bytes_) AppendBytes(&number, 8);
    AddWord(static_cast<std::uint64_t>(number));
  }
  // The key of the values added so far.
  std::uint64_t value() const { return hash_; }
  // The key, with the values' bytes written to the string given (if any).
  std::uint64_t Finish() {
    if (bytes_ && !spilled_) bytes_->assign(buffer_, size_);
    return hash_;
  }

 private:
  // In the machine's byte order: the bytes are only compared within one process. They
  // gather in a buffer of the key's own, so that a key costs one string assignment; a
  // longer key goes on in the string itself.
  void AppendBytes(const void* data, std::size_t n) {
    if (!spilled_ && size_ + n <= sizeof buffer_) {
      std::memcpy(buffer_ + size_, data, n);
      size_ += n;
      return;
    }
    if (!spilled_) {
      bytes_->assign(buffer_, size_);
      spilled_ = true;
    }
    bytes_->append(static_cast<const char*>(data), n);
  }
  // A multiply-xorshift step per 8 bytes: keys are hashed once per record while a
  // lookup is built, so this is kept to a few instructions per field.
  void AddWord(std::uint64_t word) {
    hash_ = (hash_ ^ word) * 0x9E3779B97F4A7C15ull;
    hash_ ^= hash_ >> 29;
  }
  std::uint64_t hash_ = 0x243F6A8885A308D3ull;
  std::string* bytes_ = nullptr;
  char buffer_[96];
  std::size_t size_ = 0;
  bool spilled_ = false;
};

inline void AddFieldToKey(const FieldDef& field, CompareDomain domain,
                          const std::uint8_t* record, KeyHash& key);

// ---- the hot paths, inline: conditions and lookups read fields once per record ----

// The general readers behind the inline fast paths below.
Currency ReadComparableNumberSlow(const FieldDef& field, const std::uint8_t* record);
std::string_view ComparableTextViewSlow(const FieldDef& field, const std::uint8_t* record,
                                        std::string& scratch);
void AddFieldToKeySlow(const FieldDef& field, CompareDomain domain, const std::uint8_t* record,
                       KeyHash& key);

// The common shape of a stored number -- blanks, an optional minus, up to 14 digits, up
// to 4 decimals, blanks -- read exactly without the general decimal parser. nullopt for
// any other shape, which the field codec then reads.
inline std::optional<Currency> ReadPlainNumber(const FieldDef& field, const std::uint8_t* record) {
  const char* p = reinterpret_cast<const char*>(record + field.offset);
  const char* const end = p + field.length;
  while (p < end && *p == ' ') ++p;
  if (p == end) return Currency{0};
  const bool negative = *p == '-';
  if (negative) ++p;
  const char* const digitsStart = p;
  std::int64_t whole = 0;
  while (p < end && static_cast<unsigned char>(*p - '0') < 10) {
    if (p - digitsStart == 14) return std::nullopt;  // beyond the fixed-point range
    whole = whole * 10 + (*p++ - '0');
  }
  if (p == digitsStart) return std::nullopt;
  std::int64_t fraction = 0;
  int decimals = 0;
  if (p < end && *p == '.') {
    ++p;
    while (p < end && static_cast<unsigned char>(*p - '0') < 10) {
      if (++decimals > 4) return std::nullopt;
      fraction = fraction * 10 + (*p++ - '0');
    }
    if (decimals == 0) return std::nullopt;
  }
  while (p < end && (*p == ' ' || *p == '\0')) ++p;
  if (p != end) return std::nullopt;
  static constexpr std::int64_t kScale[] = {10000, 1000, 100, 10, 1};
  const Currency value = whole * kCurrencyScale + fraction * kScale[decimals];
  return negative ? -value : value;
}

inline Currency ReadComparableNumber(const FieldDef& field, const std::uint8_t* record) {
  if (field.type == FieldType::kNumeric || field.type == FieldType::kFloat) {
    if (auto plain = ReadPlainNumber(field, record)) return *plain;
  }
  return ReadComparableNumberSlow(field, record);
}

inline std::string_view ComparableTextView(const FieldDef& field, const std::uint8_t* record,
                                           std::string& scratch) {
  if (field.type == FieldType::kCharacter) {
    // As the field codec reads text: trailing blanks and NULs removed.
    std::string_view text(reinterpret_cast<const char*>(record + field.offset), field.length);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
    return text;
  }
  return ComparableTextViewSlow(field, record, scratch);
}

inline void AddFieldToKey(const FieldDef& field, CompareDomain domain,
                          const std::uint8_t* record, KeyHash& key) {
  if (domain == CompareDomain::kText && field.type == FieldType::kCharacter) {
    std::string unused;
    key.AddText(ComparableTextView(field, record, unused));
  } else if (domain == CompareDomain::kNumber) {
    key.AddNumber(ReadComparableNumber(field, record));
  } else {
    AddFieldToKeySlow(field, domain, record, key);
  }
}

}  // namespace xbase
