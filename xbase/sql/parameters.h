#pragma once
// The named parameters of a statement (:name in its text). Each receives a value before
// the statement runs; the value is compared or written as a value, whatever it holds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/currency.h"
#include "xbase/sql/value.h"

namespace xbase {

// Like a standard container: const members may be called from several threads at once,
// but nothing may change it meanwhile.
class Param {
 public:
  explicit Param(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  void SetAsString(std::string_view text) { value_ = Value::Text(text); }
  void SetAsCurrency(Currency value) { value_ = Value::Number(value); }
  void SetAsInteger(std::int64_t value) { value_ = Value::Integer(value); }
  void SetAsFloat(double value) { value_ = Value::Float(value); }
  // A date serial (days since 30 December 1899).
  void SetAsDateTime(double serial) { value_ = Value::Float(serial); }
  void Clear() { value_.reset(); }

  bool IsSet() const { return value_.has_value(); }
  // Throws xbase::Error "parameter :name has no value" when unset.
  const Value& value() const;

 private:
  std::string name_;
  std::optional<Value> value_;
};

// Like a standard container: const members may be called from several threads at once,
// but nothing may change it meanwhile.
class Params {
 public:
  // Replaces the parameters by unset ones with these names.
  void Reset(const std::vector<std::string>& names);
  // Names match in any letter case; throws xbase::Error naming the parameter and the
  // statement when there is none of that name.
  Param& ByName(std::string_view name, std::string_view statement);
  const Param& ByName(std::string_view name, std::string_view statement) const;
  std::size_t Count() const { return params_.size(); }

 private:
  std::vector<Param> params_;
};

}  // namespace xbase
