#pragma once
// A value compared with a field or written into one: text or a fixed-point number. Record
// filters and statement parameters carry values like this, so a value from a record is
// always compared as a value and never becomes part of a condition's text.
#include <string>
#include <string_view>

#include "xbase/currency.h"

namespace xbase {

// Like a standard container: const members may be called from several threads at once,
// but nothing may change it meanwhile.
class Value {
 public:
  enum class Kind { kText, kNumber };

  static Value Text(std::string_view text);
  static Value Number(Currency number);
  static Value Integer(std::int64_t number);
  // Rounded to four decimals; throws xbase::Error for a value out of range.
  static Value Float(double number);

  Kind kind() const { return kind_; }
  bool IsText() const { return kind_ == Kind::kText; }
  const std::string& text() const { return text_; }
  Currency number() const { return number_; }

  // For messages: text in single quotes, a number in its shortest decimal form.
  std::string Describe() const;

 private:
  Kind kind_ = Kind::kText;
  std::string text_;
  Currency number_ = 0;
};

}  // namespace xbase
