/*
 * Holds the parameters of one statement and finds them by a linear search that ignores letter
 * case, throwing when a name or a value is absent.
 */
#include "xbase/sql/parameters.h"

#include "xbase/error.h"
#include "xbase/layout.h"

namespace xbase {

const Value& Param::value() const {
  if (!value_) throw Error("parameter :" + name_ + " has no value");
  return *value_;
}

void Params::Reset(const std::vector<std::string>& names) {
  // References that ByName returned earlier end here.
  params_.clear();
  for (const std::string& name : names) params_.emplace_back(name);
}

Param& Params::ByName(std::string_view name, std::string_view statement) {
  // Both overloads share the const search; this object is non-const here.
  return const_cast<Param&>(static_cast<const Params&>(*this).ByName(name, statement));
}

const Param& Params::ByName(std::string_view name, std::string_view statement) const {
  for (const Param& p : params_) {
    if (NameEquals(p.Name(), name)) return p;
  }
  throw Error("parameter :" + std::string(name) + " does not occur in statement: " +
              std::string(statement));
}

}  // namespace xbase
