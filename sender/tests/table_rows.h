#pragma once
// Records of a company's tables written and read by field name as text, for the tests
// of the exports: the local records they select, the staging records they stage.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/catalogue.h"
#include "common/table_fields.h"
#include "xbase/session.h"

namespace sender::testing {

// Field values by name, written with SetAsString (numbers as decimal text, dates as
// DD/MM/YYYY).
using Values = std::vector<std::pair<std::string, std::string>>;

// Appends the records to the table of the alias (opened once for all of them).
void AddRows(xbase::Session& session, common::Alias alias, std::string_view table,
             const std::vector<Values>& rows);
// Every record of the table in file order, each field read as text.
std::vector<Values> Rows(xbase::Session& session, common::Alias alias, std::string_view table);

// The value of `field` (any letter case) in `record`; fails the test when it is missing.
std::string ValueOf(const Values& record, std::string_view field);
// `values` with each field of `more` set (replaced, or added at the end).
Values With(Values values, const Values& more);

// A value for each field of `list` that fits its field in `table`'s product layout and
// reads back as written, distinct from field to field: a text, a number with two
// decimals, a whole number, a number with one decimal for a floating-point field, a date.
Values DistinctValues(std::string_view table, const std::vector<common::FieldUse>& list);

}  // namespace sender::testing
