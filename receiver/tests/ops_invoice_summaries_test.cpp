// Operations 10 to 12: invoice summaries, their VAT-rate rows and their due-date rows,
// with the year the AS/400 sends in two digits, the keys built from the four-digit year,
// the flags of the invoice summary and the rows of one invoice kept apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/table_fields.h"
#include "receiver/tests/import_tables.h"
#include "receiver/tests/run_operation.h"

namespace receiver::test {
namespace {

constexpr std::string_view kInvoices = "MFRIFA00";
constexpr std::string_view kVatRates = "MFRIAL00";
constexpr std::string_view kDueDates = "MFRISC00";

// One of the three operations, with the names of its year and key fields.
struct Summary {
  int operation;
  std::string_view table;
  const char* year;
  Values invoice;  // the other fields of the key of invoice 123 "A"
};

const Summary kSummaries[] = {
    {10, kInvoices, "taareg", {{"tnumdo", "123"}, {"tletdo", "A"}, {"tidedo", ""}}},
    {11, kVatRates, "iaareg",
     {{"inumdo", "123"}, {"iletdo", "A"}, {"iidedo", ""}, {"inumri", "1"}}},
    {12, kDueDates, "baareg",
     {{"bnumdo", "123"}, {"bletdo", "A"}, {"bidedo", ""}, {"bnumra", "1"}}},
};

// The records of `table`, each reduced to the named fields.
std::vector<Values> Project(const std::vector<Values>& records,
                            const std::vector<std::string>& fields) {
  std::vector<Values> out;
  for (const Values& r : records) {
    Values v;
    for (const std::string& f : fields) v.emplace_back(f, ValueOf(r, f));
    out.push_back(std::move(v));
  }
  return out;
}

TEST(InvoiceSummaryImport, FourDigitYearKeyAndASecondImportThatAddsNothing) {
  ImportTestTables tables;
  tables.Create(kInvoices);
  const Values staging = {{"taareg", "4"}, {"tnumdo", "123"}, {"tletdo", "A"},
                          {"tidedo", ""},  {"ttotim", "100.5"}};
  tables.AddStaging(kInvoices, staging);

  RunOperation(10);
  auto records = tables.LocalRecords(kInvoices);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(ValueOf(records[0], "taareg"), "2004");
  EXPECT_EQ(ValueOf(records[0], "key_u"), "2004000123A");
  EXPECT_EQ(ValueOf(records[0], "ttotim"), "100.5");

  // The same summary again, changed at the AS/400: it overwrites the one there.
  tables.Create(kInvoices);
  tables.AddLocal(kInvoices, records[0]);
  tables.AddStaging(kInvoices, With(staging, "ttotim", "200"));
  RunOperation(10);
  records = tables.LocalRecords(kInvoices);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(ValueOf(records[0], "ttotim"), "200");
  EXPECT_EQ(ValueOf(records[0], "key_u"), "2004000123A");
  EXPECT_EQ(tables.CheckLocalIndex(kInvoices), std::vector<std::string>{});
}

// The year rule on each of the three tables: above 80 is 19xx, the rest 20xx, compared
// on the decimal value and added to its whole part; the key takes the four digits.
TEST(InvoiceSummaryImport, TwoDigitYearsBecomeFourInTheFieldAndTheKey) {
  const struct {
    const char* in;
    const char* year;
  } years[] = {{"0", "2000"}, {"4", "2004"}, {"80", "2080"}, {"80.5", "1980"},
               {"81", "1981"}, {"99", "1999"}};
  for (const Summary& s : kSummaries) {
    SCOPED_TRACE(std::string(s.table));
    ImportTestTables tables;
    tables.Create(s.table);
    for (const auto& y : years) tables.AddStaging(s.table, With(s.invoice, s.year, y.in));

    RunOperation(s.operation);

    const auto records = tables.LocalRecords(s.table);
    ASSERT_EQ(records.size(), std::size(years));
    for (std::size_t i = 0; i < records.size(); ++i) {
      SCOPED_TRACE(years[i].in);
      EXPECT_EQ(ValueOf(records[i], s.year), years[i].year);
      const std::string key = ValueOf(records[i], "key_u");
      EXPECT_EQ(key.substr(0, 10), std::string(years[i].year) + "000123");
      EXPECT_TRUE(tables.FindLocal(s.table, key).has_value());
    }
    EXPECT_EQ(tables.CheckLocalIndex(s.table), std::vector<std::string>{});
  }
}

// An existing summary, row or instalment takes every listed field and keeps the fields
// the lists do not name.
TEST(InvoiceSummaryImport, ExistingRecordTakesTheListedFieldsAndKeepsTheOthers) {
  for (const Summary& s : kSummaries) {
    SCOPED_TRACE(std::string(s.table));
    ImportTestTables tables;
    tables.Create(s.table, "unote:C20");
    const auto& copied = common::FieldsOf(s.table).copied;
    Values staging = DistinctValues(s.table, copied, 2);
    for (const auto& [field, value] : s.invoice) staging = With(staging, field, value);
    staging = With(staging, s.year, "4");
    tables.AddStaging(s.table, staging);
    RunOperation(s.operation);
    Values local = tables.LocalRecords(s.table).at(0);

    tables.Create(s.table, "unote:C20");
    tables.AddLocal(s.table, With(local, "unote", "kept"));
    Values changed = DistinctValues(s.table, copied, 3);
    for (const auto& [field, value] : s.invoice) changed = With(changed, field, value);
    tables.AddStaging(s.table, With(changed, s.year, "4"));
    RunOperation(s.operation);

    const auto records = tables.LocalRecords(s.table);
    ASSERT_EQ(records.size(), 1u);
    for (const common::FieldUse& f : copied)
      EXPECT_EQ(ValueOf(records[0], f.name), ValueOf(With(changed, s.year, "4"), f.name))
          << f.name;
    EXPECT_EQ(ValueOf(records[0], "unote"), "kept");
    EXPECT_EQ(ValueOf(records[0], s.year), "2004");
  }
}

TEST(InvoiceSummaryImport, ControlFlagIsXAndTheTransferFlagKeepsTheStagingValue) {
  ImportTestTables tables;
  tables.Create(kInvoices);
  tables.AddLocal(kInvoices, {{"taareg", "2004"}, {"tnumdo", "1"}, {"tcontr", ""},
                              {"toktra", "X"}, {"key_u", "2004000001"}});
  for (const char* number : {"1", "2", "3"}) {
    const std::string flag = number == std::string("3") ? "" : "A";
    tables.AddStaging(kInvoices, {{"taareg", "4"}, {"tnumdo", number}, {"tcontr", flag},
                                  {"toktra", flag}});
  }
  RunOperation(10);
  const auto records = tables.LocalRecords(kInvoices);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(Project(records, {"key_u", "tcontr", "toktra"}),
            (std::vector<Values>{{{"key_u", "2004000001"}, {"tcontr", "X"}, {"toktra", "A"}},
                                 {{"key_u", "2004000002"}, {"tcontr", "X"}, {"toktra", "A"}},
                                 {{"key_u", "2004000003"}, {"tcontr", "X"}, {"toktra", ""}}}));
}

TEST(DueDateImport, InstalmentsOfOneInvoiceStayApart) {
  ImportTestTables tables;
  tables.Create(kDueDates);
  for (const char* instalment : {"2", "3", "2"})
    tables.AddStaging(kDueDates, {{"baareg", "4"}, {"bnumdo", "123"}, {"bletdo", "A"},
                                  {"bnumra", instalment},
                                  {"brata", std::string("10") + instalment}});
  RunOperation(12);
  const auto records = tables.LocalRecords(kDueDates);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(Project(records, {"key_u", "bnumra", "brata"}),
            (std::vector<Values>{{{"key_u", "2004000123A   2"}, {"bnumra", "2"}, {"brata", "102"}},
                                 {{"key_u", "2004000123A   3"}, {"bnumra", "3"}, {"brata", "103"}}}));
  EXPECT_EQ(tables.CheckLocalIndex(kDueDates), std::vector<std::string>{});
}

// The VAT-rate rows of one invoice share their key: each staging row changes the local
// row with its key and row number, so no row replaces another.
class VatRateImport : public ::testing::Test {
 protected:
  void SetUp() override { tables_.Create(kVatRates); }

  static Values Row(const char* invoice, const char* row, const char* vat, const char* taxable) {
    return {{"iaareg", "4"}, {"inumdo", invoice}, {"iletdo", "A"}, {"inumri", row},
            {"icodiv", vat}, {"itotim", taxable}};
  }
  std::vector<Values> Rows() const {
    return Project(tables_.LocalRecords(kVatRates), {"key_u", "inumri", "icodiv", "itotim"});
  }
  static Values Expected(const char* key, const char* row, const char* vat, const char* taxable) {
    return {{"key_u", key}, {"inumri", row}, {"icodiv", vat}, {"itotim", taxable}};
  }

  ImportTestTables tables_;
};

TEST_F(VatRateImport, ThreeRowsImportedTwiceLeaveThreeRowsWithTheirOwnValues) {
  const std::vector<Values> delivery = {Row("123", "1", "22", "100"), Row("123", "2", "10", "50"),
                                        Row("123", "3", "4", "20")};
  const std::vector<Values> expected = {Expected("2004000123A", "1", "22", "100"),
                                        Expected("2004000123A", "2", "10", "50"),
                                        Expected("2004000123A", "3", "4", "20")};
  tables_.AddStagingRecords(kVatRates, delivery);
  RunOperation(11);
  ASSERT_EQ(Rows(), expected);

  // The same delivery again, over what the first import left.
  const auto local = tables_.LocalRecords(kVatRates);
  tables_.Create(kVatRates);
  tables_.AddLocalRecords(kVatRates, local);
  tables_.AddStagingRecords(kVatRates, delivery);
  RunOperation(11);
  EXPECT_EQ(Rows(), expected);
  EXPECT_EQ(tables_.CheckLocalIndex(kVatRates), std::vector<std::string>{});
}

TEST_F(VatRateImport, RowChangedAtTheAs400UpdatesItsOwnRowOnly) {
  tables_.AddLocalRecords(
      kVatRates, {With(Row("2004", "1", "22", "100"), "key_u", "2004002004A"),
                  With(Row("2004", "2", "10", "50"), "key_u", "2004002004A"),
                  With(Row("2004", "3", "4", "20"), "key_u", "2004002004A"),
                  With(Row("124", "2", "10", "70"), "key_u", "2004000124A")});
  tables_.AddStagingRecords(kVatRates, {Row("2004", "2", "10", "55"), Row("124", "1", "22", "9")});

  RunOperation(11);

  EXPECT_EQ(Rows(), (std::vector<Values>{Expected("2004002004A", "1", "22", "100"),
                                         Expected("2004002004A", "2", "10", "55"),
                                         Expected("2004002004A", "3", "4", "20"),
                                         Expected("2004000124A", "2", "10", "70"),
                                         // a row of another invoice with a number of its own
                                         Expected("2004000124A", "1", "22", "9")}));
}

}  // namespace
}  // namespace receiver::test
