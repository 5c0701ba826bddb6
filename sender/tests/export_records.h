#pragma once
// Whole records of a company's tables for the tests of the exports, read by field name as
// text (numbers as decimal text, dates as dd/mm/yyyy), and records of distinct values.
// Rows are written with AddRows (table_rows.h); ValueOf and With are the import tests'.
#include <string>
#include <string_view>
#include <vector>

#include "common/catalogue.h"
#include "common/table_fields.h"
#include "receiver/tests/import_tables.h"
#include "sender/tests/table_rows.h"
#include "xbase/session.h"

namespace sender::testing {

using receiver::test::ValueOf;
using receiver::test::With;

// Every record of the table in file order, each field of its layout read as text.
std::vector<Values> Records(xbase::Session& session, common::Alias alias, std::string_view table);

// Distinct values for every field that the programs read or write in `table` (its field
// lists), different between the fields of a record and between seeds, so that a field
// copied into the wrong place shows.
Values DistinctRecord(std::string_view table, int seed);

// The field `rest` of the family whose field names begin with `family` ('t', "aareg":
// taareg).
std::string Named(char family, std::string_view rest);
// `v` with a document's year, number, letter and identifier in the fields of a family
// that names them alike (t invoice summaries, f document headers, i VAT-rate rows, b
// due-date rows): taareg, tnumdo, tletdo, tidedo and so on.
Values WithDocument(Values v, char family, int year, int number, std::string_view letter,
                    std::string_view identifier);

// The fields of `list` whose values differ between the two records, as
// "name: local <a> staged <b>"; empty when every field of the list arrived as it was.
std::vector<std::string> Differences(const Values& local, const Values& staged,
                                     const std::vector<common::FieldUse>& list);

}  // namespace sender::testing
