// A delivery of the stand-in imported by the receiver's operations on the demo company,
// as a run of this build of recvdata imports it (the table-exchange records first, then
// the operations in order up to the first one this build lacks): every delivered record
// is found again by its key, nothing the AS/400 delivered is flagged to be sent back,
// and the stock figures are the central system's.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "common/catalogue.h"
#include "common/keys.h"
#include "receiver/operation_table.h"
#include "receiver/tests/run_operation.h"
#include "schema/company_generator.h"
#include "tests/support/temp_dir.h"
#include "tools/as400/central_files.h"
#include "tools/as400/tests/standin_fixture.h"
#include "xbase/check/index_check.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace as400::test {
namespace {

std::string F(const Record& r, const std::string& field) {
  auto it = r.find(xbase::UpperName(field));
  return it == r.end() ? std::string() : it->second;
}

// The local record of `table` found through the index the receiver searches, or an
// empty record.
Record FindLocal(std::string_view table, const std::string& key) {
  xbase::Table t(xbase::Session::Default());
  t.SetDatabaseName(std::string(common::AliasName(common::Alias::kDitta)));
  t.SetTableName(std::string(table));
  t.SetIndexName(std::string(common::Table(table).index));
  t.Open();
  Record r;
  if (!t.FindKey(key)) return r;
  for (int i = 0; i < t.FieldCount(); ++i)
    r[xbase::UpperName(t.Fields(i).FieldName())] = t.Fields(i).AsString();
  return r;
}

struct Imported {
  int operation;
  const char* table;
  std::string (*key)(const Record&);
  std::vector<const char*> fields;  // compared with the delivered record
};

const Imported kImported[] = {
    {1,
     "MFANCF00",
     [](const Record& r) { return common::CustomerKey(F(r, "atipcf"), F(r, "acodcf")); },
     {"aragso", "anute1", "acopag", "apariv"}},
    {2,
     "MFINSP00",
     [](const Record& r) {
       return common::ShippingAddressKey(F(r, "itipcf"), F(r, "icodcf"), F(r, "icospe"));
     },
     {"iragso", "iindir"}},
    {3,
     "MFARTI00",
     [](const Record& r) { return common::ArticleKey(F(r, "agrupp"), F(r, "acodar")); },
     {"adesar", "aunmve", "atagco"}},
    {4,
     "MFARBC00",
     [](const Record& r) { return common::BarcodeKey(F(r, "btipre"), F(r, "bbarco")); },
     {"bgrupp", "bcodar"}},
    {5,
     "MFARLI00",
     [](const Record& r) {
       return common::PriceListKey(F(r, "lgrupp"), F(r, "lcodar"), std::stoi(F(r, "lcodli")),
                                   F(r, "ltipcf"), F(r, "lcftab"));
     },
     {"llisti", "lcosto"}},
};

// Problems the structural check finds in the .MDX files of `directory`, each named.
std::vector<std::string> IndexProblems(const std::filesystem::path& directory) {
  std::vector<std::string> problems;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().extension() != ".MDX") continue;
    xbase::Table t;
    t.SetTableName(std::filesystem::path(entry.path()).replace_extension(".DBF").string());
    t.Open();
    xbase::TableFile& file = t.File();
    const auto result =
        xbase::check::CheckMdx(entry.path().string(), file.Layout(), file.RecordCount(),
                               [&file](std::uint32_t recno) { return file.Record(recno); });
    for (const std::string& p : result.Problems())
      problems.push_back(entry.path().filename().string() + ": " + p);
  }
  return problems;
}

TEST(StandinCycle, TheReceiverFindsEveryDeliveredRecordAndTheCentralStockFiguresCycleAfterCycle) {
  tessaron::test::TempDir dir;
  const std::string aliases = schema::MakeDemoCompany(dir.File("co"));
  StandinCompany company(dir.File("co"), aliases);
  company.Stage(StandinCompany::SmallCompany());
  for (int cycle = 1; cycle <= 2; ++cycle) {
    SCOPED_TRACE(cycle);
    company.Run();
    std::map<std::string, std::vector<Record>> delivered;
    for (const common::TableEntry& e : common::Tables())
      if (e.aliases.Has(common::Alias::kFromAs400))
        delivered[std::string(e.name)] = company.Inbound(e.name);

    xbase::Session::Default().Load(aliases);
    const receiver::OperationTable operations = receiver::StandardOperations();
    if (operations.HasTableExchangeImport()) receiver::test::RunTableExchangeImport();
    int ran = 0;
    while (ran < 17 && operations.Has(ran + 1)) receiver::test::RunOperation(++ran);
    ASSERT_GE(ran, 8) << "this build of recvdata imports no stock";

    for (const Imported& m : kImported) {
      SCOPED_TRACE(m.table);
      ASSERT_FALSE(delivered[m.table].empty());
      for (const Record& d : delivered[m.table]) {
        const Record local = FindLocal(m.table, m.key(d));
        ASSERT_FALSE(local.empty()) << m.key(d);
        for (const char* f : m.fields) EXPECT_EQ(F(local, f), F(d, f)) << m.key(d) << " " << f;
      }
    }
    // What came from the AS/400 does not go back: customers flagged "X", articles not "A".
    for (const Record& d : delivered["MFANCF00"])
      EXPECT_EQ(F(FindLocal("MFANCF00", kImported[0].key(d)), "atrasf"), "X");
    for (const Record& d : delivered["MFARTI00"])
      EXPECT_NE(F(FindLocal("MFARTI00", kImported[2].key(d)), "atrasr"), "A");

    // Every index the stand-in and the receiver wrote stays valid.
    for (const std::string& d :
         {std::string("ditta"), std::string("fromas400"), std::string("central")})
      EXPECT_EQ(IndexProblems(std::filesystem::path(dir.File("co")) / d),
                std::vector<std::string>{})
          << d;

    // Stock: the delivered figures, then moved by the delivered document lines when this
    // build imports documents; either way, once the documents are in, the central figures.
    const auto central = company.Central("MFARSA00");
    std::map<std::string, Record> centralStock;
    for (const Record& r : central)
      centralStock[common::StockKey(F(r, "sgrupp"), F(r, "scodar"), F(r, "scodde"))] = r;
    ASSERT_FALSE(delivered["MFARSA00"].empty());
    for (const Record& d : delivered["MFARSA00"]) {
      const std::string key = common::StockKey(F(d, "sgrupp"), F(d, "scodar"), F(d, "scodde"));
      const Record local = FindLocal("MFARSA00", key);
      ASSERT_FALSE(local.empty()) << key;
      const Record& expected = ran >= 9 ? centralStock.at(key) : d;
      for (const char* f : {"sesidi", "sqtd01", "sqtd05"})
        EXPECT_EQ(Amount(local, f), Amount(expected, f)) << key << " " << f;
    }
    std::map<std::string, Record> centralCosts;
    for (const Record& r : company.Central("MFARCO00"))
      centralCosts[common::CostKey(F(r, "sgrupp"), F(r, "scodar"))] = r;
    for (const Record& d : delivered["MFARCO00"]) {
      const std::string key = common::CostKey(F(d, "sgrupp"), F(d, "scodar"));
      const Record local = FindLocal("MFARCO00", key);
      ASSERT_FALSE(local.empty()) << key;
      EXPECT_EQ(Amount(local, "sqtacd"), Amount(ran >= 9 ? centralCosts.at(key) : d, "sqtacd"))
          << key;
    }

    // The code tables, when this build imports them: the class the sender sent under a new
    // description, as the central system now keeps it.
    if (ran >= 13) {
      bool found = false;
      xbase::Table classes(xbase::Session::Default());
      classes.SetDatabaseName(std::string(common::AliasName(common::Alias::kDitta)));
      classes.SetTableName("TAB_CLA");
      classes.Open();
      for (classes.First(); !classes.Eof(); classes.Next())
        if (classes.FieldByName("codcla").AsString() == "02") {
          found = true;
          EXPECT_EQ(classes.FieldByName("descla").AsString(), "Donna classica");
          EXPECT_EQ(classes.FieldByName("trasf").AsString(), "X");
        }
      EXPECT_TRUE(found);
    }
  }
}

}  // namespace
}  // namespace as400::test
