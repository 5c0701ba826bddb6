#pragma once
// Local records for the tests of an export's writes: a value for every field the export
// reads, and records changed field by field.
#include <string_view>
#include <vector>

#include "common/table_fields.h"
#include "sender/tests/table_rows.h"

namespace sender::testing {

// `values` with each field of `more` set (replaced, or added at the end).
Values WithValues(Values values, const Values& more);

// A distinct value (receiver::test::DistinctValues) for every local field the export's
// `writes` read, each field once even when two writes read it.
Values ReadByWrites(std::string_view table, const std::vector<common::CrossedField>& writes,
                    int seed);

}  // namespace sender::testing
