#pragma once
// Errors of the table layer. Every failure is an exception whose message a user can act
// on: it names the alias, table, field, index or value concerned and what was wrong.
#include <stdexcept>
#include <string>

namespace xbase {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A post refused because a distinct index already holds the record's key. The table is
// left exactly as it was before the post.
class KeyViolation : public Error {
 public:
  using Error::Error;
};

}  // namespace xbase
