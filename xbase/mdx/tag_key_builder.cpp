/*
 * Turns records and search texts into index keys of the same form, so that the two can be
 * compared. A builder compiles the key expression and the filter once, against the table layout,
 * and settles the key type and length; KeyOf then applies them to each record. A character field
 * without a filter takes a shortcut past the evaluation. SearchKeyFromText needs no builder, just
 * the key type and length.
 */
#include "xbase/mdx/tag_key_builder.h"

#include "xbase/error.h"

namespace xbase::mdx {
namespace {

KeyType TypeOfResult(const KeyExpression& e) {
  switch (e.ResultKind()) {
    case ValueKind::kNumber: return KeyType::kNumeric;
    case ValueKind::kDate: return KeyType::kDate;
    case ValueKind::kText: return KeyType::kCharacter;
    case ValueKind::kLogical: break;
  }
  throw Error("key expression \"" + e.Text() + "\": a logical value cannot be a key");
}

std::optional<KeyExpression> CompileFilter(std::string_view filter, const TableLayout& layout) {
  // An empty or all-blank filter counts as none, so KeyOf leaves no record out because of it.
  if (filter.find_first_not_of(' ') == std::string_view::npos) return std::nullopt;
  KeyExpression e(filter, layout);
  if (e.ResultKind() != ValueKind::kLogical)
    throw Error("filter \"" + std::string(filter) + "\" does not give a logical value");
  return e;
}

int LengthOf(KeyType type, const KeyExpression& e) {
  switch (type) {
    case KeyType::kNumeric: return kNumericKeyLength;
    case KeyType::kDate: return kDateKeyLength;
    case KeyType::kCharacter: break;
  }
  if (e.ResultWidth() < 1 || e.ResultWidth() > 100)
    throw Error("key expression \"" + e.Text() + "\": key length " +
                std::to_string(e.ResultWidth()) + " is outside 1 to 100");
  return e.ResultWidth();
}

}  // namespace

TagKeyBuilder::TagKeyBuilder(std::string_view expression, std::string_view filter,
                             KeyType type, int keyLength, const TableLayout& layout)
    : key_(expression, layout), filter_(CompileFilter(filter, layout)), type_(type),
      keyLength_(keyLength) {
  CheckTypes();
  FindPlainTextField();
}

// The type and length are worked out from members initialized before them, so the declaration
// order in the class matters: key_, then type_, then keyLength_. CheckTypes is not needed, as the
// type comes from the expression itself.
TagKeyBuilder::TagKeyBuilder(std::string_view expression, std::string_view filter,
                             const TableLayout& layout)
    : key_(expression, layout), filter_(CompileFilter(filter, layout)),
      type_(TypeOfResult(key_)), keyLength_(LengthOf(type_, key_)) {
  FindPlainTextField();
}

void TagKeyBuilder::FindPlainTextField() {
  const FieldDef* f = key_.SingleField();
  // A filter rules the shortcut out because KeyOf returns from it before looking at the filter.
  if (filter_ || type_ != KeyType::kCharacter || !f || f->type != FieldType::kCharacter) return;
  plainText_ = true;
  plainOffset_ = f->offset;
  plainLength_ = f->length;
}

void TagKeyBuilder::CheckTypes() const {
  if (TypeOfResult(key_) != type_)
    throw Error("key expression \"" + key_.Text() + "\" gives a value of another type than "
                "the tag's key type " + std::string(1, static_cast<char>(type_)));
}

std::optional<std::string> TagKeyBuilder::KeyOf(const std::uint8_t* record) const {
  if (plainText_) return CharacterKey({reinterpret_cast<const char*>(record + plainOffset_), plainLength_}, keyLength_);
  if (filter_ && !filter_->Evaluate(record).logical) return std::nullopt;
  ExprValue v = key_.Evaluate(record);
  switch (type_) {
    case KeyType::kNumeric:
      // The value's text is preferred when it converts; the double is the fallback.
      if (!v.text.empty())
        if (auto exact = NumericKeyFromText(v.text)) return exact;
      return NumericKeyFromDouble(v.number);
    case KeyType::kDate:
      return DateKeyFromJulian(v.number);
    case KeyType::kCharacter:
      break;
  }
  return CharacterKey(v.text, keyLength_);
}

std::optional<std::string> SearchKeyFromText(KeyType type, int keyLength, std::string_view text,
                                             const std::string& indexName) {
  std::size_t begin = 0, end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  switch (type) {
    case KeyType::kNumeric: {
      auto key = NumericKeyFromText(text);
      if (!key) throw Error(indexName + ": \"" + std::string(text) + "\" is not a number");
      return key;
    }
    case KeyType::kDate: {
      while (begin < end && text[begin] == ' ') ++begin;
      std::string t(text.substr(begin, end - begin));
      // A blank text stands for day number 0 and must return here, since the check below takes 0
      // as a failed conversion.
      if (t.empty()) return DateKeyFromJulian(0);
      double jd = 0;
      // Eight digits go in as they are, and 05/03/2024 is reordered to 20240305. Any other shape
      // leaves jd at 0 and is refused.
      if (t.size() == 8 && t.find_first_not_of("0123456789") == std::string::npos)
        jd = JulianDayFromDbfDate(t);
      else if (t.size() == 10 && t[2] == '/' && t[5] == '/')
        jd = JulianDayFromDbfDate(t.substr(6, 4) + t.substr(3, 2) + t.substr(0, 2));
      if (jd == 0)
        throw Error(indexName + ": \"" + t + "\" is not a date (YYYYMMDD or DD/MM/YYYY)");
      return DateKeyFromJulian(jd);
    }
    case KeyType::kCharacter:
      break;
  }
  // With keyLength 10, ten letters and three trailing blanks still fit, since end is 10; eleven
  // letters give no key.
  if (end > static_cast<std::size_t>(keyLength)) return std::nullopt;
  return CharacterKey(text.substr(0, end), keyLength);
}

}  // namespace xbase::mdx
