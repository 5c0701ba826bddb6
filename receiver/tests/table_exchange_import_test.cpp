// The import of the table-exchange records (tadiAfterOpen) over staging tables built from
// the product layouts: every read code into its staging table, the sixteen tables
// emptied in their order and the four others left as delivered, codes passed over,
// malformed records stopping the import with an error that names them, the bytes of
// every staging record against the slots written one by one through their fields, and a
// generated delivery unpacked back into the tables it was packed from.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/names.h"
#include "common/tadima_layout.h"
#include "common/tadima_unpack.h"
#include "platform/testing/fake_clock.h"
#include "platform/testing/fake_env.h"
#include "receiver/form1.h"
#include "receiver/operation_table.h"
#include "receiver/tests/import_tables.h"
#include "receiver/tests/run_operation.h"
#include "schema/company_database.h"
#include "schema/layouts.h"
#include "tests/support/temp_dir.h"
#include "ui/testing/fake_view.h"
#include "xbase/error.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace receiver::test {
namespace {

// The staging tables the import empties, in its order, and those it leaves alone.
const std::vector<std::string> kRefilled = {"TAB_AGE", "TAB_GRU", "TAB_IDE", "TAB_MAG",
                                            "TAB_CLA", "TAB_COM", "TAB_CAT", "TAB_MAR",
                                            "TAB_LIN", "TAB_STA", "TAB_DDT", "TAB_VEN",
                                            "TAB_DOC", "TAB_VET", "t200",    "tc00"};
const std::vector<std::string> kAsDelivered = {"TAB_BAN", "TAB_ASE", "TAB_SST", "TAB_UMS"};

// A value at a position (from 1) of TABREC.
struct Put {
  int position;
  std::string text;
};

// A TADIMA00 record: TABKEY as given, TABREC blank but for the values put into it.
Values Exchange(const std::string& tabkey, const std::vector<Put>& puts = {}) {
  std::string rec(common::tadima::kRecordWidth, ' ');
  for (const Put& p : puts) rec.replace(static_cast<std::size_t>(p.position - 1), p.text.size(), p.text);
  return {{"TABKEY", tabkey}, {"TABREC", rec}};
}

// A record of every code the receiver reads, with the edge cases of the conversions.
std::vector<Values> OneOfEachCode() {
  return {
      Exchange("AG  7", {{1, "Verdi Mario"}, {31, "Via Verdi, 3"}, {51, "Milano"}, {71, "20121"},
                         {76, "MI"}, {84, "S"}, {85, "0550"}, {90, "N"}, {91, "F"},
                         {92, "150398"}, {105, "N"}, {106, "02123456"}}),
      Exchange("AG008", {{1, "Neri Giulia"}, {89, "2"}, {92, "150380"}, {98, "004"},
                         {101, "1250"}}),
      Exchange("AG009", {{1, "Bianchi Ugo"}, {92, "000000"}}),
      Exchange("DE03", {{1, "Negozio"}}),
      Exchange("MG01", {{1, "CARICO DA FORNITORE"}, {21, "+"}, {22, "AB"}, {24, "-"}, {25, "S"},
                        {26, "N"}, {27, "M"}, {28, "O"}, {29, "Q"}, {30, "C"}, {31, "D"},
                        {32, "R"}}),
      // A group as our own sender writes it: `codiva` left-aligned, `coeff` blank.
      Exchange("CMA", {{1, "Abbigliamento uomo"}, {31, "PZ"}, {33, "MT"}, {35, "4 "},
                       {37, "000045"}}),
      Exchange("CMTS", {{1, "Tessuti"}, {35, "22"}, {37, "000900"}, {85, "N"},
                        {90, "000125000"}}),
      Exchange("CL7", {{1, "Bimbo"}}),
      Exchange("CO01", {{1, "100% cotone biologico"}}),
      Exchange("CT04", {{1, "Intimo"}}),
      Exchange("MKTESS03", {{1, "Tessaron Junior"}}),
      Exchange("PRL003", {{1, "Cerimonia"}}),
      Exchange("STPE25", {{1, "Primavera/Estate 2025"}}),
      Exchange("RB01", {{1, "DDT di vendita"}, {31, "X"}, {35, "X"}}),
      Exchange("RB02", {{1, "DDT di reso"}}),
      Exchange("TF01", {{1, "Vendita al dettaglio"}, {21, "01"}, {24, "S"}, {25, "N"},
                        {26, "0500"}, {30, "N"}, {31, "0001"}, {66, "N"}}),
      Exchange("TRV01", {{1, "Documento di trasporto"}, {31, "DDT"}, {51, "DT"}, {55, "Z"},
                         {56, "02"}, {58, "01"}, {62, "Y"}, {63, "03"}, {65, "02"},
                         {68, "001"}, {71, "N"}, {73, "X1"}, {77, "N"}, {79, "22"}}),
      Exchange("VE01", {{1, "Corriere Espresso Nord"}, {31, "Via Emilia, 12"}, {61, "Bologna"},
                        {91, "40121"}, {96, "0150"}, {100, "051234567"}, {120, "T01"}}),
      Exchange("TCTG01", {{1, "Taglie S-L"}, {21, "NERO"}, {27, "BLU"}, {165, "ROSSO"}}),
      Exchange("T2TG011", {{1, "S"}, {8, "M"}, {204, "XXL"}}),
  };
}

class TableExchangeImport : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto* list : {&kRefilled, &kAsDelivered})
      for (const std::string& t : *list) tables_.Create(t);
    tables_.Create("TADIMA00");
  }

  // One row of every staging table, as a delivery would have left it.
  void FillEveryStagingTable() {
    const std::map<std::string, Values> rows = {
        {"TAB_AGE", {{"agcodi", "99"}}}, {"TAB_GRU", {{"codgr", "ZZ"}}},
        {"TAB_IDE", {{"codid", "99"}}},  {"TAB_MAG", {{"codmov", "99"}}},
        {"TAB_CLA", {{"codcla", "99"}}}, {"TAB_COM", {{"codcom", "99"}}},
        {"TAB_CAT", {{"codcat", "99"}}}, {"TAB_MAR", {{"codmar", "OLD"}}},
        {"TAB_LIN", {{"codlin", "OLD"}}}, {"TAB_STA", {{"codsta", "OLD"}}},
        {"TAB_DDT", {{"codddt", "99"}}}, {"TAB_VEN", {{"codven", "99"}}},
        {"TAB_DOC", {{"codddt", "OLD"}}}, {"TAB_VET", {{"codvet", "99"}}},
        {"t200", {{"tccodi", "OLD"}}},   {"tc00", {{"tccodi", "OLD"}}},
        {"TAB_BAN", {{"abi", "3069"}, {"cab", "1600"}}}, {"TAB_ASE", {{"codase", "08"}}},
        {"TAB_SST", {{"codst", "01"}}},  {"TAB_UMS", {{"codum", "PZ"}}}};
    for (const auto& [table, row] : rows) tables_.AddStaging(table, row);
  }

  std::size_t Rows(const std::string& table) const { return tables_.StagingRecords(table).size(); }

  // The import's error message, or "" when it ran through.
  static std::string ImportError() {
    try {
      RunTableExchangeImport();
    } catch (const xbase::Error& e) {
      return e.what();
    }
    return "";
  }

  ImportTestTables tables_;
};

TEST_F(TableExchangeImport, EveryReadCodeArrivesInItsStagingTableConverted) {
  tables_.AddStagingRecords("TADIMA00", OneOfEachCode());
  const RunReport report = RunTableExchangeImport();
  EXPECT_EQ(report.openTables, std::vector<std::string>{});

  const struct {
    const char* table;
    std::size_t row;
    const char* field;
    const char* value;
  } expected[] = {
      {"TAB_AGE", 0, "agcodi", "7"},        {"TAB_AGE", 0, "agdesc", "Verdi Mario"},
      {"TAB_AGE", 0, "agindi", "Via Verdi, 3"}, {"TAB_AGE", 0, "agcap", "20121"},
      {"TAB_AGE", 0, "agcapr", "S"},        {"TAB_AGE", 0, "agprov", "5.5"},
      {"TAB_AGE", 0, "agfapr", "0"},        {"TAB_AGE", 0, "agliqu", "F"},
      {"TAB_AGE", 0, "agdtup", "15/03/1998"}, {"TAB_AGE", 0, "agispe", "0"},
      {"TAB_AGE", 0, "agproi", "0"},        {"TAB_AGE", 0, "agtel", "02123456"},
      {"TAB_AGE", 1, "agcodi", "8"},        {"TAB_AGE", 1, "agprov", "0"},
      {"TAB_AGE", 1, "agfapr", "2"},        {"TAB_AGE", 1, "agdtup", "15/03/2080"},
      {"TAB_AGE", 1, "agispe", "4"},        {"TAB_AGE", 1, "agproi", "12.5"},
      {"TAB_AGE", 2, "agdtup", ""},
      // That record ends with its date: the slots after it read as blanks.
      {"TAB_AGE", 2, "agispe", "0"},        {"TAB_AGE", 2, "agproi", "0"},
      {"TAB_AGE", 2, "agtel", ""},          {"TAB_AGE", 2, "agdesc", "Bianchi Ugo"},
      {"TAB_IDE", 0, "codid", "03"},        {"TAB_IDE", 0, "desid", "Negozio"},
      {"TAB_MAG", 0, "desmov", "CARICO DA FORNITORE"}, {"TAB_MAG", 0, "secaes", "+"},
      {"TAB_MAG", 0, "camacc", "AB"},       {"TAB_MAG", 0, "segacc", "-"},
      {"TAB_MAG", 0, "cavasc", "M"},        {"TAB_MAG", 0, "cacome", "O"},
      {"TAB_MAG", 0, "timoqv", "C"},        {"TAB_MAG", 0, "timoav", "D"},
      {"TAB_MAG", 0, "caribu", "R"},        {"TAB_MAG", 0, "carian", ""},
      {"TAB_GRU", 0, "codgr", "A"},         {"TAB_GRU", 0, "umac", "MT"},
      {"TAB_GRU", 0, "codiva", "4"},        {"TAB_GRU", 0, "ultcod", "45"},
      {"TAB_GRU", 0, "artnf", ""},          {"TAB_GRU", 0, "coeff", "0"},
      {"TAB_GRU", 1, "codiva", "22"},       {"TAB_GRU", 1, "ultcod", "900"},
      {"TAB_GRU", 1, "artnf", "N"},         {"TAB_GRU", 1, "coeff", "1.25"},
      {"TAB_CLA", 0, "codcla", "7"},        {"TAB_CLA", 0, "descla", "Bimbo"},
      {"TAB_COM", 0, "descom", "100% cotone biologico"},
      {"TAB_CAT", 0, "codcat", "04"},       {"TAB_MAR", 0, "codmar", "TESS03"},
      {"TAB_LIN", 0, "codlin", "L003"},     {"TAB_STA", 0, "desta", "Primavera/Estate 2025"},
      {"TAB_DDT", 0, "tipoddt", "O"},       {"TAB_DDT", 0, "desddt", "DDT di vendita"},
      {"TAB_DDT", 1, "tipoddt", ""},
      {"TAB_VEN", 0, "lisrif", "01"},       {"TAB_VEN", 0, "perce", "5"},
      {"TAB_VEN", 0, "arrpre", "1"},        {"TAB_VEN", 0, "nocapr", "N"},
      {"TAB_DOC", 0, "codddt", "V01"},      {"TAB_DOC", 0, "desxsta", "DDT"},
      {"TAB_DOC", 0, "docfatt", ""},        {"TAB_DOC", 0, "giacneg", "Y"},
      {"TAB_DOC", 0, "coddep", "1"},        {"TAB_DOC", 0, "coddeptra", "2"},
      {"TAB_DOC", 0, "caucolcg", "1"},      {"TAB_DOC", 0, "coddocevi", "X1"},
      {"TAB_DOC", 0, "codfiltra", ""},      {"TAB_DOC", 0, "codiva", "22"},
      {"TAB_VET", 0, "locvet", "Bologna"},  {"TAB_VET", 0, "perctra", "1.5"},
      {"TAB_VET", 0, "tel", "051234567"},   {"TAB_VET", 0, "codtar", "T01"},
      {"tc00", 0, "tccodi", "TG01"},        {"tc00", 0, "tcdesc", "Taglie S-L"},
      {"tc00", 0, "tcco01", "NERO"},        {"tc00", 0, "tcco02", "BLU"},
      {"tc00", 0, "tcco25", "ROSSO"},       {"t200", 0, "tccodi", "TG01"},
      {"t200", 0, "tcpro", "1"},            {"t200", 0, "TCRI01", "S"},
      {"t200", 0, "TCRI02", "M"},           {"t200", 0, "TCRI30", "XXL"},
  };
  std::map<std::string, std::vector<Values>> rows;
  for (const std::string& t : kRefilled) rows[t] = tables_.StagingRecords(t);
  for (const auto& e : expected) {
    ASSERT_GT(rows[e.table].size(), e.row) << e.table;
    EXPECT_EQ(ValueOf(rows[e.table][e.row], e.field), e.value) << e.table << " " << e.row << " " << e.field;
  }
  EXPECT_EQ(rows["TAB_AGE"].size(), 3u);
  EXPECT_EQ(rows["TAB_GRU"].size(), 2u);
  EXPECT_EQ(rows["TAB_DDT"].size(), 2u);
}

TEST_F(TableExchangeImport, SixteenTablesAreEmptiedAndTheOtherFourStayAsDelivered) {
  FillEveryStagingTable();
  // Only warehouse movement codes: every other refilled table ends empty, classes too,
  // whatever was delivered in them.
  tables_.AddStagingRecords("TADIMA00", {Exchange("MG07", {{1, "RESO"}})});
  RunTableExchangeImport();
  for (const std::string& t : kRefilled) EXPECT_EQ(Rows(t), t == "TAB_MAG" ? 1u : 0u) << t;
  EXPECT_EQ(ValueOf(tables_.StagingRecords("TAB_MAG")[0], "codmov"), "07");
  for (const std::string& t : kAsDelivered) EXPECT_EQ(Rows(t), 1u) << t;
}

TEST_F(TableExchangeImport, OtherCodesArePassedOver) {
  tables_.AddStagingRecords(
      "TADIMA00", {Exchange("RE01", {{1, "Uomo"}, {31, "0000000000000"}}), Exchange("ZZ01"),
                   Exchange("C", {{1, "one letter"}}), Exchange(""), Exchange("cl01"),
                   Exchange(" CL01"), Exchange("XCL01"), Exchange("CL05", {{1, "Kept"}})});
  EXPECT_EQ(ImportError(), "");
  const auto classes = tables_.StagingRecords("TAB_CLA");
  ASSERT_EQ(classes.size(), 1u);
  EXPECT_EQ(ValueOf(classes[0], "codcla"), "05");
  for (const std::string& t : kRefilled) {
    if (t != "TAB_CLA") {
      EXPECT_EQ(Rows(t), 0u) << t;
    }
  }
}

TEST_F(TableExchangeImport, TablesAreEmptiedInTheirOrderUntilOneIsMissing) {
  FillEveryStagingTable();
  tables_.AddStagingRecords("TADIMA00", {Exchange("CL05")});
  std::filesystem::remove(std::filesystem::path(tables_.StagingDir()) / schema::TableFileName("TAB_DOC"));
  EXPECT_NE(ImportError().find("TAB_DOC"), std::string::npos);
  bool beforeTheMissingOne = true;
  for (const std::string& t : kRefilled) {
    if (t == "TAB_DOC") {
      beforeTheMissingOne = false;
      continue;
    }
    EXPECT_EQ(Rows(t), beforeTheMissingOne ? 0u : 1u) << t;
  }
}

// Each malformed record follows a good class and comes before another one: the import
// stops at it with a message naming the record, its code, the slot and its characters,
// the class before it stays, nothing after it is unpacked.
TEST_F(TableExchangeImport, AMalformedRecordStopsTheImportWithAnErrorThatNamesIt) {
  const struct {
    const char* what;
    Values record;
    const char* message;
  } cases[] = {
      {"letters in an unguarded integer slot",
       Exchange("TRV01", {{1, "Documento"}, {58, "A1"}, {65, "01"}, {68, "001"}, {79, "22"}}),
       "record 2 of TADIMA00, table code \"TR\", slot TABREC 58-59 (coddep): \"A1\" is not a "
       "valid integer"},
      {"letters in a guarded decimal slot", Exchange("AG001", {{1, "Verdi"}, {85, "AB50"}}),
       "record 2 of TADIMA00, table code \"AG\", slot TABREC 85-88 (agprov): \"AB50\" is not "
       "a valid decimal number"},
      {"letters in a guarded integer slot", Exchange("CMA", {{35, "X1"}, {37, "000045"}}),
       "record 2 of TADIMA00, table code \"CM\", slot TABREC 35-36 (codiva): \"X1\" is not a "
       "valid integer"},
      {"a record that ends before its numbers", {{"TABKEY", "TF01"}, {"TABREC", "Vendita"}},
       "record 2 of TADIMA00, table code \"TF\", slot TABREC 26-29 (perce): \"    \" is not a "
       "valid decimal number"},
      {"a size row without its sequence digit", Exchange("T2TG01", {{1, "S"}}),
       "record 2 of TADIMA00, table code \"T2\", slot TABKEY 7 (tcpro): \" \" is not a valid "
       "integer"},
      {"an agent code of letters", Exchange("AGAB", {{1, "Verdi"}}),
       "record 2 of TADIMA00, table code \"AG\", slot TABKEY 3-5 (agcodi): \"AB \" is not a "
       "valid integer"},
      {"an impossible-to-read date", Exchange("AG001", {{92, "15-398"}}),
       "record 2 of TADIMA00, table code \"AG\", slot TABREC 92-97 (agdtup): \"15-398\" is "
       "not a valid date (ddmmyy)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tables_.Create("TADIMA00");
    tables_.Create("TAB_CLA");
    tables_.AddStagingRecords("TADIMA00",
                              {Exchange("CL01", {{1, "Before"}}), c.record, Exchange("CL02")});
    EXPECT_EQ(ImportError(), c.message);
    const auto classes = tables_.StagingRecords("TAB_CLA");
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(ValueOf(classes[0], "descla"), "Before");
    for (const char* t : {"TAB_DOC", "TAB_AGE", "TAB_GRU", "TAB_VEN", "t200"})
      EXPECT_EQ(Rows(t), 0u) << t << ": the record that failed left no row";
  }
}

// The unpacker on its own: a record that fails leaves no half row behind, so the next
// record's row is the only one added, and the table is ready for it.
TEST_F(TableExchangeImport, AFailedRecordLeavesNoHalfRowForTheNextOneToPost) {
  xbase::Table staging;
  staging.SetDatabaseName("KRV6DITTAFROMAS400");
  staging.SetTableName("TAB_DOC");
  staging.Open();
  common::tadima::Unpacker unpacker(common::tadima::TableCodeOf("TR"), staging);
  const std::string good = Exchange("TRV01", {{58, "01"}, {65, "01"}, {68, "001"}, {79, "22"}})[1].second;
  std::string bad = good;
  bad.replace(78, 2, "2X");
  EXPECT_THROW(unpacker.Unpack(7, "TRV02", bad), xbase::Error);
  EXPECT_EQ(staging.state(), xbase::Table::State::kBrowse);
  unpacker.Unpack(8, "TRV03", good);
  staging.Close();
  const auto rows = tables_.StagingRecords("TAB_DOC");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(ValueOf(rows[0], "codddt"), "V03");
}

// A record of `code` with every read slot filled: text with letters that change from one
// position to the next (a slot read one place off, or into the wrong field, gives other
// bytes), numbers with a digit of their own, a date, a document flag, "RB" flags.
Values EverySlotFilled(const common::tadima::TableCode& code) {
  using common::tadima::Read;
  std::string key(common::tadima::kKeyWidth, ' '), rec(common::tadima::kRecordWidth, ' ');
  key.replace(0, code.code.size(), code.code);
  for (const common::tadima::Slot& s : code.slots) {
    std::string chars;
    switch (s.read) {
      case Read::kNotRead: continue;
      case Read::kText:
        for (std::size_t i = 0; i < s.width; ++i)
          chars += "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[(s.position + i) % 36];
        break;
      case Read::kInteger:
      case Read::kDecimal:
        chars = std::string(s.width - 1u, '0') + static_cast<char>('1' + s.position % 9);
        break;
      case Read::kDate: chars = "290224"; break;
      case Read::kDocumentFlag: chars = "X"; break;
      case Read::kDdtKind: chars = " X   "; break;
    }
    (s.area == common::tadima::Area::kKey ? key : rec).replace(s.Offset(), s.width, chars);
  }
  return {{"TABKEY", key}, {"TABREC", rec}};
}

// The import writes each staging record with the bytes that writing its slots one by one
// through the fields of a table of the same layout gives: over a TADIMA00 of every read
// code with every slot filled, then the edge cases of each code, then the same again.
TEST_F(TableExchangeImport, StagingRecordsHoldTheBytesOfTheirSlotsWrittenFieldByField) {
  std::vector<Values> records;
  for (const common::tadima::TableCode& code : common::tadima::TableCodes())
    if (code.Read()) records.push_back(EverySlotFilled(code));
  for (const Values& r : OneOfEachCode()) records.push_back(r);
  records.push_back(Exchange("RE01", {{1, "Uomo"}}));
  const std::size_t once = records.size();
  for (std::size_t i = 0; i < once; ++i) records.push_back(records[i]);
  tables_.AddStagingRecords("TADIMA00", records);
  RunTableExchangeImport();

  tessaron::test::TempDir dir;
  for (const common::tadima::TableCode& code : common::tadima::TableCodes()) {
    if (!code.Read()) continue;
    SCOPED_TRACE(code.code);
    xbase::Table staging;
    staging.SetDatabaseName("KRV6DITTAFROMAS400");
    staging.SetTableName(code.staging);
    staging.Open();
    const xbase::TableLayout& layout = staging.Layout();
    // The records of the code written slot by slot, each through its field's setter.
    const std::string path = dir.File(code.staging + ".DBF");
    xbase::Table::Create(path, layout);
    xbase::Table reference;
    reference.SetTableName(path);
    reference.Open();
    for (const Values& r : records) {
      if (r[0].second.compare(0, 2, code.code) != 0) continue;
      reference.Append();
      for (const common::tadima::Slot& s : code.slots) {
        if (s.read == common::tadima::Read::kNotRead) continue;
        const std::string& area = s.area == common::tadima::Area::kKey ? r[0].second : r[1].second;
        const common::tadima::SlotValue v = common::tadima::ConvertSlot(s, std::string_view(area).substr(s.Offset(), s.width));
        xbase::Field& f = reference.FieldByName(s.field);
        switch (v.kind) {
          case common::tadima::SlotValue::Kind::kEmpty: f.Clear(); break;
          case common::tadima::SlotValue::Kind::kText: f.SetAsString(v.text); break;
          case common::tadima::SlotValue::Kind::kInteger: f.SetAsInteger(v.integer); break;
          case common::tadima::SlotValue::Kind::kCurrency: f.SetAsCurrency(v.currency); break;
          case common::tadima::SlotValue::Kind::kDate: f.SetAsDateTime(v.date); break;
        }
      }
      reference.Post();
    }
    ASSERT_EQ(staging.RecordCount(), reference.RecordCount());
    ASSERT_GE(staging.RecordCount(), 2u);
    std::uint32_t row = 0;
    for (staging.First(), reference.First(); !staging.Eof(); staging.Next(), reference.Next(), ++row) {
      if (std::memcmp(staging.RecordBuffer(), reference.RecordBuffer(), layout.recordLength) == 0) continue;
      for (const xbase::FieldDef& f : layout.fields) {
        const auto bytes = [&f](const xbase::Table& t) {
          return std::string(reinterpret_cast<const char*>(t.RecordBuffer()) + f.offset, f.length);
        };
        EXPECT_EQ(bytes(staging), bytes(reference)) << "row " << row << ", field " << f.name;
      }
      ADD_FAILURE() << "row " << row << " differs";
    }
  }
}

// Every field the import writes exists in its staging table, and every text slot fits
// its field, so that no record of the product's own layouts can fail for lack of room.
TEST(TableExchangeLayouts, EverySlotFitsTheFieldOfItsStagingTable) {
  for (const common::tadima::TableCode& code : common::tadima::TableCodes()) {
    if (!code.Read()) continue;
    const xbase::TableLayout& layout = schema::SchemaOf(code.staging).layout;
    for (const common::tadima::Slot& s : code.slots) {
      if (s.read == common::tadima::Read::kNotRead) continue;
      const int index = layout.FindField(s.field);
      ASSERT_GE(index, 0) << code.staging << " has no field " << s.field;
      const xbase::FieldDef& f = layout.fields[static_cast<std::size_t>(index)];
      if (s.read == common::tadima::Read::kText) {
        EXPECT_GE(f.length, s.width) << code.staging << "." << s.field;
      }
    }
  }
}

// The generated delivery packs its staging code tables into TADIMA00; unpacking it gives
// every row back, field by field.
TEST(GeneratedTableExchange, UnpacksIntoTheRowsItWasPackedFrom) {
  ImportTestTables tables;
  tables.CreateGeneratedCompany();
  std::map<std::string, std::vector<Values>> delivered;
  for (const std::string& t : kRefilled) {
    delivered[t] = tables.StagingRecords(t);
    EXPECT_FALSE(delivered[t].empty()) << t;
  }
  RunTableExchangeImport();
  for (const std::string& t : kRefilled) EXPECT_EQ(tables.StagingRecords(t), delivered[t]) << t;
}

// Through the form: TrasfPCPC "X" with a malformed record ends the run before operation
// 1 with the error in the error box; the local tables are as they were.
TEST(TableExchangeRun, AMalformedRecordEndsTheRunBeforeTheFirstOperation) {
  ImportTestTables tables;
  tables.CreateGeneratedCompany();
  xbase::Session& session = xbase::Session::Default();
  {
    xbase::Table tadima(session);
    tadima.SetDatabaseName("KRV6DITTAFROMAS400");
    tadima.SetTableName("TADIMA00");
    tadima.Open();
    tadima.Append();
    tadima.FieldByName("TABKEY").SetAsString("TF01");
    tadima.FieldByName("TABREC").SetAsString("Vendita");
    tadima.Post();
  }
  {
    xbase::Table par(session);
    par.SetDatabaseName("KRV6DITTA");
    par.SetTableName("TAB_PAR");
    par.Open();
    par.Edit();
    par.FieldByName("TrasfPCPC").SetAsString("X");
    par.FieldByName("TrasfPercRic").SetAsString("");  // no received archive to delete
    par.Post();
  }
  const auto customers = tables.LocalRecords("MFANCF00");
  const auto classes = tables.LocalRecords("TAB_CLA");

  platform::testing::FakeClock clock;
  ui::testing::FakeView view(clock);
  platform::testing::FakeEnv env;
  DataModules data(session);
  const OperationTable operations = StandardOperations();
  view.Script({{0, ui::Input::kStart}, {1, ui::Input::kClose}});
  TForm1 form(view, env, clock, session, data, operations, Arguments::Parse({}), "7.0.1.6");
  EXPECT_EQ(form.Run(), 0);

  ASSERT_EQ(view.Events("error").size(), 1u);
  EXPECT_NE(view.Events("error")[0].find("of TADIMA00, table code \"TF\", slot TABREC 26-29 (perce)"),
            std::string::npos)
      << view.Events("error")[0];
  EXPECT_TRUE(view.Events("select").empty());
  EXPECT_EQ(tables.LocalRecords("MFANCF00"), customers);
  EXPECT_EQ(tables.LocalRecords("TAB_CLA"), classes);
  // The delivery's own records before it were unpacked.
  EXPECT_FALSE(tables.StagingRecords("TAB_CLA").empty());
}

}  // namespace
}  // namespace receiver::test
