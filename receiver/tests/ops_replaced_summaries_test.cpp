// Operations 14 and 15: customer/supplier summaries and last prices, whose local tables
// are emptied and refilled: the summaries' year rule and key, the last prices' date
// check and document date.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "receiver/tests/import_tables.h"
#include "receiver/tests/run_operation.h"

namespace receiver::test {
namespace {

constexpr std::string_view kCustomerSummaries = "MFRICF00";
constexpr std::string_view kLastPrices = "MFULPR00";

// The limit differs from that of the invoice summaries: here 80 already becomes 1980, while there
// it becomes 2080. The fraction also survives, as 79.5 is below 80 and gives 2079.5, where the
// invoice rule turns 80.5 into 1980.
TEST(CustomerSummaryRefill, YearsBelowEightyAreTwentiethCenturyOthersNineteenth) {
  const struct {
    const char* in;
    const char* year;
  } years[] = {{"0", "2000"}, {"5", "2005"}, {"79", "2079"}, {"79.5", "2079.5"},
               {"80", "1980"}, {"99", "1999"}};
  ImportTestTables tables;
  tables.Create(kCustomerSummaries);
  // Each row gets its own customer code, 1 to 6, so that no two share a key. The checks below pair
  // records with years by position and so rely on the staging order being kept.
  for (std::size_t i = 0; i < std::size(years); ++i)
    tables.AddStaging(kCustomerSummaries, {{"caareg", years[i].in}, {"ctipcf", "1"},
                                           {"cclifo", std::to_string(i + 1)}});
  RunOperation(14);
  const auto records = tables.LocalRecords(kCustomerSummaries);
  ASSERT_EQ(records.size(), std::size(years));
  for (std::size_t i = 0; i < records.size(); ++i)
    EXPECT_EQ(ValueOf(records[i], "caareg"), years[i].year) << years[i].in;
}

TEST(CustomerSummaryRefill, KeyIsYearTypeCodeAndFiscalCodeAsWritten) {
  // The key takes the four-digit year, the type, the code zero-padded to six digits and ccodfi
  // unchanged: 3, 1, 42 and an empty ccodfi give "2003", "1" and "000042". A seven-digit code is
  // not cut, and an empty ccodfi adds nothing.
  const struct {
    Values staging;
    const char* key;
  } cases[] = {
      {{{"caareg", "3"}, {"ctipcf", "1"}, {"cclifo", "42"}, {"ccodfi", ""}}, "20031000042"},
      {{{"caareg", "99"}, {"ctipcf", "2"}, {"cclifo", "1234567"}, {"ccodfi", "RSSMRA"}},
       "199921234567RSSMRA"},
  };
  ImportTestTables tables;
  tables.Create(kCustomerSummaries);
  for (const auto& c : cases) tables.AddStaging(kCustomerSummaries, c.staging);
  RunOperation(14);
  for (const auto& c : cases) {
    const auto got = tables.FindLocal(kCustomerSummaries, c.key);
    ASSERT_TRUE(got.has_value()) << c.key;
    EXPECT_EQ(ValueOf(*got, "key_U"), c.key);
  }
  EXPECT_EQ(tables.CheckLocalIndex(kCustomerSummaries), std::vector<std::string>{});
}

// A local summary the AS/400 no longer sends is gone, one it sends again is replaced by
// the staging record, not merged with it.
TEST(CustomerSummaryRefill, SummariesNotSentAreGoneAndSentOnesReplaced) {
  ImportTestTables tables;
  // The extra field cnote tells a replacement from a merge: the staged row does not set it, so a
  // merge would leave "local only" in place.
  tables.Create(kCustomerSummaries, "cnote:C20");
  tables.AddLocalRecords(kCustomerSummaries,
                         {{{"caareg", "2003"}, {"ctipcf", "1"}, {"cclifo", "41"},
                           {"csalpr", "10"}, {"key_U", "20031000041"}},
                          {{"caareg", "2003"}, {"ctipcf", "1"}, {"cclifo", "42"},
                           {"csalpr", "20"}, {"cnote", "local only"}, {"key_U", "20031000042"}}});
  // Composes "20031000042", the key of the second local summary. The first, code 41, has no staged
  // counterpart and must disappear.
  tables.AddStaging(kCustomerSummaries,
                    {{"caareg", "3"}, {"ctipcf", "1"}, {"cclifo", "42"}, {"csalpr", "25"}});
  RunOperation(14);
  const auto records = tables.LocalRecords(kCustomerSummaries);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(ValueOf(records[0], "key_U"), "20031000042");
  EXPECT_EQ(ValueOf(records[0], "csalpr"), "25");
  EXPECT_EQ(ValueOf(records[0], "cnote"), "");
  EXPECT_FALSE(tables.FindLocal(kCustomerSummaries, "20031000041").has_value());
  EXPECT_EQ(tables.CheckLocalIndex(kCustomerSummaries), std::vector<std::string>{});
}

// Only a real document date, or no date at all, lets a last price in; the date field
// holds that date, and stays empty for none.
TEST(LastPriceRefill, RecordsWithAnImpossibleDocumentDateAreSkipped) {
  // The day is checked against its month and year: 29 February passes in 2004, a leap year, and
  // fails in 2003. Three zeros mean no date and are let in with an empty udatdo, but a zero day
  // beside a real month and year is refused.
  const struct {
    const char* day;
    const char* month;
    const char* year;
    bool imported;
    const char* udatdo;  // as the local record reads
  } cases[] = {
      {"31", "12", "2001", true, "31/12/2001"},
      {"31", "2", "2003", false, ""},
      {"29", "2", "2004", true, "29/02/2004"},
      {"29", "2", "2003", false, ""},
      {"0", "0", "0", true, ""},
      {"0", "1", "2001", false, ""},  // day 0
      {"1", "13", "2001", false, ""},
      {"31", "4", "2001", false, ""},
      {"5", "3", "2001", true, "05/03/2001"},
  };
  ImportTestTables tables;
  tables.Create(kLastPrices);
  // This record has a valid date and a number that is not staged, so only the emptying of the
  // local table can remove it.
  tables.AddLocal(kLastPrices, {{"unumre", "999"}, {"uggdoc", "1"}, {"ummdoc", "1"},
                                {"uaadoc", "2000"}, {"udatdo", "01/01/2000"}});
  std::vector<Values> staged;
  // Every row is staged with 01/01/2000 in udatdo, a date that no case expects. An import that
  // copied the field instead of building it from day, month and year would fail, also for the row
  // of zeros, which must end up empty.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    staged.push_back({{"unumre", std::to_string(i + 1)}, {"uggdoc", cases[i].day},
                      {"ummdoc", cases[i].month}, {"uaadoc", cases[i].year},
                      {"uprezz", "12.5"}, {"udatdo", "01/01/2000"}});
  tables.AddStagingRecords(kLastPrices, staged);

  const RunReport report = RunOperation(15);

  // Numbers 1, 3, 5 and 9 remain, in staging order.
  std::vector<Values> expected;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    if (cases[i].imported)
      expected.push_back({{"unumre", std::to_string(i + 1)}, {"udatdo", cases[i].udatdo},
                          {"uprezz", "12.5"}});
  std::vector<Values> got;
  // All local records are collected, so a leftover 999 or a skipped row that slipped in would
  // break the comparison.
  for (const Values& r : tables.LocalRecords(kLastPrices))
    got.push_back({{"unumre", ValueOf(r, "unumre")}, {"udatdo", ValueOf(r, "udatdo")},
                   {"uprezz", ValueOf(r, "uprezz")}});
  EXPECT_EQ(got, expected);
  // Four of the nine staged rows count as imported; skipped rows do not.
  EXPECT_EQ(report.imported, static_cast<std::int64_t>(expected.size()));
  // Every staging record moved the bar, skipped or not.
  EXPECT_EQ(report.progress.size(), std::size(cases) + 2);
}

}  // namespace
}  // namespace receiver::test
