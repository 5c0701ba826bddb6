// What the import loop does the same way for every keyed merge: an empty staging table,
// a key twice in one delivery, the progress of a walk, the tables left open; and for
// every replacement (a local table emptied and refilled): what the local table holds
// afterwards. One table of operations instead of a copy of each case per operation; the
// operations' own rules are tested beside each of them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/catalogue.h"
#include "common/table_fields.h"
#include "receiver/tests/import_tables.h"
#include "receiver/tests/run_operation.h"

namespace receiver::test {
namespace {

struct MergeRow {
  int operation;
  std::string_view table;
  Values keyValues;     // the fields of the record's key, as the staging record holds them
  std::string key;      // the key they compose, as the local index finds it
  Values otherKey;      // the fields of a second, different key
  std::string_view keyField = "key_U";  // the local field the searched index is built on
  // The further tables the operation reads, made before it runs.
  void (*setUp)(ImportTestTables&) = nullptr;
};

// The price lists read TAB_PAR: no list named, so no staging row is removed.
void NoPriceListNamed(ImportTestTables& tables) {
  tables.CreateParameters({{"lis1", "0"}, {"tiporiclis", "0"}});
}

const std::vector<MergeRow>& Rows() {
  static const std::vector<MergeRow> rows = {
      {1, "MFANCF00", {{"atipcf", "1"}, {"acodcf", "9"}}, "1000009",
       {{"atipcf", "2"}, {"acodcf", "9"}}},
      {2, "MFINSP00", {{"itipcf", "1"}, {"icodcf", "45"}, {"icospe", "2"}}, "1000045000002",
       {{"itipcf", "1"}, {"icodcf", "45"}, {"icospe", "3"}}},
      {3, "MFARTI00", {{"agrupp", "A"}, {"acodar", "7"}}, " A000007",
       {{"agrupp", "B"}, {"acodar", "7"}}},
      {4, "MFARBC00", {{"btipre", "B"}, {"bbarco", "8001234567890"}}, "B8001234567890",
       {{"btipre", "E"}, {"bbarco", "8001234567890"}}, "keyb"},
      {5, "MFARLI00",
       {{"lgrupp", "A"}, {"lcodar", "7"}, {"lcodli", "3"}, {"ltipcf", "C"}, {"lcftab", "T1"}},
       " A000007-3CT1",
       {{"lgrupp", "A"}, {"lcodar", "7"}, {"lcodli", "12"}, {"ltipcf", "C"}, {"lcftab", "T1"}},
       "key_u", NoPriceListNamed},
      {6, "MFARCO00", {{"sgrupp", "A"}, {"scodar", "7"}}, " A0000070",
       {{"sgrupp", "A"}, {"scodar", "8"}}},
      {7, "MFARSA00", {{"sgrupp", "A"}, {"scodar", "7"}, {"scodde", "1"}}, " A00000701",
       {{"sgrupp", "A"}, {"scodar", "7"}, {"scodde", "2"}}, "Key_U"},
      {8, "MFARST00",
       {{"tgrupp", "A"}, {"tcodar", "7"}, {"tcodde", "1"}, {"trifri", "2"}, {"trifco", "5"}},
       " A000007010205",
       {{"tgrupp", "A"}, {"tcodar", "7"}, {"tcodde", "1"}, {"trifri", "2"}, {"trifco", "4"}},
       "key_u"},
      {10, "MFRIFA00", {{"taareg", "4"}, {"tnumdo", "123"}, {"tletdo", "A"}, {"tidedo", ""}},
       "2004000123A", {{"taareg", "4"}, {"tnumdo", "124"}, {"tletdo", "A"}, {"tidedo", ""}}},
      // The rows of one invoice share their key and differ by row number.
      {11, "MFRIAL00",
       {{"iaareg", "4"}, {"inumdo", "123"}, {"iletdo", "A"}, {"iidedo", ""}, {"inumri", "1"}},
       "2004000123A",
       {{"iaareg", "4"}, {"inumdo", "123"}, {"iletdo", "A"}, {"iidedo", ""}, {"inumri", "2"}}},
      {12, "MFRISC00",
       {{"baareg", "4"}, {"bnumdo", "123"}, {"bletdo", "A"}, {"bidedo", ""}, {"bnumra", "2"}},
       "2004000123A   2",
       {{"baareg", "4"}, {"bnumdo", "123"}, {"bletdo", "A"}, {"bidedo", ""}, {"bnumra", "3"}}},
      {16, "MFANNO00",
       {{"iindco", "C"}, {"itiacf", "1"}, {"icodcf", "45"}, {"icospe", "0"}}, "C 1000045000000",
       {{"iindco", "C"}, {"itiacf", "2"}, {"icodcf", "45"}, {"icospe", "0"}}, "Key_U"},
      {17, "TAB_PAG", {{"codpag", "R30"}}, "R30", {{"codpag", "R60"}}, "codpag"},
  };
  return rows;
}

// The operation's table, local (with `extraLocal`, fields the exchange does not carry)
// and staging, and whatever else it reads.
void CreateTables(const MergeRow& row, ImportTestTables& tables,
                  std::string_view extraLocal = {}) {
  tables.Create(row.table, extraLocal);
  if (row.setUp) row.setUp(tables);
}

void PrintTo(const MergeRow& row, std::ostream* os) {
  *os << "operation " << row.operation << " (" << row.table << ")";
}

// Distinct values for every listed field of `table`, then the `fixed` ones.
Values RecordOf(std::string_view table, const Values& fixed, int seed) {
  Values v = DistinctValues(table, common::FieldsOf(table).copied, seed);
  for (const auto& [field, value] : fixed) v = With(v, field, value);
  return v;
}

Values StagingRecord(const MergeRow& row, const Values& key, int seed) {
  return RecordOf(row.table, key, seed);
}

class KeyedMergeRows : public ::testing::TestWithParam<MergeRow> {};

TEST_P(KeyedMergeRows, EmptyStagingTableShowsZeroThenHundredAndChangesNothing) {
  const MergeRow& row = GetParam();
  ImportTestTables tables;
  CreateTables(row, tables);
  tables.AddLocal(row.table, With(row.keyValues, std::string(row.keyField), row.key));
  const auto before = tables.LocalRecords(row.table);

  const RunReport report = RunOperation(row.operation);

  EXPECT_EQ(report.progress, (std::vector<int>{0, 100}));
  EXPECT_EQ(tables.LocalRecords(row.table), before);
  // The local table is closed, the staging table stays open.
  EXPECT_EQ(report.openTables,
            std::vector<std::string>{"KRV6DITTAFROMAS400 " + std::string(row.table)});
}

// The second staging record of a key changes the record the first one added or
// changed: one local record with the second one's values, whether it existed or not.
TEST_P(KeyedMergeRows, KeyTwiceInOneStagingTableLastOccurrenceWins) {
  const MergeRow& row = GetParam();
  for (bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "existing record" : "new record");
    ImportTestTables tables;
    CreateTables(row, tables);
    if (existing)
      tables.AddLocal(row.table,
                      With(StagingRecord(row, row.keyValues, 7), std::string(row.keyField), row.key));
    tables.AddStaging(row.table, StagingRecord(row, row.keyValues, 1));
    const Values second = StagingRecord(row, row.keyValues, 2);
    tables.AddStaging(row.table, second);

    RunOperation(row.operation);

    const auto records = tables.LocalRecords(row.table);
    ASSERT_EQ(records.size(), 1u);
    for (const common::FieldUse& f : common::FieldsOf(row.table).copied)
      EXPECT_EQ(ValueOf(records[0], f.name), ValueOf(second, f.name)) << f.name;
    EXPECT_TRUE(tables.FindLocal(row.table, row.key).has_value());
    EXPECT_EQ(tables.CheckLocalIndex(row.table), std::vector<std::string>{});
  }
}

// An updated record takes every listed field from the staging record, with its kind
// (floating-point values keep their six decimals), keeps a product field the exchange does
// not carry, and is still found under its key.
TEST_P(KeyedMergeRows, UpdatedRecordTakesTheListsAndKeepsAFieldTheyDoNotName) {
  const MergeRow& row = GetParam();
  ImportTestTables tables;
  CreateTables(row, tables, "zkeep:C20");
  tables.AddLocal(row.table, With(With(StagingRecord(row, row.keyValues, 7),
                                       std::string(row.keyField), row.key),
                                  "zkeep", "kept by the import"));
  const Values staging = StagingRecord(row, row.keyValues, 2);
  tables.AddStaging(row.table, staging);

  RunOperation(row.operation);

  const auto records = tables.LocalRecords(row.table);
  ASSERT_EQ(records.size(), 1u);
  for (const common::FieldUse& f : common::FieldsOf(row.table).copied)
    EXPECT_EQ(ValueOf(records[0], f.name), ValueOf(staging, f.name)) << f.name;
  EXPECT_EQ(ValueOf(records[0], "zkeep"), "kept by the import");
  EXPECT_EQ(ValueOf(records[0], row.keyField), row.key);
  EXPECT_TRUE(tables.FindLocal(row.table, row.key).has_value());
}

// Four records: the bar shows the share done before each, then 100; a record of another
// key becomes a record of its own.
TEST_P(KeyedMergeRows, ProgressBeforeEachRecordThenHundred) {
  const MergeRow& row = GetParam();
  ImportTestTables tables;
  CreateTables(row, tables);
  tables.AddStagingRecords(row.table, {StagingRecord(row, row.keyValues, 1),
                                       StagingRecord(row, row.otherKey, 2),
                                       StagingRecord(row, row.keyValues, 3),
                                       StagingRecord(row, row.otherKey, 4)});

  const RunReport report = RunOperation(row.operation);

  EXPECT_EQ(report.progress, (std::vector<int>{0, 0, 25, 50, 75, 100}));
  EXPECT_EQ(tables.LocalRecords(row.table).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Operations, KeyedMergeRows, ::testing::ValuesIn(Rows()),
                         [](const auto& info) {
                           return "operation" + std::to_string(info.param.operation);
                         });

struct RefillRow {
  int operation;
  std::string_view table;
  Values record;  // fields every record gets, so that the operation takes it
};

void PrintTo(const RefillRow& row, std::ostream* os) {
  *os << "operation " << row.operation << " (" << row.table << ")";
}

const std::vector<RefillRow>& Refills() {
  static const std::vector<RefillRow> rows = {
      {14, "MFRICF00", {}},
      // A real document date, which the last prices must have.
      {15, "MFULPR00", {{"uggdoc", "3"}, {"ummdoc", "5"}, {"uaadoc", "2004"}}},
  };
  return rows;
}

Values RefillRecord(const RefillRow& row, int seed) { return RecordOf(row.table, row.record, seed); }

class RefillRows : public ::testing::TestWithParam<RefillRow> {};

TEST_P(RefillRows, EmptyStagingTableEmptiesTheLocalTable) {
  const RefillRow& row = GetParam();
  ImportTestTables tables;
  tables.Create(row.table);
  tables.AddLocalRecords(row.table, {RefillRecord(row, 1), RefillRecord(row, 2)});

  const RunReport report = RunOperation(row.operation);

  EXPECT_EQ(report.progress, (std::vector<int>{0, 100}));
  EXPECT_EQ(tables.LocalRecords(row.table), std::vector<Values>{});
  EXPECT_EQ(report.openTables,
            std::vector<std::string>{"KRV6DITTAFROMAS400 " + std::string(row.table)});
}

// The local records are gone; every staging record is there once, in staging order,
// the same one twice included, with its listed values; the .MDX holds only them.
TEST_P(RefillRows, LocalTableHoldsExactlyTheStagingRecordsInTheirOrder) {
  const RefillRow& row = GetParam();
  ImportTestTables tables;
  tables.Create(row.table);
  tables.AddLocalRecords(row.table, {RefillRecord(row, 7), RefillRecord(row, 8)});
  const std::vector<Values> staged = {RefillRecord(row, 1), RefillRecord(row, 2),
                                      RefillRecord(row, 1)};
  tables.AddStagingRecords(row.table, staged);

  const RunReport report = RunOperation(row.operation);

  EXPECT_EQ(report.progress, (std::vector<int>{0, 0, 33, 66, 100}));
  const auto records = tables.LocalRecords(row.table);
  ASSERT_EQ(records.size(), staged.size());
  for (std::size_t i = 0; i < staged.size(); ++i)
    for (const common::FieldUse& f : common::FieldsOf(row.table).copied)
      EXPECT_EQ(ValueOf(records[i], f.name), ValueOf(staged[i], f.name)) << i << " " << f.name;
  if (!common::Table(row.table).index.empty()) {
    EXPECT_EQ(tables.CheckLocalIndex(row.table), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Operations, RefillRows, ::testing::ValuesIn(Refills()),
                         [](const auto& info) {
                           return "operation" + std::to_string(info.param.operation);
                         });

}  // namespace
}  // namespace receiver::test
