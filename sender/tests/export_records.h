#pragma once
// Records of a company's tables for the tests of the exports, written and read by field
// name as text (numbers as decimal text, dates as dd/mm/yyyy), through the company's own
// session. Values and their helpers are those of the import tests.
#include <string>
#include <string_view>
#include <vector>

#include "common/catalogue.h"
#include "common/table_fields.h"
#include "receiver/tests/import_tables.h"
#include "xbase/session.h"

namespace sender::testing {

using receiver::test::Values;
using receiver::test::ValueOf;
using receiver::test::With;

// Appends `records` to the table of the alias (opened once for all of them).
void AddRecords(xbase::Session& session, common::Alias alias, std::string_view table,
                const std::vector<Values>& records);
// Every record of the table in file order, each field of its layout read as text.
std::vector<Values> Records(xbase::Session& session, common::Alias alias, std::string_view table);

// Distinct values for every field that the programs read or write in `table` (its field
// lists), different between the fields of a record and between seeds, so that a field
// copied into the wrong place shows.
Values DistinctRecord(std::string_view table, int seed);

// The fields of `list` whose values differ between the two records, as
// "name: local <a> staged <b>"; empty when every field of the list arrived as it was.
std::vector<std::string> Differences(const Values& local, const Values& staged,
                                     const std::vector<common::FieldUse>& list);

}  // namespace sender::testing
