#pragma once
// A value that cannot be converted to the kind a conversion needs (a day, month or year
// piece of a date text that is not a number). Like every error of the table layer it
// ends the current run with its own message, so it is one of xbase::Error.
#include "xbase/error.h"

namespace common {

class ConversionError : public xbase::Error {
 public:
  using xbase::Error::Error;
};

}  // namespace common
