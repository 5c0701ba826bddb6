#pragma once
// ORDER BY keys: the values of the sort columns of a record encoded into one byte string
// whose plain byte order is the order of the values (text byte by byte without trailing
// blanks, numbers numerically), so rows sort with one string comparison.
#include <cstdint>
#include <string>
#include <vector>

#include "xbase/layout.h"
#include "xbase/sql/comparable.h"

namespace xbase {

struct SortColumn {
  FieldDef field;
  CompareDomain domain;
};

std::string SortKeyOf(const std::vector<SortColumn>& columns, const std::uint8_t* record);

}  // namespace xbase
