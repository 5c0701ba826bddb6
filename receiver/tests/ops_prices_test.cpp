// Operations 4 and 5: article codes and price lists, and which staging price lists the
// company's parameters take.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/keys.h"
#include "receiver/ops_prices.h"
#include "receiver/tests/import_tables.h"
#include "receiver/tests/run_operation.h"

namespace receiver::test {
namespace {

constexpr std::string_view kBarcodes = "MFARBC00";
constexpr std::string_view kPriceLists = "MFARLI00";

// Each test starts from newly created barcode tables. No parameter table is set up here, since
// operation 4 runs without one.
class BarcodeImport : public ::testing::Test {
 protected:
  void SetUp() override { tables_.Create(kBarcodes); }
  ImportTestTables tables_;
};

// The code is searched by its type and code only: one of another group and article
// changes the record, which then belongs to the new article; the same code under another
// type is another record.
TEST_F(BarcodeImport, CodeThatComesWithAnotherArticleMovesToIt) {
  // Both records hold the same bbarco and differ in btipre. As keyb is the type followed by the
  // code, "B8001234567890" and "E8001234567890" stay distinct, and only the first matches the
  // staged row.
  tables_.AddLocalRecords(kBarcodes,
                          {{{"bgrupp", "A"}, {"bcodar", "1"}, {"btipre", "B"},
                            {"bbarco", "8001234567890"}, {"bnot40", "Old article"},
                            {"key_u", " A000001B"}, {"keyb", "B8001234567890"}},
                           {{"bgrupp", "A"}, {"bcodar", "1"}, {"btipre", "E"},
                            {"bbarco", "8001234567890"}, {"bnot40", "Other type"},
                            {"key_u", " A000001E"}, {"keyb", "E8001234567890"}}});
  tables_.AddStaging(kBarcodes, {{"bgrupp", "CD"}, {"bcodar", "2"}, {"btipre", "B"},
                                 {"bbarco", "8001234567890"}, {"bcopri", "P1"},
                                 {"bnot40", "New article"}});

  RunOperation(4);

  // Still two records: the staged row changed the type B record in place instead of adding a
  // third.
  ASSERT_EQ(tables_.LocalRecords(kBarcodes).size(), 2u);
  const auto moved = tables_.FindLocal(kBarcodes, "B8001234567890");
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(ValueOf(*moved, "bgrupp"), "CD");
  EXPECT_EQ(ValueOf(*moved, "bcodar"), "2");
  EXPECT_EQ(ValueOf(*moved, "bnot40"), "New article");
  // The second key follows the new article: group "CD", code 2 padded to "000002", type "B" and
  // bcopri "P1". A key left over from the old article would still read " A000001B".
  EXPECT_EQ(ValueOf(*moved, "key_u"), "CD000002BP1");
  EXPECT_EQ(ValueOf(*moved, "keyb"), "B8001234567890");
  const auto other = tables_.FindLocal(kBarcodes, "E8001234567890");
  ASSERT_TRUE(other.has_value());
  EXPECT_EQ(ValueOf(*other, "bnot40"), "Other type");
  EXPECT_EQ(ValueOf(*other, "bcodar"), "1");
  EXPECT_EQ(tables_.CheckLocalIndex(kBarcodes), std::vector<std::string>{});
}

TEST_F(BarcodeImport, BothKeysComposedFromTheNewRecord) {
  struct Case {
    Values staging;
    const char* keyb;
    const char* key_u;
  };
  // keyb is the type directly before the code as written, so "F" and "F-7" give "FF-7", and the
  // blank in "X 12" is kept. key_u is the group padded on the left to two characters, the article
  // zero-padded to six digits, the type and bcopri. A seven-digit article stays whole, and a row
  // without a group starts its key with two blanks.
  const Case cases[] = {
      {{{"bgrupp", "A"}, {"bcodar", "7"}, {"btipre", "F"}, {"bbarco", "F-7"}}, "FF-7",
       " A000007F"},
      {{{"bgrupp", "AB"}, {"bcodar", "1234567"}, {"btipre", "C"}, {"bbarco", "X 12"},
        {"bcopri", "PR0001"}},
       "CX 12", "AB1234567CPR0001"},
      {{{"bcodar", "5"}, {"btipre", "B"}, {"bbarco", "123"}}, "B123", "  000005B"},
  };
  for (const Case& c : cases) tables_.AddStaging(kBarcodes, c.staging);
  RunOperation(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyb);
    const auto got = tables_.FindLocal(kBarcodes, c.keyb);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(ValueOf(*got, "keyb"), c.keyb);
    EXPECT_EQ(ValueOf(*got, "key_u"), c.key_u);
  }
  EXPECT_EQ(tables_.CheckLocalIndex(kBarcodes), std::vector<std::string>{});
}

// The progress positions of a walk over `n` records.
std::vector<int> ProgressOver(int n) {
  // Gives n + 2 values: an opening 0, the integer percentage before each record, and a closing
  // 100. For n = 4 that is 0, 0, 25, 50, 75, 100. With n = 0 the loop does not run, so nothing is
  // divided by zero and the result is 0, 100.
  std::vector<int> shown{0};
  for (int j = 0; j < n; ++j) shown.push_back(j * 100 / n);
  shown.push_back(100);
  return shown;
}

// Reduces records to their distinct list numbers, so the two articles staged for each list count
// once. Each record needs a numeric lcodli, because std::stoi throws on an empty string.
std::set<int> Lists(const std::vector<Values>& records) {
  std::set<int> lists;
  for (const Values& r : records) lists.insert(std::stoi(ValueOf(r, "lcodli")));
  return lists;
}

// Which staging price lists are imported, by the parameters' named lists and
// `tiporiclis`; the others are gone from the staging table, list 0 is always kept. The
// records left are counted after the removal.
TEST(PriceListSelection, NamedListsAreLeftOutOrTheOnlyOnesTaken) {
  struct Case {
    const char* name;
    Values parameters;
    std::vector<int> delivered;  // in staging order, a list that goes first
    std::set<int> imported;      // and left in the staging table
  };
  // A tiporiclis of 0 drops the named lists; the other values used here, 1 and 2, keep only the
  // named ones. A lis field of 0 names nothing, so five zeros with tiporiclis 1 still take every
  // list, and an empty lis1 does not hide the 4 in lis2. Wherever lists are removed, the first one
  // delivered is among them, so the walk has to begin at a record that survived the removal.
  const Case cases[] = {
      {"no list named", {{"lis1", "0"}, {"lis2", "0"}, {"lis3", "0"}, {"lis4", "0"},
                         {"lis5", "0"}, {"tiporiclis", "1"}},
       {3, 0, 5, 7, 12}, {0, 3, 5, 7, 12}},
      {"only lists 3 and 5", {{"lis1", "3"}, {"lis2", "5"}, {"tiporiclis", "1"}},
       {7, 0, 3, 12, 5}, {0, 3, 5}},
      {"lists 3 and 5 left out", {{"lis1", "3"}, {"lis2", "5"}, {"tiporiclis", "0"}},
       {5, 3, 0, 7, 12}, {0, 7, 12}},
      {"lis1 empty, only list 4", {{"lis1", "0"}, {"lis2", "4"}, {"tiporiclis", "2"}},
       {12, 3, 4, 0, 5}, {0, 4}},
      {"five lists left out", {{"lis1", "1"}, {"lis2", "2"}, {"lis3", "3"}, {"lis4", "12"},
                               {"lis5", "5"}, {"tiporiclis", "0"}},
       {1, 2, 0, 3, 4, 5, 12, 21}, {0, 4, 21}},
      {"list 0 among the named ones", {{"lis1", "0"}, {"lis4", "12"}, {"tiporiclis", "0"}},
       {12, 0, 3}, {0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportTestTables tables;
    tables.Create(kPriceLists);
    tables.CreateParameters(c.parameters);
    std::vector<Values> staging;
    // Two articles for each list, so the number of records expected later is twice the number of
    // lists.
    for (int list : c.delivered)
      for (const char* code : {"1", "2"})
        staging.push_back({{"lgrupp", "A"}, {"lcodar", code}, {"lcodli", std::to_string(list)},
                           {"ldesar", "List " + std::to_string(list)}});
    tables.AddStagingRecords(kPriceLists, staging);

    const RunReport report = RunOperation(5);

    // The local table starts empty, so the lists found in it are exactly those this run imported.
    EXPECT_EQ(Lists(tables.LocalRecords(kPriceLists)), c.imported);
    EXPECT_EQ(Lists(tables.StagingRecords(kPriceLists)), c.imported);
    EXPECT_EQ(tables.StagingRecords(kPriceLists).size(), 2 * c.imported.size());
    // With only lists 3 and 5 taken, lists 0, 3 and 5 leave six records and the bar shows 0, 0,
    // 16, 33, 50, 66, 83, 100. A total taken before the removal would be ten and give steps of 10.
    EXPECT_EQ(report.progress, ProgressOver(static_cast<int>(2 * c.imported.size())));
    // TAB_PAR is closed again; the staging table stays open.
    EXPECT_EQ(report.openTables, std::vector<std::string>{"KRV6DITTAFROMAS400 MFARLI00"});
    for (int list : c.imported) {
      // Looks up the second article of each list, for example " A000002-3" for list 3. The last
      // two arguments are empty because the staging rows set neither ltipcf nor lcftab.
      const auto got = tables.FindLocal(kPriceLists, common::PriceListKey("A", "2", list, "", ""));
      ASSERT_TRUE(got.has_value()) << list;
      EXPECT_EQ(ValueOf(*got, "ldesar"), "List " + std::to_string(list));
    }
    EXPECT_EQ(tables.CheckLocalIndex(kPriceLists), std::vector<std::string>{});
  }
}

// A local price list the parameters now leave out stays as it is.
TEST(PriceListSelection, LocalRowsOfAListLeftOutStay) {
  ImportTestTables tables;
  tables.Create(kPriceLists);
  tables.CreateParameters({{"lis1", "3"}, {"tiporiclis", "0"}});
  tables.AddLocal(kPriceLists, {{"lgrupp", "A"}, {"lcodar", "1"}, {"lcodli", "3"},
                                {"ldesar", "Local"}, {"key_u", " A000001-3"}});
  // Same group, article and list as the local record, so this row would overwrite "Local" if the
  // parameters let it through.
  tables.AddStaging(kPriceLists, {{"lgrupp", "A"}, {"lcodar", "1"}, {"lcodli", "3"},
                                  {"ldesar", "Staging"}});
  RunOperation(5);
  const auto records = tables.LocalRecords(kPriceLists);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(ValueOf(records[0], "ldesar"), "Local");
  EXPECT_TRUE(tables.StagingRecords(kPriceLists).empty());
}

// Checks the text of the removal statement by itself, without tables. The choice holds the named
// lists first and then the tiporiclis value.
TEST(PriceListDeletion, StatementNamesOnlyTheListNumbers) {
  struct Case {
    PriceListChoice choice;
    const char* statement;
  };
  // With no named lists the statement is empty, whatever the mode. Otherwise it always spares list
  // 0. A nonzero mode, 7 as well as 1, deletes what differs from every named list: with 3 and 5
  // named, list 7 meets all the conditions and goes, while list 3 fails one and stays. Mode 0
  // deletes what equals any named list, so list 3 goes and list 7 stays.
  const Case cases[] = {
      {{{}, 1}, ""},
      {{{}, 0}, ""},
      {{{3, 5}, 1}, "delete from mfarli00 where lcodli<>0 and lcodli<>3 and lcodli<>5"},
      {{{4}, 7}, "delete from mfarli00 where lcodli<>0 and lcodli<>4"},
      {{{3, 5}, 0}, "delete from mfarli00 where lcodli<>0 and (lcodli=3 or lcodli=5)"},
      {{{12}, 0}, "delete from mfarli00 where lcodli<>0 and (lcodli=12)"},
  };
  for (const Case& c : cases) EXPECT_EQ(PriceListDeletion(c.choice), c.statement);
}

class PriceListImport : public ::testing::Test {
 protected:
  void SetUp() override {
    tables_.Create(kPriceLists);
    // The parameters are read by operation 5, so they must exist before it runs. With tiporiclis 0
    // and no list named, no staging row is removed and each case below reaches the local table.
    tables_.CreateParameters({{"tiporiclis", "0"}});
  }
  ImportTestTables tables_;
};

// The list number comes into the keys as an integer in decimal, without padding; the
// article part is the group and the zero-padded code.
TEST_F(PriceListImport, ListNumberUnpaddedAfterTheDashInEveryKey) {
  struct Case {
    Values staging;
    const char* key_u;
    const char* keyforart;
    const char* keyart;
    const char* invmag;
  };
  // The four keys extend one another. invmag is the article, keyart adds the dash and list, key_u
  // adds ltipcf and lcftab, and keyforart adds lcopri. The first case therefore grows from "
  // A000012" to " A000012-12", " A000012-12CT1" and " A000012-12CT1P9". Without lcopri the last
  // two are equal, and list 0 is still written, as "-0".
  const Case cases[] = {
      {{{"lgrupp", "A"}, {"lcodar", "12"}, {"lcodli", "12"}, {"ltipcf", "C"},
        {"lcftab", "T1"}, {"lcopri", "P9"}},
       " A000012-12CT1", " A000012-12CT1P9", " A000012-12", " A000012"},
      {{{"lgrupp", "A"}, {"lcodar", "12"}, {"lcodli", "3"}, {"ltipcf", "C"}, {"lcftab", "T1"}},
       " A000012-3CT1", " A000012-3CT1", " A000012-3", " A000012"},
      {{{"lgrupp", "BC"}, {"lcodar", "1234567"}, {"lcodli", "0"}},
       "BC1234567-0", "BC1234567-0", "BC1234567-0", "BC1234567"},
  };
  for (const Case& c : cases) tables_.AddStaging(kPriceLists, c.staging);
  RunOperation(5);
  // The first two cases share an article, ltipcf and lcftab, so only the list number keeps them as
  // separate records.
  ASSERT_EQ(tables_.LocalRecords(kPriceLists).size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key_u);
    const auto got = tables_.FindLocal(kPriceLists, c.key_u);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(ValueOf(*got, "key_u"), c.key_u);
    EXPECT_EQ(ValueOf(*got, "keyforart"), c.keyforart);
    EXPECT_EQ(ValueOf(*got, "keyart"), c.keyart);
    EXPECT_EQ(ValueOf(*got, "invmag"), c.invmag);
  }
  EXPECT_EQ(tables_.CheckLocalIndex(kPriceLists), std::vector<std::string>{});
}

// Prices and costs are copied as floating point: digits beyond the fourth decimal stay,
// where a fixed-point copy would round them.
TEST(FloatingPointPrices, KeptUnrounded) {
  struct Case {
    int operation;
    std::string_view table;
    Values key;
    std::string lookup;
    std::vector<std::pair<const char*, const char*>> prices;
  };
  // Each lookup is the key its table is searched by: keyb for the codes, key_u for the price
  // lists. The prices would show a fixed-point copy at once: with four decimals 0.00001234 would
  // become 0 and 9.99995 would become 10.
  const Case cases[] = {
      {4, kBarcodes, {{"btipre", "B"}, {"bbarco", "800"}}, "B800", {{"blisti", "12.3456789"}}},
      {5, kPriceLists, {{"lgrupp", "A"}, {"lcodar", "1"}, {"lcodli", "1"}}, " A000001-1",
       {{"llisti", "12.3456789"}, {"lcosto", "0.00001234"}, {"llifve", "123456.987654321"},
        {"llistg", "9.99995"}, {"lcostg", "1.00005"}, {"llifvg", "-2.71828183"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table));
    ImportTestTables tables;
    tables.Create(c.table);
    // Only operation 5 needs the parameters, but creating them for both cases lets one loop serve
    // both. With tiporiclis 0 and no named list, list 1 is not removed.
    tables.CreateParameters({{"tiporiclis", "0"}});
    Values staging = c.key;
    for (const auto& [field, value] : c.prices) staging = With(staging, field, value);
    tables.AddStaging(c.table, staging);
    RunOperation(c.operation);
    const auto got = tables.FindLocal(c.table, c.lookup);
    ASSERT_TRUE(got.has_value());
    // The values are compared as text, so one lost or altered digit fails the check.
    for (const auto& [field, value] : c.prices) EXPECT_EQ(ValueOf(*got, field), value) << field;
  }
}

}  // namespace
}  // namespace receiver::test
