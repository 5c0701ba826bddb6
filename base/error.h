#pragma once
// The failure every layer reports: an exception whose message a user can act on. It
// names what was concerned (alias, table, field, file, key, value) and what was wrong;
// the shells show the message as it is.
#include <stdexcept>

namespace base {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace base
