// Customers, suppliers and articles travel from one company to another: phases 1 and 2
// stage them in the first company's outbound tables, the staging files are moved into the
// inbound alias of a second, empty company, and the receiver's operations 1 to 5 import
// them there. Every field the exchange carries arrives as it left, except where the two
// programs write a field otherwise.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/keys.h"
#include "common/table_fields.h"
#include "platform/testing/fake_clock.h"
#include "receiver/data_modules.h"
#include "receiver/operation_table.h"
#include "receiver/run_context.h"
#include "receiver/tests/import_tables.h"
#include "sender/tests/run_phase.h"
#include "sender/tests/send_receive.h"
#include "sender/tests/table_rows.h"
#include "tests/support/temp_dir.h"
#include "ui/testing/fake_view.h"
#include "xbase/sql/query.h"

namespace sender {
namespace {

using common::Alias;
using receiver::test::DistinctValues;
using receiver::test::ValueOf;
using receiver::test::With;
using testing::SenderCompany;
using testing::Values;

constexpr std::string_view kCustomers = "MFANCF00";
constexpr std::string_view kAddresses = "MFINSP00";
constexpr std::string_view kArticles = "MFARTI00";
constexpr std::string_view kBarcodes = "MFARBC00";
constexpr std::string_view kPriceLists = "MFARLI00";
constexpr const char* kPrices[] = {"llisti", "lcosto", "llifve", "llistg", "lcostg", "llifvg"};

// `values` with the given fields set.
Values Set(Values values, const Values& fields) {
  for (const auto& [field, value] : fields) values = With(std::move(values), field, value);
  return values;
}

Values Listed(std::string_view table, int seed, const Values& fields) {
  return Set(DistinctValues(table, common::FieldsOf(table).copied, seed), fields);
}

// Runs the receiver's operations first to last over the company.
void Import(SenderCompany& company, int first, int last) {
  platform::testing::FakeClock clock;
  ui::testing::FakeView view(clock);
  shell::OperationProgress progress(view);
  receiver::DataModules data(company.session);
  receiver::DateConverter cd;
  xbase::Query tadi(company.session), query(company.session), selrighe(company.session);
  query.SetDatabaseName(std::string(common::AliasName(Alias::kFromAs400)));
  receiver::RunContext run{data, progress, cd, tadi, query, selrighe};
  const receiver::OperationTable operations = receiver::StandardOperations();
  for (int k = first; k <= last; ++k) operations.Get(k)(run);
}

// The value a field of the receiving company must hold for a record that left as `sent`;
// nullopt: the value it left with.
using Otherwise = std::function<std::optional<std::string>(const Values& sent, const std::string& field)>;

// The receiving company's `table` holds exactly the sent records (matched by the key
// field `key`, which both companies' records carry), each with every field of the
// import's lists as `otherwise` says.
void ExpectArrived(SenderCompany& receiving, std::string_view table, std::string_view key,
                   const std::vector<Values>& sent, const Otherwise& otherwise) {
  SCOPED_TRACE(std::string(table));
  std::map<std::string, Values> byKey;
  for (const Values& r : testing::Rows(receiving.session, Alias::kDitta, table))
    byKey.emplace(ValueOf(r, key), r);
  EXPECT_EQ(byKey.size(), sent.size());
  std::vector<std::string> fields;
  for (const common::FieldUse& f : common::FieldsOf(table).copied) fields.push_back(f.name);
  for (const common::CrossedField& f : common::FieldsOf(table).crossed) fields.push_back(f.to);
  for (const Values& s : sent) {
    const auto it = byKey.find(ValueOf(s, key));
    if (it == byKey.end()) {
      ADD_FAILURE() << "record " << ValueOf(s, key) << " did not arrive";
      continue;
    }
    for (const std::string& field : fields) {
      const std::string expected = otherwise(s, field).value_or(ValueOf(s, field));
      EXPECT_EQ(ValueOf(it->second, field), expected) << ValueOf(s, key) << " " << field;
    }
  }
}

TEST(MasterRoundTrip, CustomersAndArticlesArriveInASecondCompanyAsTheyLeft) {
  tessaron::test::TempDir dir;
  SenderCompany sending(dir.path() / "sending");
  SenderCompany receiving(dir.path() / "receiving");

  // Customer 1/42 with two addresses, supplier 2/7 with one, and a type-3 record that
  // stays home with its address.
  auto party = [](const char* type, const char* code, int seed) {
    return Listed(kCustomers, seed,
                  {{"atipcf", type}, {"acodcf", code}, {"atrasf", "A"},
                   {"key_U", common::CustomerKey(type, code)}, {"agepre", "not sent"},
                   {"asotco", "99.5"}, {"afla04", "Q"}, {"afla06", "W"}});
  };
  const std::vector<Values> parties = {party("2", "7", 1), party("1", "42", 2), party("3", "5", 3)};
  auto address = [](const char* type, const char* code, const char* spe, int seed) {
    return Listed(kAddresses, seed,
                  {{"itipcf", type}, {"icodcf", code}, {"icospe", spe},
                   {"key_U", common::ShippingAddressKey(type, code, spe)}});
  };
  const std::vector<Values> addresses = {address("1", "42", "1", 4), address("2", "7", "1", 5),
                                         address("1", "42", "2", 6), address("3", "5", "1", 7)};
  // Articles " A"/7 and "B"/12; "C"/1 is not flagged.
  auto article = [](const char* group, const char* code, const char* flag, int seed) {
    return Listed(kArticles, seed,
                  {{"agrupp", group}, {"acodar", code}, {"atrasr", flag},
                   {"key_U", common::ArticleKey(group, code)}, {"adesar2", "not sent"},
                   {"aunmac", "KG"}, {"ardtva", "05/03/2001"}, {"ardtcr", "31/12/1999"}});
  };
  const std::vector<Values> articles = {article(" A", "7", "A", 8), article("B", "12", "A", 9),
                                        article("C", "1", "X", 10)};
  auto code = [](const char* group, const char* article, const char* type, const char* barcode,
                 int seed) {
    return Listed(kBarcodes, seed,
                  {{"bgrupp", group}, {"bcodar", article}, {"btipre", type}, {"bbarco", barcode},
                   {"blisti", "3.14159265"}, {"keyb", common::BarcodeKey(type, barcode)}});
  };
  const std::vector<Values> codes = {code(" A", "7", "B", "8001", 11), code(" A", "7", "U", "8002", 12),
                                     code(" A", "7", "", "8003", 13), code("B", "12", "C", "8004", 14),
                                     code("C", "1", "B", "8005", 15)};
  auto list = [](const char* group, const char* article, const char* number, int seed) {
    Values v = Listed(kPriceLists, seed,
                      {{"lgrupp", group}, {"lcodar", article}, {"lcodli", number},
                       {"ltipcf", "C"}, {"lcftab", "T1"}});
    v = With(v, "key_u", common::PriceListKey(group, article, std::stoi(number), "C", "T1"));
    for (const char* price : kPrices) v = With(v, price, "12.345678");
    return v;
  };
  const std::vector<Values> prices = {list(" A", "7", "1", 16), list(" A", "7", "2", 17),
                                      list("B", "12", "3", 18), list(" A", "7", "9", 19)};
  testing::AddRows(sending.session, Alias::kDitta, kCustomers, parties);
  testing::AddRows(sending.session, Alias::kDitta, kAddresses, addresses);
  testing::AddRows(sending.session, Alias::kDitta, kArticles, articles);
  testing::AddRows(sending.session, Alias::kDitta, kBarcodes, codes);
  testing::AddRows(sending.session, Alias::kDitta, kPriceLists, prices);

  {
    testing::ExportRun bench(sending);
    testing::RunPhase(bench, 1);
    testing::RunPhase(bench, 2);
  }
  for (std::string_view table : {kCustomers, kAddresses, kArticles, kBarcodes, kPriceLists})
    testing::Move(sending, receiving, table);
  Import(receiving, 1, 5);

  auto none = [](const Values&, const std::string&) { return std::optional<std::string>(); };
  // The receiver fills the crossed fields from their partners, as the sender did.
  const std::map<std::string, std::string> partners = {
      {"agepre", "adipre"}, {"asotco", "aconto"}, {"afla04", "afla03"}, {"afla06", "afla05"},
      {"adesar2", "adesar"}, {"aunmac", "aunmve"}};
  auto crossed = [&](const Values& sent, const std::string& field) -> std::optional<std::string> {
    const auto it = partners.find(field);
    if (it == partners.end()) return std::nullopt;
    return ValueOf(sent, it->second);
  };
  // Prices went out as fixed-point with four decimals.
  auto rounded = [](const Values&, const std::string& field) -> std::optional<std::string> {
    if (field == "blisti") return "3.1416";
    for (const char* price : kPrices)
      if (field == price) return "12.3457";
    return std::nullopt;
  };
  ExpectArrived(receiving, kCustomers, "key_U", {parties[0], parties[1]}, crossed);
  ExpectArrived(receiving, kAddresses, "key_U", {addresses[0], addresses[1], addresses[2]}, none);
  ExpectArrived(receiving, kArticles, "key_U", {articles[0], articles[1]}, crossed);
  ExpectArrived(receiving, kBarcodes, "keyb", {codes[0], codes[2], codes[3]}, rounded);
  ExpectArrived(receiving, kPriceLists, "key_u", {prices[0], prices[1], prices[2], prices[3]}, rounded);

  // Flags: sent records are "X" at home; the receiver marks its customers "X" and its
  // articles' further flags "A", and leaves the articles' own flag and their two dates,
  // which it does not import, empty.
  for (const Values& r : testing::Rows(sending.session, Alias::kDitta, kCustomers))
    EXPECT_EQ(ValueOf(r, "atrasf"), ValueOf(r, "atipcf") == "3" ? "A" : "X");
  for (const Values& r : testing::Rows(sending.session, Alias::kDitta, kArticles))
    EXPECT_EQ(ValueOf(r, "atrasr"), "X");
  for (const Values& r : testing::Rows(receiving.session, Alias::kDitta, kCustomers))
    EXPECT_EQ(ValueOf(r, "atrasf"), "X");
  for (const Values& r : testing::Rows(receiving.session, Alias::kDitta, kArticles)) {
    EXPECT_EQ(ValueOf(r, "atrasr"), "");
    EXPECT_EQ(ValueOf(r, "atraca") + ValueOf(r, "atraca1"), "AA");
    EXPECT_EQ(ValueOf(r, "invmag"), ValueOf(r, "key_U"));
    EXPECT_EQ(ValueOf(r, "ardtva") + ValueOf(r, "ardtcr"), "");
  }
}

}  // namespace
}  // namespace sender
