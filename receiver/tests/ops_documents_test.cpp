// Operation 9 over small tables built from the product layouts: which inbound headers are
// imported, the registration numbers they take, the fields written besides the lists, the
// selection of lines and size/colour records by value, and the stock they move.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "common/keys.h"
#include "common/table_fields.h"
#include "receiver/tests/import_tables.h"
#include "receiver/tests/run_operation.h"
#include "xbase/currency.h"
#include "xbase/table.h"

namespace receiver::test {
namespace {

// Inbound records join by value, not position: a line matches its header on type, year and number,
// while a size/colour record carries year, number and line number but is matched without its type.
// The helpers below fill exactly these fields.
constexpr std::string_view kHeaders = "MFFBTE00";
constexpr std::string_view kLines = "MFFBDE00";
constexpr std::string_view kSizeColour = "MFFBTC00";
constexpr std::string_view kCounters = "id_reg";

// Replacements are applied in order over the defaults, so a field named in `more` beats the
// default and a field the defaults lack is added. `v` is taken by value and moved through each
// step, which leaves the caller's record alone.
Values Overridden(Values v, const Values& more) {
  for (const auto& [field, value] : more) v = With(std::move(v), field, value);
  return v;
}

// Inbound records of a document by its AS/400 registration.
Values Header(const std::string& type, const std::string& year, const std::string& number,
              Values more = {}) {
  // The document date 15/03/2004 is given only as three separate parts and no `fdatre`, so a test
  // that wants a registration date of its own must pass one in `more`.
  Values v = {{"ftipdo", type}, {"faareg", year}, {"fnumre", number}, {"faadoc", "2004"},
              {"fmmdoc", "3"}, {"fggdoc", "15"}};
  return Overridden(std::move(v), more);
}
Values Line(const std::string& type, const std::string& year, const std::string& number,
            const std::string& row, Values more = {}) {
  // The default line is for article A/345 in deposit 1, the same article and deposit as the
  // default size/colour record. It has no `dsegca`, so a test that expects stock to move supplies
  // the signs itself.
  Values v = {{"dtipdo", type}, {"daareg", year}, {"dnumre", number}, {"dnumri", row},
              {"dgrupp", "A"}, {"dcodar", "345"}, {"dcodde", "1"}};
  return Overridden(std::move(v), more);
}
Values SizeColour(const std::string& year, const std::string& number, const std::string& row,
                  const std::string& gridRow, Values more = {}) {
  // The type is fixed at "3" even when a test joins the record to a sales document, because type
  // plays no part in choosing size/colour records.
  Values v = {{"mtipdo", "3"}, {"maareg", year}, {"mnumre", number}, {"mnumri", row},
              {"mrifri", gridRow}, {"mrifco", "1"}, {"mgrupp", "A"}, {"mcodar", "345"},
              {"mcodde", "1"}, {"mqtamo", "1"}};
  return Overridden(std::move(v), more);
}

// A value for every listed field of `table` (dates as real dates, whole numbers for the
// fields copied as integers).
Values Listed(std::string_view table, int seed) {
  // DistinctValues gives each listed field its own value, so a field copied into the wrong place
  // shows up as a mismatch. Dates and integers are then overwritten with values their kinds can
  // hold.
  Values v = DistinctValues(table, common::FieldsOf(table).copied, seed);
  int i = 0;
  for (const common::FieldUse& f : common::FieldsOf(table).copied) {
    // Counts all listed fields, not just dates and integers, so the values made from it depend on
    // a field's position in the list.
    ++i;
    // The day runs from 10 to 27 and the month from 01 to 09, so the text has a fixed width and is
    // a real date in any month. With seed 1 the first field would get 11/02/2003.
    if (f.kind == common::Kind::kDate)
      v = With(v, f.name, std::to_string(10 + i % 18) + "/0" + std::to_string(1 + seed % 9) + "/2003");
    // No two integer fields of one table share a value: with seed 2 the fifth field gets 205 and
    // the sixth 206.
    if (f.kind == common::Kind::kInteger) v = With(v, f.name, std::to_string(seed * 100 + i));
  }
  return v;
}

// The tables sit in an optional so that a test can call Fresh() again in the middle of a loop and
// start over from the same state that SetUp gives.
class DocumentImport : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  // New folders with the tables of the import, TAB_PAR for business year 2004 and the
  // counters of 2004 (and one of 2003).
  void Fresh() {
    // The old tables object is destroyed before its successor is built, so the two do not exist
    // side by side.
    tables_.reset();
    tables_.emplace();
    // A braced list in a range-for needs one element type, which is why the literals are wrapped
    // as string_view next to the constants. The stock, cost and size/colour tables start empty, so
    // whatever a test finds there was put there by its own run or setup.
    for (std::string_view t : {kHeaders, kLines, kSizeColour, kCounters, std::string_view("TAB_PAR"),
                               std::string_view("TAB_DOC"), std::string_view("TAB_MAG"),
                               std::string_view("MFARTI00"), std::string_view("MFARSA00"),
                               std::string_view("MFARCO00"), std::string_view("MFARST00")})
      tables_->Create(t);
    tables_->AddLocal("TAB_PAR", {{"annoese", "2004"}});
    // `prog` is the last number given out: the first warehouse document of 2004 becomes 42 and the
    // first sales document 8. The 2003 record is there to show that the business year picks the
    // counter, not the year on the inbound header.
    tables_->AddLocalRecords(kCounters, {{{"ID", "MOVMAG"}, {"anno", "2004"}, {"prog", "41"}},
                                         {{"ID", "DDTFATT"}, {"anno", "2004"}, {"prog", "7"}},
                                         {{"ID", "MOVMAG"}, {"anno", "2003"}, {"prog", "90"}}});
  }

  // Returns the number as text from the first record with this id and year. An absent record is
  // reported as a failure without ending the test, and the empty string returned then fails the
  // caller's comparison as well.
  std::string Counter(const std::string& id, const std::string& year) const {
    for (const Values& r : tables_->LocalRecords(kCounters))
      if (ValueOf(r, "ID") == id && ValueOf(r, "anno") == year) return ValueOf(r, "prog");
    ADD_FAILURE() << "no counter " << id << " " << year;
    return {};
  }

  // Sets a field of the first record of a local table.
  static void SetFirst(const char* table, const char* field, std::int32_t value) {
    // The table is named before it is opened, and the assignment sits between Edit and Post so
    // that the change is written. The object is local, so it is gone before the operation under
    // test opens its own tables.
    xbase::Table t;
    t.SetDatabaseName("KRV6DITTA");
    t.SetTableName(table);
    t.Open();
    t.Edit();
    t.FieldByName(field).SetAsInteger(value);
    t.Post();
  }

  std::optional<ImportTestTables> tables_;
};

// Two documents registered in 2003 as 500 and 501 must come out as 42 and 43 of 2004, which shows
// that neither the inbound year nor the inbound number survives.
TEST_F(DocumentImport, WarehouseDocumentsTakeTheNextNumbersOfTheirCounter) {
  tables_->AddStagingRecords(kHeaders, {Header("3", "2003", "500"), Header("3", "2003", "501")});
  // The lines of the two documents alternate, so an import that took neighbouring lines for one
  // document would mix them up.
  tables_->AddStagingRecords(kLines, {Line("3", "2003", "500", "1"), Line("3", "2003", "501", "1"),
                                     Line("3", "2003", "500", "2"), Line("3", "2003", "501", "2")});
  tables_->AddStagingRecords(kSizeColour, {SizeColour("2003", "500", "2", "1"),
                                          SizeColour("2003", "501", "1", "1"),
                                          SizeColour("2003", "500", "2", "2")});
  RunOperation(9);

  const auto headers = tables_->LocalRecords(kHeaders);
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(ValueOf(headers[0], "fnumre"), "42");
  EXPECT_EQ(ValueOf(headers[1], "fnumre"), "43");
  for (const Values& h : headers) {
    EXPECT_EQ(ValueOf(h, "faareg"), "2004");
    // The key is the type, the year and the number padded to six digits: 3, 2004 and 000042 give
    // 32004000042.
    EXPECT_EQ(ValueOf(h, "key_U"), "32004" + std::string("0000") + ValueOf(h, "fnumre"));
    EXPECT_EQ(ValueOf(h, "foktra"), "X");
  }
  // Lines and size/colour rows in table order, each with its document's number.
  const auto lines = tables_->LocalRecords(kLines);
  ASSERT_EQ(lines.size(), 4u);
  // Each document's lines are written together, in header order, although they were staged
  // alternately.
  const char* lineNumbers[][2] = {{"42", "1"}, {"42", "2"}, {"43", "1"}, {"43", "2"}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ValueOf(lines[i], "dnumre"), lineNumbers[i][0]);
    EXPECT_EQ(ValueOf(lines[i], "dnumri"), lineNumbers[i][1]);
    EXPECT_EQ(ValueOf(lines[i], "daareg"), "2004");
    EXPECT_EQ(ValueOf(lines[i], "KEY_U"), std::string("320040000") + lineNumbers[i][0]);
  }
  const auto rows = tables_->LocalRecords(kSizeColour);
  ASSERT_EQ(rows.size(), 3u);
  const char* rowNumbers[][3] = {{"42", "2", "1"}, {"42", "2", "2"}, {"43", "1", "1"}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ValueOf(rows[i], "mnumre"), rowNumbers[i][0]);
    EXPECT_EQ(ValueOf(rows[i], "mnumri"), rowNumbers[i][1]);
    EXPECT_EQ(ValueOf(rows[i], "mrifri"), rowNumbers[i][2]);
    EXPECT_EQ(ValueOf(rows[i], "maareg"), "2004");
    EXPECT_EQ(ValueOf(rows[i], "key_u"), std::string("320040000") + rowNumbers[i][0] + "000" +
                                             rowNumbers[i][1] + "0" + rowNumbers[i][2] + "01");
  }
  // Two documents take the warehouse counter from 41 to 43. The sales counter and the 2003 counter
  // keep their values.
  EXPECT_EQ(Counter("MOVMAG", "2004"), "43");
  EXPECT_EQ(Counter("DDTFATT", "2004"), "7");
  EXPECT_EQ(Counter("MOVMAG", "2003"), "90");
}

// A sales document is skipped when a local sales document has its year, number and
// letter; the check counts nothing else.
TEST_F(DocumentImport, SalesDocumentAlreadyPresentIsSkippedWithoutUsingANumber) {
  // One sales and one warehouse document with different identities. Most cases below differ from
  // the sales document in a single part, so a check that ignored that part would wrongly skip the
  // header.
  const std::vector<Values> local = {
      {{"ftipdo", "4"}, {"faareg", "2004"}, {"fnumdo", "100"}, {"fletdo", "A"}, {"fnumre", "3"}},
      {{"ftipdo", "3"}, {"faareg", "2004"}, {"fnumdo", "200"}, {"fletdo", ""}, {"fnumre", "9"}}};
  struct Case {
    const char* what;
    Values header;
    bool imported;
  } cases[] = {
      {"the same sales document", Header("4", "2004", "1", {{"fnumdo", "100"}, {"fletdo", "A"}}), false},
      {"another letter", Header("4", "2004", "2", {{"fnumdo", "100"}, {"fletdo", "B"}}), true},
      {"another number", Header("4", "2004", "3", {{"fnumdo", "101"}, {"fletdo", "A"}}), true},
      {"another registration year", Header("4", "2003", "4", {{"fnumdo", "100"}, {"fletdo", "A"}}), true},
      {"the identity of a warehouse document", Header("4", "2004", "5", {{"fnumdo", "200"}, {"fletdo", ""}}), true},
      {"a warehouse document of the same identity", Header("3", "2004", "6", {{"fnumdo", "100"}, {"fletdo", "A"}}), true},
      // A value that would change a pasted statement is compared as a value.
      {"a quote as the letter", Header("4", "2004", "7", {{"fnumdo", "100"}, {"fletdo", "'"}}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from counters 41 and 7 and from the two local documents alone, so a
    // document imported by one case cannot make the next one look like a duplicate.
    Fresh();
    tables_->AddLocalRecords(kHeaders, local);
    tables_->AddStaging(kHeaders, c.header);
    tables_->AddStaging(kLines, Line(ValueOf(c.header, "ftipdo"), ValueOf(c.header, "faareg"),
                                     ValueOf(c.header, "fnumre"), "1"));
    RunOperation(9);
    // The two local headers are always there, so an import makes three. A skipped header must also
    // keep its line out.
    EXPECT_EQ(tables_->LocalRecords(kHeaders).size(), c.imported ? 3u : 2u);
    EXPECT_EQ(tables_->LocalRecords(kLines).size(), c.imported ? 1u : 0u);
    const bool sales = ValueOf(c.header, "ftipdo") == "4";
    // A sales document advances its counter from 7 to 8 only when it is imported. The warehouse
    // case is imported, so it takes 42 from the other counter and leaves this one at 7.
    EXPECT_EQ(Counter("DDTFATT", "2004"), sales && c.imported ? "8" : "7");
    EXPECT_EQ(Counter("MOVMAG", "2004"), sales ? "41" : "42");
  }
}

TEST_F(DocumentImport, OtherTypesLeaveNoTrace) {
  for (const char* type : {"5", "", "0", "a"})
    tables_->AddStaging(kHeaders, Header(type, "2004", "1"));
  // The line and the size/colour record carry the registration of the type "5" header, and the
  // line has stock signs. If that header were let through, the stock, cost and size/colour tables
  // would not stay empty.
  tables_->AddStaging(kLines, Line("5", "2004", "1", "1", {{"dsegca", "+01+C+.+..A+"}}));
  tables_->AddStaging(kSizeColour, SizeColour("2004", "1", "1", "1"));
  const RunReport report = RunOperation(9);
  for (std::string_view t : {kHeaders, kLines, kSizeColour, std::string_view("MFARSA00"),
                             std::string_view("MFARCO00"), std::string_view("MFARST00")})
    EXPECT_TRUE(tables_->LocalRecords(t).empty()) << t;
  EXPECT_EQ(Counter("MOVMAG", "2004"), "41");
  EXPECT_EQ(Counter("DDTFATT", "2004"), "7");
  // Skipped headers still count as progress: four headers give 0, 25, 50 and 75, between an
  // opening 0 and a closing 100.
  EXPECT_EQ(report.progress, (std::vector<int>{0, 0, 25, 50, 75, 100}));
  EXPECT_EQ(report.added, 0);
}

TEST_F(DocumentImport, WithoutACounterRecordTheDocumentIsNumberedZero) {
  // Business year 2006, which no counter has; a second TAB_PAR record does not count.
  SetFirst("TAB_PAR", "annoese", 2006);
  tables_->AddLocal("TAB_PAR", {{"annoese", "2004"}});
  // One document of each type, so that the lookup finds nothing for either counter id.
  tables_->AddStagingRecords(kHeaders, {Header("4", "2004", "8"), Header("3", "2004", "9")});
  tables_->AddStagingRecords(kLines, {Line("4", "2004", "8", "1"), Line("3", "2004", "9", "1")});
  const auto countersBefore = tables_->LocalRecords(kCounters);
  RunOperation(9);
  const auto headers = tables_->LocalRecords(kHeaders);
  ASSERT_EQ(headers.size(), 2u);
  for (const Values& h : headers) {
    EXPECT_EQ(ValueOf(h, "fnumre"), "0");
    EXPECT_EQ(ValueOf(h, "faareg"), "2006");
  }
  // Number zero still fills its six digits, so the key keeps its length of eleven: 4, 2006,
  // 000000. The lines follow their headers to number zero too.
  EXPECT_EQ(ValueOf(headers[0], "key_U"), "42006000000");
  EXPECT_EQ(ValueOf(headers[1], "key_U"), "32006000000");
  const auto lines = tables_->LocalRecords(kLines);
  ASSERT_EQ(lines.size(), 2u);
  for (const Values& l : lines) EXPECT_EQ(ValueOf(l, "dnumre"), "0");
  // A failed lookup neither creates a counter for 2006 nor advances those of the other years.
  EXPECT_EQ(tables_->LocalRecords(kCounters), countersBefore);
}

TEST_F(DocumentImport, KeysOfHeaderLineAndSizeColourRecord) {
  SetFirst("id_reg", "prog", 6);  // MOVMAG 2004: the document becomes number 7
  tables_->AddStaging(kHeaders, Header("3", "2004", "55", {{"ftipcf", "1"}, {"fclifo", "45"}}));
  tables_->AddStaging(kLines, Line("3", "2004", "55", "12"));
  tables_->AddStaging(kSizeColour, SizeColour("2004", "55", "12", "2", {{"mrifco", "5"}}));
  RunOperation(9);
  const auto header = tables_->LocalRecords(kHeaders).at(0);
  EXPECT_EQ(ValueOf(header, "key_U"), "32004000007");
  // The customer type is followed by the code in six digits: 1 and 45 give 1000045.
  EXPECT_EQ(ValueOf(header, "clifor"), "1000045");
  const auto line = tables_->LocalRecords(kLines).at(0);
  EXPECT_EQ(ValueOf(line, "KEY_U"), "32004000007");
  // Document key, article key and line number in four digits: 32004000007, then " A000345", then
  // 0012.
  EXPECT_EQ(ValueOf(line, "KEYTC"), "32004000007 A0003450012");
  const auto row = tables_->LocalRecords(kSizeColour).at(0);
  EXPECT_EQ(ValueOf(row, "key_u"), "32004000007001202" "05");
  // The same value as on the line, so this key leads from a size/colour record to its line.
  EXPECT_EQ(ValueOf(row, "KEYTC"), "32004000007 A0003450012");
}

TEST_F(DocumentImport, RegistrationDateFromTheDocumentDateWhenEmpty) {
  struct Case {
    Values header;
    const char* fdatre;
  } cases[] = {
      {Header("3", "2004", "1"), "15/03/2004"},
      {Header("3", "2004", "2", {{"fdatre", "02/01/2004"}}), "02/01/2004"},
      {Header("3", "2004", "3", {{"fmmdoc", "2"}, {"fggdoc", "30"}}), ""},
      {Header("3", "2004", "4", {{"fmmdoc", "13"}}), ""},
      {Header("3", "2004", "5", {{"faadoc", "1899"}}), ""},
      {Header("3", "2004", "6", {{"faadoc", "70000"}}), ""},
      {Header("3", "2004", "7", {{"faadoc", "4"}}), ""},  // a two-digit year is not widened
      {Header("3", "2004", "8", {{"faadoc", "999999999"}}), ""},
      {Header("3", "2004", "9", {{"fggdoc", "15.5"}}), ""},
  };
  // All cases go through one run. Headers are written in staging order, so the i-th result belongs
  // to the i-th case.
  for (const Case& c : cases) tables_->AddStaging(kHeaders, c.header);
  RunOperation(9);
  const auto headers = tables_->LocalRecords(kHeaders);
  ASSERT_EQ(headers.size(), std::size(cases));
  for (std::size_t i = 0; i < headers.size(); ++i) {
    SCOPED_TRACE(ValueOf(cases[i].header, "fnumre"));
    EXPECT_EQ(ValueOf(headers[i], "fdatre"), cases[i].fdatre);
    // The invoice date parts are the document date parts.
    EXPECT_EQ(ValueOf(headers[i], "faafat"), ValueOf(cases[i].header, "faadoc"));
    // The parts are copied as they came even when they form no valid date: 30 February leaves
    // `fdatre` empty, yet 2 and 30 still arrive here.
    EXPECT_EQ(ValueOf(headers[i], "fmmfat"), ValueOf(cases[i].header, "fmmdoc"));
    EXPECT_EQ(ValueOf(headers[i], "fggfat"), ValueOf(cases[i].header, "fggdoc"));
  }
}

// Every listed field copied by its kind; the fields written otherwise take their own
// values, whatever the inbound record holds in them.
TEST_F(DocumentImport, ListedFieldsCopiedAndTheOthersWrittenAsTheImportSays) {
  // `faccon`, `fsptrv` and `foktra` get values that differ from each other and from the expected
  // results, so a plain copy of `faccon` or `foktra` would be noticed.
  const Values header = With(With(With(With(With(With(Listed(kHeaders, 1), "ftipdo", "3"),
      "faareg", "2003"), "fnumre", "77"), "faccon", "12.5"), "fsptrv", "99.75"), "foktra", "A");
  Values line = With(With(With(With(Listed(kLines, 2), "dtipdo", "3"), "daareg", "2003"),
                          "dnumre", "77"), "dnumri", "1");
  // The same for the line: `dcstme` must take 61.5 from `dordri` rather than keep 5, "Z" must give
  // way to a blank, and an empty `dtipom` must become "N".
  line = With(With(With(With(With(line, "dcstme", "5"), "dordri", "61.5"), "daggco", "Z"),
                    "dtipom", ""), "dprezz", "1.23456");
  line = With(With(With(line, "dscot1", "1.23456"), "dsegca", ""), "dgrupp", "A");
  // The code points at the local article added below, whose description must replace the inbound
  // one.
  line = With(With(line, "dcodar", "345"), "ddesart", "Inbound description");
  Values row = With(With(With(With(Listed(kSizeColour, 3), "mtipdo", "3"), "maareg", "2003"),
                         "mnumre", "77"), "mnumri", "1");
  const Values lineS = With(With(line, "dnumri", "2"), "dtipom", "S");
  tables_->AddStaging(kHeaders, header);
  tables_->AddStagingRecords(kLines, {line, lineS});
  tables_->AddStaging(kSizeColour, row);
  tables_->AddLocal("MFARTI00", {{"agrupp", "A"}, {"acodar", "345"}, {"adesar", "Camicia"},
                                {"key_U", " A000345"}});
  RunOperation(9);

  const auto headers = tables_->LocalRecords(kHeaders);
  ASSERT_EQ(headers.size(), 1u);
  // The staged record is read back rather than compared from `header`, so whatever storing does to
  // a value is on both sides of the comparison.
  const auto staged = tables_->StagingRecords(kHeaders).at(0);
  for (const common::FieldUse& f : common::FieldsOf(kHeaders).copied)
    EXPECT_EQ(ValueOf(headers[0], f.name), ValueOf(staged, f.name)) << f.name;
  // Taken from `fsptrv`, not from the inbound `faccon` of 12.5. The fields checked from here on
  // are not in the copied list, or the loop above would demand the inbound value.
  EXPECT_EQ(ValueOf(headers[0], "faccon"), "99.75");
  EXPECT_EQ(ValueOf(headers[0], "foktra"), "X");
  EXPECT_EQ(ValueOf(headers[0], "faareg"), "2004");
  EXPECT_EQ(ValueOf(headers[0], "fnumre"), "42");

  const auto lines = tables_->LocalRecords(kLines);
  ASSERT_EQ(lines.size(), 2u);
  const auto stagedLine = tables_->StagingRecords(kLines).at(0);
  for (const common::FieldUse& f : common::FieldsOf(kLines).copied)
    EXPECT_EQ(ValueOf(lines[0], f.name), ValueOf(stagedLine, f.name)) << f.name;
  EXPECT_EQ(ValueOf(lines[0], "dcstme"), "61.5");
  EXPECT_EQ(ValueOf(lines[0], "daggco"), "");  // a single blank
  EXPECT_EQ(ValueOf(lines[0], "dtipom"), "N");
  EXPECT_EQ(ValueOf(lines[1], "dtipom"), "S");
  EXPECT_EQ(ValueOf(lines[0], "ddesart"), "Camicia");
  // The price keeps its full precision; a fixed-point field keeps four decimals.
  EXPECT_EQ(ValueOf(lines[0], "dprezz"), "1.23456");
  EXPECT_EQ(ValueOf(lines[0], "dscot1"), "1.2346");

  const auto rows = tables_->LocalRecords(kSizeColour);
  ASSERT_EQ(rows.size(), 1u);
  const auto stagedRow = tables_->StagingRecords(kSizeColour).at(0);
  for (const common::FieldUse& f : common::FieldsOf(kSizeColour).copied)
    EXPECT_EQ(ValueOf(rows[0], f.name), ValueOf(stagedRow, f.name)) << f.name;
  EXPECT_EQ(ValueOf(rows[0], "maareg"), "2004");
  EXPECT_EQ(ValueOf(rows[0], "mnumre"), "42");
}

TEST_F(DocumentImport, MovementTypeOfTheReasonCodeOnHeaderAndLines) {
  // The movement type is found in two steps: the reason code leads to a movement code here, and
  // that code leads to a type in TAB_MAG. V01 gives 02, and 02 gives "S".
  tables_->AddLocalRecords("TAB_DOC", {{{"codddt", "V01"}, {"codmov", "02"}},
                                      {{"codddt", "V02"}, {"codmov", "09"}},
                                      {{"codddt", "V03"}, {"codmov", ""}}});
  tables_->AddLocalRecords("TAB_MAG", {{{"codmov", "01"}, {"timoav", "C"}},
                                      {{"codmov", "02"}, {"timoav", "S"}},
                                      {{"codmov", ""}, {"timoav", "Z"}}});
  struct Case {
    const char* reason;
    const char* type;
  } cases[] = {
      {"V01", "S"},  // TAB_DOC gives the movement code
      {"01", "C"},   // no TAB_DOC record: the reason code is the movement code
      {"V02", ""},   // a movement code TAB_MAG does not have
      {"X99", ""},   // neither table has it
      {"V03", ""},   // an empty movement code finds only a record with an empty code
  };
  int n = 0;
  for (const Case& c : cases) {
    // The running number is what ties each line to its header. With one line per document, headers
    // and lines come out in the same order and can share an index below.
    const std::string number = std::to_string(++n);
    tables_->AddStaging(kHeaders, Header("3", "2004", number, {{"fcaudo", c.reason}}));
    tables_->AddStaging(kLines, Line("3", "2004", number, "1"));
  }
  RunOperation(9);
  const auto headers = tables_->LocalRecords(kHeaders);
  const auto lines = tables_->LocalRecords(kLines);
  ASSERT_EQ(headers.size(), std::size(cases));
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].reason);
    EXPECT_EQ(ValueOf(headers[i], "ftipmo"), cases[i].type);
    EXPECT_EQ(ValueOf(lines[i], "dtipmo"), cases[i].type);
  }
}

// Lines and size/colour records belong to a header by value: the AS/400's year, number
// and type, wherever they lie in their tables.
TEST_F(DocumentImport, LinesAndSizeColourRecordsSelectedByTheirOwnRegistration) {
  // Three headers share number 10 and differ in type or year, so a selection that left out either
  // would give a document too many lines.
  tables_->AddStagingRecords(kHeaders, {Header("3", "2003", "10"), Header("4", "2003", "10"),
                                       Header("3", "2003", "11"), Header("3", "2004", "10")});
  auto line = [](const char* type, const char* year, const char* number, const char* row,
                 const char* article) {
    // The article code serves as a tag that survives the import, which lets the check below tell
    // where each line came from. Article 99 belongs to number 12, which has no header, and must
    // not arrive.
    return Line(type, year, number, row, {{"dcodar", article}});
  };
  tables_->AddStagingRecords(kLines, {line("3", "2004", "10", "1", "4"), line("3", "2003", "10", "1", "1"),
                                     line("4", "2003", "10", "1", "2"), line("3", "2003", "11", "1", "3"),
                                     line("3", "2003", "10", "2", "11"), line("3", "2003", "12", "1", "99")});
  tables_->AddStagingRecords(kSizeColour,
                            {SizeColour("2003", "10", "2", "1", {{"mcodar", "11"}}),
                             SizeColour("2003", "10", "1", "1", {{"mcodar", "1"}}),
                             SizeColour("2003", "11", "1", "1", {{"mcodar", "3"}}),
                             SizeColour("2003", "10", "1", "2", {{"mcodar", "1"}})});
  const RunReport report = RunOperation(9);
  const auto lines = tables_->LocalRecords(kLines);
  std::vector<std::string> got;
  for (const Values& l : lines) got.push_back(ValueOf(l, "dnumre") + ":" + ValueOf(l, "dcodar"));
  // Document 42 is 3/2003/10, the sales document takes DDTFATT's 8, 43 is 3/2003/11 and
  // 44 is 3/2004/10.
  EXPECT_EQ(got, (std::vector<std::string>{"42:1", "42:11", "8:2", "43:3", "44:4"}));
  std::vector<std::string> rows;
  for (const Values& r : tables_->LocalRecords(kSizeColour))
    rows.push_back(ValueOf(r, "mnumre") + ":" + ValueOf(r, "mnumri") + ":" + ValueOf(r, "mrifri"));
  // Of the sales document's line 1 too: a size/colour record is chosen by year, number
  // and line, as the AS/400 delivers it.
  EXPECT_EQ(rows, (std::vector<std::string>{"42:1:1", "42:1:2", "42:2:1", "8:1:1", "8:1:2", "43:1:1"}));
  EXPECT_EQ(report.progress, (std::vector<int>{0, 0, 25, 50, 75, 100}));
  // The figures: four headers, each a new local document.
  EXPECT_EQ(report.records, 4);
  EXPECT_EQ(report.added, 4);
  EXPECT_EQ(report.changed, 0);
  EXPECT_EQ(report.openTables, std::vector<std::string>{"KRV6DITTAFROMAS400 MFFBTE00"});
}

TEST_F(DocumentImport, EachLineAndSizeColourRecordMovesTheStock) {
  tables_->AddStaging(kHeaders, Header("3", "2004", "1", {{"fscot1", "5"}}));
  // Price 100 less 10% and the header's 5%: 85.5; cost 60 likewise: 51.3, value 102.6.
  tables_->AddStagingRecords(kLines, {Line("3", "2004", "1", "1",
                                          {{"dsegca", "+01+C+.+..A+"}, {"dqtamo", "2"},
                                           {"dprezz", "100"}, {"dcosto", "60"},
                                           {"dscor1", "10"}, {"ddatdo", "15/03/2004"}}),
                                     Line("3", "2004", "1", "2",
                                          {{"dsegca", "-01-S..-..V-"}, {"dqtamo", "1"},
                                           {"dcodde", "2"}, {"ddatdo", "16/03/2004"}})});
  // The quantities match their lines, 2 and the default 1, but have no sign of their own: each
  // takes the direction of the line it belongs to.
  tables_->AddStagingRecords(kSizeColour, {SizeColour("2004", "1", "1", "1", {{"mqtamo", "2"}}),
                                          SizeColour("2004", "1", "2", "1", {{"mcodde", "2"}})});
  RunOperation(9);
  // Article key " A000345" and the deposit in two digits. The second line names deposit 2 and so
  // must land in a record of its own.
  const auto deposit1 = tables_->FindLocal("MFARSA00", " A00034501");
  ASSERT_TRUE(deposit1.has_value());
  EXPECT_EQ(ValueOf(*deposit1, "sesidi"), "2");
  EXPECT_EQ(ValueOf(*deposit1, "sqtd01"), "2");
  EXPECT_EQ(ValueOf(*deposit1, "sdaent"), "15/03/2004");
  EXPECT_EQ(ValueOf(*deposit1, "stvacd"), "102.6");
  const auto deposit2 = tables_->FindLocal("MFARSA00", " A00034502");
  ASSERT_TRUE(deposit2.has_value());
  EXPECT_EQ(ValueOf(*deposit2, "sesidi"), "-1");
  EXPECT_EQ(ValueOf(*deposit2, "sdausc"), "16/03/2004");
  // The cost key has no deposit, only the type "0" after the article, so both lines work on this
  // one record.
  const auto cost = tables_->FindLocal("MFARCO00", " A0003450");
  ASSERT_TRUE(cost.has_value());
  // The return (cost 0) after the purchase leaves the last net cost and price.
  EXPECT_EQ(ValueOf(*cost, "sqtacd"), "1");
  EXPECT_EQ(ValueOf(*cost, "svalcd"), "102.6");
  EXPECT_EQ(ValueOf(*cost, "scould"), "51.3");
  EXPECT_EQ(ValueOf(*cost, "spruld"), "85.5");
  // The stock key followed by row and colour in two digits each.
  const auto cell1 = tables_->FindLocal("MFARST00", " A000345010101");
  ASSERT_TRUE(cell1.has_value());
  EXPECT_EQ(ValueOf(*cell1, "tesidi"), "2");
  EXPECT_EQ(ValueOf(*cell1, "tacqdi"), "2");
  const auto cell2 = tables_->FindLocal("MFARST00", " A000345020101");
  ASSERT_TRUE(cell2.has_value());
  EXPECT_EQ(ValueOf(*cell2, "tesidi"), "-1");
  EXPECT_EQ(ValueOf(*cell2, "tvendi"), "-1");
}

TEST_F(DocumentImport, HeaderWithoutLinesAndEmptyDelivery) {
  // With nothing staged, progress goes straight from 0 to 100 and no number is used up.
  RunReport report = RunOperation(9);
  EXPECT_EQ(report.progress, (std::vector<int>{0, 100}));
  EXPECT_TRUE(tables_->LocalRecords(kHeaders).empty());
  EXPECT_EQ(Counter("MOVMAG", "2004"), "41");

  tables_->AddStaging(kHeaders, Header("3", "2004", "1"));
  report = RunOperation(9);
  EXPECT_EQ(tables_->LocalRecords(kHeaders).size(), 1u);
  EXPECT_TRUE(tables_->LocalRecords(kLines).empty());
  // A header takes its number whether or not it has lines.
  EXPECT_EQ(Counter("MOVMAG", "2004"), "42");
  EXPECT_EQ(report.openTables, std::vector<std::string>{"KRV6DITTAFROMAS400 MFFBTE00"});
}

// The generated company and its delivery: the sales document the company already has and
// the type it does not import stay out, every other document arrives with its lines and
// size/colour rows, the counters advance by the documents imported, and the available
// stock of each article, deposit and size/colour cell moves by exactly its imported
// quantities.
TEST(GeneratedDocuments, DeliveryArrivesAndMovesTheAvailableStock) {
  ImportTestTables tables;
  tables.CreateGeneratedCompany();
  const auto local = tables.LocalRecords(kHeaders);
  // The same three parts that decide whether a sales document is already present. The type is left
  // out and tested separately, so that warehouse documents never enter the set.
  auto identity = [](const Values& h) {
    return ValueOf(h, "faareg") + "/" + ValueOf(h, "fnumdo") + "/" + ValueOf(h, "fletdo");
  };
  std::set<std::string> localSales;
  for (const Values& h : local)
    if (ValueOf(h, "ftipdo") == "4") localSales.insert(identity(h));

  // An empty field counts as zero and is not handed to the parser.
  auto amount = [](const Values& r, const char* field) {
    return ValueOf(r, field).empty() ? 0 : xbase::ParseCurrency(ValueOf(r, field)).value();
  };
  // The available stock follows the first sign character alone: "+01+C" adds, "-01-S" subtracts,
  // and anything else, or no signs at all, moves nothing.
  auto sign = [](const std::string& signs) {
    if (signs.empty()) return 0;
    return signs[0] == '+' ? 1 : signs[0] == '-' ? -1 : 0;
  };
  // The expected move of `sesidi` per stock key and of `tesidi` per size/colour key.
  std::map<std::string, xbase::Currency> stockMoves, cellMoves;
  std::size_t warehouse = 0, sales = 0, lines = 0, rows = 0, skipped = 0;
  const auto inLines = tables.StagingRecords(kLines);
  const auto inRows = tables.StagingRecords(kSizeColour);
  for (const Values& h : tables.StagingRecords(kHeaders)) {
    const std::string type = ValueOf(h, "ftipdo");
    // The expected result is worked out here independently of the import: type 3 always counts,
    // type 4 only when its identity is not among the local sales documents.
    if (type != "3" && (type != "4" || localSales.count(identity(h)))) {
      ++skipped;
      continue;
    }
    ++(type == "3" ? warehouse : sales);
    for (const Values& l : inLines) {
      if (ValueOf(l, "dtipdo") != type || ValueOf(l, "daareg") != ValueOf(h, "faareg") ||
          ValueOf(l, "dnumre") != ValueOf(h, "fnumre"))
        continue;
      ++lines;
      const int s = sign(ValueOf(l, "dsegca"));
      // A line without a direction makes no entry, so its stock key is checked only if another
      // line moves it.
      if (s != 0)
        stockMoves[common::StockKey(ValueOf(l, "dgrupp"), ValueOf(l, "dcodar"), ValueOf(l, "dcodde"))] +=
            s * amount(l, "dqtamo");
      for (const Values& r : inRows)
        if (ValueOf(r, "maareg") == ValueOf(l, "daareg") && ValueOf(r, "mnumre") == ValueOf(l, "dnumre") &&
            ValueOf(r, "mnumri") == ValueOf(l, "dnumri")) {
          ++rows;
          // Unlike the stock map, this makes an entry even when the sign is zero, so such a cell
          // is checked to have stayed as it was.
          cellMoves[common::SizeColourStockKey(ValueOf(r, "mgrupp"), ValueOf(r, "mcodar"),
                                               ValueOf(r, "mcodde"), ValueOf(r, "mrifri"),
                                               ValueOf(r, "mrifco"))] += s * amount(r, "mqtamo");
        }
    }
  }
  // These guards keep the comparisons below from passing on an empty delivery or on one that lacks
  // either kind of document.
  EXPECT_EQ(skipped, 2u) << "the sales document already present and the type not imported";
  ASSERT_GT(warehouse, 0u);
  ASSERT_GT(sales, 0u);
  ASSERT_GT(rows, 0u);
  ASSERT_FALSE(stockMoves.empty());
  // The balance `field` of the record of each key (0 for a record not there).
  auto balances = [&](std::string_view table, const char* field,
                      const std::map<std::string, xbase::Currency>& keys) {
    // The keys are listed in map order and the results come back in the same order, so a position
    // here matches the same step when the map is walked again.
    std::vector<std::string> wanted;
    for (const auto& [k, move] : keys) wanted.push_back(k);
    std::vector<xbase::Currency> got;
    for (const auto& record : tables.FindLocalKeys(table, wanted))
      got.push_back(record ? amount(*record, field) : 0);
    return got;
  };
  auto counter = [&](const char* id) {
    for (const Values& r : tables.LocalRecords(kCounters))
      if (ValueOf(r, "ID") == id && ValueOf(r, "anno") == "2024") return std::stoi(ValueOf(r, "prog"));
    // No counter number is negative, so an absent record stands out. It cannot pass the checks
    // below either, as both expected advances are above zero.
    return -1;
  };
  // The balances must be read before the run, since the checks compare differences. Local stock
  // may start at any figure.
  const auto stockBefore = balances("MFARSA00", "sesidi", stockMoves);
  const auto cellsBefore = balances("MFARST00", "tesidi", cellMoves);
  const int warehouseBefore = counter("MOVMAG"), salesBefore = counter("DDTFATT");
  const std::size_t linesBefore = tables.LocalRecords(kLines).size();
  const std::size_t rowsBefore = tables.LocalRecords(kSizeColour).size();

  RunOperation(9);

  const auto after = tables.LocalRecords(kHeaders);
  EXPECT_EQ(after.size(), local.size() + warehouse + sales);
  EXPECT_EQ(tables.LocalRecords(kLines).size(), linesBefore + lines);
  EXPECT_EQ(tables.LocalRecords(kSizeColour).size(), rowsBefore + rows);
  EXPECT_EQ(counter("MOVMAG"), warehouseBefore + static_cast<int>(warehouse));
  EXPECT_EQ(counter("DDTFATT"), salesBefore + static_cast<int>(sales));
  // One loop checks both balances. The tuples hold pointers, so the maps and vectors are not
  // copied.
  for (const auto& [table, field, moves, before] :
       {std::tuple{"MFARSA00", "sesidi", &stockMoves, &stockBefore},
        std::tuple{"MFARST00", "tesidi", &cellMoves, &cellsBefore}}) {
    const auto now = balances(table, field, *moves);
    std::size_t i = 0;
    for (const auto& [k, move] : *moves) {
      // The difference must equal the summed move exactly: a balance of 5 with moves of +3 and -1
      // has to end at 7.
      EXPECT_EQ(now[i] - (*before)[i], move) << table << " " << k;
      ++i;
    }
  }
  // Imported headers are appended behind the existing ones, so those from the old count onwards
  // are the new documents.
  for (std::size_t i = local.size(); i < after.size(); ++i) {
    EXPECT_EQ(ValueOf(after[i], "foktra"), "X");
    EXPECT_EQ(ValueOf(after[i], "faareg"), "2024");
    EXPECT_NE(ValueOf(after[i], "fdatre"), "") << "rebuilt from the document date";
    EXPECT_NE(ValueOf(after[i], "ftipmo"), "") << "the reasons lead to movement codes";
  }
  // The run both adds and changes records in these tables, so their indexes are checked against
  // the records afterwards.
  for (std::string_view t : {std::string_view("MFARSA00"), std::string_view("MFARCO00"),
                             std::string_view("MFARST00")})
    EXPECT_EQ(tables.CheckLocalIndex(t), std::vector<std::string>{}) << t;
}

}  // namespace
}  // namespace receiver::test
