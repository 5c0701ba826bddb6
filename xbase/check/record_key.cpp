#include "xbase/check/record_key.h"

#include <string_view>

#include "xbase/mdx/index_key.h"

namespace xbase::check {

RecordKey::RecordKey(const TagLayout& tag, const TableLayout& layout)
    : builder_(tag.expression, tag.filter, tag.Type(), tag.keyLength, layout) {
  if (!tag.filter.empty()) return;
  const int f = layout.FindField(tag.expression);
  if (f < 0) return;
  field_ = &layout.fields[f];
  switch (field_->type) {
    case FieldType::kCharacter:
      // A shorter field is padded to the key's length: the builder does that.
      if (tag.Type() == mdx::KeyType::kCharacter && field_->length == tag.keyLength) kind_ = Kind::kTextField;
      break;
    case FieldType::kNumeric:
    case FieldType::kFloat:
      if (tag.Type() == mdx::KeyType::kNumeric) kind_ = Kind::kNumberField;
      break;
    case FieldType::kDate:
      if (tag.Type() == mdx::KeyType::kDate) kind_ = Kind::kDateField;
      break;
    default:
      break;
  }
}

const std::uint8_t* RecordKey::Of(const std::uint8_t* record) {
  const std::string_view bytes =
      field_ ? std::string_view(reinterpret_cast<const char*>(record + field_->offset), field_->length) : std::string_view();
  std::optional<std::string> key;
  switch (kind_) {
    case Kind::kTextField:
      return record + field_->offset;
    case Kind::kNumberField:
      // The field's decimal text, as the builder reads it; text that is no number (a
      // damaged field) takes the builder's way.
      if (mdx::NumericKeyFromText(bytes, number_)) return number_;
      break;
    case Kind::kDateField:
      key = mdx::DateKeyFromJulian(mdx::JulianDayFromDbfDate(bytes));
      break;
    case Kind::kBuilt:
      break;
  }
  if (!key) key = builder_.KeyOf(record);
  if (!key) return nullptr;
  scratch_ = std::move(*key);
  return reinterpret_cast<const std::uint8_t*>(scratch_.data());
}

}  // namespace xbase::check
