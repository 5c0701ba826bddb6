// The document export over a company built from the product layouts: which headers go,
// what the staging header, lines and size/colour rows receive, the local flag, the
// order of the steps when one fails, both passes, and what the window shows.
#include "sender/document_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "common/keys.h"
#include "schema/company_database.h"
#include "schema/layout_spec.h"
#include "sender/document_fields.h"
#include "sender/export_hooks.h"
#include "sender/tests/export_records.h"
#include "sender/tests/export_test.h"
#include "sender/tests/send_receive.h"
#include "xbase/error.h"

namespace sender {
namespace {

using common::Alias;
using testing::ValueOf;
using testing::Values;
namespace t = common::tables;

// The archive's counterparts of the three document tables. The year-99 query selects from the
// first; the third is filled in one test to show that its rows are not sent.
constexpr std::string_view kArchiveHeaders = "mffbte99";
constexpr std::string_view kArchiveLines = "mffbde99";
constexpr std::string_view kArchiveSizeColour = "mffbtc99";

// `values` with each field of `more` set.
Values With(Values values, const Values& more) {
  for (const auto& [field, value] : more) values = testing::With(std::move(values), field, value);
  return values;
}

// A local header that qualifies, flagged `flag`, with its key.
Values Header(const std::string& type, const std::string& year, const std::string& number,
              const std::string& flag, const Values& more = {}) {
  // The defaults meet every condition for sending: fdetra is not zero, fcatra and ffitra are
  // filled and fvalan is not set. The document date is 5 March 2001, which the invoice date falls
  // back on. `more` is applied last, so a case can replace any default, even key_U.
  return With({{"ftipdo", type}, {"faareg", year}, {"fnumre", number}, {"foktra", flag},
               {"key_U", common::DocumentKey(type, year, number)}, {"fdetra", "1"},
               {"fcatra", "VENDITA"}, {"ffitra", "DESTINATARIO"}, {"faadoc", "2001"},
               {"fmmdoc", "3"}, {"fggdoc", "5"}},
              more);
}
// A line belongs to a header through its type, year and number; it carries no key of its own here.
// The default article is A 345, which is sized only in tests that add it to the articles with a
// size/colour code.
Values Line(const std::string& type, const std::string& year, const std::string& number,
            const std::string& row, const Values& more = {}) {
  return With({{"dtipdo", type}, {"daareg", year}, {"dnumre", number}, {"dnumri", row},
               {"dgrupp", "A"}, {"dcodar", "345"}, {"ddatdo", "05/03/2001"}},
              more);
}
// `row` is the number of the document line the record belongs to (mnumri), while `gridRow` goes to
// mrifri and takes no part in the match. Tests vary it to tell rows of one line apart.
Values SizeColour(const std::string& type, const std::string& year, const std::string& number,
                  const std::string& row, const std::string& gridRow, const Values& more = {}) {
  return With({{"mtipdo", type}, {"maareg", year}, {"mnumre", number}, {"mnumri", row},
               {"mrifri", gridRow}, {"mrifco", "2"}, {"mgrupp", "A"}, {"mcodar", "345"},
               {"mcodde", "1"}, {"mqtamo", "1.5"}, {"datadoc", "05/03/2001"}},
              more);
}
// Group and code fill both the fields and key_U, so the two agree. An empty `sizeColour` gives an
// article whose lines send no size/colour rows.
Values Article(const std::string& group, const std::string& code, const std::string& sizeColour) {
  return {{"agrupp", group}, {"acodar", code}, {"atagco", sizeColour},
          {"key_U", common::ArticleKey(group, code)}};
}

// Keeps the row order, so comparing a column checks the number of rows and their sequence as well
// as the values.
std::vector<std::string> Column(const std::vector<Values>& rows, std::string_view field) {
  std::vector<std::string> values;
  for (const Values& r : rows) values.push_back(ValueOf(r, field));
  return values;
}

// Runs the document export against the company that ExportTest provides. A test fills the local
// tables, calls Send, then reads the staging tables and the local flags.
class DocumentExportTest : public testing::ExportTest {
 protected:
  // Phase 3 as the send run makes it, then, with `year99`, the year-99 pass; returns what
  // the window showed. An error of the export propagates, as it ends the run.
  testing::ExportOutcome Send(bool year99 = false) {
    // A new bench for each call keeps the recorded statuses and bar positions of one run apart
    // from those of the next, which the window test relies on when it sends twice.
    testing::ExportRun bench(company_);
    testing::RunPhase(bench, 3);
    // Opening the query is what runs the export. It has to follow phase 3, which empties the
    // staging tables: the other way round the archived documents would be lost.
    if (year99) bench.form.Sql_Fbte99.Open();
    return testing::Outcome(bench.view);
  }
};

// Of the five flags only "R" and "A" select a header, so numbers 1 and 3 go. Number 2 shows "X"
// both before and after, which is why the staged numbers are checked and not the flags alone. The
// lower-case "a" is neither sent nor changed.
TEST_F(DocumentExportTest, HeadersFlaggedROrAGoOnceAndAreFlaggedTransferred) {
  AddLocal(t::kDocumentHeaders, {Header("3", "2001", "1", "R"), Header("3", "2001", "2", "X"),
                                 Header("4", "2001", "3", "A"), Header("4", "2001", "4", ""),
                                 Header("4", "2001", "5", "a")});
  Send();
  const auto staged = Staged(t::kDocumentHeaders);
  EXPECT_EQ(Column(staged, "fnumre"), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(Column(Local(t::kDocumentHeaders), "foktra"),
            (std::vector<std::string>{"X", "X", "X", "", "a"}));
  // The staging header carries no flag.
  EXPECT_EQ(Column(staged, "foktra"), (std::vector<std::string>{"", ""}));
}

// Each case changes one field of a header that would otherwise go. fdetra is rounded to a whole
// number before it is compared with zero, halves going to the even neighbour: 0.5 and -0.5 become
// 0 and hold the header back, while 0.5001 becomes 1 and 1.5 becomes 2. A negative value counts as
// filled.
TEST_F(DocumentExportTest, AHeaderThatFailsAQualifyingConditionStaysWhereItIs) {
  struct Case {
    Values change;
    bool qualifies;
  };
  const Case cases[] = {
      {{}, true},
      {{{"fvalan", "E"}}, false},
      {{{"fdetra", "0"}}, false},
      {{{"fdetra", "0.5"}}, false},   // a half rounds to the even 0
      {{{"fdetra", "-0.5"}}, false},
      {{{"fdetra", "0.5001"}}, true},
      {{{"fdetra", "-1"}}, true},
      {{{"fdetra", "1.5"}}, true},
      {{{"fcatra", ""}}, false},
      {{{"ffitra", ""}}, false},
      {{{"fcatra", "  "}}, false},    // blanks only read as empty
  };
  std::vector<Values> headers;
  std::vector<std::string> expectStaged, expectFlags;
  int n = 0;
  for (const Case& c : cases) {
    // The header's number is the case's position from 1, so the staged numbers say which cases
    // went: 1, 6, 7 and 8.
    const std::string number = std::to_string(++n);
    headers.push_back(Header("3", "2001", number, "A", c.change));
    if (c.qualifies) expectStaged.push_back(number);
    expectFlags.push_back(c.qualifies ? "X" : "A");
  }
  AddLocal(t::kDocumentHeaders, headers);
  // Number 2 is the case with fvalan "E"; its line must stay behind with it.
  AddLocal(t::kDocumentLines, {Line("3", "2001", "2", "1")});  // of a header that does not go
  Send();
  EXPECT_EQ(Column(Staged(t::kDocumentHeaders), "fnumre"), expectStaged);
  EXPECT_EQ(Column(Local(t::kDocumentHeaders), "foktra"), expectFlags);
  EXPECT_TRUE(Staged(t::kDocumentLines).empty());
}

// Most fields are compared through the export's own list of writes, which pairs a staging field
// with the local field it is read from. The fields named one by one after that pin the exceptions
// to fixed values, so a mistake in the list itself would still show.
TEST_F(DocumentExportTest, TheStagingHeaderTakesTheListedFieldsAndItsExceptions) {
  const documents::HeaderFields& list = documents::Header();
  Values local = testing::DistinctRecord(t::kDocumentHeaders, 3);
  // Fields the export leaves empty, filled in locally.
  const Values leftEmpty = {{"fticfr", "T"}, {"fclfor", "11"}, {"finspr", "12"}, {"ftidor", "D"},
                            {"faarer", "2000"}, {"fnurer", "13"}, {"fcodp2", "P2"}, {"fokpa2", "K"},
                            {"fordbf", "ORD"}, {"fdogan", "DOG"}, {"fautis", "AUT"},
                            {"fcosp1", "C1"}, {"fcosp2", "C2"}, {"fcosp3", "C3"}, {"fcontr", "C"},
                            {"clifor", "1000045"}, {"ftipmo", "C"}};
  local = With(local, leftEmpty);
  // Applied last, so that the header qualifies and can be found by its key whatever the earlier
  // steps put there. faccon and the three fto2 fields get local values of their own that must not
  // arrive: 9 gives way to the 12.5 of fsptrv, and 1, 2 and 3 to the totals.
  local = With(local, {{"ftipdo", "3"}, {"faareg", "2001"}, {"fnumre", "9"}, {"foktra", "A"},
                       {"key_U", common::DocumentKey("3", "2001", "9")}, {"fvalan", ""},
                       {"fdetra", "1"}, {"faccon", "9"}, {"fsptrv", "12.5"}, {"fdatre", "17/06/2003"},
                       {"ftotim", "100.5"}, {"ftotiv", "22.11"}, {"ftotva", "122.61"},
                       {"fto2im", "1"}, {"fto2iv", "2"}, {"fto2va", "3"}});
  AddLocal(t::kDocumentHeaders, {local});
  Send();
  const auto staged = Staged(t::kDocumentHeaders);
  ASSERT_EQ(staged.size(), 1u);
  const Values& s = staged[0];
  // w.from and w.to can differ, so the local value is looked up under one name and the staged
  // value under the other.
  for (const common::CrossedField& w : list.writes)
    EXPECT_EQ(ValueOf(s, w.to), ValueOf(local, w.from)) << w.to;
  // These were filled locally, so an empty staging field proves that the export leaves them out
  // and not that there was nothing to copy.
  for (const auto& [field, value] : leftEmpty) EXPECT_EQ(ValueOf(s, field), "") << field;
  for (const char* field : {"foktra", "key_U"}) EXPECT_EQ(ValueOf(s, field), "") << field;
  EXPECT_EQ(ValueOf(s, "faareg"), "2001");
  EXPECT_EQ(ValueOf(s, "fnumre"), "9");
  EXPECT_EQ(ValueOf(s, "faccon"), "12.5");
  EXPECT_EQ(ValueOf(s, "fdatre"), "17/06/2003");
  EXPECT_EQ(ValueOf(s, "ftotim"), "100.5");
  EXPECT_EQ(ValueOf(s, "ftotiv"), "22.11");
  EXPECT_EQ(ValueOf(s, "ftotva"), "122.61");
  EXPECT_EQ(ValueOf(s, "fto2im"), "100.5");
  EXPECT_EQ(ValueOf(s, "fto2iv"), "22.11");
  EXPECT_EQ(ValueOf(s, "fto2va"), "122.61");
}

// A zero part of the invoice date is replaced by the same part of the document date, each part by
// itself. Rounding serves only the test for zero: 0.4 and 0.5 round to 0 and are replaced by 2001
// and 3, whereas 0.6 rounds to 1 and is sent as 0.6, unrounded. A lone "." in fletfa or fidefa
// goes empty, but "X." stays. For ftipcf the mark is "0" instead, and there a "." is kept.
TEST_F(DocumentExportTest, EmptyMarksAndZeroInvoiceDatePartsAreSentAsTheAs400ReadsThem) {
  struct Case {
    Values local;
    Values staged;
  };
  const Case cases[] = {
      {{{"faafat", "0"}, {"fmmfat", "0"}, {"fggfat", "0"}},
       {{"faafat", "2001"}, {"fmmfat", "3"}, {"fggfat", "5"}}},
      {{{"faafat", "2003"}, {"fmmfat", "11"}, {"fggfat", "30"}},
       {{"faafat", "2003"}, {"fmmfat", "11"}, {"fggfat", "30"}}},
      {{{"faafat", "0.4"}, {"fmmfat", "0.5"}, {"fggfat", "0.6"}},   // taken to whole numbers
       {{"faafat", "2001"}, {"fmmfat", "3"}, {"fggfat", "0.6"}}},
      {{{"fletfa", "."}, {"fidefa", "."}, {"ftipcf", "0"}},
       {{"fletfa", ""}, {"fidefa", ""}, {"ftipcf", ""}}},
      {{{"fletfa", "B"}, {"fidefa", "X."}, {"ftipcf", "1"}},
       {{"fletfa", "B"}, {"fidefa", "X."}, {"ftipcf", "1"}}},
      {{{"fletfa", "0"}, {"fidefa", "0"}, {"ftipcf", "."}},
       {{"fletfa", "0"}, {"fidefa", "0"}, {"ftipcf", "."}}},
      // an empty registration date stays empty: it is not made from the document date
      {{{"fdatre", ""}}, {{"fdatre", ""}}},
  };
  std::vector<Values> headers;
  int n = 0;
  for (const Case& c : cases) headers.push_back(Header("4", "2001", std::to_string(++n), "A", c.local));
  AddLocal(t::kDocumentHeaders, headers);
  Send();
  const auto staged = Staged(t::kDocumentHeaders);
  // Stops the test when a header is missing, since the loop pairs staged row i with case i.
  ASSERT_EQ(staged.size(), std::size(cases));
  for (std::size_t i = 0; i < staged.size(); ++i)
    for (const auto& [field, value] : cases[i].staged)
      EXPECT_EQ(ValueOf(staged[i], field), value) << "case " << i << " " << field;
}

// The local line is filled with values that must not survive as well as with those that must.
// dnumpe 7 becomes 1, the date parts 9, 9 and 1999 give way to those of ddatdo, and dcstme takes
// the 7.5 of dordri in place of its own 5. The three prices are rounded to four decimals, so
// 1.23456 arrives as 1.2346 and 3.99999 as 4.
TEST_F(DocumentExportTest, TheStagingLineTakesTheListedFieldsAndItsExceptions) {
  const documents::LineFields& list = documents::Line();
  Values local = testing::DistinctRecord(t::kDocumentLines, 3);
  const Values leftEmpty = {{"ddesart", "DESCRIZIONE"}, {"dregi2", "R"}, {"dtipmo", "C"},
                            {"KEY_U", "3200100000 9"}, {"KEYTC", "KEYTC"}};
  local = With(local, leftEmpty);
  local = With(local, {{"dtipdo", "3"}, {"daareg", "2001"}, {"dnumre", "9"}, {"dnumri", "1"},
                       {"dgrupp", "A"}, {"dcodar", "345"}, {"ddatdo", "05/03/2001"},
                       {"dggdoc", "9"}, {"dmmdoc", "9"}, {"daadoc", "1999"}, {"dnumpe", "7"},
                       {"dprezz", "1.23456"}, {"dcosto", "2.00005"}, {"dpreva", "3.99999"},
                       {"dcstme", "5"}, {"dordri", "7.5"}, {"daggco", "Z"}, {"dtipom", "S"},
                       {"dtipcf", "2"}, {"dsegca", "+01+C"}});
  AddLocal(t::kDocumentHeaders, {Header("3", "2001", "9", "A")});
  AddLocal(t::kDocumentLines, {local});
  Send();
  const auto staged = Staged(t::kDocumentLines);
  ASSERT_EQ(staged.size(), 1u);
  const Values& s = staged[0];
  const Values expected = {{"daareg", "2001"}, {"dnumre", "9"}, {"dggdoc", "5"}, {"dmmdoc", "3"},
                           {"daadoc", "2001"}, {"ddatdo", "05/03/2001"}, {"dnumpe", "1"},
                           {"dprezz", "1.2346"}, {"dcosto", "2"}, {"dpreva", "4"},
                           {"dcstme", "7.5"}, {"daggco", "Z"}, {"dtipom", "S"}, {"dtipcf", "2"},
                           {"dsegca", "+01+C"}};
  // Fields with an expected value of their own are left out of the comparison by list, because
  // several of them differ from the local field on purpose. They are checked in the last loop.
  std::set<std::string> checked;
  for (const auto& [field, value] : expected) checked.insert(field);
  for (const common::CrossedField& w : list.writes) {
    if (!checked.count(w.to)) {
      EXPECT_EQ(ValueOf(s, w.to), ValueOf(local, w.from)) << w.to;
    }
  }
  for (const auto& [field, value] : leftEmpty) EXPECT_EQ(ValueOf(s, field), "") << field;
  for (const auto& [field, value] : expected) EXPECT_EQ(ValueOf(s, field), value) << field;
}

// An empty ddatdo stays empty, yet its parts are sent as 30, 12 and 1899. Each "." in dsegca
// becomes a blank in the same place, so "..." turns into blanks and reads as empty. dtipom is
// cleared for a capital "N" only, and dtipcf for the digit "0" but not for the letter "O". dnumpe
// is sent as 1 whatever the local value, zero and negative included.
TEST_F(DocumentExportTest, LineDatesSignsAndMarksAreSentAsTheAs400ReadsThem) {
  struct Case {
    Values local;
    Values staged;
  };
  const Case cases[] = {
      {{{"ddatdo", "05/03/2001"}}, {{"dggdoc", "5"}, {"dmmdoc", "3"}, {"daadoc", "2001"}}},
      {{{"ddatdo", "31/12/2024"}}, {{"dggdoc", "31"}, {"dmmdoc", "12"}, {"daadoc", "2024"}}},
      {{{"ddatdo", ""}}, {{"dggdoc", "30"}, {"dmmdoc", "12"}, {"daadoc", "1899"}, {"ddatdo", ""}}},
      {{{"dsegca", "+.1+C.+"}}, {{"dsegca", "+ 1+C +"}}},   // same positions, same length
      {{{"dsegca", ".-05-S"}}, {{"dsegca", " -05-S"}}},
      {{{"dsegca", "..."}}, {{"dsegca", ""}}},
      {{{"dtipom", "N"}, {"dtipcf", "0"}}, {{"dtipom", ""}, {"dtipcf", ""}}},
      {{{"dtipom", ""}, {"dtipcf", "1"}}, {{"dtipom", ""}, {"dtipcf", "1"}}},
      {{{"dtipom", "n"}, {"dtipcf", "O"}}, {{"dtipom", "n"}, {"dtipcf", "O"}}},
      {{{"dnumpe", "0"}}, {{"dnumpe", "1"}}},
      {{{"dnumpe", "-3"}}, {{"dnumpe", "1"}}},
  };
  std::vector<Values> lines;
  int row = 0;
  for (const Case& c : cases) lines.push_back(Line("3", "2001", "1", std::to_string(++row), c.local));
  AddLocal(t::kDocumentHeaders, {Header("3", "2001", "1", "A")});
  AddLocal(t::kDocumentLines, lines);
  Send();
  const auto staged = Staged(t::kDocumentLines);
  ASSERT_EQ(staged.size(), std::size(cases));
  for (std::size_t i = 0; i < staged.size(); ++i) {
    // Confirms that staged row i is the line of case i before its fields are judged.
    EXPECT_EQ(ValueOf(staged[i], "dnumri"), std::to_string(i + 1));
    for (const auto& [field, value] : cases[i].staged)
      EXPECT_EQ(ValueOf(staged[i], field), value) << "case " << i << " " << field;
  }
}

TEST_F(DocumentExportTest, LinesAreTheHeadersOwnByValueInTableOrder) {
  AddLocal(t::kDocumentHeaders, {Header("3", "2001", "7", "A"), Header("4", "2001", "7", "A")});
  AddLocal(t::kDocumentLines,
           {Line("3", "2001", "7", "2"), Line("4", "2001", "7", "1"),  // the other type
            Line("3", "2002", "7", "1"),                               // the other year
            Line("3", "2001", "70", "1"), Line("3", "2001", "7", "1"),
            Line("3", "2001", "7.5", "1")});
  Send();
  const auto lines = Staged(t::kDocumentLines);
  std::vector<std::string> seen;
  for (const Values& l : lines)
    seen.push_back(ValueOf(l, "dtipdo") + " " + ValueOf(l, "daareg") + " " + ValueOf(l, "dnumre") +
                   " " + ValueOf(l, "dnumri"));
  EXPECT_EQ(seen, (std::vector<std::string>{"3 2001 7 2", "3 2001 7 1", "4 2001 7 1"}));
}

TEST_F(DocumentExportTest, SizeColourRowsGoOnlyForALineWhoseArticleHasASizeColourCode) {
  AddLocal(t::kArticles, {Article("A", "345", "TG01"), Article("B", "346", "")});
  AddLocal(t::kDocumentHeaders, {Header("3", "2001", "7", "A")});
  AddLocal(t::kDocumentLines,
           {Line("3", "2001", "7", "1"), Line("3", "2001", "7", "2", {{"dgrupp", "B"}, {"dcodar", "346"}}),
            Line("3", "2001", "7", "3", {{"dcodar", "999"}}),  // not in MFARTI00
            Line("3", "2001", "7", "4")});
  const std::vector<Values> rows = {
      SizeColour("3", "2001", "7", "1", "2"), SizeColour("3", "2001", "7", "2", "1"),
      SizeColour("3", "2001", "7", "3", "1"), SizeColour("4", "2001", "7", "1", "1"),
      SizeColour("3", "2000", "7", "1", "1"), SizeColour("3", "2001", "8", "1", "1"),
      SizeColour("3", "2001", "7", "4", "3"),
      SizeColour("3", "2001", "7", "1", "1", {{"mcodde", "2"}, {"datadoc", ""}})};
  AddLocal(t::kDocumentSizeColour, rows);
  Send();
  const auto staged = Staged(t::kDocumentSizeColour);
  // Each sized line's rows after it, in table order, every field as it is, the keys
  // left empty.
  const std::vector<Values> expected = {rows[0], rows[7], rows[6]};
  ASSERT_EQ(staged.size(), expected.size());
  for (std::size_t i = 0; i < staged.size(); ++i) {
    for (const auto& [field, value] : expected[i]) EXPECT_EQ(ValueOf(staged[i], field), value) << i << " " << field;
    EXPECT_EQ(ValueOf(staged[i], "key_u"), "");
    EXPECT_EQ(ValueOf(staged[i], "KEYTC"), "");
  }
  // Leaving out size/colour rows must not hold back the line itself.
  EXPECT_EQ(Staged(t::kDocumentLines).size(), 4u);
}

// The flag is set on the record found by key_U, and the first header carries a key that does not
// match its type, year and number. The export still sends it with its line and goes on to the next
// header. Its flag stays "A", so the selection of a later run would take it again.
TEST_F(DocumentExportTest, AHeaderWhoseKeyIsNotFoundIsSentButNotFlagged) {
  AddLocal(t::kDocumentHeaders,
           {Header("3", "2001", "1", "A", {{"key_U", "32001000099"}}), Header("3", "2001", "2", "R")});
  AddLocal(t::kDocumentLines, {Line("3", "2001", "1", "1")});
  Send();
  EXPECT_EQ(Column(Staged(t::kDocumentHeaders), "fnumre"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Column(Local(t::kDocumentHeaders), "foktra"), (std::vector<std::string>{"A", "X"}));
  EXPECT_EQ(Staged(t::kDocumentLines).size(), 1u);
}

// The totals reach the staging header after its lines, so a header with no lines has to get there
// too. fto2im repeats the 10 of ftotim and fto2va the 12.2 of ftotva.
TEST_F(DocumentExportTest, AHeaderWithoutLinesIsSentWithItsTotals) {
  AddLocal(t::kDocumentHeaders, {Header("4", "2001", "1", "A", {{"ftotim", "10"}, {"ftotva", "12.2"}})});
  Send();
  const auto staged = Staged(t::kDocumentHeaders);
  ASSERT_EQ(staged.size(), 1u);
  EXPECT_EQ(ValueOf(staged[0], "ftotim"), "10");
  EXPECT_EQ(ValueOf(staged[0], "fto2im"), "10");
  EXPECT_EQ(ValueOf(staged[0], "fto2va"), "12.2");
  EXPECT_TRUE(Staged(t::kDocumentLines).empty());
}

// A staging MFFBDE00 whose `dqtamo` holds less than the local one: the second line of the
// first document cannot be staged.
TEST_F(DocumentExportTest, ALineThatCannotBeStagedEndsTheRunAfterTheHeaderWasStagedAndFlagged) {
  // Starts from the product's layout and exchanges one field, so the quantity is the only thing
  // that can fail.
  schema::TableSchema narrow = schema::SchemaOf(t::kDocumentLines);
  for (const xbase::FieldDef& f : schema::ParseLayout(t::kDocumentLines, "dqtamo:N6.2").fields)
    narrow.layout.fields.at(static_cast<std::size_t>(narrow.layout.FindField(f.name))) = f;
  // The field's length has changed, so the offsets of the fields after it must be worked out again
  // before the table is created.
  narrow.layout.ComputeOffsets();
  schema::CreateTable(company_.session.AliasDirectory(common::AliasName(Alias::kToAs400)), narrow);

  AddLocal(t::kArticles, {Article("A", "345", "TG01")});
  AddLocal(t::kDocumentHeaders, {Header("3", "2001", "1", "A", {{"ftotim", "50"}}),
                                 Header("3", "2001", "2", "A")});
  // The quantities 5 and 1 fit the narrowed field, 123456 does not. The failure therefore comes
  // after one good line and before the second document is reached.
  AddLocal(t::kDocumentLines, {Line("3", "2001", "1", "1", {{"dqtamo", "5"}}),
                               Line("3", "2001", "1", "2", {{"dqtamo", "123456"}}),
                               Line("3", "2001", "2", "1", {{"dqtamo", "1"}})});
  AddLocal(t::kDocumentSizeColour, {SizeColour("3", "2001", "1", "1", "1"), SizeColour("3", "2001", "1", "2", "1")});
  // Stays empty if nothing is thrown, in which case the search for "dqtamo" below fails the test.
  std::string message;
  try {
    Send();
  } catch (const xbase::Error& e) {
    message = e.what();
  }
  EXPECT_NE(message.find("dqtamo"), std::string::npos) << message;
  // The header staged without its totals and flagged, its first line with its rows;
  // nothing of the rest.
  const auto headers = Staged(t::kDocumentHeaders);
  // One header only: the error ends the whole pass, not just the document it occurred in.
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(ValueOf(headers[0], "fnumre"), "1");
  // The local header has 50 here. The total is missing because it would have been written after
  // the lines.
  EXPECT_EQ(ValueOf(headers[0], "ftotim"), "");
  // The first header is already "X" although its second line never went, so the flag does not mean
  // that the document is complete. The second header was not reached and keeps "A".
  EXPECT_EQ(Column(Local(t::kDocumentHeaders), "foktra"), (std::vector<std::string>{"X", "A"}));
  EXPECT_EQ(Column(Staged(t::kDocumentLines), "dnumri"), std::vector<std::string>{"1"});
  EXPECT_EQ(Column(Staged(t::kDocumentSizeColour), "mnumri"), std::vector<std::string>{"1"});
}

// With four headers the bar moves to i x 100 / 4 before row i, which gives 0, 25, 50 and 75, and
// to 100 after the last. With none, just the count appears and the bar is not touched.
TEST_F(DocumentExportTest, TheWindowShowsTheCountThenEachRowAndTheBarGoesToHundred) {
  struct Case {
    int headers;
    std::vector<std::string> statuses;
    std::vector<int> pbar2;
  };
  const std::string p(kDocumentsText);
  const Case cases[] = {
      {0, {p + "0"}, {}},  // pbar2 keeps its position
      {4, {p + "4", p + "0/4", p + "1/4", p + "2/4", p + "3/4"}, {0, 25, 50, 75, 100}},
  };
  for (const Case& c : cases) {
    std::vector<Values> headers;
    // Alternates "A" and "R", as both must count towards the total shown.
    for (int i = 1; i <= c.headers; ++i) headers.push_back(Header("3", "2001", std::to_string(i), i % 2 ? "A" : "R"));
    // The cases share one company, so headers left by an earlier case would otherwise still be in
    // the table.
    testing::EmptyLocal(company_.session, t::kDocumentHeaders);
    AddLocal(t::kDocumentHeaders, headers);
    const testing::ExportOutcome shown = Send();
    EXPECT_EQ(shown.statuses, c.statuses) << c.headers << " headers";
    EXPECT_EQ(shown.pbar2, c.pbar2) << c.headers << " headers";
  }
}

// Covers what the two passes share and where they part. Both append to the same staging tables,
// and both clear dtipom "N" and replace the dots in dsegca. They differ in the tables they read,
// in the treatment of dtipcf "0" and in the text shown before each row.
TEST_F(DocumentExportTest, TheYear99PassAppendsTheArchivedDocumentsAfterTheCurrentOnes) {
  AddLocal(t::kArticles, {Article("A", "345", "TG01")});
  // The second header was sent before, so the current pass handles one row.
  AddLocal(t::kDocumentHeaders, {Header("3", "2001", "1", "A"), Header("3", "2001", "2", "X")});
  AddLocal(t::kDocumentLines, {Line("3", "2001", "1", "1", {{"dtipcf", "0"}})});
  // All three meet the selection's flags, but number 2 is held back by fvalan "E". It still counts
  // as a row of the pass.
  AddLocal(kArchiveHeaders, {Header("4", "1999", "1", "R"), Header("4", "1999", "2", "A", {{"fvalan", "E"}}),
                             Header("4", "1999", "3", "A")});
  AddLocal(kArchiveLines, {Line("4", "1999", "1", "1", {{"dtipcf", "0"}, {"dtipom", "N"}, {"dsegca", "+.1"}}),
                           Line("4", "1999", "3", "1", {{"dtipcf", "2"}})});
  // The archived lines' size/colour rows come from the company's MFFBTC00, not mffbtc99.
  AddLocal(t::kDocumentSizeColour, {SizeColour("4", "1999", "1", "1", "1"), SizeColour("3", "2001", "1", "1", "1")});
  // This row would match the line of archived document 3. It must not arrive, so that document
  // ends up without size/colour rows.
  AddLocal(kArchiveSizeColour, {SizeColour("4", "1999", "3", "1", "1")});
  const testing::ExportOutcome shown = Send(/*year99=*/true);

  EXPECT_EQ(Column(Staged(t::kDocumentHeaders), "ftipdo"), (std::vector<std::string>{"3", "4", "4"}));
  EXPECT_EQ(Column(Staged(t::kDocumentHeaders), "faareg"), (std::vector<std::string>{"2001", "1999", "1999"}));
  const auto lines = Staged(t::kDocumentLines);
  EXPECT_EQ(Column(lines, "daareg"), (std::vector<std::string>{"2001", "1999", "1999"}));
  // A line's `dtipcf` "0" goes empty in the current pass only.
  EXPECT_EQ(Column(lines, "dtipcf"), (std::vector<std::string>{"", "0", "2"}));
  EXPECT_EQ(Column(lines, "dtipom"), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(ValueOf(lines[1], "dsegca"), "+ 1");
  // One row for the current line and one for archived document 1, both from MFFBTC00.
  EXPECT_EQ(Column(Staged(t::kDocumentSizeColour), "maareg"), (std::vector<std::string>{"2001", "1999"}));
  // Flags are set in the archive's own header table, and the header that was held back keeps its
  // "A".
  EXPECT_EQ(Column(Local(kArchiveHeaders), "foktra"), (std::vector<std::string>{"X", "A", "X"}));
  EXPECT_EQ(Column(Local(t::kDocumentHeaders), "foktra"), (std::vector<std::string>{"X", "X"}));

  // The year-99 pass begins with the same text and shows its own before each row.
  const std::string p(kDocumentsText), q(kYear99Text);
  // The count in the text is the number of rows selected, not of headers sent: the archive shows 3
  // and steps through 0/3, 1/3 and 2/3 although two headers go.
  EXPECT_EQ(shown.statuses, (std::vector<std::string>{p + "1", p + "0/1", p + "3", q + "0/3", q + "1/3", q + "2/3"}));
}

// The whole send run with this build's exports: phase 3 stages the current documents and
// the year-99 check, with a complete archive, the archived ones after them.
TEST_F(DocumentExportTest, ASendRunStagesTheCurrentDocumentsThenTheArchivedOnes) {
  company_.CreateYear99Files("01", "0023");
  AddLocal(t::kDocumentHeaders, {Header("3", "2001", "1", "A")});
  AddLocal(kArchiveHeaders, {Header("4", "1999", "5", "A")});
  AddLocal(t::kDocumentLines, {Line("3", "2001", "1", "1")});
  AddLocal(kArchiveLines, {Line("4", "1999", "5", "1"), Line("4", "1999", "5", "2")});
  platform::testing::FakeClock clock;
  ui::testing::FakeView view(clock);
  EXPECT_EQ(testing::Send(company_, clock, view), 0);
  EXPECT_EQ(Column(Staged(t::kDocumentHeaders), "fnumre"), (std::vector<std::string>{"1", "5"}));
  EXPECT_EQ(Column(Staged(t::kDocumentLines), "dnumre"), (std::vector<std::string>{"1", "5", "5"}));
  // Staged records are counted over all of the phase's staging tables: one header and one line
  // make 2. No article is on file, so no size/colour rows are added.
  EXPECT_EQ(view.Events("done 3"), std::vector<std::string>{"done 3 2 staged, 1 flagged"});
  // Item 7 is the year-99 pass: one header and two lines make 3, counted apart from phase 3
  // although they lie in the same tables.
  EXPECT_EQ(view.Events("done 7"), std::vector<std::string>{"done 7 3 staged, 1 flagged"});
}

}  // namespace
}  // namespace sender
