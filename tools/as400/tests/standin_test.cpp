// The AS/400 stand-in over a small company whose outbound staging tables are written as
// the sender writes them: what comes back (echoed, changed, new), the flags and key
// fields as the receiver expects them, stock figures a test can predict, the same
// deliveries from the same history, and clear errors on a missing or malformed
// outbound table with nothing changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "common/keys.h"
#include "common/tadima_layout.h"
#include "common/tadima_unpack.h"
#include "schema/company_database.h"
#include "schema/layouts.h"
#include "tests/support/temp_dir.h"
#include "tools/as400/central_activity.h"
#include "tools/as400/central_code_tables.h"
#include "tools/as400/central_files.h"
#include "tools/as400/tests/standin_fixture.h"
#include "xbase/error.h"
#include "xbase/mdx/mdx_format.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace as400::test {
namespace {

namespace fs = std::filesystem;
constexpr xbase::Currency kUnit = xbase::kCurrencyScale;

std::string F(const Record& r, const std::string& field) {
  auto it = r.find(xbase::UpperName(field));
  return it == r.end() ? std::string() : it->second;
}

std::string CustomerKeyOf(const Record& r) {
  return common::CustomerKey(F(r, "atipcf"), F(r, "acodcf"));
}
std::string AddressKeyOf(const Record& r) {
  return common::ShippingAddressKey(F(r, "itipcf"), F(r, "icodcf"), F(r, "icospe"));
}
std::string NoteKeyOf(const Record& r) {
  return common::NoteKey(F(r, "itiacf"), F(r, "icodcf"), F(r, "icospe"));
}
std::string ArticleKeyOf(const Record& r) {
  return common::ArticleKey(F(r, "agrupp"), F(r, "acodar"));
}
std::string BarcodeKeyOf(const Record& r) {
  return common::BarcodeKey(F(r, "btipre"), F(r, "bbarco"));
}
std::string PriceListKeyOf(const Record& r) {
  return common::PriceListKey(F(r, "lgrupp"), F(r, "lcodar"), std::stoi(F(r, "lcodli")),
                              F(r, "ltipcf"), F(r, "lcftab"));
}
std::string StockKeyOf(const Record& r) {
  return common::StockKey(F(r, "sgrupp"), F(r, "scodar"), F(r, "scodde"));
}
std::string CostKeyOf(const Record& r) {
  return common::ArticleKey(F(r, "sgrupp"), F(r, "scodar"));
}

// The master tables the sender sends: how the receiver finds a record, and the fields
// the receiver writes itself, which a delivery leaves empty.
struct MasterCase {
  const char* table;
  std::string (*key)(const Record&);
  std::vector<std::string> localOnly;
};
const MasterCase kSentMasters[] = {
    {"MFANCF00", CustomerKeyOf, {"atrasf", "key_U"}},
    {"MFINSP00", AddressKeyOf, {"key_U"}},
    {"MFANNO00", NoteKeyOf, {"Key_U"}},
    {"MFARTI00", ArticleKeyOf, {"atrasr", "atraca", "atraca1", "key_U", "invmag"}},
    {"MFARBC00", BarcodeKeyOf, {"key_u", "keyb"}},
    {"MFARLI00", PriceListKeyOf, {"invmag", "key_u", "keyforart", "keyart"}},
};

std::map<std::string, Record> ByKey(const std::vector<Record>& records,
                                    const std::function<std::string(const Record&)>& key) {
  std::map<std::string, Record> m;
  for (const Record& r : records) m[key(r)] = r;
  return m;
}

class Standin : public testing::Test {
 protected:
  Standin() : company_((dir_.path() / "co").string()) {}

  tessaron::test::TempDir dir_;
  StandinCompany company_;
};

TEST_F(Standin, EverySentMasterRecordComesBackAsTheCentralSystemKeepsItWithoutFlagsOrKeys) {
  company_.Stage(StandinCompany::SmallCompany());
  std::map<std::string, std::vector<Record>> sent;
  for (const MasterCase& m : kSentMasters) sent[m.table] = company_.Outbound(m.table);
  company_.Run();

  for (const MasterCase& m : kSentMasters) {
    SCOPED_TRACE(m.table);
    const auto delivered = ByKey(company_.Inbound(m.table), m.key);
    const auto central = ByKey(company_.Central(m.table), m.key);
    ASSERT_FALSE(sent[m.table].empty());
    for (const Record& s : sent[m.table]) {
      const std::string key = m.key(s);
      ASSERT_TRUE(delivered.count(key)) << key;
      ASSERT_TRUE(central.count(key)) << key;
      const Record& d = delivered.at(key);
      for (const auto& [field, value] : d) {
        const bool local =
            std::any_of(m.localOnly.begin(), m.localOnly.end(),
                        [&](const std::string& f) { return xbase::UpperName(f) == field; });
        if (local)
          EXPECT_EQ(value, "") << key << " " << field;
        else
          EXPECT_EQ(value, F(central.at(key), field)) << key << " " << field;
      }
    }
    for (const auto& [key, d] : delivered)
      for (const std::string& f : m.localOnly) EXPECT_EQ(F(d, f), "") << key << " " << f;
  }
  // What the central system does not change arrives as it was sent.
  const auto customers = ByKey(company_.Inbound("MFANCF00"), CustomerKeyOf);
  for (const Record& s : sent["MFANCF00"])
    for (const char* f : {"aragso", "aindir", "alocal", "apariv", "acopag", "fido", "ascot1"})
      EXPECT_EQ(F(customers.at(CustomerKeyOf(s)), f), F(s, f)) << CustomerKeyOf(s) << " " << f;
}

TEST_F(Standin, EveryThirdCustomerAndArticleSentIsChangedAndTheCentralFilesKeepTheChange) {
  company_.Stage(StandinCompany::SmallCompany());
  const std::vector<Record> sent = company_.Outbound("MFANCF00");
  const auto sentPrices = ByKey(company_.Outbound("MFARLI00"), PriceListKeyOf);
  const CycleReport report = company_.Run();

  const auto delivered = ByKey(company_.Inbound("MFANCF00"), CustomerKeyOf);
  const auto central = ByKey(company_.Central("MFANCF00"), CustomerKeyOf);
  std::size_t changed = 0;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    const std::string key = CustomerKeyOf(sent[i]);
    const std::string phone = F(delivered.at(key), "anute1");
    EXPECT_EQ(phone != F(sent[i], "anute1"), i % 3 == 0) << key;
    EXPECT_EQ(phone, F(central.at(key), "anute1")) << key;
    EXPECT_EQ(phone.size(), 10u) << key;
    changed += phone != F(sent[i], "anute1");
  }
  EXPECT_EQ(report.customersChanged, changed);

  // The first article's list 1 goes from 19.99 to 20.99 (5% up, to the cent), here and in
  // the central files; every other price stays as sent.
  const std::string raised = common::PriceListKey("A", "1", 1, "", "");
  const auto prices = ByKey(company_.Inbound("MFARLI00"), PriceListKeyOf);
  EXPECT_EQ(Amount(prices.at(raised), "llisti"), 2099 * kUnit / 100);
  EXPECT_EQ(Amount(ByKey(company_.Central("MFARLI00"), PriceListKeyOf).at(raised), "llisti"),
            2099 * kUnit / 100);
  for (const auto& [key, p] : sentPrices) {
    if (key != raised) {
      EXPECT_EQ(F(prices.at(key), "llisti"), F(p, "llisti")) << key;
    }
  }
  EXPECT_EQ(report.pricesChanged, 1u);

  // The next cycle, with nothing sent, still changes one customer the central system knows.
  const CycleReport second = company_.Run();
  EXPECT_EQ(second.customersChanged, 1u);
  const auto before = ByKey(company_.Central("MFANCF00"), CustomerKeyOf);
  std::size_t known = 0;
  for (const Record& d : company_.Inbound("MFANCF00")) {
    const std::string key = CustomerKeyOf(d);
    if (!central.count(key)) continue;  // a customer new in this cycle
    ++known;
    EXPECT_NE(F(d, "anute1"), F(central.at(key), "anute1")) << key;
    EXPECT_EQ(F(d, "anute1"), F(before.at(key), "anute1")) << key;
  }
  EXPECT_EQ(known, 1u);
}

TEST_F(Standin, NewCustomersAndArticlesTakeTheNextCentralCodesCycleAfterCycle) {
  for (int cycle = 1; cycle <= 2; ++cycle) {
    SCOPED_TRACE(cycle);
    std::set<std::string> known;
    if (cycle > 1)
      for (const Record& r : company_.Central("MFANCF00")) known.insert(F(r, "acodcf"));
    const CycleReport report = company_.Run();
    EXPECT_EQ(report.cycle, cycle);
    const std::int64_t first = 2 * (cycle - 1) + 1;
    const std::set<std::string> customers = {std::to_string(kNewCustomerBase + first),
                                             std::to_string(kNewCustomerBase + first + 1)};
    const std::set<std::string> articles = {std::to_string(kNewArticleBase + first),
                                            std::to_string(kNewArticleBase + first + 1)};
    const auto codes = [&](std::string_view table, const char* field) {
      std::map<std::string, int> n;
      for (const Record& r : company_.Inbound(table)) ++n[F(r, field)];
      return n;
    };
    const std::map<std::string, int> once = {{*customers.begin(), 1}, {*customers.rbegin(), 1}};
    // Besides the new ones, customers the central system changed (the second cycle
    // changes one it knows).
    std::map<std::string, int> delivered = codes("MFANCF00", "acodcf");
    std::erase_if(delivered, [&](const auto& c) { return known.count(c.first) > 0; });
    EXPECT_EQ(delivered, once);
    EXPECT_EQ(codes("MFANCF00", "acodcf").size(), 2 + report.customersChanged);
    // Each new customer comes with shipping address 1 and a note of kind "C".
    EXPECT_EQ(codes("MFINSP00", "icodcf"), once);
    EXPECT_EQ(codes("MFANNO00", "icodcf"), once);
    for (const Record& r : company_.Inbound("MFANCF00")) EXPECT_EQ(F(r, "atipcf"), "1");
    for (const Record& r : company_.Inbound("MFINSP00")) EXPECT_EQ(F(r, "icospe"), "1");
    for (const Record& r : company_.Inbound("MFANNO00")) {
      EXPECT_EQ(F(r, "iindco"), "C");
      EXPECT_EQ(F(r, "itiacf"), " 1");
    }
    // Each new article comes with its barcode, price lists 1 and 2, cost and stock.
    const std::map<std::string, int> one = {{*articles.begin(), 1}, {*articles.rbegin(), 1}};
    const std::map<std::string, int> two = {{*articles.begin(), 2}, {*articles.rbegin(), 2}};
    EXPECT_EQ(codes("MFARTI00", "acodar"), one);
    EXPECT_EQ(codes("MFARBC00", "bcodar"), one);
    EXPECT_EQ(codes("MFARLI00", "lcodar"), two);
    for (const char* table : {"MFARCO00", "MFARSA00"}) {
      std::map<std::string, int> found = codes(table, "scodar");
      for (const std::string& code : articles) EXPECT_EQ(found[code], 1) << table << " " << code;
    }
    for (const Record& r : company_.Inbound("MFARBC00"))
      if (articles.count(F(r, "bcodar"))) {
        EXPECT_EQ(F(r, "btipre"), "B");
        EXPECT_EQ(F(r, "bbarco").size(), 13u);
      }
  }
}

// Whole-unit amount of a signed movement: the sign at `position` of the text, 0 for none.
xbase::Currency Moved(const std::string& signs, std::size_t position, xbase::Currency quantity) {
  if (position > signs.size()) return 0;
  return signs[position - 1] == '+' ? quantity : signs[position - 1] == '-' ? -quantity : 0;
}

TEST_F(Standin, StockGoesOutAsTheCentralFiguresBeforeTheDocumentsDeliveredWithIt) {
  company_.Stage(StandinCompany::SmallCompany());
  company_.Run();

  // Articles A 1 (a load of 5 and a sale of 2 sent) and TS 3 (sent, not moved) were
  // opened with the same figures; the sent lines moved A 1 only.
  const auto stock = ByKey(company_.Inbound("MFARSA00"), StockKeyOf);
  const auto costs = ByKey(company_.Inbound("MFARCO00"), CostKeyOf);
  const Record& moved = stock.at(common::StockKey("A", "1", "1"));
  const Record& still = stock.at(common::StockKey("TS", "3", "1"));
  EXPECT_EQ(Amount(moved, "sesidi") - Amount(still, "sesidi"), 3 * kUnit);
  EXPECT_EQ(Amount(moved, "sqtd01") - Amount(still, "sqtd01"), 5 * kUnit);
  EXPECT_EQ(Amount(moved, "sqtd05") - Amount(still, "sqtd05"), -2 * kUnit);
  EXPECT_EQ(Amount(costs.at(common::ArticleKey("A", "1")), "sqtacd") -
                Amount(costs.at(common::ArticleKey("TS", "3")), "sqtacd"),
            5 * kUnit);

  // The central figures now are the delivered ones moved by exactly the delivered lines,
  // which is what the receiver's import of the same delivery gives the company.
  std::map<std::string, xbase::Currency> available, slot01, slot05, purchased;
  std::size_t lines = 0;
  for (const Record& l : company_.Inbound("MFFBDE00")) {
    ++lines;
    const std::string key = common::StockKey(F(l, "dgrupp"), F(l, "dcodar"), F(l, "dcodde"));
    const std::string signs = F(l, "dsegca");
    const xbase::Currency q = Amount(l, "dqtamo");
    ASSERT_TRUE(stock.count(key)) << "a line's article has no delivered stock: " << key;
    available[key] += Moved(signs, 1, q);
    if (signs.substr(1, 2) == "01") slot01[key] += Moved(signs, 4, q);
    if (signs.substr(1, 2) == "05") slot05[key] += Moved(signs, 4, q);
    purchased[common::ArticleKey(F(l, "dgrupp"), F(l, "dcodar"))] += Moved(signs, 8, q);
  }
  ASSERT_GT(lines, 0u);
  const auto after = ByKey(company_.Central("MFARSA00"), StockKeyOf);
  for (const auto& [key, d] : stock) {
    EXPECT_EQ(Amount(after.at(key), "sesidi"), Amount(d, "sesidi") + available[key]) << key;
    EXPECT_EQ(Amount(after.at(key), "sqtd01"), Amount(d, "sqtd01") + slot01[key]) << key;
    EXPECT_EQ(Amount(after.at(key), "sqtd05"), Amount(d, "sqtd05") + slot05[key]) << key;
  }
  const auto costsAfter = ByKey(company_.Central("MFARCO00"), CostKeyOf);
  for (const auto& [key, d] : costs)
    EXPECT_EQ(Amount(costsAfter.at(key), "sqtacd"), Amount(d, "sqtacd") + purchased[key]) << key;
}

TEST_F(Standin, DocumentsAndSummariesCarryWhatTheReceiverImportsThemBy) {
  const CycleReport report = company_.Run();
  const std::vector<Record> headers = company_.Inbound("MFFBTE00");
  ASSERT_EQ(headers.size(), report.documents);
  const std::vector<Record> lines = company_.Inbound("MFFBDE00");
  std::set<std::string> numbers;
  std::size_t sales = 0;
  for (const Record& h : headers) {
    EXPECT_TRUE(F(h, "ftipdo") == "3" || F(h, "ftipdo") == "4");
    EXPECT_EQ(F(h, "foktra"), "");
    EXPECT_EQ(F(h, "key_U"), "");
    EXPECT_EQ(F(h, "faareg"), "2024");
    EXPECT_GT(std::stoll(F(h, "fnumdo")), kDocumentNumberBase);
    EXPECT_TRUE(numbers.insert(F(h, "ftipdo") + F(h, "fnumre")).second) << "registration repeated";
    // The receiver finds a header's lines by registration year, number and type.
    const auto own = std::count_if(lines.begin(), lines.end(), [&](const Record& l) {
      return F(l, "daareg") == F(h, "faareg") && F(l, "dnumre") == F(h, "fnumre") &&
             F(l, "dtipdo") == F(h, "ftipdo");
    });
    EXPECT_GT(own, 0) << F(h, "fnumre");
    sales += F(h, "ftipdo") == "4";
  }
  // Sales documents come with their invoice summaries under two-digit years, flagged as
  // transferred so that the receiver's copy is not sent back, and with last prices.
  const std::vector<Record> invoices = company_.Inbound("MFRIFA00");
  EXPECT_EQ(invoices.size(), sales);
  for (const Record& i : invoices) {
    EXPECT_EQ(F(i, "toktra"), "X");
    EXPECT_EQ(F(i, "taareg"), "24");
    EXPECT_EQ(F(i, "key_u"), "");
  }
  EXPECT_EQ(company_.Inbound("MFULPR00").size(), sales);
  // One customer summary per customer delivered.
  std::set<std::string> delivered, summarised;
  for (const Record& c : company_.Inbound("MFANCF00")) delivered.insert(CustomerKeyOf(c));
  for (const Record& c : company_.Inbound("MFRICF00"))
    summarised.insert(common::CustomerKey(F(c, "ctipcf"), F(c, "cclifo")));
  EXPECT_EQ(summarised, delivered);
}

TEST_F(Standin, TheSentRecordsAreTakenAndEachDeliveryReplacesTheOneBefore) {
  company_.Stage(StandinCompany::SmallCompany());
  const std::vector<Record> sentHeaders = company_.Outbound("MFFBTE00");
  {
    // What an earlier delivery left behind.
    xbase::Session s;
    s.Load(company_.Aliases());
    schema::gen::Counts counts;
    schema::gen::Writer old(s, common::Alias::kFromAs400, "MFANCF00", counts);
    old.Begin()
        .Text("atipcf", "1")
        .Whole("acodcf", 777)
        .Text("aragso", "Consegna precedente")
        .Post();
  }
  const CycleReport report = company_.Run();

  for (const auto& [table, n] : std::map<std::string, std::uint64_t>{{"MFANCF00", 5},
                                                                     {"MFFBTE00", 2},
                                                                     {"MFFBDE00", 2},
                                                                     {"MFRIFA00", 1},
                                                                     {"MFORTE00", 1},
                                                                     {"MFRICF00", 0}})
    EXPECT_EQ(report.received.at(table), n) << table;
  for (const common::TableEntry& e : common::Tables()) {
    if (e.aliases.Has(common::Alias::kToAs400)) {
      EXPECT_TRUE(company_.Outbound(e.name).empty()) << e.name << " still holds what was sent";
    }
  }
  for (const Record& c : company_.Inbound("MFANCF00")) EXPECT_NE(F(c, "acodcf"), "777");
  // The central system keeps the documents and orders it was sent.
  std::set<std::string> kept;
  for (const Record& h : company_.Central("MFFBTE00"))
    kept.insert(F(h, "ftipdo") + "/" + F(h, "fnumre") + "/" + F(h, "faareg"));
  for (const Record& h : sentHeaders)
    EXPECT_TRUE(kept.count(F(h, "ftipdo") + "/" + F(h, "fnumre") + "/" + F(h, "faareg")));
  EXPECT_EQ(company_.Central("MFORTE00").size(), 1u);
  EXPECT_EQ(company_.Central(kCycleLog).size(), 1u);

  // Run again without a send: nothing is taken twice, the stock moves only by the
  // central system's own documents.
  const auto stockBefore = ByKey(company_.Central("MFARSA00"), StockKeyOf);
  const CycleReport second = company_.Run();
  EXPECT_EQ(second.received.at("MFFBDE00"), 0u);
  EXPECT_EQ(second.customersReceived, 0u);
  EXPECT_EQ(company_.Central("MFFBTE00").size(), 2 + report.documents + second.documents);
  for (const auto& [key, d] : ByKey(company_.Inbound("MFARSA00"), StockKeyOf)) {
    if (stockBefore.count(key)) {
      EXPECT_EQ(Amount(d, "sesidi"), Amount(stockBefore.at(key), "sesidi")) << key;
    }
  }
}

// The staging rows the records of a TADIMA00 give when unpacked as the receiver unpacks
// them, per staging table, each row with the fields its code's slots fill.
std::map<std::string, std::vector<Record>> Unpacked(const std::vector<Record>& tadima) {
  tessaron::test::TempDir dir;
  std::map<std::string, std::vector<Record>> rows;
  std::uint32_t number = 0;
  for (const Record& r : tadima) {
    ++number;
    const common::tadima::TableCode* code =
        common::tadima::FindTableCode(F(r, "TABKEY").substr(0, 2));
    if (!code || !code->Read()) continue;
    const std::string path = dir.File(code->staging + ".DBF");
    if (!fs::exists(path)) xbase::Table::Create(path, schema::SchemaOf(code->staging).layout);
    xbase::Table t;
    t.SetTableName(path);
    t.Open();
    common::tadima::Unpacker(*code, t).Unpack(number, F(r, "TABKEY"), F(r, "TABREC"));
    t.GoToRecord(t.RecordCount());
    Record row;
    for (const common::tadima::Slot& slot : code->slots)
      if (slot.read != common::tadima::Read::kNotRead)
        row[xbase::UpperName(slot.field)] = t.FieldByName(slot.field).AsString();
    rows[xbase::UpperName(code->staging)].push_back(std::move(row));
  }
  return rows;
}

TEST_F(Standin, CodeRowsSentReplaceTheCentralOnesAndEveryCodeTableGoesBackPlainAndPacked) {
  company_.Stage(StandinCompany::SmallCompany());
  company_.Run();

  std::map<std::string, std::vector<std::string>> classes;
  for (const Record& r : company_.Central("TAB_CLA"))
    classes[F(r, "codcla")].push_back(F(r, "descla"));
  EXPECT_EQ(classes["02"], std::vector<std::string>{"Donna classica"});
  EXPECT_EQ(classes["7"], std::vector<std::string>{"Neonato"});  // the central system's own
  std::size_t groups = 0;
  for (const Record& r : company_.Central("TAB_GRU"))
    if (F(r, "codgr") == "A") {
      ++groups;
      EXPECT_EQ(F(r, "ultcod"), "950");
      EXPECT_EQ(F(r, "codiva"), "4");
    }
  EXPECT_EQ(groups, 1u);

  // Each staging table as the central system keeps it, without its flag; the same rows
  // again packed into TADIMA00.
  const auto packed = Unpacked(company_.Inbound("TADIMA00"));
  for (const common::tadima::TableCode& code : common::tadima::TableCodes()) {
    if (!code.Read()) continue;
    SCOPED_TRACE(code.code);
    std::vector<Record> central = company_.Central(code.staging);
    for (Record& r : central)
      if (r.count("TRASF")) r["TRASF"] = "";
    const std::vector<Record> delivered = company_.Inbound(code.staging);
    EXPECT_EQ(delivered, central);
    ASSERT_FALSE(delivered.empty());
    const auto it = packed.find(xbase::UpperName(code.staging));
    ASSERT_NE(it, packed.end());
    ASSERT_EQ(it->second.size(), delivered.size());
    for (std::size_t i = 0; i < delivered.size(); ++i)
      for (const auto& [field, value] : it->second[i])
        EXPECT_EQ(value, F(delivered[i], field)) << field;
  }
}

// Every table of the inbound alias and of the central system, record by record.
std::map<std::string, std::vector<Record>> Everything(const StandinCompany& c) {
  std::map<std::string, std::vector<Record>> all;
  for (const common::TableEntry& e : common::Tables())
    if (e.aliases.Has(common::Alias::kFromAs400))
      all["in/" + std::string(e.name)] = c.Inbound(e.name);
  for (std::string_view t : CentralTables()) all["central/" + std::string(t)] = c.Central(t);
  for (std::string_view t : CentralCodeTables()) all["central/" + std::string(t)] = c.Central(t);
  return all;
}

TEST(StandinHistory, TheSameHistoryAndSeedGiveTheSameDeliveriesAndAnotherSeedOthers) {
  tessaron::test::TempDir dir;
  StandinCompany a(dir.File("a")), b(dir.File("b")), other(dir.File("other"));
  for (StandinCompany* c : {&a, &b, &other}) c->Stage(StandinCompany::SmallCompany());
  for (int cycle = 1; cycle <= 2; ++cycle) {
    SCOPED_TRACE(cycle);
    a.Run(7);
    b.Run(7);
    other.Run(8);
    const auto first = Everything(a), second = Everything(b), third = Everything(other);
    EXPECT_EQ(first, second);
    EXPECT_NE(first.at("in/MFFBDE00"), third.at("in/MFFBDE00"));
  }
}

// The little-endian number of `bytes` bytes at `at`.
std::size_t LittleEndian(const std::string& b, std::size_t at, int bytes) {
  std::size_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

// The bytes of a table or index file with the dates of their last change blanked: those
// are the only bytes that depend on the day the delivery was written.
std::string WithoutDates(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto blank = [&](std::size_t at) {
    if (at + 3 <= b.size()) b.replace(at, 3, 3, '\0');
  };
  namespace mdx = xbase::mdx::format;
  if (file.extension() == ".DBF") {
    blank(1);
  } else if (b.size() >= mdx::kHeaderSize) {
    blank(mdx::kCreated);
    blank(mdx::kUpdated);
    const std::size_t tags = LittleEndian(b, mdx::kTagCount, 2);
    for (std::size_t i = 0; i < tags; ++i) {
      const std::size_t page = LittleEndian(b, mdx::kTagTable + i * mdx::kTagEntrySize, 4);
      blank(page * mdx::kPageSize + mdx::kTagUpdated);
    }
  }
  return b;
}

// A checksum (64-bit FNV-1a) of every table and index file of `directory`, their names
// included, in the order of their names.
std::uint64_t FilesChecksum(const fs::path& directory) {
  std::set<fs::path> files;
  for (const auto& e : fs::directory_iterator(directory))
    if (e.path().extension() == ".DBF" || e.path().extension() == ".MDX") files.insert(e.path());
  std::uint64_t h = 14695981039346656037ull;
  for (const fs::path& f : files)
    for (const char c : f.filename().string() + WithoutDates(f)) {
      h ^= static_cast<unsigned char>(c);
      h *= 1099511628211ull;
    }
  return h;
}

// The deliveries of one known history, byte for byte as this stand-in wrote them when
// the figures were taken: a change to how the stand-in works must leave what it delivers
// as it was.
TEST(StandinHistory, AKnownHistoryGivesTheDeliveriesItAlwaysGave) {
  constexpr std::uint64_t kDeliveryChecksums[] = {8166930999131573672ull,
                                                  9420163758329769126ull};
  tessaron::test::TempDir dir;
  StandinCompany c(dir.File("co"));
  const fs::path inbound =
      fs::path(c.TablePath(common::AliasName(common::Alias::kFromAs400), "MFANCF00")).parent_path();
  for (std::size_t cycle = 0; cycle < std::size(kDeliveryChecksums); ++cycle) {
    SCOPED_TRACE(cycle + 1);
    c.Stage(StandinCompany::SmallCompany());
    c.Run(7, 3);
    EXPECT_EQ(FilesChecksum(inbound), kDeliveryChecksums[cycle]);
  }
}

// Damage done to one outbound table, and what the error must name.
struct Damage {
  const char* what;
  const char* table;
  void (*apply)(const std::string& path);
  const char* named;
};

void Remove(const std::string& path) {
  fs::remove(path);
  fs::remove(fs::path(path).replace_extension(".MDX"));
}
void Overwrite(const std::string& path) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a dBase table";
}
void DropMovementSigns(const std::string& path) {
  xbase::TableLayout layout = schema::SchemaOf("MFFBDE00").layout;
  std::erase_if(layout.fields,
                [](const xbase::FieldDef& f) { return xbase::NameEquals(f.name, "dsegca"); });
  layout.ComputeOffsets();
  fs::remove(path);
  xbase::Table::Create(path, layout);
}

void AddUnreadableGroup(const std::string& path) {
  xbase::Table t;
  t.SetTableName(path);
  t.Open();
  t.Append();
  t.FieldByName("TABKEY").SetAsString("CMB");
  t.FieldByName("TABREC").SetAsString(std::string(36, ' ') + "00A900");
  t.Post();
}

const Damage kDamages[] = {
    {"a code-table record that does not convert", "TADIMA00", AddUnreadableGroup, "ultcod"},
    {"missing", "MFARTI00", Remove, "MFARTI00"},
    {"not a dBase file", "MFANCF00", Overwrite, "MFANCF00"},
    {"without a field the document lines move stock by", "MFFBDE00", DropMovementSigns, "dsegca"},
};

TEST_F(Standin, AMissingOrMalformedOutboundTableStopsTheCycleNamingItWithNothingChanged) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.what);
    tessaron::test::TempDir dir;
    StandinCompany c(dir.File("co"));
    c.Stage(StandinCompany::SmallCompany());
    c.Run();  // a first cycle, so that there is a delivery and central figures to keep
    c.Stage(StandinCompany::SmallCompany());
    const auto inbound = Everything(c);
    const std::vector<Record> sent = c.Outbound("MFARLI00");
    damage.apply(c.TablePath(common::AliasName(common::Alias::kToAs400), damage.table));
    try {
      c.Run();
      ADD_FAILURE() << "no error";
    } catch (const xbase::Error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(damage.table), std::string::npos) << message;
      EXPECT_NE(message.find(damage.named), std::string::npos) << message;
      EXPECT_NE(message.find("outbound"), std::string::npos) << message;
    }
    EXPECT_EQ(Everything(c), inbound);
    EXPECT_EQ(c.Outbound("MFARLI00"), sent);
    EXPECT_EQ(c.Central(kCycleLog).size(), 1u);
  }
}

}  // namespace
}  // namespace as400::test
