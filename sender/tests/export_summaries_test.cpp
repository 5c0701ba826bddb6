// The summary export (sql_rifa): which summaries go, what their staging records and
// their VAT-rate and due-date rows hold, the local flag, and the failures it reports.
#include <gtest/gtest.h>

#include <set>

#include "common/conversion_error.h"
#include "common/keys.h"
#include "sender/exports.h"
#include "sender/tests/export_records.h"
#include "sender/tests/export_test.h"

namespace sender {
namespace {

using common::Alias;
using testing::ValueOf;
using testing::Values;
using testing::With;
namespace t = common::tables;

constexpr std::string_view kPrefix = "Riepiloghi Fatture,Aliquote IVA, Scadenze ";

// What a summary, a VAT-rate row or a due-date row belongs to.
struct Invoice {
  int year;  // four digits, as stored locally
  int number;
  std::string letter, identifier;

  std::string Year() const { return std::to_string(year); }
  std::string Number() const { return std::to_string(number); }
  std::string SummaryKey() const {
    return common::InvoiceSummaryKey(Year(), Number(), letter, identifier);
  }
  // The key under which this system's receiver stores the VAT-rate rows.
  std::string ImportVatKey() const {
    return common::VatRateKey(Year(), Number(), letter, identifier);
  }
};

// The fields the staging records carry as they are in the local ones.
std::vector<common::FieldUse> WithField(std::vector<common::FieldUse> list, common::FieldUse f) {
  list.push_back(std::move(f));
  return list;
}
const std::vector<common::FieldUse> kSummaryAsIs =
    WithField(common::FieldsOf(t::kInvoiceSummaries).copied, {"tcontr", common::Kind::kText});
const std::vector<common::FieldUse> kVatRateAsIs =
    WithField(common::FieldsOf(t::kVatRates).copied, {"iaareg", common::Kind::kCurrency});
const std::vector<common::FieldUse> kDueDateAsIs =
    WithField(common::FieldsOf(t::kDueDates).copied, {"bnoris", common::Kind::kText});

class SummaryExportTest : public testing::ExportTest {
 protected:
  // `v` with the invoice in the fields of the family `f` (t, f, i or b).
  static Values OfInvoice(Values v, char f, const Invoice& inv) {
    return testing::WithDocument(std::move(v), f, inv.year, inv.number, inv.letter, inv.identifier);
  }

  void AddSummary(const Invoice& inv, int seed, std::string flag = "A", std::string tvalan = "V") {
    Values v = OfInvoice(testing::DistinctRecord(t::kInvoiceSummaries, seed), 't', inv);
    v = With(v, "toktra", flag);
    v = With(v, "tvalan", tvalan);
    Add(Alias::kDitta, t::kInvoiceSummaries, With(v, "key_u", inv.SummaryKey()));
  }
  // A document header of the invoice; by default one that carries transfer data.
  void AddHeader(const Invoice& inv, std::string fdetra = "1", std::string fcatra = "Corriere",
                 std::string ffitra = "Porto franco", std::string foktra = "A",
                 std::string fvalan = "V") {
    Values v = OfInvoice(testing::DistinctRecord(t::kDocumentHeaders, inv.number), 'f', inv);
    v = With(v, "fdetra", fdetra);
    v = With(v, "fcatra", fcatra);
    v = With(v, "ffitra", ffitra);
    v = With(v, "foktra", foktra);
    Add(Alias::kDitta, t::kDocumentHeaders, With(v, "fvalan", fvalan));
  }
  void AddVatRate(const Invoice& inv, int row, const std::string& key) {
    Values v = OfInvoice(testing::DistinctRecord(t::kVatRates, inv.number * 10 + row), 'i', inv);
    v = With(v, "inumri", std::to_string(row));
    Add(Alias::kDitta, t::kVatRates, With(v, "key_u", key));
  }
  void AddDueDate(const Invoice& inv, int instalment) {
    Values v =
        OfInvoice(testing::DistinctRecord(t::kDueDates, inv.number * 10 + instalment), 'b', inv);
    v = With(v, "bnumra", std::to_string(instalment));
    Add(Alias::kDitta, t::kDueDates,
        With(v, "key_u",
             common::DueDateKey(inv.Year(), inv.Number(), inv.letter, inv.identifier,
                                std::to_string(instalment))));
  }
  void Add(Alias alias, std::string_view table, const Values& v) {
    testing::AddRows(company_.session, alias, table, {v});
  }
  // Phase 4 as the send run runs it; what STATO and pbar2 showed.
  testing::ExportOutcome Export() { return ExportTest::Export(4); }

  // The local summaries' flags, by number.
  std::map<std::string, std::string> LocalFlags() {
    std::map<std::string, std::string> flags;
    for (const Values& v : Local(t::kInvoiceSummaries))
      flags[ValueOf(v, "tnumdo")] = ValueOf(v, "toktra");
    return flags;
  }
  static std::vector<std::string> Column(const std::vector<Values>& records,
                                         std::string_view field) {
    std::vector<std::string> out;
    for (const Values& v : records) out.push_back(ValueOf(v, field));
    return out;
  }
};

TEST_F(SummaryExportTest, AQualifyingSummaryGoesWithItsRowsAndIsFlagged) {
  const Invoice inv{2004, 123, "A", ""};
  const Invoice other{2004, 124, "A", ""};       // not flagged: its rows stay behind
  const Invoice sameNumber{2004, 123, "B", ""};  // another letter: another invoice
  AddSummary(inv, 1);
  AddSummary(other, 2, "X");
  AddHeader(inv);
  for (int row = 1; row <= 3; ++row) AddVatRate(inv, row, inv.SummaryKey());
  AddVatRate(other, 1, other.SummaryKey());
  AddVatRate(sameNumber, 1, sameNumber.SummaryKey());
  AddDueDate(inv, 1);
  AddDueDate(sameNumber, 1);
  AddDueDate(inv, 2);
  AddDueDate(Invoice{2005, 123, "A", ""}, 1);  // another year
  const std::vector<Values> local = Local(t::kInvoiceSummaries);

  Export();

  const std::vector<Values> summaries = Staged(t::kInvoiceSummaries);
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(testing::Differences(local[0], summaries[0], kSummaryAsIs), std::vector<std::string>{});
  EXPECT_EQ(ValueOf(summaries[0], "taareg"), "4");
  EXPECT_EQ(ValueOf(summaries[0], "toktra"), "A");  // the staging copy keeps the selection's flag
  EXPECT_EQ(ValueOf(summaries[0], "key_u"), "");
  EXPECT_EQ(LocalFlags(), (std::map<std::string, std::string>{{"123", "X"}, {"124", "X"}}));

  const std::vector<Values> localVat = Local(t::kVatRates);
  const std::vector<Values> vat = Staged(t::kVatRates);
  ASSERT_EQ(vat.size(), 3u);
  for (std::size_t i = 0; i < vat.size(); ++i) {
    EXPECT_EQ(testing::Differences(localVat[i], vat[i], kVatRateAsIs), std::vector<std::string>{})
        << i;
    EXPECT_EQ(ValueOf(vat[i], "key_u"), "");
  }
  EXPECT_EQ(Column(vat, "iaareg"), (std::vector<std::string>{"2004", "2004", "2004"}));
  EXPECT_EQ(Column(vat, "inumri"), (std::vector<std::string>{"1", "2", "3"}));

  const std::vector<Values> localDue = Local(t::kDueDates);
  const std::vector<Values> due = Staged(t::kDueDates);
  ASSERT_EQ(due.size(), 2u);
  EXPECT_EQ(testing::Differences(localDue[0], due[0], kDueDateAsIs), std::vector<std::string>{});
  EXPECT_EQ(testing::Differences(localDue[2], due[1], kDueDateAsIs), std::vector<std::string>{});
  EXPECT_EQ(Column(due, "baareg"), (std::vector<std::string>{"4", "4"}));
  EXPECT_EQ(Column(due, "bnumra"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Column(due, "key_u"), (std::vector<std::string>{"", ""}));
}

// Which selected summaries go: the flag, `tvalan` and the first document header decide.
TEST_F(SummaryExportTest, OnlySummariesFlaggedAWithAQualifyingFirstHeaderGo) {
  struct Case {
    const char* what;
    std::string flag = "A", tvalan = "V";
    int headers = 1;  // 0: none; 2: a second header with the values in `second`
    std::string fdetra = "1", fcatra = "Corriere", ffitra = "Porto franco";
    std::string foktra = "A", fvalan = "V";
    std::string fdetra2 = "1", fcatra2 = "Corriere";
    bool goes;
  };
  const std::vector<Case> cases = {
      {.what = "qualifying", .goes = true},
      {.what = "flagged R", .flag = "R", .goes = false},
      {.what = "flagged X", .flag = "X", .goes = false},
      {.what = "tvalan A", .tvalan = "A", .goes = false},
      {.what = "no header", .headers = 0, .goes = false},
      {.what = "fdetra 0", .fdetra = "0", .goes = false},
      {.what = "fdetra 0.4 rounds to 0", .fdetra = "0.4", .goes = false},
      {.what = "fdetra 0.5 rounds to the even 0", .fdetra = "0.5", .goes = false},
      {.what = "fdetra 0.6 rounds to 1", .fdetra = "0.6", .goes = true},
      {.what = "fdetra -2", .fdetra = "-2", .goes = true},
      {.what = "fcatra empty", .fcatra = "", .goes = false},
      {.what = "ffitra empty", .ffitra = "", .goes = false},
      {.what = "header's own flag and fvalan do not matter",
       .foktra = "X",
       .fvalan = "A",
       .goes = true},
      {.what = "first header fails, second qualifies", .headers = 2, .fdetra = "0", .goes = false},
      {.what = "first header qualifies, second fails", .headers = 2, .fcatra2 = "", .goes = true},
  };
  std::map<std::string, std::string> expectedFlags;
  std::set<std::string> expectedStaged;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const Invoice inv{2004, 100 + static_cast<int>(i), "A", "1"};
    AddSummary(inv, static_cast<int>(i), c.flag, c.tvalan);
    if (c.headers >= 1) AddHeader(inv, c.fdetra, c.fcatra, c.ffitra, c.foktra, c.fvalan);
    if (c.headers == 2) AddHeader(inv, c.fdetra2, c.fcatra2);
    AddVatRate(inv, 1, inv.SummaryKey());
    AddDueDate(inv, 1);
    expectedFlags[inv.Number()] = c.goes ? "X" : c.flag;
    if (c.goes) expectedStaged.insert(inv.Number());
  }
  // A header of another invoice with the same number and year does not count.
  AddHeader(Invoice{2004, 104, "B", "1"});

  Export();

  const auto staged = [&](std::string_view table, std::string_view field) {
    const std::vector<std::string> column = Column(Staged(table), field);
    return std::set<std::string>(column.begin(), column.end());
  };
  EXPECT_EQ(staged(t::kInvoiceSummaries, "tnumdo"), expectedStaged);
  EXPECT_EQ(staged(t::kVatRates, "inumdo"), expectedStaged);
  EXPECT_EQ(staged(t::kDueDates, "bnumdo"), expectedStaged);
  const std::map<std::string, std::string> flags = LocalFlags();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string number = std::to_string(100 + i);
    EXPECT_EQ(flags.at(number), expectedFlags.at(number)) << cases[i].what;
  }
}

// `taareg` and `baareg` go as the year's third and fourth digits; `iaareg` as it is.
TEST_F(SummaryExportTest, YearsOfTwoDigitsForSummariesAndDueDatesFourForVatRates) {
  const struct {
    int year;
    const char* twoDigits;
  } cases[] = {{2007, "7"}, {1999, "99"}, {2010, "10"}, {2000, "0"}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Invoice inv{cases[i].year, 10 + static_cast<int>(i), "", ""};
    AddSummary(inv, static_cast<int>(i));
    AddHeader(inv);
    AddVatRate(inv, 1, inv.SummaryKey());
    AddDueDate(inv, 1);
  }
  Export();
  std::vector<std::string> two, four;
  for (const auto& c : cases) {
    two.push_back(c.twoDigits);
    four.push_back(std::to_string(c.year));
  }
  EXPECT_EQ(Column(Staged(t::kInvoiceSummaries), "taareg"), two);
  EXPECT_EQ(Column(Staged(t::kDueDates), "baareg"), two);
  EXPECT_EQ(Column(Staged(t::kVatRates), "iaareg"), four);
}

TEST_F(SummaryExportTest, ASummaryWithoutRowsGoesAloneAndIsFlagged) {
  const Invoice inv{2004, 7, "A", "12"};
  AddSummary(inv, 1);
  AddHeader(inv);
  Export();
  EXPECT_EQ(Column(Staged(t::kInvoiceSummaries), "tnumdo"), std::vector<std::string>{"7"});
  EXPECT_TRUE(Staged(t::kVatRates).empty());
  EXPECT_TRUE(Staged(t::kDueDates).empty());
  EXPECT_EQ(LocalFlags(), (std::map<std::string, std::string>{{"7", "X"}}));
}

// The local summary is found by its key; one whose stored key differs is sent every run.
TEST_F(SummaryExportTest, ASummaryWhoseKeyIsNotFoundGoesButKeepsItsFlag) {
  const Invoice inv{2004, 8, "A", ""};
  Values v = OfInvoice(testing::DistinctRecord(t::kInvoiceSummaries, 1), 't', inv);
  v = With(v, "toktra", "A");
  v = With(v, "tvalan", "V");
  v = With(v, "key_u", "stale key");
  Add(Alias::kDitta, t::kInvoiceSummaries, v);
  AddHeader(inv);
  AddDueDate(inv, 1);
  Export();
  EXPECT_EQ(Column(Staged(t::kInvoiceSummaries), "tnumdo"), std::vector<std::string>{"8"});
  EXPECT_EQ(Column(Staged(t::kDueDates), "bnumdo"), std::vector<std::string>{"8"});
  EXPECT_EQ(LocalFlags(), (std::map<std::string, std::string>{{"8", "A"}}));
}

// The receiver stores VAT-rate rows with the letter blank-filled to one character and
// the identifier to two; rows stored so must be found under the summary as well as rows
// stored under the summary key itself.
TEST_F(SummaryExportTest, VatRateRowsStoredWithTheImportsFillAreSent) {
  const std::vector<Invoice> invoices = {
      {2004, 20, "", "1"},   // empty letter, one-character identifier
      {2004, 21, "", "12"},  // empty letter
      {2004, 22, "A", "1"},  // one-character identifier
      {2004, 23, "A", ""},   // both keys the same once trailing blanks go
      {2004, 24, "", ""},   {2004, 25, "B", "12"},
  };
  int seed = 0;
  for (const Invoice& inv : invoices) {
    AddSummary(inv, ++seed);
    AddHeader(inv);
    for (int row = 1; row <= 3; ++row) AddVatRate(inv, row, inv.ImportVatKey());
  }
  // A summary with rows under both keys: the blank-filled key comes first in the order of
  // the index key_U, then the rows stored under the summary key.
  const Invoice both{2004, 30, "", "7"};
  AddSummary(both, ++seed);
  AddHeader(both);
  AddVatRate(both, 1, both.SummaryKey());
  AddVatRate(both, 2, both.ImportVatKey());
  AddVatRate(both, 3, both.SummaryKey());

  Export();

  std::vector<std::string> rows;
  for (const Values& v : Staged(t::kVatRates))
    rows.push_back(ValueOf(v, "inumdo") + "/" + ValueOf(v, "inumri"));
  EXPECT_EQ(rows,
            (std::vector<std::string>{"20/1", "20/2", "20/3", "21/1", "21/2", "21/3", "22/1",
                                      "22/2", "22/3", "23/1", "23/2", "23/3", "24/1", "24/2",
                                      "24/3", "25/1", "25/2", "25/3", "30/2", "30/1", "30/3"}));
}

// A year whose text has no third and fourth digit cannot become a two-digit year: the
// run stops with an error that names the summary, and nothing half-filled is staged.
TEST_F(SummaryExportTest, AYearTooShortForTwoDigitsStopsTheRunNamingTheSummary) {
  const Invoice good{2004, 40, "A", ""};
  const Invoice shortYear{12, 41, "A", ""};
  AddSummary(good, 1);
  AddHeader(good);
  AddSummary(shortYear, 2);
  AddHeader(shortYear);
  try {
    Export();
    FAIL() << "a year of two digits was sent";
  } catch (const common::ConversionError& e) {
    EXPECT_EQ(
        std::string(e.what()),
        "summary export: invoice summary taareg 12, tnumdo 41, tletdo \"A\", tidedo \"\" "
        "cannot be sent: its year 12 has no third and fourth digit to give the two-digit year");
  }
  EXPECT_EQ(Column(Staged(t::kInvoiceSummaries), "tnumdo"), std::vector<std::string>{"40"});
  EXPECT_EQ(LocalFlags(), (std::map<std::string, std::string>{{"40", "X"}, {"41", "A"}}));
}

TEST_F(SummaryExportTest, AnEmptySelectionShowsTheCountAndLeavesTheBar) {
  AddSummary(Invoice{2004, 60, "A", ""}, 1, "X");
  const testing::ExportOutcome shown = Export();
  EXPECT_EQ(shown.statuses, std::vector<std::string>{std::string(kPrefix) + "0"});
  EXPECT_EQ(shown.pbar2, std::vector<int>{});
}

TEST_F(SummaryExportTest, TheStatusCountsTheSelectedSummariesWhateverTheyHold) {
  AddSummary(Invoice{2004, 70, "A", ""}, 1);            // no header
  AddSummary(Invoice{2004, 71, "A", ""}, 2, "A", "A");  // skipped
  const std::string p(kPrefix);
  const testing::ExportOutcome shown = Export();
  EXPECT_EQ(shown.statuses, (std::vector<std::string>{p + "2", p + "0/2", p + "1/2"}));
  EXPECT_EQ(shown.pbar2, (std::vector<int>{0, 50, 100}));
}

}  // namespace
}  // namespace sender
