// The local company data of the generator: what alias KRV6DITTA holds before an exchange.
#include <string>

#include "common/catalogue.h"
#include "common/keys.h"
#include "schema/code_tables.h"
#include "schema/company_generator.h"
#include "schema/company_model.h"
#include "schema/records.h"

namespace schema {
namespace {

using common::Alias;
using gen::Copy;
using gen::Writer;

constexpr Alias kLocal = Alias::kDitta;

// Writes each party with its addresses, counted from 1, and its notes, counted from 0; the extra
// note of kind "F" takes 9, clear of the others while a party has at most nine.
void WriteParties(xbase::Session& s, const gen::Company& c, RecordCounts& counts) {
  Writer parties(s, kLocal, "MFANCF00", counts);
  Writer addresses(s, kLocal, "MFINSP00", counts);
  Writer notes(s, kLocal, "MFANNO00", counts);
  for (const gen::Party& p : c.parties) {
    gen::PartyRecord(parties, p, Copy::kLocal);
    for (int a = 1; a <= p.addresses; ++a) gen::AddressRecord(addresses, p, a, Copy::kLocal);
    for (int n = 0; n < p.notes; ++n)
      gen::NoteRecord(notes, p, n, "C", "Consegna solo al mattino", Copy::kLocal);
    // Notes of other kinds stay local: the exchange sends only kind "C".
    if (p.code % 7 == 0) gen::NoteRecord(notes, p, 9, "F", "Nota interna amministrazione", Copy::kLocal);
  }
}

// The remainders of the article code decide which optional records exist, so the mix is the same
// in every run: article 12 gets the barcodes "B", "U12" and "F-12" and three price lists, article
// 7 only "B" and two lists.
void WriteArticles(xbase::Session& s, const gen::Company& c, RecordCounts& counts) {
  Writer articles(s, kLocal, "MFARTI00", counts);
  Writer barcodes(s, kLocal, "MFARBC00", counts);
  Writer prices(s, kLocal, "MFARLI00", counts);
  Writer costs(s, kLocal, "MFARCO00", counts);
  Writer stock(s, kLocal, "MFARSA00", counts);
  Writer sizeColour(s, kLocal, "MFARST00", counts);
  for (const gen::Article& a : c.articles) {
    gen::ArticleRecord(articles, a, c.year, Copy::kLocal);
    gen::BarcodeRecord(barcodes, a, "B", a.ean, Copy::kLocal);
    // Internal codes of types the exchange keeps to itself, and suppliers' codes.
    if (a.code % 4 == 0) gen::BarcodeRecord(barcodes, a, "U", std::string("U").append(std::to_string(a.code)), Copy::kLocal);
    if (a.code % 6 == 0) gen::BarcodeRecord(barcodes, a, "F", std::string("F-").append(std::to_string(a.code)), Copy::kLocal);
    for (int list = 1; list <= (a.code % 3 == 0 ? 3 : 2); ++list)
      gen::PriceListRecord(prices, a, list, Copy::kLocal);
    gen::CostRecord(costs, a, common::kCostDeposit, Copy::kLocal);
    for (int d = 1; d <= a.deposits; ++d) gen::StockRecord(stock, a, d, c.year, Copy::kLocal);
    // Only an article with a size/colour table gets this stock: one record for each pair of row
    // and column, kSizeRows times kColourColumns in all.
    if (!a.sizeColourTable.empty())
      for (int row = 1; row <= gen::kSizeRows; ++row)
        for (int col = 1; col <= gen::kColourColumns; ++col)
          gen::SizeColourStockRecord(sizeColour, a, 1, row, col, Copy::kLocal);
  }
}

// Every document goes to the header, line and size/colour tables; only type "4" also gets invoice,
// VAT and due-date records. The year is passed in full here, where the inbound delivery passes its
// summaries year % 100.
void WriteDocuments(xbase::Session& s, const gen::Company& c, RecordCounts& counts) {
  Writer headers(s, kLocal, "MFFBTE00", counts);
  Writer lines(s, kLocal, "MFFBDE00", counts);
  Writer sizeColour(s, kLocal, "MFFBTC00", counts);
  Writer invoices(s, kLocal, "MFRIFA00", counts);
  Writer vatRates(s, kLocal, "MFRIAL00", counts);
  Writer dueDates(s, kLocal, "MFRISC00", counts);
  for (const gen::Document& d : c.documents) {
    gen::DocumentRecords({headers, lines, sizeColour}, c, d, c.year, d.number, Copy::kLocal);
    if (d.type == "4") gen::SummaryRecords({invoices, vatRates, dueDates}, c, d, c.year, Copy::kLocal);
  }
  // The year-99 archive: a few documents of that year still waiting to be sent.
  Writer archiveHeaders(s, kLocal, "mffbte99", counts);
  Writer archiveLines(s, kLocal, "mffbde99", counts);
  Writer archiveSizeColour(s, kLocal, "mffbtc99", counts);
  // The first three documents, or fewer if the company has fewer, are written a second time under
  // 1999 with their own numbers.
  for (std::size_t i = 0; i < c.documents.size() && i < 3; ++i) {
    // A copy, so that the flag set for the archive does not reach the company's own document.
    gen::Document d = c.documents[i];
    d.flag = std::string(common::kFlagToSend);
    gen::DocumentRecords({archiveHeaders, archiveLines, archiveSizeColour}, c, d, 1999, d.number,
                         Copy::kLocal);
  }
}

void WriteOrders(xbase::Session& s, const gen::Company& c, RecordCounts& counts) {
  Writer headers(s, kLocal, "MFORTE00", counts);
  Writer lines(s, kLocal, "MFORDE00", counts);
  Writer sizeColour(s, kLocal, "MFORTC00", counts);
  for (const gen::Document& o : c.orders) gen::OrderRecords({headers, lines, sizeColour}, c, o);
}

void WriteSummaries(xbase::Session& s, const gen::Company& c, RecordCounts& counts) {
  Writer customers(s, kLocal, "MFRICF00", counts);
  Writer lastPrices(s, kLocal, "MFULPR00", counts);
  // Every second party gets a summary, with an amount that grows with its index: party 0 has 1000,
  // party 2 has 1000 + 37 * 2 = 1074, scaled to currency.
  for (std::size_t i = 0; i < c.parties.size(); i += 2)
    gen::CustomerSummaryRecord(customers, c.parties[i], c.year,
                               static_cast<std::int64_t>(1000 + 37 * i) * xbase::kCurrencyScale,
                               Copy::kLocal);
  // Last prices come from the sales documents, dated and numbered like them. Only the article of
  // the first line is used, so a document of type "4" must have at least one line.
  for (std::size_t i = 0; i < c.documents.size(); ++i) {
    const gen::Document& d = c.documents[i];
    if (d.type != "4") continue;
    gen::LastPriceRecord(lastPrices, c.parties[d.party], c.articles[d.lines[0].article], c.year,
                         d.month, d.day, d.number);
  }
}

// The registration counters end at the numbers the local documents carry.
void UpdateCounters(xbase::Session& s, const gen::Company& c) {
  int warehouse = 0, sales = 0;
  // Each document overwrites the number of its kind, so the last one in the list wins, not the
  // highest; documents must therefore stand in ascending order. Type "3" counts as warehouse and
  // any other type as sales: "3" number 10, "4" number 5, "3" number 11 leave 11 and 5. A kind
  // without documents stays 0.
  for (const gen::Document& d : c.documents) (d.type == "3" ? warehouse : sales) = d.number;
  xbase::Table reg(s);
  reg.SetDatabaseName(std::string(common::AliasName(kLocal)));
  reg.SetTableName(std::string(common::tables::kRegistrationCounters));
  reg.Open();
  // Rows are edited in place and none is added, so a counter without a row for the business year
  // is left out.
  for (reg.First(); !reg.Eof(); reg.Next()) {
    if (reg.FieldByName("anno").AsInteger() != c.year) continue;
    const std::string id = reg.FieldByName("ID").AsString();
    reg.Edit();
    // Any ID other than the warehouse counter's receives the sales number.
    reg.FieldByName("prog").SetAsInteger(id == common::kCounterWarehouse ? warehouse : sales);
    reg.Post();
  }
  reg.Close();
}

}  // namespace

// Draws the company from the same three options as FillInbound, so both sides describe the same
// parties, articles and documents. The returned counts cover the records appended through the
// writers; the counter rows changed by UpdateCounters are not among them.
RecordCounts FillLocal(xbase::Session& session, const GeneratorOptions& options) {
  const gen::Company c = gen::DrawCompany(options.seed, options.scale, options.businessYear);
  RecordCounts counts;
  gen::WriteLocalCodeTables(session, counts);
  WriteParties(session, c, counts);
  WriteArticles(session, c, counts);
  WriteDocuments(session, c, counts);
  WriteOrders(session, c, counts);
  WriteSummaries(session, c, counts);
  UpdateCounters(session, c);
  return counts;
}

}  // namespace schema
