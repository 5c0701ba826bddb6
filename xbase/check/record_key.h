#pragma once
// The key a tag gives a record, as the checker computes it for every entry: a key that is
// one field's value is made straight from the field's bytes (the common tag, and most of
// a check's work); any other goes through the tag's key builder, as the layer writes it.
#include <cstdint>
#include <optional>
#include <string>

#include "xbase/check/index_layout.h"
#include "xbase/layout.h"
#include "xbase/mdx/index_key.h"
#include "xbase/mdx/tag_key_builder.h"

namespace xbase::check {

class RecordKey {
 public:
  // Throws xbase::Error when the key expression or the condition is outside the supported
  // set.
  RecordKey(const TagLayout& tag, const TableLayout& layout);

  // The key's bytes (the tag's key length of them, valid until the next call), or
  // nullptr when the tag's condition leaves the record out.
  const std::uint8_t* Of(const std::uint8_t* record);
  // Where in a record the bytes the key is made of start (0 when the key is built from
  // anything but one field).
  std::size_t FieldOffset() const { return kind_ == Kind::kBuilt ? 0 : field_->offset; }

 private:
  enum class Kind { kBuilt, kTextField, kNumberField, kDateField };
  mdx::TagKeyBuilder builder_;
  Kind kind_ = Kind::kBuilt;
  const FieldDef* field_ = nullptr;
  std::uint8_t number_[mdx::kNumericKeyLength] = {};  // a number field's key
  std::string scratch_;                               // any other key made here
};

}  // namespace xbase::check
