#pragma once
// A value that cannot be converted to the kind a conversion needs (a day, month or year
// piece of a date text that is not a number). Like every other error it
// ends the current run with its own message, so it is one of base::Error.
#include "base/error.h"

namespace common {

class ConversionError : public base::Error {
 public:
  using base::Error::Error;
};

}  // namespace common
