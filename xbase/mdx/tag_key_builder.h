#pragma once
// The key of a record for one tag: the FOR filter decides whether the record has one,
// the key expression gives its value, and the tag's key type its bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "xbase/layout.h"
#include "xbase/mdx/index_key.h"
#include "xbase/mdx/key_expression.h"

namespace xbase::mdx {

// Not for use from several threads at once: it reuses its buffers from key to key.
class TagKeyBuilder {
 public:
  // Throws xbase::Error when an expression is outside the supported set or gives a value
  // of another type than `type`.
  TagKeyBuilder(std::string_view expression, std::string_view filter, KeyType type,
                int keyLength, const TableLayout& layout);
  // For a new tag: the key type and length follow from the expression.
  TagKeyBuilder(std::string_view expression, std::string_view filter,
                const TableLayout& layout);

  std::optional<std::string> KeyOf(const std::uint8_t* record) const;
  KeyType Type() const { return type_; }
  int KeyLength() const { return keyLength_; }
  bool IsSingleField() const { return key_.IsSingleField(); }

 private:
  KeyExpression key_;
  std::optional<KeyExpression> filter_;
  KeyType type_;
  int keyLength_;
  // A text key that is one character field and no filter: its bytes are the key, read
  // without evaluating the expression (the common tag, on every write).
  bool plainText_ = false;
  std::uint32_t plainOffset_ = 0, plainLength_ = 0;
  void CheckTypes() const;
  void FindPlainTextField();
};

// The key a search text stands for in an index of `type` and `keyLength`. Text keys:
// trailing blanks do not count, and a text longer than the key cannot match (nullopt).
// Numeric and date indexes convert the text (a date as YYYYMMDD or DD/MM/YYYY) and throw
// xbase::Error starting with `indexName` when it is not a number or a date.
std::optional<std::string> SearchKeyFromText(KeyType type, int keyLength, std::string_view text,
                                             const std::string& indexName);

}  // namespace xbase::mdx
