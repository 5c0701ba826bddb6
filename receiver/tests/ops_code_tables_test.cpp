// Operation 13 over tables built from the product layouts: every keyed code table merged
// by its key with its field kinds and `Trasf` "X", TAB_BAN by its ABI/CAB key, the
// progress display per table, the size/colour tables assembled from tc00 and t200, and
// the run's choice between TADIMA00 and the staging tables as delivered.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/catalogue.h"
#include "common/table_fields.h"
#include "platform/testing/fake_clock.h"
#include "platform/testing/fake_env.h"
#include "receiver/form1.h"
#include "receiver/operation_table.h"
#include "receiver/ops_code_tables.h"
#include "receiver/tests/import_tables.h"
#include "receiver/tests/run_operation.h"
#include "schema/layouts.h"
#include "ui/testing/fake_view.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace receiver::test {
namespace {

constexpr int kCodeTables = 13;

// A keyed table of the operation with two keys: the fields that make each key, and the
// key text its local index finds it by.
struct KeyedTable {
  std::string table;
  Values firstKey, secondKey;
  std::string firstFound, secondFound;
  // A product field the operation does not list: kept on a row that exists.
  std::string unlisted = {};
};

std::vector<KeyedTable> KeyedTables() {
  std::vector<KeyedTable> out;
  for (const CodeTableStep& step : CodeTableSteps()) {
    if (step.own) continue;
    const std::string table(step.merge.table);
    if (table == "TAB_BAN") {
      out.push_back({table, {{"abi", "3069"}, {"cab", "1600"}}, {{"abi", "2008"}, {"cab", "1"}},
                     "0306901600", "0200800001"});
    } else if (table == "TAB_AGE") {
      out.push_back({table, {{"agcodi", "11"}}, {{"agcodi", "12"}}, "11", "12"});
    } else {
      const std::string key = step.merge.searchKey.fields.at(0);
      out.push_back({table, {{key, "K1"}}, {{key, "K2"}}, "K1", "K2",
                     table == "TAB_MAG" ? "carian" : ""});
    }
  }
  return out;
}

// A value for every listed field that fits its field in the layout and differs between
// fields and seeds: digits for numeric fields (TAB_DOC copies them as text), a date for
// dates, a letter and digits for text.
Values Row(const std::string& table, int seed, const Values& key) {
  const xbase::TableLayout& layout = schema::SchemaOf(table).layout;
  Values values;
  int i = 0;
  for (const common::FieldUse& f : common::FieldsOf(table).copied) {
    ++i;
    const xbase::FieldDef& def = layout.fields.at(static_cast<std::size_t>(layout.FindField(f.name)));
    std::string value;
    if (def.type == xbase::FieldType::kDate) {
      value = std::to_string(10 + i % 18) + "/0" + std::to_string(1 + seed % 9) + "/2024";
    } else if (def.type == xbase::FieldType::kNumeric) {
      value = std::to_string(seed * 100 + i);
      if (def.decimals > 0) value += ".25";
    } else {
      value = std::string(1, static_cast<char>('A' + (i + seed) % 26)) + std::to_string(seed * 100 + i);
      value.resize(std::min<std::size_t>(value.size(), def.length));
    }
    values.emplace_back(f.name, value);
  }
  for (const auto& [field, value] : key) values = With(values, field, value);
  return values;
}

void PrintTo(const KeyedTable& t, std::ostream* os) { *os << t.table; }

class CodeTableMerge : public ::testing::TestWithParam<KeyedTable> {};

// The local row of the first key is overwritten by its staging row, the second key is
// added; both carry the staging values in every listed field and `Trasf` "X".
TEST_P(CodeTableMerge, ExistingKeyOverwrittenNewKeyAddedBothTransferred) {
  const KeyedTable& t = GetParam();
  ImportTestTables tables;
  for (const CodeTableStep& step : CodeTableSteps())
    tables.Create(step.own ? "TAB_TEC" : std::string(step.merge.table));
  tables.Create("tc00");
  tables.Create("t200");
  Values local = With(Row(t.table, 1, t.firstKey), "Trasf", "A");
  if (t.table == "TAB_BAN") local = With(local, "Key_Ban", t.firstFound);
  if (!t.unlisted.empty()) local = With(local, t.unlisted, "K");
  tables.AddLocal(t.table, local);
  const Values changed = Row(t.table, 2, t.firstKey);
  const Values added = Row(t.table, 3, t.secondKey);
  tables.AddStagingRecords(t.table, {changed, added});

  const RunReport report = RunOperation(kCodeTables);
  EXPECT_EQ(report.added, 1);
  EXPECT_EQ(report.changed, 1);

  EXPECT_EQ(tables.LocalRecords(t.table).size(), 2u);
  EXPECT_EQ(tables.CheckLocalIndex(t.table), std::vector<std::string>{});
  const auto found = tables.FindLocalKeys(t.table, {t.firstFound, t.secondFound});
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k == 0 ? "changed" : "added");
    ASSERT_TRUE(found[k].has_value());
    const Values& staged = k == 0 ? changed : added;
    for (const common::FieldUse& f : common::FieldsOf(t.table).copied)
      EXPECT_EQ(ValueOf(*found[k], f.name), ValueOf(staged, f.name)) << f.name;
    EXPECT_EQ(ValueOf(*found[k], "Trasf"), "X");
    if (t.table == "TAB_BAN") {
      EXPECT_EQ(ValueOf(*found[k], "Key_Ban"), k == 0 ? t.firstFound : t.secondFound);
    }
  }
  if (!t.unlisted.empty()) {
    EXPECT_EQ(ValueOf(*found[0], t.unlisted), "K");
    EXPECT_EQ(ValueOf(*found[1], t.unlisted), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, CodeTableMerge, ::testing::ValuesIn(KeyedTables()),
                         [](const auto& info) {
                           std::string name = info.param.table;
                           std::erase(name, '_');
                           return name;
                         });

class CodeTables : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const CodeTableStep& step : CodeTableSteps())
      if (!step.own) tables_.Create(std::string(step.merge.table));
    for (const char* t : {"TAB_TEC", "tc00", "t200"}) tables_.Create(t);
  }

  // A t200 row: its table, sequence digit and the first two of its thirty sizes.
  static Values SizeRow(const std::string& code, const std::string& sequence,
                        const std::string& first, const std::string& second) {
    return {{"tccodi", code}, {"tcpro", sequence}, {"TCRI01", first}, {"TCRI02", second},
            {"TCRI30", first + "30"}};
  }

  ImportTestTables tables_;
};

TEST_F(CodeTables, ProgressStartsAgainForEachTableTheSizeColourStepShowsNone) {
  tables_.AddStagingRecords("TAB_IDE", {{{"codid", "01"}}, {{"codid", "02"}}});
  tables_.AddStagingRecords("TAB_AGE", {{{"agcodi", "1"}}, {{"agcodi", "2"}}, {{"agcodi", "3"}},
                                        {{"agcodi", "4"}}});
  tables_.AddStaging("tc00", {{"tccodi", "TG01"}});

  const RunReport report = RunOperation(kCodeTables);

  std::vector<int> expected;
  for (const CodeTableStep& step : CodeTableSteps()) {
    if (step.own) continue;
    expected.push_back(0);
    if (step.merge.table == "TAB_IDE") expected.insert(expected.end(), {0, 50});
    if (step.merge.table == "TAB_AGE") expected.insert(expected.end(), {0, 25, 50, 75});
    expected.push_back(100);
  }
  EXPECT_EQ(report.progress, expected);
  EXPECT_EQ(report.openTables, std::vector<std::string>{});
  EXPECT_EQ(tables_.LocalRecords("TAB_TEC").size(), 1u);
}

TEST_F(CodeTables, EmptyStagingTablesLeaveEveryLocalTableAsItWas) {
  tables_.AddLocal("TAB_CLA", {{"codcla", "01"}, {"descla", "Uomo"}, {"trasf", "A"}});
  tables_.AddLocal("TAB_TEC", {{"tccodi", "TG01"}, {"TCRI01", "S"}, {"trasf", "A"}});
  const auto classes = tables_.LocalRecords("TAB_CLA");
  const auto sizes = tables_.LocalRecords("TAB_TEC");
  RunOperation(kCodeTables);
  EXPECT_EQ(tables_.LocalRecords("TAB_CLA"), classes);
  EXPECT_EQ(tables_.LocalRecords("TAB_TEC"), sizes);
}

// The size rows of a table fill its groups of thirty in delivery order, whatever their
// sequence digits say; a fourth row is passed over; a table without size rows keeps the
// sizes it had; the rows of other tables in between do not count.
TEST_F(CodeTables, SizeColourTablesTakeUpToThreeSizeRowsInDeliveryOrder) {
  tables_.AddLocal("TAB_TEC", {{"tccodi", "TG02"}, {"tcdesc", "Old"}, {"TCRI01", "old1"},
                               {"TCRI61", "old61"}, {"TCRI90", "old90"}, {"trasf", "A"}});
  tables_.AddLocal("TAB_TEC", {{"tccodi", "TG03"}, {"tcdesc", "Old"}, {"TCRI01", "keep1"},
                               {"TCRI31", "keep31"}, {"trasf", "A"}});
  tables_.AddStagingRecords("tc00", {{{"tccodi", "TG01"}, {"tcdesc", "Two rows"}, {"tcco01", "NERO"}},
                                     {{"tccodi", "TG02"}, {"tcdesc", "Four rows"}, {"tcco25", "ROSSO"}},
                                     {{"tccodi", "TG03"}, {"tcdesc", "No rows"}}});
  tables_.AddStagingRecords("t200", {SizeRow("TG01", "2", "a1", "a2"), SizeRow("TG02", "1", "b1", "b2"),
                                     SizeRow("TG01", "1", "c1", "c2"), SizeRow("TG02", "2", "d1", "d2"),
                                     SizeRow("TG02", "3", "e1", "e2"), SizeRow("TG02", "3", "f1", "f2")});

  RunOperation(kCodeTables);

  const auto found = tables_.FindLocalKeys("TAB_TEC", {"TG01", "TG02", "TG03"});
  const struct {
    std::size_t row;
    const char* field;
    const char* value;
  } expected[] = {
      {0, "tcdesc", "Two rows"}, {0, "tcco01", "NERO"},  {0, "TCRI01", "a1"},
      {0, "TCRI02", "a2"},       {0, "TCRI30", "a130"},  {0, "TCRI31", "c1"},
      {0, "TCRI32", "c2"},       {0, "TCRI60", "c130"},  {0, "TCRI61", ""},
      {1, "tcdesc", "Four rows"}, {1, "tcco25", "ROSSO"}, {1, "TCRI01", "b1"},
      {1, "TCRI31", "d1"},       {1, "TCRI61", "e1"},    {1, "TCRI62", "e2"},
      {1, "TCRI90", "e130"},     {2, "tcdesc", "No rows"}, {2, "TCRI01", "keep1"},
      {2, "TCRI31", "keep31"},
  };
  for (const auto& e : expected) {
    ASSERT_TRUE(found[e.row].has_value()) << e.row;
    EXPECT_EQ(ValueOf(*found[e.row], e.field), e.value) << "TG0" << e.row + 1 << " " << e.field;
  }
  for (const auto& row : found) EXPECT_EQ(ValueOf(*row, "trasf"), "X");
  EXPECT_EQ(tables_.LocalRecords("TAB_TEC").size(), 3u);
  EXPECT_EQ(tables_.CheckLocalIndex("TAB_TEC"), std::vector<std::string>{});
}

// A run over a generated company whose other operations stand aside: with TrasfPCPC "X"
// operation 13 merges what TADIMA00 brings, otherwise the staging tables as delivered.
class CodeTableRun : public ::testing::Test {
 protected:
  void SetUp() override { tables_.CreateGeneratedCompany(); }

  void SetTrasfPCPC(const std::string& value) {
    xbase::Table par;
    par.SetDatabaseName("KRV6DITTA");
    par.SetTableName("TAB_PAR");
    par.Open();
    par.Edit();
    par.FieldByName("TrasfPCPC").SetAsString(value);
    par.FieldByName("TrasfPercRic").SetAsString("");  // no received archive to delete
    par.Post();
  }

  // Replaces the delivered TADIMA00 by these records.
  void SetTableExchange(const std::vector<Values>& records) {
    xbase::Table t;
    t.SetDatabaseName("KRV6DITTAFROMAS400");
    t.SetTableName("TADIMA00");
    t.Open();
    t.EmptyTable();
    t.Close();
    tables_.AddStagingRecords("TADIMA00", records);
  }

  // The run of this build, operations not built standing aside; the error shown, if any.
  std::string Run() {
    OperationTable operations = StandardOperations();
    for (int k = 1; k <= kOperationCount; ++k)
      if (!operations.Has(k)) operations.Register(k, [](RunContext&) {});
    platform::testing::FakeClock clock;
    ui::testing::FakeView view(clock);
    platform::testing::FakeEnv env;
    xbase::Session& session = xbase::Session::Default();
    DataModules data(session);
    view.Script({{0, ui::Input::kStart}, {1, ui::Input::kClose}});
    TForm1 form(view, env, clock, session, data, operations, Arguments::Parse({}), "7");
    form.Run();
    return view.Events("error").empty() ? "" : view.Events("error")[0];
  }

  std::optional<Values> LocalClass(const std::string& code) const {
    return tables_.FindLocal("TAB_CLA", code);
  }

  ImportTestTables tables_;
};

TEST_F(CodeTableRun, WithoutTrasfPCPCTheStagingTablesAreMergedAsDeliveredAndTadima00Ignored) {
  SetTableExchange({{{"TABKEY", "CL99"}, {"TABREC", "Da TADIMA00"}}});
  const auto delivered = tables_.StagingRecords("TAB_CLA");
  ASSERT_FALSE(delivered.empty());
  for (const char* flag : {"", "N", "x"}) {
    SCOPED_TRACE(std::string("TrasfPCPC \"") + flag + "\"");
    SetTrasfPCPC(flag);
    EXPECT_EQ(Run(), "");
    EXPECT_EQ(tables_.StagingRecords("TAB_CLA"), delivered);
    EXPECT_FALSE(LocalClass("99").has_value());
    for (const Values& row : delivered) {
      const auto local = LocalClass(ValueOf(row, "codcla"));
      ASSERT_TRUE(local.has_value());
      EXPECT_EQ(ValueOf(*local, "descla"), ValueOf(row, "descla"));
      EXPECT_EQ(ValueOf(*local, "trasf"), "X");
    }
  }
}

TEST_F(CodeTableRun, WithTrasfPCPCXAndNoClassRecordsNoClassChanges) {
  SetTrasfPCPC("X");
  SetTableExchange({{{"TABKEY", "MG09"}, {"TABREC", "RESO A FORNITORE"}}});
  ASSERT_FALSE(tables_.StagingRecords("TAB_CLA").empty());
  const auto classes = tables_.LocalRecords("TAB_CLA");
  EXPECT_EQ(Run(), "");
  EXPECT_TRUE(tables_.StagingRecords("TAB_CLA").empty());
  EXPECT_EQ(tables_.LocalRecords("TAB_CLA"), classes);
  const auto movement = tables_.FindLocal("TAB_MAG", "09");
  ASSERT_TRUE(movement.has_value());
  EXPECT_EQ(ValueOf(*movement, "desmov"), "RESO A FORNITORE");
  EXPECT_EQ(ValueOf(*movement, "trasf"), "X");
}

TEST_F(CodeTableRun, WithTrasfPCPCXTheDeliveredTableExchangeReachesTheLocalTables) {
  SetTrasfPCPC("X");
  EXPECT_EQ(Run(), "");
  // The generated delivery: a changed class, a class with a one-character code, an agent
  // with its commission and date, the size/colour table with its sizes.
  EXPECT_EQ(ValueOf(*LocalClass("02"), "descla"), "Donna e ragazza");
  EXPECT_EQ(ValueOf(*LocalClass("7"), "descla"), "Neonato");
  const auto agent = tables_.FindLocal("TAB_AGE", "1");
  ASSERT_TRUE(agent.has_value());
  EXPECT_EQ(ValueOf(*agent, "agprov"), "5.5");
  EXPECT_EQ(ValueOf(*agent, "agdtup"), "15/03/1998");
  EXPECT_EQ(ValueOf(*agent, "trasf"), "X");
  const auto sizes = tables_.FindLocal("TAB_TEC", "TG01");
  ASSERT_TRUE(sizes.has_value());
  EXPECT_EQ(ValueOf(*sizes, "tcdesc"), "Taglie S-L, 2 colori");
  EXPECT_EQ(ValueOf(*sizes, "TCRI03"), "L");
  EXPECT_EQ(ValueOf(*sizes, "trasf"), "X");
  const auto bank = tables_.FindLocal("TAB_BAN", "0306901600");
  ASSERT_TRUE(bank.has_value());
  EXPECT_EQ(ValueOf(*bank, "trasf"), "X");
}

}  // namespace
}  // namespace receiver::test
