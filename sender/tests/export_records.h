#pragma once
// Records for the tests of the exports: distinct values for a table's fields, the key of
// a document in the fields of a summary family, and the fields in which two records
// differ. Rows are written and read with table_rows.h; ValueOf and With are the import
// tests'.
#include <string>
#include <string_view>
#include <vector>

#include "common/table_fields.h"
#include "receiver/tests/import_tables.h"
#include "sender/tests/table_rows.h"

namespace sender::testing {

using receiver::test::ValueOf;
using receiver::test::With;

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
