// A created company database opens completely through its aliases file, and the
// generated company is consistent: every stored composed key is the key the programs
// build from the record's own fields as they read them back.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "base/names.h"
#include "common/catalogue.h"
#include "common/keys.h"
#include "schema/company_database.h"
#include "schema/company_generator.h"
#include "schema/layouts.h"
#include "shell/aliases_file.h"
#include "tests/support/temp_dir.h"
#include "xbase/mdx/mdx_file.h"
#include "xbase/mdx/table_index.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace schema {
namespace {

using common::Alias;

std::string AliasOf(Alias a) { return std::string(common::AliasName(a)); }

// Each test in this fixture gets its own company, created in a temporary directory and loaded into
// its own session. No generator has run at this point, so the tables hold just what CreateCompany
// puts there, and a test may try to write without disturbing another.
class Company : public testing::Test {
 protected:
  void SetUp() override {
    aliases_ = CreateCompany((dir_.path() / "co").string());
    session_.Load(aliases_);
  }
  // Calls `visit` with the table positioned on each record in turn.
  void ForEach(Alias alias, std::string_view table, const std::function<void(xbase::Table&)>& visit) {
    // A table object is opened for each walk and closed when the function returns, so a nested
    // walk over the same table keeps its own position.
    xbase::Table t(session_);
    t.SetDatabaseName(AliasOf(alias));
    t.SetTableName(std::string(table));
    t.Open();
    for (t.First(); !t.Eof(); t.Next()) visit(t);
  }
  std::uint32_t Count(Alias alias, std::string_view table) {
    std::uint32_t n = 0;
    ForEach(alias, table, [&](xbase::Table&) { ++n; });
    return n;
  }

  // Members are destroyed in reverse order, so the session goes before the directory in which its
  // tables lie. Keep dir_ declared first.
  tessaron::test::TempDir dir_;
  std::string aliases_;
  xbase::Session session_;
};

TEST_F(Company, EveryTableOpensThroughTheAliasesFileWithItsLayout) {
  for (const common::TableEntry& entry : common::Tables()) {
    const TableSchema& schema = SchemaOf(entry.name);
    for (Alias a : common::kAllAliases) {
      if (!entry.aliases.Has(a)) continue;
      xbase::Table t(session_);
      t.SetDatabaseName(AliasOf(a));
      t.SetTableName(std::string(entry.name));
      // The index is selected just in the home alias of the table. The copies in its other aliases
      // are opened without one, though their fields are checked in the same way.
      if (a == entry.home && !entry.index.empty()) t.SetIndexName(std::string(entry.index));
      ASSERT_NO_THROW(t.Open()) << entry.name << " in " << AliasOf(a);
      // This has to be an ASSERT: the loop below uses the field number of the table to index the
      // schema's list, and a longer table would read past its end.
      ASSERT_EQ(t.FieldCount(), static_cast<int>(schema.layout.fields.size())) << entry.name;
      for (int i = 0; i < t.FieldCount(); ++i) {
        const xbase::FieldDef& want = schema.layout.fields[static_cast<std::size_t>(i)];
        EXPECT_TRUE(xbase::NameEquals(t.Fields(i).FieldName(), want.name)) << entry.name;
        EXPECT_EQ(t.Fields(i).DataType(), want.type) << entry.name << "." << want.name;
        EXPECT_EQ(t.Fields(i).Size(), want.length) << entry.name << "." << want.name;
      }
      // These two tables receive records when the company is created, one in TAB_PAR and two in
      // id_reg, as the test of parameters and counters checks. They are exempt from the check for
      // emptiness below.
      const bool seeded = base::NameEquals(entry.name, "TAB_PAR") ||
                          base::NameEquals(entry.name, "id_reg");
      if (!seeded) {
        EXPECT_EQ(t.RecordCount(), 0u) << entry.name << " in " << AliasOf(a);
      }
    }
  }
}

TEST_F(Company, AliasesWithoutTablesOfTheExchangeStillResolve) {
  for (Alias a : {Alias::kArchivi, Alias::kDittaTemp, Alias::kUsers, Alias::kFromAs400Doc})
    EXPECT_TRUE(std::filesystem::is_directory(session_.AliasDirectory(AliasOf(a))));
  const platform::Settings settings = shell::ReadPlatformSettings(aliases_);
  // productRoot is optional, so its presence is asserted before it is dereferenced.
  ASSERT_TRUE(settings.productRoot.has_value());
  EXPECT_TRUE(std::filesystem::is_directory(*settings.productRoot));
  EXPECT_TRUE(std::filesystem::exists(settings.registryFile));
}

TEST_F(Company, ParametersAndCountersOfTheBusinessYear) {
  // The count comes first because the checks inside ForEach run once for each record: on an empty
  // table they would not run at all, and the test would pass.
  ASSERT_EQ(Count(Alias::kDitta, "TAB_PAR"), 1u);
  ForEach(Alias::kDitta, "TAB_PAR", [](xbase::Table& t) {
    EXPECT_EQ(t.FieldByName("annoese").AsInteger(), 2024);
    // The doubled backslashes are C++ escapes. The stored value has single ones and ends with a
    // backslash.
    EXPECT_EQ(t.FieldByName("TrasfPercRic").AsString(), "c:\\tessaron6\\ricevi\\");
    EXPECT_EQ(t.FieldByName("tiporiclis").AsInteger(), 0);
    EXPECT_EQ(t.FieldByName("lis1").AsInteger(), 0);
  });
  // The identifiers are collected in a set, so the comparison does not depend on the order of the
  // records.
  std::set<std::string> counters;
  ForEach(Alias::kDitta, "id_reg", [&](xbase::Table& t) {
    EXPECT_EQ(t.FieldByName("anno").AsInteger(), 2024);
    EXPECT_EQ(t.FieldByName("prog").AsInteger(), 0);
    counters.insert(t.FieldByName("ID").AsString());
  });
  EXPECT_EQ(counters, (std::set<std::string>{"MOVMAG", "DDTFATT"}));
}

// How each composed key field of a local table is built from the record's own fields.
struct StoredKey {
  const char* table;
  const char* field;
  // Builds the expected key from the record on which the table stands. The result may still end in
  // blanks, which ReadForm removes before the comparison.
  std::function<std::string(xbase::Table&)> build;
};

// The key functions take their parts as text, so the parts are read through this helper. The list
// number lcodli is the exception and is read as an integer.
std::string S(xbase::Table& t, const char* f) { return t.FieldByName(f).AsString(); }

const std::vector<StoredKey>& StoredKeys() {
  using namespace common;
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The using directive stays inside this function.
  static const std::vector<StoredKey> keys = {
      {"MFANCF00", "key_U", [](xbase::Table& t) { return CustomerKey(S(t, "atipcf"), S(t, "acodcf")); }},
      {"MFINSP00", "key_U",
       [](xbase::Table& t) { return ShippingAddressKey(S(t, "itipcf"), S(t, "icodcf"), S(t, "icospe")); }},
      {"MFANNO00", "Key_U",
       [](xbase::Table& t) { return NoteKey(S(t, "itiacf"), S(t, "icodcf"), S(t, "icospe")); }},
      {"MFARTI00", "key_U", [](xbase::Table& t) { return ArticleKey(S(t, "agrupp"), S(t, "acodar")); }},
      {"MFARTI00", "invmag", [](xbase::Table& t) { return S(t, "key_U"); }},
      {"MFARBC00", "keyb", [](xbase::Table& t) { return BarcodeKey(S(t, "btipre"), S(t, "bbarco")); }},
      {"MFARBC00", "key_u",
       [](xbase::Table& t) {
         return BarcodeRecordKey(S(t, "bgrupp"), S(t, "bcodar"), S(t, "btipre"), S(t, "bcopri"));
       }},
      {"MFARLI00", "key_u",
       [](xbase::Table& t) {
         return PriceListKey(S(t, "lgrupp"), S(t, "lcodar"), t.FieldByName("lcodli").AsInteger(),
                             S(t, "ltipcf"), S(t, "lcftab"));
       }},
      {"MFARLI00", "keyart",
       [](xbase::Table& t) {
         // Here lcodar passes through an integer and back to text, so leading zeros do not reach
         // the key: 0001234 becomes 1234. The key_u entry above takes the same field as it is
         // stored. The two forms must not be interchanged.
         return PriceListArticleKey(S(t, "lgrupp"), std::to_string(t.FieldByName("lcodar").AsInteger()),
                                    t.FieldByName("lcodli").AsInteger());
       }},
      {"MFARCO00", "key_U",
       [](xbase::Table& t) { return CostKey(S(t, "sgrupp"), S(t, "scodar"), S(t, "stipde")); }},
      {"MFARSA00", "Key_U",
       [](xbase::Table& t) { return StockKey(S(t, "sgrupp"), S(t, "scodar"), S(t, "scodde")); }},
      {"MFARSA00", "InvMag", [](xbase::Table& t) { return ArticleKey(S(t, "sgrupp"), S(t, "scodar")); }},
      {"MFARST00", "key_u",
       [](xbase::Table& t) {
         return SizeColourStockKey(S(t, "tgrupp"), S(t, "tcodar"), S(t, "tcodde"), S(t, "trifri"),
                                   S(t, "trifco"));
       }},
      {"MFFBTE00", "key_U",
       [](xbase::Table& t) { return DocumentKey(S(t, "ftipdo"), S(t, "faareg"), S(t, "fnumre")); }},
      {"MFFBTE00", "clifor",
       [](xbase::Table& t) { return DocumentCustomerSupplier(S(t, "ftipcf"), S(t, "fclifo")); }},
      {"mffbte99", "key_U",
       [](xbase::Table& t) { return DocumentKey(S(t, "ftipdo"), S(t, "faareg"), S(t, "fnumre")); }},
      {"MFFBDE00", "KEYTC",
       [](xbase::Table& t) {
         return DocumentLineArticleKey(S(t, "dtipdo"), S(t, "daareg"), S(t, "dnumre"), S(t, "dgrupp"),
                                       S(t, "dcodar"), S(t, "dnumri"));
       }},
      {"MFFBTC00", "key_u",
       [](xbase::Table& t) {
         return SizeColourRecordKey(S(t, "mtipdo"), S(t, "maareg"), S(t, "mnumre"), S(t, "mnumri"),
                                    S(t, "mrifri"), S(t, "mrifco"));
       }},
      {"MFRIFA00", "key_u",
       [](xbase::Table& t) {
         return InvoiceSummaryKey(S(t, "taareg"), S(t, "tnumdo"), S(t, "tletdo"), S(t, "tidedo"));
       }},
      {"MFRISC00", "key_u",
       [](xbase::Table& t) {
         // The first four parts correspond to those of InvoiceSummaryKey above. The fifth, bnumra,
         // keeps several due dates of one invoice apart, which the uniqueness test below relies
         // on.
         return DueDateKey(S(t, "baareg"), S(t, "bnumdo"), S(t, "bletdo"), S(t, "bidedo"), S(t, "bnumra"));
       }},
      {"MFRICF00", "key_U",
       [](xbase::Table& t) {
         return CustomerSummaryKey(S(t, "caareg"), S(t, "ctipcf"), S(t, "cclifo"), S(t, "ccodfi"));
       }},
  };
  return keys;
}

// Keys are compared as the programs read key fields: trailing blanks removed.
std::string ReadForm(std::string key) {
  while (!key.empty() && key.back() == ' ') key.pop_back();
  // Blanks in front or inside stay: "C 12  " becomes "C 12". A key made of blanks alone becomes
  // empty.
  return key;
}

// One generated company (seed 1, scale 1) that the read-only checks below share.
class Generated : public testing::Test {
 protected:
  // Runs once, before the first test of the suite. The database must exist and its aliases be
  // loaded before FillLocal and FillInbound can write. Tests that need a different company create
  // their own directory and session, because a write to this one would change what the later tests
  // see.
  static void SetUpTestSuite() {
    dir_ = new tessaron::test::TempDir;
    session_ = new xbase::Session;
    session_->Load(CreateCompany((dir_->path() / "co").string()));
    // The empty braces stand for the default options. The returned counts are kept so that the
    // tests can compare them with the records found in the tables.
    local_ = new RecordCounts(FillLocal(*session_, {}));
    inbound_ = new RecordCounts(FillInbound(*session_, {}));
  }
  // The session is deleted before the directory in which its tables lie.
  static void TearDownTestSuite() {
    delete local_;
    delete inbound_;
    delete session_;
    delete dir_;
  }
  static void ForEach(Alias alias, std::string_view table,
                      const std::function<void(xbase::Table&)>& visit) {
    xbase::Table t(*session_);
    t.SetDatabaseName(AliasOf(alias));
    t.SetTableName(std::string(table));
    t.Open();
    for (t.First(); !t.Eof(); t.Next()) visit(t);
  }
  static std::uint32_t Count(Alias alias, std::string_view table) {
    std::uint32_t n = 0;
    ForEach(alias, table, [&](xbase::Table&) { ++n; });
    return n;
  }
  // GoogleTest constructs a new fixture object for each test, so whatever has to last for the
  // whole suite is static. The pointers are null until SetUpTestSuite fills them.
  static tessaron::test::TempDir* dir_;
  static xbase::Session* session_;
  static RecordCounts* local_;
  static RecordCounts* inbound_;
};
tessaron::test::TempDir* Generated::dir_ = nullptr;
xbase::Session* Generated::session_ = nullptr;
RecordCounts* Generated::local_ = nullptr;
RecordCounts* Generated::inbound_ = nullptr;

TEST_F(Generated, LocalKeysAreTheKeysTheProgramsBuild) {
  const RecordCounts& counts = *local_;
  for (const StoredKey& k : StoredKeys()) {
    std::uint32_t n = 0;
    ForEach(Alias::kDitta, k.table, [&](xbase::Table& t) {
      ++n;
      // Just the built key is trimmed, because the stored field already comes back without its
      // trailing blanks.
      EXPECT_EQ(S(t, k.field), ReadForm(k.build(t))) << k.table << "." << k.field;
    });
    // Without this check an empty table would pass, since the comparison above would never run.
    EXPECT_GT(n, 0u) << k.table;
    // The counts are looked up under the catalogue's spelling of the table name, which may differ
    // in case from the one in StoredKeys.
    EXPECT_EQ(n, counts.at(std::string(common::Table(k.table).name)))
        << k.table;
  }
}

TEST_F(Generated, MergeKeysAreUniqueInTheLocalTables) {
  const std::pair<const char*, const char*> unique[] = {
      {"MFANCF00", "key_U"}, {"MFINSP00", "key_U"}, {"MFANNO00", "Key_U"}, {"MFARTI00", "key_U"},
      {"MFARBC00", "keyb"},  {"MFARLI00", "key_u"}, {"MFARCO00", "key_U"}, {"MFARSA00", "Key_U"},
      {"MFARST00", "key_u"}, {"MFFBTE00", "key_U"}, {"MFRIFA00", "key_u"}, {"MFRISC00", "key_u"},
      {"MFRICF00", "key_U"}};
  for (auto [table, field] : unique) {
    std::set<std::string> seen;
    // The init captures copy the two names into ordinary variables, because a lambda cannot
    // portably capture structured bindings before C++20.
    ForEach(Alias::kDitta, table, [&, table = table, field = field](xbase::Table& t) {
      // insert reports false in second when the key is already in the set, so a repeated key fails
      // at its second record.
      EXPECT_TRUE(seen.insert(S(t, field)).second) << table << " repeats " << S(t, field);
    });
  }
}

// Every index a program selects on a local table is a tag of its .MDX, current with the
// generated records: each record is found under its own key.
TEST_F(Generated, SearchedIndexesFindEveryRecordByItsKey) {
  for (const common::TableEntry& entry : common::Tables()) {
    if (entry.index.empty()) continue;
    // Two table objects work on the same file: this one searches through the index, while the one
    // inside ForEach walks the records. With a single object FindKey would move the position of
    // the walk.
    xbase::Table keyed(*session_);
    keyed.SetDatabaseName(AliasOf(entry.home));
    keyed.SetTableName(std::string(entry.name));
    keyed.SetIndexName(std::string(entry.index));
    keyed.Open();
    xbase::mdx::MdxFile* mdx = xbase::mdx::ProductionIndexOf(keyed.File());
    ASSERT_NE(mdx, nullptr) << entry.name;
    EXPECT_NE(mdx->FindTag(entry.index), nullptr) << entry.name << " " << entry.index;
    // The key is read from the field of the schema's first tag, so the index named in the
    // catalogue must be the first in the tag list. For a table with an index the list is not
    // empty, as the layout tests check.
    const std::string field = SchemaOf(entry.name).tags.front().field;
    int checked = 0;
    ForEach(entry.home, entry.name, [&](xbase::Table& t) {
      const std::string key = t.FieldByName(field).AsString();
      // Inside the lambda a failed ASSERT leaves just this visit, and the walk goes on with the
      // next record.
      ASSERT_TRUE(keyed.FindKey(key)) << entry.name << " " << key;
      // The key is compared, not the record number: where several records share a key, the search
      // may stop at another one of them.
      EXPECT_EQ(keyed.FieldByName(field).AsString(), key);
      ++checked;
    });
    EXPECT_GT(checked, 0) << entry.name;
  }
}

TEST_F(Generated, SomethingToSendAndSomethingToReceive) {
  // Each comparison below yields true or false and adds 1 or 0. One matching record is enough,
  // since the checks ask for more than zero.
  int customersToSend = 0, headersR = 0, ordersToSend = 0, longCodes = 0;
  ForEach(Alias::kDitta, "MFANCF00", [&](xbase::Table& t) {
    customersToSend += S(t, "atrasf") == "A";
  });
  ForEach(Alias::kDitta, "MFFBTE00", [&](xbase::Table& t) { headersR += S(t, "foktra") == "R"; });
  // Counts whatever is not marked X, a blank flag included.
  ForEach(Alias::kDitta, "MFORTE00", [&](xbase::Table& t) { ordersToSend += S(t, "oktra") != "X"; });
  // Looks for customer codes of seven characters or more in the inbound table.
  ForEach(Alias::kFromAs400, "MFANCF00", [&](xbase::Table& t) { longCodes += S(t, "acodcf").size() > 6; });
  EXPECT_GT(customersToSend, 0);
  EXPECT_GT(headersR, 0);
  EXPECT_GT(ordersToSend, 0);
  EXPECT_GT(longCodes, 0);
  for (const char* table : {"MFANCF00", "MFINSP00", "MFANNO00", "MFARTI00", "MFARBC00", "MFARLI00",
                            "MFARCO00", "MFARSA00", "MFARST00", "MFFBTE00", "MFFBDE00", "MFFBTC00",
                            "MFRIFA00", "MFRIAL00", "MFRISC00", "MFRICF00", "MFULPR00", "TADIMA00",
                            "TAB_PAG", "TAB_BAN", "tc00", "t200"})
    EXPECT_GT(Count(Alias::kFromAs400, table), 0u) << table;
  // The AS/400 sends two-digit years in the summaries.
  ForEach(Alias::kFromAs400, "MFRIFA00", [](xbase::Table& t) {
    EXPECT_LT(t.FieldByName("taareg").AsInteger(), 100);
  });
}

TEST_F(Generated, SameSeedSameCompany) {
  std::string firstName;
  // The walk covers the whole table but keeps just the first name that is not empty.
  ForEach(Alias::kDitta, "MFANCF00", [&](xbase::Table& t) {
    if (firstName.empty()) firstName = S(t, "aragso");
  });
  tessaron::test::TempDir other;
  xbase::Session again;
  again.Load(CreateCompany((other.path() / "co").string()));
  // Default options again, so the seed is that of the shared company. Equal counts show that the
  // same number of records was written, and the name compared below samples their content.
  EXPECT_EQ(FillLocal(again, {}), *local_);
  xbase::Table t(again);
  t.SetDatabaseName(AliasOf(Alias::kDitta));
  t.SetTableName("MFANCF00");
  t.Open();
  // Read straight after Open, without First, so it relies on Open leaving the table on its first
  // record.
  EXPECT_EQ(t.FieldByName("aragso").AsString(), firstName);
}

TEST_F(Generated, ScaleMultipliesTheCompany) {
  tessaron::test::TempDir other;
  xbase::Session twice;
  twice.Load(CreateCompany((other.path() / "co").string()));
  // The options are given by position: seed 1, scale 2, year 2024.
  const RecordCounts two = FillLocal(twice, {1, 2, 2024});
  // These tables must double exactly: 40 records at scale 1 would have to be 80 here. A table
  // missing from the counts makes at throw.
  for (const char* table : {"MFANCF00", "MFARTI00", "MFARCO00", "MFFBTE00", "MFORTE00"})
    EXPECT_EQ(two.at(table), 2 * local_->at(table)) << table;
}

TEST(DemoCompany, DeliversTableExchangeAndHasAnArchiveToDelete) {
  tessaron::test::TempDir dir;
  const std::string aliases = MakeDemoCompany((dir.path() / "demo").string());
  xbase::Session session;
  session.Load(aliases);
  xbase::Table par(session);
  par.SetDatabaseName(AliasOf(Alias::kDitta));
  par.SetTableName("TAB_PAR");
  par.Open();
  EXPECT_EQ(par.FieldByName("TrasfPCPC").AsString(), "X");
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "demo" / kProductRootName / kReceivedFolderName /
                                      kReceivedArchiveName));
  // The eight files the sender tests, in the folder it builds from "Ditta di Default".
  const auto archive = dir.path() / "demo" / kProductRootName / "archivi" / "01" / "Ditta-0023";
  for (const char* file : {"id_reg99.dbf", "mffbte99.dbf", "mffbde99.dbf", "mffbtc99.dbf",
                           "mfcrte99.dbf", "mfcrde99.dbf", "mfcrtc99.dbf", "Tab_Sco99.dbf"})
    EXPECT_TRUE(std::filesystem::exists(archive / file)) << file;
}

// A scale outside 1 to kMaxScale is refused before anything is written: beyond it the
// counts and codes that grow with the scale would overflow.
TEST_F(Company, ScaleOutsideItsRangeIsRefusedBeforeAnyRecord) {
  // Zero and a negative number lie below the range, kMaxScale + 1 is the first value above it, and
  // 2147483647 is the largest 32-bit int.
  for (const int scale : {0, -1, kMaxScale + 1, 2147483647}) {
    // Adds the scale to the failure messages, which would otherwise not tell the rounds of the
    // loop apart.
    SCOPED_TRACE(scale);
    GeneratorOptions options;
    options.scale = scale;
    EXPECT_THROW(FillCompany(session_, options), std::invalid_argument);
    // The session is the same in each round, so a record written by an earlier round would also
    // show up here.
    EXPECT_EQ(Count(Alias::kDitta, "MFANCF00"), 0u);
  }
}

}  // namespace
}  // namespace schema
