/*
 * Makes text and number values, bringing integers and doubles to the same fixed-point scale so
 * that they compare alike; numbers that do not fit throw Error.
 */
#include "xbase/sql/value.h"

#include "xbase/error.h"

namespace xbase {

Value Value::Text(std::string_view text) {
  Value v;
  v.kind_ = Kind::kText;
  v.text_ = std::string(text);
  return v;
}

Value Value::Number(Currency number) {
  Value v;
  v.kind_ = Kind::kNumber;
  v.number_ = number;
  return v;
}

Value Value::Integer(std::int64_t number) {
  constexpr std::int64_t kLimit = INT64_MAX / kCurrencyScale;
  // Checked before multiplying, since signed overflow is undefined; at a scale of 10000 the
  // largest integer accepted is 922337203685477.
  if (number > kLimit || number < -kLimit) {
    throw Error("integer value " + std::to_string(number) + " is out of the fixed-point range");
  }
  return Number(number * kCurrencyScale);
}

Value Value::Float(double number) {
  auto fixed = CurrencyFromDouble(number);
  if (!fixed) {
    throw Error("floating-point value " + std::to_string(number) +
                " is out of the fixed-point range");
  }
  return Number(*fixed);
}

std::string Value::Describe() const {
  if (kind_ == Kind::kNumber) return FormatCurrency(number_);
  return "'" + text_ + "'";
}

}  // namespace xbase
