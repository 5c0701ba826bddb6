#pragma once
// Records of a company's tables for the tests of the exports: written and read by field
// name as text (numbers as decimal text, dates as dd/mm/yyyy), and made of distinct
// values so that a field copied into the wrong place shows.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/catalogue.h"
#include "common/table_fields.h"
#include "xbase/session.h"

namespace sender::testing {

// Field values by name.
using Values = std::vector<std::pair<std::string, std::string>>;

// Appends `records` to the table of the alias (opened once for all of them).
void AddRecords(xbase::Session& session, common::Alias alias, std::string_view table,
                const std::vector<Values>& records);
// Every record of the table in file order, each field of its layout read as text.
std::vector<Values> Records(xbase::Session& session, common::Alias alias, std::string_view table);

// The value of `field` (any letter case); fails the test when the record has none.
std::string ValueOf(const Values& record, std::string_view field);
// `values` with `field` set to `value` (replaced, or added at the end).
Values With(Values values, std::string_view field, std::string value);
// A value for every field of the table's layout, different between the fields of one
// record and between records of different seeds, that fits its field and reads back as
// written: a letter and digits for text, a number with two decimals for a number with
// decimals, a whole number otherwise, a date for a date.
Values DistinctRecord(std::string_view table, int seed);

// The fields of `list` whose values differ between the two records, as
// "name: local <a> staged <b>"; empty when every field of the list arrived as it was.
std::vector<std::string> Differences(const Values& local, const Values& staged,
                                     const std::vector<common::FieldUse>& list);

}  // namespace sender::testing
