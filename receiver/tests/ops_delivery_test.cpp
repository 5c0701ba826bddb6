// Operations 1 to 8 on a generated company and its inbound delivery: customers,
// articles, their codes, price lists, costs and stock that change, new ones, codes of seven
// digits, a barcode that moves to another article, records the delivery does not mention.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "common/keys.h"
#include "receiver/tests/import_tables.h"
#include "receiver/tests/run_operation.h"

namespace receiver::test {
namespace {

struct Master {
  int operation;
  std::string_view table;
  std::function<std::string(const Values&)> key;  // from a record's own fields
  std::vector<std::string> checked;               // listed fields compared after the run
  std::string_view keyField = "key_U";            // the field the searched index is on
};

std::string Text(const Values& r, std::string_view field) { return ValueOf(r, field); }
std::int64_t Integer(const Values& r, std::string_view field) {
  return std::stoll(ValueOf(r, field));
}

const Master kMasters[] = {
    {1, "MFANCF00",
     [](const Values& r) { return common::CustomerKey(ValueOf(r, "atipcf"), ValueOf(r, "acodcf")); },
     {"aragso", "aindir", "fido", "adipre", "aconto"}},
    {2, "MFINSP00",
     [](const Values& r) {
       return common::ShippingAddressKey(ValueOf(r, "itipcf"), ValueOf(r, "icodcf"),
                                         ValueOf(r, "icospe"));
     },
     {"iragso", "iindir", "ilocal"}},
    {3, "MFARTI00",
     [](const Values& r) { return common::ArticleKey(ValueOf(r, "agrupp"), ValueOf(r, "acodar")); },
     {"adesar", "aunmve", "acoeff", "aprov1"}},
    {4, "MFARBC00",
     [](const Values& r) { return common::BarcodeKey(Text(r, "btipre"), Text(r, "bbarco")); },
     {"bgrupp", "bcodar", "bnot40", "blisti"}, "keyb"},
    // The generated company names no price list: every staging row is imported.
    {5, "MFARLI00",
     [](const Values& r) {
       return common::PriceListKey(Text(r, "lgrupp"), Text(r, "lcodar"), Integer(r, "lcodli"),
                                   Text(r, "ltipcf"), Text(r, "lcftab"));
     },
     {"ldesar", "lprovv", "llisti", "lcosto"}, "key_u"},
    // Cost records are stored under type "0" whatever the staging record holds.
    {6, "MFARCO00",
     [](const Values& r) { return common::CostKey(Text(r, "sgrupp"), Text(r, "scodar")); },
     {"scufia", "svalcd", "spruld"}},
    {7, "MFARSA00",
     [](const Values& r) {
       return common::StockKey(Text(r, "sgrupp"), Text(r, "scodar"), Text(r, "scodde"));
     },
     {"scodub", "sesini", "sdaent", "stvacd"}, "Key_U"},
    {8, "MFARST00",
     [](const Values& r) {
       return common::SizeColourStockKey(Text(r, "tgrupp"), Text(r, "tcodar"), Text(r, "tcodde"),
                                         Text(r, "trifri"), Text(r, "trifco"));
     },
     {"tesini", "tesidi", "ttipde"}, "key_u"},
};

TEST(GeneratedDelivery, EveryStagingRecordArrivesAndTheOthersStayAsTheyWere) {
  ImportTestTables tables;
  tables.CreateGeneratedCompany();
  for (const Master& m : kMasters) {
    SCOPED_TRACE(std::string(m.table));
    std::map<std::string, Values> before;
    for (const Values& r : tables.LocalRecords(m.table)) before.emplace(m.key(r), r);
    std::map<std::string, Values> staged;  // the last occurrence of each key wins
    for (const Values& r : tables.StagingRecords(m.table)) staged[m.key(r)] = r;
    ASSERT_FALSE(staged.empty());
    std::size_t changed = 0;
    for (const auto& [key, r] : staged) changed += before.count(key);
    EXPECT_GT(changed, 0u) << "the delivery changes some of the company's records";
    EXPECT_LT(changed, staged.size()) << "and brings new ones";

    RunOperation(m.operation);

    const auto after = tables.LocalRecords(m.table);
    EXPECT_EQ(after.size(), before.size() + staged.size() - changed);
    EXPECT_EQ(tables.CheckLocalIndex(m.table), std::vector<std::string>{});
    std::vector<std::string> keys;
    for (const auto& [key, r] : staged) keys.push_back(key);
    const auto found = tables.FindLocalKeys(m.table, keys);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      ASSERT_TRUE(found[i].has_value()) << keys[i];
      EXPECT_EQ(ValueOf(*found[i], m.keyField), keys[i]);
      for (const std::string& field : m.checked)
        EXPECT_EQ(ValueOf(*found[i], field), ValueOf(staged[keys[i]], field)) << keys[i] << " " << field;
    }
    for (const Values& r : after) {
      const std::string key = m.key(r);
      if (!staged.count(key)) {
        EXPECT_EQ(r, before.at(key)) << "not in the delivery: " << key;
      }
    }
  }
}

}  // namespace
}  // namespace receiver::test
