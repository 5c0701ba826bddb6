// Operations 6, 7 and 8: costs under type "0", stock per deposit, stock per size/colour
// cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "receiver/tests/import_tables.h"
#include "receiver/tests/run_operation.h"

namespace receiver::test {
namespace {

constexpr std::string_view kCosts = "MFARCO00";
constexpr std::string_view kStock = "MFARSA00";
constexpr std::string_view kSizeColourStock = "MFARST00";

// An article has one local cost record, stored and found under type "0": a staging record
// of type "0" or "1" changes it, or adds it with type "0".
TEST(CostImport, EveryStagingTypeChangesTheRecordOfTypeZero) {
  struct Case {
    const char* stagingType;
    bool existing;
  };
  const Case cases[] = {{"0", true}, {"1", true}, {"1", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("staging stipde \"") + c.stagingType + "\"" +
                 (c.existing ? ", existing" : ", new"));
    ImportTestTables tables;
    tables.Create(kCosts);
    if (c.existing)
      tables.AddLocal(kCosts, {{"sgrupp", "A"}, {"scodar", "7"}, {"stipde", "0"},
                               {"scufia", "1.5"}, {"key_U", " A0000070"}, {"invmag", " A000007"}});
    tables.AddStaging(kCosts, {{"sgrupp", "A"}, {"scodar", "7"}, {"stipde", c.stagingType},
                               {"scufia", "3.75"}, {"sprulc", "12.1234"}});

    RunOperation(6);

    const auto records = tables.LocalRecords(kCosts);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(ValueOf(records[0], "stipde"), "0");
    EXPECT_EQ(ValueOf(records[0], "scufia"), "3.75");
    EXPECT_EQ(ValueOf(records[0], "sprulc"), "12.1234");
    EXPECT_EQ(ValueOf(records[0], "key_U"), " A0000070");
    EXPECT_EQ(ValueOf(records[0], "invmag"), " A000007");
    EXPECT_TRUE(tables.FindLocal(kCosts, " A0000070").has_value());
    EXPECT_EQ(tables.CheckLocalIndex(kCosts), std::vector<std::string>{});
  }
}

// Deposits 1 and 2 of one article are two records, keyed with the deposit padded to two
// digits; both carry type "0" whatever the staging record holds.
TEST(StockImport, TwoDepositsOfOneArticleAreTwoRecords) {
  ImportTestTables tables;
  tables.Create(kStock);
  tables.AddStagingRecords(kStock,
                           {{{"sgrupp", "A"}, {"scodar", "7"}, {"scodde", "1"}, {"stipde", "5"},
                             {"sesini", "20"}, {"sdaent", "02/01/2024"}},
                            {{"sgrupp", "A"}, {"scodar", "7"}, {"scodde", "2"}, {"stipde", ""},
                             {"sesini", "4.5"}, {"sqtc18", "3"}}});

  RunOperation(7);

  ASSERT_EQ(tables.LocalRecords(kStock).size(), 2u);
  const auto first = tables.FindLocal(kStock, " A00000701");
  const auto second = tables.FindLocal(kStock, " A00000702");
  ASSERT_TRUE(first.has_value());
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(ValueOf(*first, "sesini"), "20");
  EXPECT_EQ(ValueOf(*first, "sdaent"), "02/01/2024");
  EXPECT_EQ(ValueOf(*second, "sesini"), "4.5");
  EXPECT_EQ(ValueOf(*second, "sqtc18"), "3");
  for (const Values* r : {&*first, &*second}) {
    EXPECT_EQ(ValueOf(*r, "stipde"), "0");
    EXPECT_EQ(ValueOf(*r, "InvMag"), " A000007");
  }
  EXPECT_EQ(ValueOf(*second, "Key_U"), " A00000702");
  EXPECT_EQ(tables.CheckLocalIndex(kStock), std::vector<std::string>{});
}

// Row 2 and column 5 of the grid: stored as they come, the key ends in 0205, and a second
// import of the same cell changes that record.
TEST(SizeColourStockImport, CellKeyEndsInRowAndColumnAndReimportUpdatesIt) {
  ImportTestTables tables;
  tables.Create(kSizeColourStock);
  const Values cell{{"tgrupp", "A"}, {"tcodar", "7"}, {"tcodde", "1"}, {"trifri", "2"},
                    {"trifco", "5"}};
  tables.AddStaging(kSizeColourStock, With(cell, "tesini", "4"));
  tables.AddStaging(kSizeColourStock, With(With(cell, "trifco", "12"), "tesini", "1"));
  RunOperation(8);

  const auto got = tables.FindLocal(kSizeColourStock, " A000007010205");
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(ValueOf(*got, "key_u"), " A000007010205");
  EXPECT_EQ(ValueOf(*got, "trifri"), "2");
  EXPECT_EQ(ValueOf(*got, "trifco"), "5");
  EXPECT_EQ(ValueOf(*got, "tesini"), "4");
  EXPECT_TRUE(tables.FindLocal(kSizeColourStock, " A000007010212").has_value());

  // The next delivery counts the cell again.
  tables.Create(kSizeColourStock);
  tables.AddLocal(kSizeColourStock, *got);
  tables.AddStaging(kSizeColourStock, With(With(cell, "tesini", "9"), "tvendi", "2"));
  RunOperation(8);
  const auto records = tables.LocalRecords(kSizeColourStock);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(ValueOf(records[0], "key_u"), " A000007010205");
  EXPECT_EQ(ValueOf(records[0], "tesini"), "9");
  EXPECT_EQ(ValueOf(records[0], "tvendi"), "2");
  EXPECT_EQ(tables.CheckLocalIndex(kSizeColourStock), std::vector<std::string>{});
}

}  // namespace
}  // namespace receiver::test
