/*
 * Plays one cycle of work at the central system on its own tables. RunCentralActivity changes
 * customers and prices among the records received, creates customers and articles, then draws
 * documents over the resulting catalogue; RegisterDocuments later writes those documents and moves
 * their stock. CentralActivity carries the keys changed and created, by table, and the documents
 * from the first call to the second. CycleState holds the running numbers for new parties,
 * articles and documents, so the same object must be passed on from cycle to cycle or numbers
 * would repeat.
 */
#include "tools/as400/central_activity.h"

#include <set>

#include "common/catalogue.h"
#include "common/keys.h"
#include "schema/records.h"
#include "tools/as400/central_catalogue.h"
#include "tools/as400/central_files.h"
#include "tools/as400/intake.h"
#include "tools/as400/master_files.h"
#include "tools/as400/stock_book.h"
#include "xbase/table.h"

namespace as400 {
namespace {

namespace gen = schema::gen;
using std::to_string;

constexpr std::uint64_t kActivityStream = 0xA5400C1C1E000000ull;
constexpr std::string_view kCustomerType = "1";

// A new phone number, never the one the customer has.
std::string NewPhone(gen::Random& r, const std::string& old) {
  // Drawn again until it differs, so that the customer's record really changes.
  std::string phone;
  do phone = std::string("0").append(r.Digits(9));
  while (phone == old);
  return phone;
}

// Every third customer received, and one the company did not send, get a new phone number.
void ChangeCustomers(xbase::Session& s, const Received& received, gen::Random& r,
                     CentralActivity& activity, int cycle) {
  const std::vector<std::string>& sent = KeysOf(received.keys, "MFANCF00");
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < sent.size(); i += 3) keys.push_back(sent[i]);
  const std::set<std::string> sentSet(sent.begin(), sent.end());
  std::vector<std::string> others;
  {
    // The block ends the life of this table object before MasterFile works on the same file below.
    xbase::Table t(s);
    OpenTable(t, kCentralAlias, "MFANCF00");
    const MasterKey keyOf(MasterOf("MFANCF00"), t);
    for (t.First(); !t.Eof(); t.Next()) {
      std::string key = keyOf();
      if (!sentSet.count(key)) others.push_back(std::move(key));
    }
  }
  // The cycle number moves the choice along: with 10 customers not sent, cycle 1 takes index 7 and
  // cycle 2 index 4 (14 % 10).
  if (!others.empty()) keys.push_back(others[static_cast<std::size_t>(cycle * 7) % others.size()]);

  MasterFile customers(s, kCentralAlias, MasterOf("MFANCF00"));
  for (const std::string& key : keys) {
    customers.EditOrAppend(key);
    xbase::Field& phone = customers.table().FieldByName("anute1");
    phone.SetAsString(NewPhone(r, phone.AsString()));
    customers.Post(key);
    activity.changed["MFANCF00"].push_back(key);
  }
}

// Every third article received gets a list price 5% higher, rounded to the cent.
void RaisePrices(xbase::Session& s, const Received& received, CentralActivity& activity) {
  const std::vector<std::string>& sent = KeysOf(received.keys, "MFARTI00");
  std::set<std::string> raised;
  for (std::size_t i = 0; i < sent.size(); i += 3) raised.insert(sent[i]);
  // Leaving here also keeps an empty MFARLI00 entry out of activity.changed.
  if (raised.empty()) return;
  xbase::Table t(s);
  OpenTable(t, kCentralAlias, "MFARLI00");
  xbase::Field &list = t.FieldByName("lcodli"), &group = t.FieldByName("lgrupp"),
               &code = t.FieldByName("lcodar"), &price = t.FieldByName("llisti");
  const MasterKey keyOf(MasterOf("MFARLI00"), t);
  std::vector<std::string>& changed = activity.changed["MFARLI00"];
  for (t.First(); !t.Eof(); t.Next()) {
    // Only list 1 is raised; an article's prices in other lists stay as they are.
    if (list.AsInteger() != 1) continue;
    if (!raised.count(common::ArticleKey(group.AsString(), code.AsString()))) continue;
    const xbase::Currency old = xbase::CurrencyFromDouble(price.AsFloat()).value_or(0);
    // A cent is 100 Currency units, and adding 50 before the division rounds to the nearest one. A
    // price of 12.34 is 123400, which gives 129570 after the 5%, then 1296 cents, stored as 12.96.
    const xbase::Currency cents = (old * 105 / 100 + 50) / 100;
    t.Edit();
    price.SetAsFloat(xbase::CurrencyToDouble(cents * 100));
    t.Post();
    changed.push_back(keyOf());
  }
}

// Uses the drawn parties as models: each copy gets the customer type and the next free code, then
// one record in each of three tables. The keys noted in activity.created repeat the values written
// (address 1, note 0) and must change together with them. The counts are needed by the writers and
// dropped at the end.
void CreateCustomers(xbase::Session& s, const gen::Company& drawn, int count, CycleState& state,
                     CentralActivity& activity) {
  gen::Counts counts;
  gen::Writer parties(s, kCentralAlias, "MFANCF00", counts);
  gen::Writer addresses(s, kCentralAlias, "MFINSP00", counts);
  gen::Writer notes(s, kCentralAlias, "MFANNO00", counts);
  for (int i = 0; i < count; ++i) {
    // When count exceeds the drawn parties they are used again from the first, under new codes.
    // The list must not be empty, as the modulo would divide by zero.
    gen::Party p = drawn.parties[static_cast<std::size_t>(i) % drawn.parties.size()];
    p.type = std::string(kCustomerType);
    p.code = kNewCustomerBase + ++state.parties;
    p.toSend = false;
    const std::string code = to_string(p.code);
    gen::PartyRecord(parties, p, gen::Copy::kLocal);
    gen::AddressRecord(addresses, p, 1, gen::Copy::kLocal);
    gen::NoteRecord(notes, p, 0, "C", "Cliente acquisito dalla sede", gen::Copy::kLocal);
    activity.created["MFANCF00"].push_back(common::CustomerKey(p.type, code));
    activity.created["MFINSP00"].push_back(common::ShippingAddressKey(p.type, code, "1"));
    activity.created["MFANNO00"].push_back(common::NoteKey(common::Group2(p.type), code, "0"));
  }
}

void CreateArticles(xbase::Session& s, const gen::Company& drawn, int count, int year,
                    StockBook& stock, CycleState& state, CentralActivity& activity) {
  gen::Counts counts;
  gen::Writer articles(s, kCentralAlias, "MFARTI00", counts);
  gen::Writer barcodes(s, kCentralAlias, "MFARBC00", counts);
  gen::Writer prices(s, kCentralAlias, "MFARLI00", counts);
  for (int i = 0; i < count; ++i) {
    gen::Article a = drawn.articles[static_cast<std::size_t>(i) % drawn.articles.size()];
    a.code = kNewArticleBase + ++state.articles;
    const std::string code = to_string(a.code);
    // Thirteen characters: 802, the code filled with zeros to nine digits, and a closing 1. Code
    // 1234567 gives 8020012345671. A code longer than nine digits would make the unsigned fill
    // length wrap round.
    a.ean = std::string("802").append(9 - code.size(), '0') + code + "1";
    a.toSend = false;
    a.deposits = 1;
    gen::ArticleRecord(articles, a, year, gen::Copy::kLocal);
    gen::BarcodeRecord(barcodes, a, "B", a.ean, gen::Copy::kLocal);
    for (int list : {1, 2}) gen::PriceListRecord(prices, a, list, gen::Copy::kLocal);
    stock.Open(a, 1);
    activity.created["MFARTI00"].push_back(common::ArticleKey(a.group, code));
    activity.created["MFARBC00"].push_back(common::BarcodeKey("B", a.ean));
    // One key for each price record written above, so both loops must go through the same lists.
    for (int list : {1, 2})
      activity.created["MFARLI00"].push_back(common::PriceListKey(a.group, code, list, "", ""));
  }
}

// Documents drawn by the generator, pointed at the central customers and articles and
// numbered by the central system.
void DrawDocuments(const gen::Company& drawn, const CentralCatalogue& catalogue, int count,
                   int year, StockBook& stock, CycleState& state, CentralActivity& activity) {
  gen::Company& c = activity.documents;
  c.year = year;
  c.parties = catalogue.parties;
  c.articles = catalogue.articles;
  for (int i = 0; i < count; ++i) {
    gen::Document d = drawn.documents[static_cast<std::size_t>(i) % drawn.documents.size()];
    // The drawn indexes refer to the drawn company's lists; the modulo folds them into the
    // catalogue's. Index 12 among 5 parties becomes 2. Neither catalogue list may be empty.
    d.party %= c.parties.size();
    for (gen::Line& l : d.lines) {
      l.article %= c.articles.size();
      stock.Open(c.articles[l.article], 1);  // the document writers put every line in deposit 1
    }
    // Replaces the drawn number with one that runs on from earlier cycles; the document number is
    // the same count above its own base.
    d.number = static_cast<int>(++state.documents);
    d.documentNumber = kDocumentNumberBase + d.number;
    d.flag = std::string(common::kFlagTransferred);
    c.documents.push_back(std::move(d));
  }
}

}  // namespace

CentralActivity RunCentralActivity(xbase::Session& s, const Received& received, StockBook& stock,
                                   const CycleSettings& settings, CycleState& state) {
  // The cycle is mixed into the seed, so each cycle draws its own sequence and a repeated run
  // draws the same one. The company is drawn before the phone numbers from the same generator, so
  // changing the order of draws changes the data.
  gen::Random r(settings.seed ^ (kActivityStream + static_cast<std::uint64_t>(settings.cycle)));
  const gen::Company drawn = gen::DrawCompany(r.Next(), settings.scale, settings.year);
  CentralActivity activity;
  ChangeCustomers(s, received, r, activity, settings.cycle);
  RaisePrices(s, received, activity);
  CreateCustomers(s, drawn, 2 * settings.scale, state, activity);
  CreateArticles(s, drawn, 2 * settings.scale, settings.year, stock, state, activity);

  // Read only after the changes and creations above, so that the documents can refer to the new
  // customers and articles. The lookup below uses at(), which throws if an article received is not
  // in the catalogue.
  const CentralCatalogue catalogue = ReadCatalogue(s);
  // The articles received go back with the central stock figures.
  for (const std::string& key : KeysOf(received.keys, "MFARTI00"))
    stock.Open(catalogue.articles[catalogue.articleByKey.at(key)], 1);
  DrawDocuments(drawn, catalogue, 4 * settings.scale, settings.year, stock, state, activity);
  return activity;
}

// Writes the documents that RunCentralActivity left in the activity. Their party and article
// indexes point into the lists held by the same Company, so the activity must be passed on whole.
// Each call writes the records and moves the stock, so one call per activity is enough.
void RegisterDocuments(xbase::Session& s, const CentralActivity& activity, StockBook& stock) {
  const gen::Company& c = activity.documents;
  gen::Counts counts;
  gen::Writer headers(s, kCentralAlias, "MFFBTE00", counts);
  gen::Writer lines(s, kCentralAlias, "MFFBDE00", counts);
  gen::Writer sizeColour(s, kCentralAlias, "MFFBTC00", counts);
  gen::Writer invoices(s, kCentralAlias, "MFRIFA00", counts);
  gen::Writer vatRates(s, kCentralAlias, "MFRIAL00", counts);
  gen::Writer dueDates(s, kCentralAlias, "MFRISC00", counts);
  for (const gen::Document& d : c.documents) {
    gen::DocumentRecords({headers, lines, sizeColour}, c, d, c.year, d.number, gen::Copy::kInbound);
    // Type 4 documents also get the invoice, VAT and due date records; the others have only header
    // and line records.
    if (d.type == "4")
      gen::SummaryRecords({invoices, vatRates, dueDates}, c, d, c.year, gen::Copy::kInbound);
    // The same article and deposit that DrawDocuments opened in its stock book, so that book is
    // the one to pass here.
    for (const gen::Line& l : d.lines) stock.Move(c.articles[l.article], 1, l.signs, l.quantity);
  }
}

}  // namespace as400
