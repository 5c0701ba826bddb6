// Invoice summaries with three VAT-rate rows each, and orders, of one company sent by a
// whole send run of this build; the summary tables moved to the inbound alias of a
// second company and received there by this build's receiver: every row arrives once,
// with its values. The second company then sends them on, and the VAT-rate rows its
// receiver stored (under the receiver's blank-filled key) go out with their summaries.
#include <gtest/gtest.h>

#include <map>

#include "common/keys.h"
#include "sender/tests/export_records.h"
#include "sender/tests/send_receive.h"
#include "tests/support/temp_dir.h"
#include "xbase/table.h"

namespace sender {
namespace {

using common::Alias;
using testing::Rows;
using testing::ValueOf;
using testing::Values;
using testing::With;
namespace t = common::tables;

struct Invoice {
  int year;
  int number;
  std::string letter, identifier;
  bool importKey;  // its VAT-rate rows stored under the receiver's blank-filled key
};
const std::vector<Invoice> kInvoices = {
    {2004, 123, "A", "", false}, {2004, 124, "", "1", true},  {1999, 7, "B", "12", true},
    {2024, 9, "", "", true},     {2024, 10, "C", "3", false},
};

Values OfInvoice(Values v, char family, const Invoice& inv) {
  return testing::WithDocument(std::move(v), family, inv.year, inv.number, inv.letter,
                               inv.identifier);
}

// Every invoice with its summary, its document header, three VAT-rate rows and two
// due-date rows; two orders with lines and size/colour rows.
void FillSendingCompany(xbase::Session& s) {
  int seed = 0;
  for (const Invoice& inv : kInvoices) {
    const std::string year = std::to_string(inv.year), number = std::to_string(inv.number);
    Values summary = OfInvoice(testing::DistinctRecord(t::kInvoiceSummaries, ++seed), 't', inv);
    summary = With(summary, "toktra", "A");
    summary = With(summary, "tvalan", "V");
    testing::AddRows(s, Alias::kDitta, t::kInvoiceSummaries,
                     {With(summary, "key_u",
                           common::InvoiceSummaryKey(year, number, inv.letter, inv.identifier))});
    Values header = OfInvoice(testing::DistinctRecord(t::kDocumentHeaders, ++seed), 'f', inv);
    testing::AddRows(s, Alias::kDitta, t::kDocumentHeaders, {With(header, "fdetra", "2")});
    const std::string vatKey =
        inv.importKey ? common::VatRateKey(year, number, inv.letter, inv.identifier)
                      : common::InvoiceSummaryKey(year, number, inv.letter, inv.identifier);
    for (int row = 1; row <= 3; ++row) {
      Values vat = OfInvoice(testing::DistinctRecord(t::kVatRates, ++seed), 'i', inv);
      vat = With(vat, "inumri", std::to_string(row));
      testing::AddRows(s, Alias::kDitta, t::kVatRates, {With(vat, "key_u", vatKey)});
    }
    for (int instalment = 1; instalment <= 2; ++instalment) {
      Values due = OfInvoice(testing::DistinctRecord(t::kDueDates, ++seed), 'b', inv);
      due = With(due, "bnumra", std::to_string(instalment));
      testing::AddRows(s, Alias::kDitta, t::kDueDates,
                       {With(due, "key_u",
                             common::DueDateKey(year, number, inv.letter, inv.identifier,
                                                std::to_string(instalment)))});
    }
  }
  for (int order = 1; order <= 2; ++order) {
    const std::vector<std::pair<const char*, std::string>> key = {
        {"tipdo", order == 1 ? "C" : "F"}, {"aareg", "2024"}, {"numre", std::to_string(order)}};
    Values header = testing::DistinctRecord(t::kOrderHeaders, ++seed);
    for (const auto& [field, value] : key) header = With(header, testing::Named('o', field), value);
    testing::AddRows(s, Alias::kDitta, t::kOrderHeaders,
                     {With(header, "oktra", order == 1 ? "A" : "R")});
    for (int row = 1; row <= 2; ++row) {
      Values line = testing::DistinctRecord(t::kOrderLines, ++seed);
      Values sizes = testing::DistinctRecord(t::kOrderSizeColour, ++seed);
      for (const auto& [field, value] : key) {
        line = With(line, testing::Named('r', field), value);
        sizes = With(sizes, testing::Named('m', field), value);
      }
      testing::AddRows(s, Alias::kDitta, t::kOrderLines,
                       {With(line, "rnumri", std::to_string(row))});
      testing::AddRows(s, Alias::kDitta, t::kOrderSizeColour,
                       {With(sizes, "mnumri", std::to_string(row))});
    }
  }
}

// The AS/400 delivers the VAT-rate rows' year in two digits, like every summary year,
// while the sender stages it in four: the move in between brings it to two, as the
// receiver would otherwise widen 2004 to 3904.
void DeliverVatRateYearsInTwoDigits(testing::SenderCompany& to) {
  xbase::Table vat(to.session);
  vat.SetDatabaseName(std::string(common::AliasName(Alias::kFromAs400)));
  vat.SetTableName(std::string(t::kVatRates));
  vat.Open();
  for (vat.First(); !vat.Eof(); vat.Next()) {
    vat.Edit();
    vat.FieldByName("iaareg").SetAsInteger(vat.FieldByName("iaareg").AsInteger() % 100);
    vat.Post();
  }
}

// The records of `table` by the values of `keyFields`, each key expected once.
std::map<std::string, Values> ByKey(const std::vector<Values>& records,
                                    const std::vector<std::string>& keyFields) {
  std::map<std::string, Values> byKey;
  for (const Values& v : records) {
    std::string key;
    for (const std::string& f : keyFields) key += ValueOf(v, f) + "|";
    EXPECT_TRUE(byKey.emplace(key, v).second) << "twice: " << key;
  }
  return byKey;
}

// Every record of `sent` arrived once in `received`, every field of `fields` equal.
void ExpectArrivedOnce(const std::vector<Values>& sent, const std::vector<Values>& received,
                       const std::vector<std::string>& keyFields,
                       const std::vector<common::FieldUse>& fields, std::string_view table) {
  SCOPED_TRACE(table);
  EXPECT_EQ(received.size(), sent.size());
  const std::map<std::string, Values> got = ByKey(received, keyFields);
  for (const auto& [key, v] : ByKey(sent, keyFields)) {
    const auto it = got.find(key);
    ASSERT_NE(it, got.end()) << "missing: " << key;
    EXPECT_EQ(testing::Differences(v, it->second, fields), std::vector<std::string>{}) << key;
  }
}

std::vector<common::FieldUse> WithField(std::vector<common::FieldUse> list, common::FieldUse f) {
  list.push_back(std::move(f));
  return list;
}

TEST(SummaryRoundTrip, EverySummaryRowArrivesOnceWithItsValuesAndGoesOnFromTheSecondCompany) {
  tessaron::test::TempDir dir;
  platform::testing::FakeClock clock;
  testing::SenderCompany sending{dir.path() / "sending"};
  testing::SenderCompany receiving{dir.path() / "receiving"};
  FillSendingCompany(sending.session);
  const std::vector<Values> summaries = Rows(sending.session, Alias::kDitta, t::kInvoiceSummaries);
  const std::vector<Values> vatRates = Rows(sending.session, Alias::kDitta, t::kVatRates);
  const std::vector<Values> dueDates = Rows(sending.session, Alias::kDitta, t::kDueDates);

  ui::testing::FakeView sendView(clock);
  EXPECT_EQ(testing::Send(sending, clock, sendView), 0);
  ASSERT_EQ(sendView.Events("error"), std::vector<std::string>{});

  // The orders go out once each with their lines and size/colour rows (the receiver
  // takes no orders in).
  const std::vector<std::string> orderKey = {"otipdo", "oaareg", "onumre"};
  ExpectArrivedOnce(Rows(sending.session, Alias::kDitta, t::kOrderHeaders),
                    Rows(sending.session, Alias::kToAs400, t::kOrderHeaders), orderKey,
                    common::FieldsOf(t::kOrderHeaders).copied, t::kOrderHeaders);
  ExpectArrivedOnce(Rows(sending.session, Alias::kDitta, t::kOrderSizeColour),
                    Rows(sending.session, Alias::kToAs400, t::kOrderSizeColour),
                    {"mtipdo", "maareg", "mnumre", "mnumri"},
                    common::FieldsOf(t::kOrderSizeColour).copied, t::kOrderSizeColour);
  EXPECT_EQ(Rows(sending.session, Alias::kToAs400, t::kOrderLines).size(), 4u);

  for (std::string_view table : {t::kInvoiceSummaries, t::kVatRates, t::kDueDates})
    testing::Move(sending, receiving, table);
  DeliverVatRateYearsInTwoDigits(receiving);
  ui::testing::FakeView receiveView(clock);
  testing::Receive(receiving, clock, receiveView);
  ASSERT_EQ(receiveView.Events("error"), std::vector<std::string>{});

  // Every row in the second company once, with the values it had in the first, the
  // years four digits again.
  const std::vector<std::string> invoiceKey = {"taareg", "tnumdo", "tletdo", "tidedo"};
  const std::vector<std::string> vatKey = {"iaareg", "inumdo", "iletdo", "iidedo", "inumri"};
  const std::vector<std::string> dueKey = {"baareg", "bnumdo", "bletdo", "bidedo", "bnumra"};
  const std::vector<Values> received = Rows(receiving.session, Alias::kDitta, t::kInvoiceSummaries);
  ExpectArrivedOnce(
      summaries, received, invoiceKey,
      WithField(common::FieldsOf(t::kInvoiceSummaries).copied, {"taareg", common::Kind::kCurrency}),
      t::kInvoiceSummaries);
  ExpectArrivedOnce(
      vatRates, Rows(receiving.session, Alias::kDitta, t::kVatRates), vatKey,
      WithField(common::FieldsOf(t::kVatRates).copied, {"iaareg", common::Kind::kCurrency}),
      t::kVatRates);
  ExpectArrivedOnce(
      dueDates, Rows(receiving.session, Alias::kDitta, t::kDueDates), dueKey,
      WithField(common::FieldsOf(t::kDueDates).copied, {"baareg", common::Kind::kCurrency}),
      t::kDueDates);
  for (const Values& v : received) EXPECT_EQ(ValueOf(v, "toktra"), "A");  // to send on

  // The second company sends them on, once their document headers are there.
  for (const Invoice& inv : kInvoices)
    testing::AddRows(
        receiving.session, Alias::kDitta, t::kDocumentHeaders,
        {With(OfInvoice(testing::DistinctRecord(t::kDocumentHeaders, inv.number), 'f', inv),
              "fdetra", "1")});
  ui::testing::FakeView sendOnView(clock);
  EXPECT_EQ(testing::Send(receiving, clock, sendOnView), 0);
  ASSERT_EQ(sendOnView.Events("error"), std::vector<std::string>{});
  ExpectArrivedOnce(
      Rows(sending.session, Alias::kToAs400, t::kVatRates),
      Rows(receiving.session, Alias::kToAs400, t::kVatRates), vatKey,
      WithField(common::FieldsOf(t::kVatRates).copied, {"iaareg", common::Kind::kCurrency}),
      t::kVatRates);
  EXPECT_EQ(Rows(receiving.session, Alias::kToAs400, t::kInvoiceSummaries).size(),
            kInvoices.size());
  EXPECT_EQ(Rows(receiving.session, Alias::kToAs400, t::kDueDates).size(), 2 * kInvoices.size());
}

}  // namespace
}  // namespace sender
