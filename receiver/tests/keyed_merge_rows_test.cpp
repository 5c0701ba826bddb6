// What the import loop does the same way for every keyed merge: an empty staging table,
// a key twice in one delivery, the progress of a walk, the tables left open. One table of
// operations instead of a copy of each case per operation; the operations' own rules are
// tested beside each of them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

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

Values StagingRecord(const MergeRow& row, const Values& key, int seed) {
  Values v = DistinctValues(row.table, common::FieldsOf(row.table).copied, seed);
  for (const auto& [field, value] : key) v = With(v, field, value);
  return v;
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

}  // namespace
}  // namespace receiver::test
