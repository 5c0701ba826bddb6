// The inbound delivery of the generator: what the AS/400 leaves in alias
// KRV6DITTAFROMAS400 for the receiver. It changes some of the company's own customers,
// articles and documents and brings new ones, with the cases the import must handle:
// codes of seven digits, a barcode that moves to another article, price lists the
// company may leave out (list 0 and a list above 9 among them), a cost record of another
// deposit, stock in two deposits, size/colour stock, a sales document the company already
// has, a document type that is not imported, empty registration dates, lines of every
// kind of stock movement, two-digit years, an impossible last-price date and notes of
// other kinds.
#include <string>

#include "common/catalogue.h"
#include "schema/code_tables.h"
#include "schema/company_generator.h"
#include "schema/company_model.h"
#include "schema/records.h"

namespace schema {
namespace {

using common::Alias;
using gen::Copy;
using gen::Writer;

constexpr Alias kInbound = Alias::kFromAs400;
constexpr std::uint64_t kDeliveryStream = 0x5EED0F15;

// The movement signs of the delivered lines, taken in turn: a load, a sale, a purchase
// returned, a sale returned, a slot and last load without available stock, and a line
// that moves nothing.
constexpr std::string_view kDeliveredSigns[] = {"+01+C+.+..A+", "-05-S.+...V+", "-02-S..-..A-",
                                                "+05+C.-...V-", " 03+C", ""};

struct Delivery {
  std::vector<gen::Party> parties;
  std::vector<gen::Article> articles;
  gen::Company documents;  // the company's parties and articles, the delivered documents
};

Delivery DrawDelivery(const gen::Company& c, const GeneratorOptions& o) {
  gen::Random r(o.seed ^ kDeliveryStream);
  Delivery d;
  for (std::size_t i = 0; i < c.parties.size(); i += 4) {
    gen::Party p = c.parties[i];
    p.phone = std::string("0").append(r.Digits(9));  // changed on the AS/400
    d.parties.push_back(p);
  }
  for (int i = 1; i <= 5 * o.scale; ++i) {
    gen::Party p = c.parties[static_cast<std::size_t>(i) % c.parties.size()];
    p.code = (i % 2 ? 2000000 : 3000) + i;
    p.name = "Nuovo cliente " + std::to_string(i);
    d.parties.push_back(p);
  }
  for (std::size_t i = 0; i < c.articles.size(); i += 5) {
    gen::Article a = c.articles[i];
    a.price += a.price / 20;  // price increase
    d.articles.push_back(a);
  }
  for (int i = 1; i <= 5 * o.scale; ++i) {
    gen::Article a = c.articles[static_cast<std::size_t>(i) % c.articles.size()];
    a.code = 100000 + i;
    a.ean = std::string("801").append(9 - std::to_string(a.code).size(), '0') + std::to_string(a.code) + "3";
    d.articles.push_back(a);
  }
  d.documents.year = c.year;
  d.documents.parties = c.parties;
  d.documents.articles = c.articles;
  for (int i = 1; i <= 5 * o.scale; ++i) {
    gen::Document doc = c.documents[static_cast<std::size_t>(i) % c.documents.size()];
    doc.type = i % 5 < 3 ? "3" : "4";
    doc.number = 9000 + i;
    doc.documentNumber = 7000 + i;
    for (std::size_t k = 0; k < doc.lines.size(); ++k)
      doc.lines[k].signs = kDeliveredSigns[(static_cast<std::size_t>(i) + k) % std::size(kDeliveredSigns)];
    d.documents.documents.push_back(doc);
  }
  // A sales document the company already has, and a type the receiver does not import.
  for (const gen::Document& local : c.documents)
    if (local.type == "4") {
      gen::Document again = local;
      again.number = 9500;
      d.documents.documents.push_back(again);
      break;
    }
  gen::Document other = c.documents.front();
  other.type = "5";
  other.number = 9600;
  d.documents.documents.push_back(other);
  return d;
}

void WriteParties(xbase::Session& s, const Delivery& d, RecordCounts& counts) {
  Writer parties(s, kInbound, "MFANCF00", counts);
  Writer addresses(s, kInbound, "MFINSP00", counts);
  Writer notes(s, kInbound, "MFANNO00", counts);
  for (const gen::Party& p : d.parties) {
    gen::PartyRecord(parties, p, Copy::kInbound);
    gen::AddressRecord(addresses, p, 1, Copy::kInbound);
    gen::NoteRecord(notes, p, 0, "C", "Fido aggiornato dalla sede", Copy::kInbound);
    if (p.code % 3 == 0) gen::NoteRecord(notes, p, 0, "P", "Promemoria commerciale", Copy::kInbound);
  }
}

void WriteArticles(xbase::Session& s, const Delivery& d, RecordCounts& counts) {
  Writer articles(s, kInbound, "MFARTI00", counts);
  Writer barcodes(s, kInbound, "MFARBC00", counts);
  Writer prices(s, kInbound, "MFARLI00", counts);
  Writer costs(s, kInbound, "MFARCO00", counts);
  Writer stock(s, kInbound, "MFARSA00", counts);
  Writer sizeColour(s, kInbound, "MFARST00", counts);
  for (std::size_t i = 0; i < d.articles.size(); ++i) {
    const gen::Article& a = d.articles[i];
    gen::ArticleRecord(articles, a, d.documents.year, Copy::kInbound);
    gen::BarcodeRecord(barcodes, a, "B", a.ean, Copy::kInbound);
    for (int list : {0, 1, 2, 3, 5, 12}) gen::PriceListRecord(prices, a, list, Copy::kInbound);
    gen::CostRecord(costs, a, i % 4 == 3 ? "1" : "0", Copy::kInbound);
    for (int dep = 1; dep <= a.deposits; ++dep)
      gen::StockRecord(stock, a, dep, d.documents.year, Copy::kInbound);
    if (!a.sizeColourTable.empty())
      for (int row = 1; row <= gen::kSizeRows; ++row)
        gen::SizeColourStockRecord(sizeColour, a, 1, row, 1, Copy::kInbound);
  }
  // The size/colour stock of row 2 of the company's first article kept by size and colour.
  for (const gen::Article& a : d.documents.articles)
    if (!a.sizeColourTable.empty()) {
      for (int column = 1; column <= gen::kColourColumns; ++column)
        gen::SizeColourStockRecord(sizeColour, a, 1, 2, column, Copy::kInbound);
      break;
    }
  // The barcode of the first delivered article now belongs to the second one.
  if (d.articles.size() > 1) {
    gen::BarcodeRecord(barcodes, d.articles[1], "B", d.articles[0].ean, Copy::kInbound);
  }
}

void WriteDocuments(xbase::Session& s, const Delivery& d, RecordCounts& counts) {
  const gen::Company& c = d.documents;
  Writer headers(s, kInbound, "MFFBTE00", counts);
  Writer lines(s, kInbound, "MFFBDE00", counts);
  Writer sizeColour(s, kInbound, "MFFBTC00", counts);
  Writer invoices(s, kInbound, "MFRIFA00", counts);
  Writer vatRates(s, kInbound, "MFRIAL00", counts);
  Writer dueDates(s, kInbound, "MFRISC00", counts);
  for (const gen::Document& doc : c.documents) {
    gen::DocumentRecords({headers, lines, sizeColour}, c, doc, c.year, doc.number, Copy::kInbound);
    if (doc.type == "4")
      gen::SummaryRecords({invoices, vatRates, dueDates}, c, doc, c.year % 100, Copy::kInbound);
  }
}

void WriteSummaries(xbase::Session& s, const Delivery& d, RecordCounts& counts) {
  const gen::Company& c = d.documents;
  Writer customers(s, kInbound, "MFRICF00", counts);
  Writer lastPrices(s, kInbound, "MFULPR00", counts);
  for (std::size_t i = 0; i < c.parties.size(); i += 3)
    gen::CustomerSummaryRecord(customers, c.parties[i], c.year % 100,
                               static_cast<std::int64_t>(2000 + 11 * i) * xbase::kCurrencyScale,
                               Copy::kInbound);
  for (std::size_t i = 0; i < c.articles.size(); i += 4)
    gen::LastPriceRecord(lastPrices, c.parties[i % c.parties.size()], c.articles[i], c.year,
                         1 + static_cast<int>(i % 12), 1 + static_cast<int>(i % 28),
                         static_cast<int>(i) + 1);
  // An impossible date the import skips, and a record without a date.
  gen::LastPriceRecord(lastPrices, c.parties[0], c.articles[0], c.year, 2, 31, 9998);
  gen::LastPriceRecord(lastPrices, c.parties[0], c.articles[0], 0, 0, 0, 9999);
}

}  // namespace

RecordCounts FillInbound(xbase::Session& session, const GeneratorOptions& options) {
  const gen::Company c = gen::DrawCompany(options.seed, options.scale, options.businessYear);
  const Delivery d = DrawDelivery(c, options);
  RecordCounts counts;
  gen::WriteInboundCodeTables(session, counts);
  WriteParties(session, d, counts);
  WriteArticles(session, d, counts);
  WriteDocuments(session, d, counts);
  WriteSummaries(session, d, counts);
  return counts;
}

}  // namespace schema
