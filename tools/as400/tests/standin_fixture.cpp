#include "tools/as400/tests/standin_fixture.h"

#include <filesystem>

#include "common/tadima_pack.h"
#include "schema/company_database.h"
#include "schema/generator_support.h"
#include "schema/records.h"
#include "tools/as400/central_files.h"
#include "xbase/currency.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace as400::test {
namespace {

namespace gen = schema::gen;
// One whole unit in fixed point. Multiplying before dividing keeps the cents: 1999 * kUnit / 100
// is 199900, that is 19.99.
constexpr xbase::Currency kUnit = xbase::kCurrencyScale;

// Details are derived from the code so that rows stay predictable. The phone has ten digits for
// any non-negative code, since 100000 + code % 1000 always has six: code 1000010 gives 0574100010.
gen::Party Party(std::string type, std::int64_t code, std::string name, int addresses, int notes) {
  gen::Party p;
  p.type = std::move(type);
  p.code = code;
  p.name = std::move(name);
  p.street = std::string("Via Roma, ").append(std::to_string(code % 100));
  p.town = "Prato";
  p.province = "PO";
  p.postcode = "59100";
  p.vatNumber = std::string("0123456789").append(std::to_string(code % 10));
  p.phone = std::string("0574").append(std::to_string(100000 + code % 1000));
  p.payment = "R30";
  p.addresses = addresses;
  p.notes = notes;
  p.toSend = true;
  return p;
}

gen::Article Article(std::string group, std::int64_t code, std::string description,
                     xbase::Currency price, std::string sizeColour = {}) {
  gen::Article a;
  a.group = std::move(group);
  a.code = code;
  a.description = std::move(description);
  a.unit = "PZ";
  a.sizeColourTable = std::move(sizeColour);
  // Eleven digits plus two make a 13-digit barcode only while 10 + code has two digits, so for
  // codes 0 to 89: code 1 ends in 11.
  a.ean = std::string("80000000000").append(std::to_string(10 + code));
  a.price = price;
  a.cost = price / 2;
  a.toSend = true;
  return a;
}

// A document flagged to be sent, of 15 March, with one line.
gen::Document Document(const std::string& type, int number, std::size_t party, gen::Line line) {
  const bool sale = type == "4";
  gen::Document d{
      type, number, 100 + number, sale ? "A" : "", party, 3, 15, sale ? "V01" : "M01", "A",
      true, {}};
  d.lines.push_back(std::move(line));
  return d;
}

}  // namespace

// The database is created first, and the aliases it returns feed the other constructor, which
// creates nothing itself.
StandinCompany::StandinCompany(const std::string& root)
    : StandinCompany(root, schema::CreateCompany(root)) {}

StandinCompany::StandinCompany(const std::string& root, std::string aliases)
    : aliases_(std::move(aliases)), central_((std::filesystem::path(root) / "central").string()) {}

gen::Company StandinCompany::SmallCompany() {
  gen::Company c;
  c.year = 2024;
  // Documents and orders name a party by its position here, from 0, so inserting or reordering
  // entries changes whom they belong to; position 4 is the supplier.
  c.parties = {
      Party("1", 1, "Tessuti Rossi S.p.A.", 2, 1), Party("1", 2, "Moda Bianchi S.r.l.", 1, 0),
      Party("1", 3, "Filati Greco S.n.c.", 0, 1), Party("1", 1000010, "Maglieria Conti", 1, 1),
      Party("2", 500001, "Confezioni Gallo & C.", 1, 0)};
  c.articles = {Article("A", 1, "Camicia cotone", 1999 * kUnit / 100),
                Article("B", 2, "Gonna lana", 4550 * kUnit / 100, "TG01"),
                Article("TS", 3, "Velluto a metraggio", 1200 * kUnit / 100)};
  // Both move article 0: the load adds 5 and the sale takes 2, a net 3 in available stock. They
  // can share number 1 because their types differ.
  c.documents = {Document("3", 1, 4, {0, 5 * kUnit, std::string(kLoadSigns)}),
                 Document("4", 1, 0, {0, 2 * kUnit, std::string(kSaleSigns)})};
  c.orders = {Document("O", 1, 1, {2, 3 * kUnit, ""})};
  return c;
}

void StandinCompany::Stage(const gen::Company& c) {
  // Declared before the writers, so the session and counts are destroyed after them.
  xbase::Session s;
  s.Load(aliases_);
  const common::Alias out = common::Alias::kToAs400;
  gen::Counts counts;
  {
    gen::Writer parties(s, out, "MFANCF00", counts), addresses(s, out, "MFINSP00", counts),
        notes(s, out, "MFANNO00", counts);
    for (const gen::Party& p : c.parties) {
      gen::PartyRecord(parties, p, gen::Copy::kLocal);
      // Addresses count from 1 but notes from 0; a party with 0 of either gets no row.
      for (int a = 1; a <= p.addresses; ++a)
        gen::AddressRecord(addresses, p, a, gen::Copy::kInbound);
      for (int n = 0; n < p.notes; ++n)
        gen::NoteRecord(notes, p, n, "C", "Consegna al mattino", gen::Copy::kInbound);
    }
  }
  {
    gen::Writer articles(s, out, "MFARTI00", counts), barcodes(s, out, "MFARBC00", counts),
        prices(s, out, "MFARLI00", counts);
    for (const gen::Article& a : c.articles) {
      gen::ArticleRecord(articles, a, c.year, gen::Copy::kLocal);
      gen::BarcodeRecord(barcodes, a, "B", a.ean, gen::Copy::kInbound);
      for (int list : {1, 2}) gen::PriceListRecord(prices, a, list, gen::Copy::kInbound);
    }
  }
  {
    gen::Writer headers(s, out, "MFFBTE00", counts), lines(s, out, "MFFBDE00", counts),
        sizeColour(s, out, "MFFBTC00", counts), invoices(s, out, "MFRIFA00", counts),
        vatRates(s, out, "MFRIAL00", counts), dueDates(s, out, "MFRISC00", counts);
    for (const gen::Document& d : c.documents) {
      // The company goes along with the document, which holds only positions into its parties and
      // articles.
      gen::DocumentRecords({headers, lines, sizeColour}, c, d, c.year, d.number, gen::Copy::kLocal);
      // Only sales have an invoice summary; the load gets none.
      if (d.type == "4")
        gen::SummaryRecords({invoices, vatRates, dueDates}, c, d, c.year, gen::Copy::kLocal);
    }
  }
  {
    gen::Writer tadima(s, out, "TADIMA00", counts);
    for (const auto& [code, fields] : kSentCodeRows) {
      const common::tadima::PackedRecord r = common::tadima::PackForSender(
          common::tadima::TableCodeOf(code), [&](std::string_view field) {
            // The packer asks for fields by name; one the row does not list is packed as empty
            // text.
            for (const auto& [name, value] : fields)
              if (name == field) return value;
            return std::string();
          });
      tadima.Begin().Text("TABAN", "").Text("TABKEY", r.tabkey).Text("TABREC", r.tabrec).Post();
    }
  }
  gen::Writer orders(s, out, "MFORTE00", counts), orderLines(s, out, "MFORDE00", counts),
      orderSizeColour(s, out, "MFORTC00", counts);
  for (const gen::Document& o : c.orders)
    gen::OrderRecords({orders, orderLines, orderSizeColour}, c, o);
}

CycleReport StandinCompany::Run(std::uint64_t seed, int scale) const {
  xbase::Session s;
  s.Load(aliases_);
  StandinOptions options;
  options.centralDirectory = central_;
  options.seed = seed;
  options.scale = scale;
  return RunCycle(s, options);
}

std::vector<Record> StandinCompany::Records(std::string_view alias, std::string_view table) const {
  xbase::Session s;
  s.Load(aliases_);
  // The central files get their alias here, so one reader serves staging and central tables alike.
  s.SetAlias(kCentralAlias, central_);
  xbase::Table t(s);
  t.SetDatabaseName(std::string(alias));
  t.SetTableName(std::string(table));
  t.Open();
  std::vector<Record> records;
  for (t.First(); !t.Eof(); t.Next()) {
    Record r;
    for (int i = 0; i < t.FieldCount(); ++i)
      r[xbase::UpperName(t.Fields(i).FieldName())] = t.Fields(i).AsString();
    records.push_back(std::move(r));
  }
  return records;
}

std::string StandinCompany::TablePath(std::string_view alias, std::string_view table) const {
  xbase::Session s;
  s.Load(aliases_);
  return s.TablePath(alias, table);
}

// A missing field and text that does not parse both give 0, so a caller cannot tell either from a
// real zero.
std::int64_t Amount(const Record& r, const std::string& field) {
  auto it = r.find(xbase::UpperName(field));
  if (it == r.end()) return 0;
  return xbase::ParseCurrency(it->second).value_or(0);
}

}  // namespace as400::test
