// The code-table export (phase 5) over a company built from the product layouts: the
// nine queries opened as the send run opens them, each row packed into TADIMA00 at its
// slots, the size rows of the size/colour tables, the marking UPDATE, the tables with
// nothing to send, and the rows refused because a value is longer than its slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "common/name_ranges.h"
#include "platform/testing/fake_env.h"
#include "sender/form1.h"
#include "schema/company_database.h"
#include "schema/layouts.h"
#include "sender/exports.h"
#include "sender/phases.h"
#include "sender/tests/table_rows.h"
#include "sender/tests/export_run.h"
#include "tests/support/temp_dir.h"
#include "xbase/error.h"

namespace sender {
namespace {

using testing::AddRows;
using testing::ExchangeRecord;
using testing::Rows;
using testing::TableExchange;
using testing::Values;

// A text of `n` blanks.
std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// A record text with `puts` placed at their positions (counted from 1), blank elsewhere.
std::string At(std::size_t width, const std::vector<std::pair<int, std::string>>& puts) {
  std::string text(width, ' ');
  for (const auto& [position, value] : puts) text.replace(static_cast<std::size_t>(position - 1), value.size(), value);
  return text;
}
std::string Key(const std::vector<std::pair<int, std::string>>& puts) { return At(16, puts); }
std::string Rec(const std::vector<std::pair<int, std::string>>& puts) { return At(239, puts); }

// The queries of the code-table phase, in the order the send run opens them.
const std::vector<PhaseQuery>& CodeTableQueries() {
  for (const Phase& phase : Phases())
    if (phase.number == 5) return phase.queries;
  throw std::logic_error("no code-table phase");
}

// Phase 5 over the company: TADIMA00 emptied and open, then the queries opened in their
// order (or one of them) with this build's code-table export as their handlers. Its
// tables close when it goes.
class CodeTablePhase {
 public:
  explicit CodeTablePhase(testing::SenderCompany& company) : bench_(company) {
    ExportHooks hooks;
    RegisterCodeTableExport(hooks);
    hooks.Attach(bench_.form, bench_.run);
    bench_.dati.tadima.Open();
    bench_.dati.tadima.EmptyTable();
  }
  void Run() {
    for (const PhaseQuery& q : CodeTableQueries()) Open(q.query);
  }
  void Open(FormQuery query) { (bench_.form.*query).Open(); }
  xbase::Query& QueryOf(FormQuery query) { return bench_.form.*query; }

 private:
  testing::ExportRun bench_;
};

class CodeTableExportTest : public ::testing::Test {
 protected:
  // The local rows of `table` as the export leaves them, each field read as text.
  std::vector<Values> Local(std::string_view table, const std::vector<std::string>& fields) {
    return Rows(company.session, common::Alias::kDitta, table, fields);
  }
  std::vector<std::string> Flags(std::string_view table) {
    std::vector<std::string> flags;
    for (const Values& row : Local(table, {"trasf"})) flags.push_back(row[0].second);
    return flags;
  }
  std::vector<ExchangeRecord> Outbound() { return TableExchange(company.session, common::Alias::kToAs400); }
  std::vector<std::string> OutboundKeys() {
    std::vector<std::string> keys;
    for (const ExchangeRecord& r : Outbound()) keys.push_back(r.tabkey.substr(0, r.tabkey.find_last_not_of(' ') + 1));
    return keys;
  }
  // Re-creates the local table with `field` wider than the product has it, empty.
  void Widen(std::string_view table, std::string_view field, int by) {
    schema::TableSchema wide = schema::SchemaOf(table);
    const int i = wide.layout.FindField(field);
    ASSERT_GE(i, 0) << field;
    wide.layout.fields[static_cast<std::size_t>(i)].length += static_cast<std::uint16_t>(by);
    wide.layout.ComputeOffsets();
    schema::CreateTable(company.session.AliasDirectory("KRV6DITTA"), wide);
  }

  tessaron::test::TempDir dir;
  testing::SenderCompany company{dir.path() / "co"};
};

// The bytes of a table's file.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One row of each of the nine tables, in the order of their queries.
struct TableRow {
  FormQuery query;
  std::string_view table;
  Values row;
};
const std::vector<TableRow>& OneRowOfEach() {
  using F = FormQueries;
  static const std::vector<TableRow> rows = {
      {&F::tab_classe, "TAB_CLA", {{"codcla", "01"}, {"descla", "Uomo"}}},
      {&F::tab_categorie, "TAB_CAT", {{"codcat", "02"}, {"descat", "Maglieria"}}},
      {&F::tab_linea, "TAB_LIN", {{"codlin", "L001"}, {"deslin", "Classica"}}},
      {&F::tab_stagioni, "TAB_STA", {{"codsta", "PE24"}, {"desta", "Primavera/Estate 2024"}}},
      {&F::tab_marche, "TAB_MAR", {{"codmar", "TESS01"}, {"desmar", "Tessaron Uomo"}}},
      {&F::tab_composizioni, "TAB_COM", {{"codcom", "03"}, {"descom", "Misto lino"}}},
      {&F::tab_tc, "TAB_TEC", {{"tccodi", "TG01"}, {"tcdesc", "Taglie S-L"}, {"TCRI01", "S"}}},
      {&F::tab_reparti, "TAB_REP", {{"codrep", "01"}, {"desrep", "Uomo"}}},
      {&F::Tab_gruppi, "TAB_GRU", {{"codgr", "A"}, {"desgr", "Abbigliamento"}, {"Codiva", "22"}, {"UltCod", "900"}}},
  };
  return rows;
}

TEST_F(CodeTableExportTest, TablesWithoutRowsToSendAddNothingAndAreNotWrittenAtAll) {
  // Rows already sent, never flagged and flagged "R": none is selected.
  for (const TableRow& t : OneRowOfEach()) {
    std::vector<Values> rows;
    for (const char* flag : {"X", "", "R", "a"}) {
      Values row = t.row;
      row.emplace_back("trasf", flag);
      rows.push_back(row);
    }
    AddRows(company.session, common::Alias::kDitta, t.table, rows);
  }
  std::vector<std::string> before;
  for (const TableRow& t : OneRowOfEach()) before.push_back(FileBytes(company.session.TablePath("KRV6DITTA", t.table)));

  {
    CodeTablePhase phase(company);
    phase.Run();
    for (const PhaseQuery& q : CodeTableQueries()) {
      EXPECT_FALSE(phase.QueryOf(q.query).Active()) << q.statement;
      EXPECT_EQ(phase.QueryOf(q.query).SQL(), q.statement) << "nothing to mark";
    }
  }

  EXPECT_TRUE(Outbound().empty());
  for (std::size_t i = 0; i < OneRowOfEach().size(); ++i) {
    const std::string_view table = OneRowOfEach()[i].table;
    EXPECT_EQ(FileBytes(company.session.TablePath("KRV6DITTA", table)), before[i]) << table;
  }
}

TEST_F(CodeTableExportTest, ClassesFlaggedAGoOutInTheirOrderAndAreMarkedTheOthersStayAsTheyWere) {
  AddRows(company.session, common::Alias::kDitta, "TAB_CLA",
          {{{"codcla", "01"}, {"descla", "Uomo"}, {"trasf", "A"}},
           {{"codcla", "02"}, {"descla", "Donna"}, {"trasf", "R"}},
           {{"codcla", "7"}, {"descla", "Bimbo"}, {"trasf", "A"}},
           {{"codcla", "03"}, {"descla", "Bambino"}, {"trasf", "X"}},
           {{"codcla", "04"}, {"descla", "Neonato"}, {"trasf", "A"}}});
  {
    CodeTablePhase phase(company);
    phase.Run();
    EXPECT_FALSE(phase.QueryOf(&FormQueries::tab_classe).Active());
    EXPECT_EQ(phase.QueryOf(&FormQueries::tab_classe).SQL(),
              "update tab_cla set trasf='X' where trasf='A'");
  }

  EXPECT_EQ(OutboundKeys(), (std::vector<std::string>{"CL01", "CL7", "CL04"}));
  EXPECT_EQ(Flags("TAB_CLA"), (std::vector<std::string>{"X", "R", "X", "X", "X"}));
  // The class 7: its code and a blank after "CL", its five letters and fifteen blanks.
  const ExchangeRecord seven = Outbound()[1];
  EXPECT_EQ(seven.taban, " ");
  EXPECT_EQ(seven.tabkey, "CL7 " + Blanks(12));
  EXPECT_EQ(seven.tabrec, "Bimbo" + Blanks(15) + Blanks(219));
}

TEST_F(CodeTableExportTest, EachKeyAndDescriptionTableAndTheDepartmentsPackTheirSlots) {
  const struct {
    FormQuery query;
    const char* table;
    Values row;
    std::string tabkey, tabrec;
  } cases[] = {
      {&FormQueries::tab_classe, "TAB_CLA", {{"codcla", "7"}, {"descla", "Bimbo"}},
       Key({{1, "CL7 "}}), Rec({{1, "Bimbo"}})},
      // A leading blank is the value's own and stays.
      {&FormQueries::tab_categorie, "TAB_CAT", {{"codcat", "04"}, {"descat", " Intimo"}},
       Key({{1, "CT04"}}), Rec({{1, " Intimo"}})},
      {&FormQueries::tab_linea, "TAB_LIN", {{"codlin", "L3"}, {"deslin", "Cerimonia"}},
       Key({{1, "PRL3  "}}), Rec({{1, "Cerimonia"}})},
      {&FormQueries::tab_stagioni, "TAB_STA", {{"codsta", "PE25"}, {"desta", "Primavera/Estate 2025"}},
       Key({{1, "STPE25"}}), Rec({{1, "Primavera/Estate 2025"}})},
      {&FormQueries::tab_marche, "TAB_MAR", {{"codmar", "TESS"}, {"desmar", "Tessaron Junior"}},
       Key({{1, "MKTESS  "}}), Rec({{1, "Tessaron Junior"}})},
      // Values as wide as their slots fill them exactly.
      {&FormQueries::tab_composizioni, "TAB_COM",
       {{"codcom", "01"}, {"descom", "Cotone 60% poliestere 35% elastan 5% bio"}},
       Key({{1, "CO01"}}), Rec({{1, "Cotone 60% poliestere 35% elastan 5% bio"}})},
      // A department: its description, then thirteen zeros at 31-43.
      {&FormQueries::tab_reparti, "TAB_REP", {{"codrep", "01"}, {"desrep", "Uomo"}},
       Key({{1, "RE01"}}), Rec({{1, "Uomo"}, {31, "0000000000000"}})},
      {&FormQueries::tab_reparti, "TAB_REP", {{"codrep", "2"}, {"desrep", ""}},
       Key({{1, "RE2"}}), Rec({{31, "0000000000000"}})},
  };
  for (const auto& c : cases) {
    testing::EmptyLocal(company.session, c.table);
    Values row = c.row;
    row.emplace_back("trasf", "A");
    AddRows(company.session, common::Alias::kDitta, c.table, {row});
    CodeTablePhase(company).Open(c.query);
    const std::vector<ExchangeRecord> out = Outbound();
    ASSERT_EQ(out.size(), 1u) << c.table;
    EXPECT_EQ(out[0].tabkey, c.tabkey) << c.table;
    EXPECT_EQ(out[0].tabrec, c.tabrec) << c.table;
    EXPECT_EQ(out[0].taban, " ") << c.table;
    EXPECT_EQ(Flags(c.table), std::vector<std::string>{"X"}) << c.table;
  }
}

// A size/colour table "TG01": the head values and the size values that `sizes` gives
// (local field, value).
Values SizeColourRow(const std::vector<std::pair<std::string, std::string>>& sizes) {
  Values row = {{"tccodi", "TG01"}, {"tcdesc", "Taglie S-XL"}, {"tcco01", "NERO"}, {"tcco25", "ROSSO"}};
  for (const auto& s : sizes) row.push_back(s);
  row.emplace_back("trasf", "A");
  return row;
}

TEST_F(CodeTableExportTest, SizeColourTablesWriteTheirHeadThenSizeRowsChosenByTCRI31AndTCRI61) {
  const std::string head = Rec({{1, "Taglie S-XL"}, {21, "NERO"}, {165, "ROSSO"}});
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> sizes;
    std::vector<ExchangeRecord> expected;
  } cases[] = {
      {"first group only",
       {{"TCRI01", "S"}, {"TCRI30", "XXXL"}},
       {{" ", Key({{1, "TCTG01"}}), head},
        {" ", Key({{1, "T2TG011"}}), Rec({{1, "S"}, {204, "XXXL"}})}}},
      // TCRI31 empty: no sequence 2, even though TCRI32 holds a value; TCRI61 filled:
      // sequence 3 with TCRI61 to TCRI90.
      {"TCRI31 empty, TCRI61 filled",
       {{"TCRI01", "S"}, {"TCRI32", "M"}, {"TCRI61", "40"}, {"TCRI62", "42"}, {"TCRI90", "98"}},
       {{" ", Key({{1, "TCTG01"}}), head},
        {" ", Key({{1, "T2TG011"}}), Rec({{1, "S"}})},
        {" ", Key({{1, "T2TG013"}}), Rec({{1, "40"}, {8, "42"}, {204, "98"}})}}},
      // Both filled: three size rows; a group's later values go out empty as they are.
      {"TCRI31 and TCRI61 filled",
       {{"TCRI01", "S"}, {"TCRI31", "M"}, {"TCRI60", "XL"}, {"TCRI61", "40"}},
       {{" ", Key({{1, "TCTG01"}}), head},
        {" ", Key({{1, "T2TG011"}}), Rec({{1, "S"}})},
        {" ", Key({{1, "T2TG012"}}), Rec({{1, "M"}, {204, "XL"}})},
        {" ", Key({{1, "T2TG013"}}), Rec({{1, "40"}})}}},
      // TCRI61 empty: no sequence 3, even though TCRI62 holds a value.
      {"TCRI31 filled, TCRI61 empty",
       {{"TCRI31", "M"}, {"TCRI62", "42"}},
       {{" ", Key({{1, "TCTG01"}}), head},
        {" ", Key({{1, "T2TG011"}}), Rec({})},
        {" ", Key({{1, "T2TG012"}}), Rec({{1, "M"}})}}},
  };
  for (const auto& c : cases) {
    testing::EmptyLocal(company.session, "TAB_TEC");
    AddRows(company.session, common::Alias::kDitta, "TAB_TEC", {SizeColourRow(c.sizes)});
    CodeTablePhase(company).Open(&FormQueries::tab_tc);
    EXPECT_EQ(Outbound(), c.expected) << c.what;
    EXPECT_EQ(Flags("TAB_TEC"), std::vector<std::string>{"X"}) << c.what;
  }
}

TEST_F(CodeTableExportTest, AGroupPacksItsCodesLeftAlignedItsLastCodeZeroPaddedAndNothingBehind) {
  const struct {
    const char* codiva;
    const char* ultcod;
    const char* at35to42;
  } cases[] = {
      {"4", "45", "4 000045"},
      {"22", "900", "22000900"},
      {"0", "123456", "0 123456"},
  };
  for (const auto& c : cases) {
    testing::EmptyLocal(company.session, "TAB_GRU");
    // `artnf` and `coeff` are the group's too, but they do not go out.
    AddRows(company.session, common::Alias::kDitta, "TAB_GRU",
            {{{"codgr", "A"}, {"desgr", "Abbigliamento"}, {"UMVE", "PZ"}, {"UMAC", "MT"},
              {"Codiva", c.codiva}, {"UltCod", c.ultcod}, {"artnf", "N"}, {"coeff", "1.5"},
              {"trasf", "A"}}});
    CodeTablePhase(company).Open(&FormQueries::Tab_gruppi);
    EXPECT_EQ(Outbound(), (std::vector<ExchangeRecord>{
                              {" ", Key({{1, "CMA "}}),
                               Rec({{1, "Abbigliamento"}, {31, "PZMT"}, {35, c.at35to42}})}}))
        << c.codiva << " " << c.ultcod;
    EXPECT_EQ(Flags("TAB_GRU"), std::vector<std::string>{"X"});
  }
}

TEST_F(CodeTableExportTest, TheNineTablesGoOutInTheOrderOfTheirQueriesAndAreAllMarked) {
  // Added in reverse order, so that only the order of the queries can put them in order.
  for (auto it = OneRowOfEach().rbegin(); it != OneRowOfEach().rend(); ++it) {
    Values row = it->row;
    row.emplace_back("trasf", "A");
    AddRows(company.session, common::Alias::kDitta, it->table, {row, row});
  }
  CodeTablePhase(company).Run();
  EXPECT_EQ(OutboundKeys(), (std::vector<std::string>{
                                "CL01", "CL01", "CT02", "CT02", "PRL001", "PRL001", "STPE24",
                                "STPE24", "MKTESS01", "MKTESS01", "CO03", "CO03", "TCTG01",
                                "T2TG011", "TCTG01", "T2TG011", "RE01", "RE01", "CMA", "CMA"}));
  for (const TableRow& t : OneRowOfEach())
    EXPECT_EQ(Flags(t.table), (std::vector<std::string>{"X", "X"})) << t.table;
}

// Every local field the export sends, with the width of its slot.
struct SentField {
  const char* table;
  FormQuery query;
  const char* fields;  // a field or a range
  int width;
  bool number;         // an integer field of the product: no wider layout needed
};
const SentField kSentFields[] = {
    {"TAB_CLA", &FormQueries::tab_classe, "codcla", 2, false},
    {"TAB_CLA", &FormQueries::tab_classe, "descla", 20, false},
    {"TAB_CAT", &FormQueries::tab_categorie, "codcat", 2, false},
    {"TAB_CAT", &FormQueries::tab_categorie, "descat", 20, false},
    {"TAB_LIN", &FormQueries::tab_linea, "codlin", 4, false},
    {"TAB_LIN", &FormQueries::tab_linea, "deslin", 30, false},
    {"TAB_STA", &FormQueries::tab_stagioni, "codsta", 4, false},
    {"TAB_STA", &FormQueries::tab_stagioni, "desta", 30, false},
    {"TAB_MAR", &FormQueries::tab_marche, "codmar", 6, false},
    {"TAB_MAR", &FormQueries::tab_marche, "desmar", 20, false},
    {"TAB_COM", &FormQueries::tab_composizioni, "codcom", 2, false},
    {"TAB_COM", &FormQueries::tab_composizioni, "descom", 40, false},
    {"TAB_TEC", &FormQueries::tab_tc, "tccodi", 4, false},
    {"TAB_TEC", &FormQueries::tab_tc, "tcdesc", 20, false},
    {"TAB_TEC", &FormQueries::tab_tc, "tcco01..25", 6, false},
    {"TAB_TEC", &FormQueries::tab_tc, "TCRI01..90", 7, false},
    {"TAB_REP", &FormQueries::tab_reparti, "codrep", 2, false},
    {"TAB_REP", &FormQueries::tab_reparti, "desrep", 30, false},
    {"TAB_GRU", &FormQueries::Tab_gruppi, "codgr", 2, false},
    {"TAB_GRU", &FormQueries::Tab_gruppi, "desgr", 30, false},
    {"TAB_GRU", &FormQueries::Tab_gruppi, "UMVE", 2, false},
    {"TAB_GRU", &FormQueries::Tab_gruppi, "UMAC", 2, false},
    {"TAB_GRU", &FormQueries::Tab_gruppi, "Codiva", 2, true},
    {"TAB_GRU", &FormQueries::Tab_gruppi, "UltCod", 6, true},
};

// A value exactly `width` long: letters for text, nines for a number.
std::string Full(int width, bool number, char letter) {
  return std::string(static_cast<std::size_t>(width), number ? '9' : letter);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

TEST_F(CodeTableExportTest, AValueLongerThanItsSlotRefusesItsRowBeforeAnythingOfItIsWritten) {
  for (const SentField& sent : kSentFields) {
    // Every field of the table that goes out, as wide as its slot.
    std::vector<std::pair<std::string, SentField>> all;
    for (const SentField& f : kSentFields)
      if (std::string_view(f.table) == sent.table)
        for (const std::string& name : common::ExpandNameRange(f.fields)) all.emplace_back(name, f);

    for (const std::string& field : common::ExpandNameRange(sent.fields)) {
      if (!sent.number) Widen(sent.table, field, 3);
      else testing::EmptyLocal(company.session, sent.table);
      // The first row fits its slots exactly and goes out; the second is one character
      // too long in `field` and goes nowhere.
      Values fits, tooLong;
      for (const auto& [name, f] : all) {
        fits.emplace_back(name, Full(f.width, f.number, 'A'));
        tooLong.emplace_back(name, Full(f.width, f.number, 'B'));
      }
      for (auto& [name, value] : tooLong)
        if (name == field) value = sent.number ? "1" + std::string(static_cast<std::size_t>(sent.width), '0') : value + "C";
      fits.emplace_back("trasf", "A");
      tooLong.emplace_back("trasf", "A");
      AddRows(company.session, common::Alias::kDitta, sent.table, {fits, tooLong});

      const std::string key = tooLong.front().second;
      const std::string what = std::string(sent.table) + " " + field;
      try {
        CodeTablePhase(company).Open(sent.query);
        ADD_FAILURE() << what << ": no error";
      } catch (const xbase::Error& e) {
        const std::string message = Lower(e.what());
        for (const std::string& part : {Lower(sent.table), "key \"" + Lower(key) + "\"", Lower(field) + " holds",
                                        "the " + std::to_string(sent.width) + " of its slot"})
          EXPECT_NE(message.find(part), std::string::npos) << what << ": " << e.what() << " lacks " << part;
      }

      // The first row's records only: its one, or a size/colour table's head and three
      // size rows; nothing marked.
      const std::size_t records = std::string_view(sent.table) == "TAB_TEC" ? 4 : 1;
      EXPECT_EQ(Outbound().size(), records) << what;
      for (const ExchangeRecord& r : Outbound())
        EXPECT_EQ((r.tabkey + r.tabrec).find('B'), std::string::npos) << what;
      EXPECT_EQ(Flags(sent.table), (std::vector<std::string>{"A", "A"})) << what;
    }
  }
}

TEST_F(CodeTableExportTest, TheRefusalNamesTableKeyFieldValueAndSlot) {
  Widen("TAB_CLA", "descla", 10);
  AddRows(company.session, common::Alias::kDitta, "TAB_CLA",
          {{{"codcla", "7"}, {"descla", "Bambini e ragazzi 2-14"}, {"trasf", "A"}}});
  try {
    CodeTablePhase(company).Open(&FormQueries::tab_classe);
    ADD_FAILURE() << "no error";
  } catch (const xbase::Error& e) {
    EXPECT_STREQ(e.what(),
                 "TAB_CLA: the row with key \"7\" cannot be sent: descla holds \"Bambini e "
                 "ragazzi 2-14\", 22 characters, more than the 20 of its slot TABREC 1-20 in "
                 "a \"CL\" record; nothing of the row was written");
  }
}

// A send run with this export counts the phase's figures from what it wrote: every
// record packed into TADIMA00 as staged, every row the marking UPDATE changed as flagged.
TEST_F(CodeTableExportTest, TheSendRunsLineForThePhaseCountsWhatWasPackedAndMarked) {
  AddRows(company.session, common::Alias::kDitta, "TAB_CLA",
          {{{"codcla", "01"}, {"descla", "Uomo"}, {"trasf", "A"}},
           {{"codcla", "02"}, {"descla", "Donna"}, {"trasf", "X"}},
           {{"codcla", "03"}, {"descla", "Bambino"}, {"trasf", "A"}}});
  AddRows(company.session, common::Alias::kDitta, "TAB_GRU",
          {{{"codgr", "A"}, {"desgr", "Abbigliamento"}, {"Codiva", "22"}, {"UltCod", "900"},
            {"trasf", "A"}}});
  platform::testing::FakeClock clock;
  ui::testing::FakeView view(clock);
  platform::testing::FakeEnv env(platform::ProductPaths(company.ProductRoot().string()),
                                 company.RegistryFile().string());
  Tdati dati(company.session);
  ExportHooks hooks;
  RegisterCodeTableExport(hooks);
  view.Script({{0, ui::Input::kStart}});
  {
    TForm1 form(view, env, clock, company.session, dati, hooks, Arguments::Parse({"A"}), "7");
    form.Run();
  }
  EXPECT_EQ(view.Events("done 5"), std::vector<std::string>{"done 5 3 staged, 3 flagged"});
  EXPECT_EQ(Flags("TAB_CLA"), (std::vector<std::string>{"X", "X", "X"}));
}

}  // namespace
}  // namespace sender
