#pragma once
// Errors of the table layer. Every failure is a base::Error whose message a user can act
// on: it names the alias, table, field, index or value concerned and what was wrong.
#include "base/error.h"

namespace xbase {

using Error = base::Error;

// A post refused because a distinct index already holds the record's key. The table is
// left exactly as it was before the post.
class KeyViolation : public Error {
 public:
  using Error::Error;
};

}  // namespace xbase
