/*
 * Turns a generated company's parties, articles and documents into table records. Each record
 * builder begins a record on the Writer it is given, sets fields by name and posts it; nothing is
 * kept between calls, so the caller decides which tables are written and in what order. Where a
 * builder takes a Copy, the shared fields are written for both kinds and the composed keys are
 * added, before the Post, only to the local one. A document's header is posted first, then each
 * line followed by its size/colour records. Field names and types have to agree with the layouts
 * in product_layouts.cpp.
 */
#include "schema/records.h"

#include <string>

#include "common/catalogue.h"
#include "common/dates.h"
#include "common/keys.h"

namespace schema::gen {
namespace {

using std::to_string;
// One whole unit in the scaled Currency form: 3 * kUnit is 3.00, whether of money, pieces or
// percent.
constexpr xbase::Currency kUnit = xbase::kCurrencyScale;

bool Local(Copy copy) { return copy == Copy::kLocal; }

std::string_view Flag(bool toSend) {
  return toSend ? common::kFlagToSend : common::kFlagTransferred;
}

// Checks nothing: the parts are narrowed to 16 bits, so a negative one would wrap to a large
// number. Callers pass days that exist in every month, such as 28, or test the parts first as
// LastPriceRecord does.
double DateOf(int year, int month, int day) {
  return common::DateFromYmd(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                             static_cast<std::uint16_t>(day));
}

// Net amount of a quantity at a price, VAT 22%.
xbase::Currency Taxable(xbase::Currency price, xbase::Currency quantity) {
  // Price and quantity are both scaled by kUnit; dividing one of them keeps the product scaled
  // once. A price of 12.50 and a quantity of 3 give 37.50. The division comes first, so quantities
  // are expected in whole units.
  return price * (quantity / kUnit);
}
xbase::Currency Vat(xbase::Currency taxable) { return taxable * 22 / 100; }

}  // namespace

// Type "1" gets a discount of 5, agent 1 and account 1101; any other type gets no discount, no
// agent and account 2201. The name is cut to ten characters for adipre and agepre, which with
// "Sig. " makes at most 15 of their 20; a shorter or empty name is taken whole.
void PartyRecord(Writer& w, const Party& p, Copy copy) {
  const std::string code = to_string(p.code);
  w.Begin().Text("valicf", "").Text("atipcf", p.type).Text("afigiu", "G").Text("aragso", p.name)
      .Text("aindir", p.street).Text("alocal", p.town).Text("aprovi", p.province)
      .Text("acap", p.postcode).Text("anazio", "IT").Text("apariv", p.vatNumber)
      .Text("acodfi", p.vatNumber).Text("anute1", p.phone).Text("anufax", p.phone)
      .Text("acopag", p.payment).Text("acozon", "NO").Text("acoval", "EUR").Text("atifat", "1")
      .Text("aliscf", "1").Text("adipre", "Sig. " + p.name.substr(0, 10))
      .Text("agepre", "Sig. " + p.name.substr(0, 10)).Text("afla03", "S").Text("afla04", "S")
      .Text("afla05", "N").Text("afla06", "N").Whole("acodcf", p.code).Whole("acospe", 0)
      .Whole("acoiva", 22).Whole("acoabi", 3069).Whole("acocab", 1600)
      .Money("fido", 5000 * kUnit).Money("ascot1", p.type == "1" ? 5 * kUnit : 0)
      .Whole("acoage", p.type == "1" ? 1 : 0).Whole("aconto", p.type == "1" ? 1101 : 2201)
      .Whole("asotco", p.type == "1" ? 1101 : 2201);
  if (Local(copy)) w.Text("atrasf", Flag(p.toSend)).Text("key_U", common::CustomerKey(p.type, code));
  w.Post();
}

// The added " - filiale" takes ten characters of the 40 in iragso, which leaves 30 for the party's
// name. `address` is part of the key, so each address of a party needs its own number.
void AddressRecord(Writer& w, const Party& p, int address, Copy copy) {
  w.Begin().Text("ivalan", "").Text("itipcf", p.type).Text("iragso", p.name + " - filiale")
      .Text("iindir", p.street).Text("ilocal", p.town).Text("icap", p.postcode)
      .Text("iprovi", p.province).Text("icozon", "NO").Whole("icodcf", p.code)
      .Whole("icospe", address).Whole("icoage", 1);
  if (Local(copy))
    w.Text("key_U", common::ShippingAddressKey(p.type, to_string(p.code), to_string(address)));
  w.Post();
}

// The same two-character type goes into itiacf and into the key, so that field and key agree.
// `kind` is stored but is not part of the key: notes of different kinds for one party and address
// share a key.
void NoteRecord(Writer& w, const Party& p, int address, std::string_view kind, std::string_view text,
                Copy copy) {
  const std::string type = common::Group2(p.type);  // owners' types are stored as in keys
  w.Begin().Text("valind", "").Text("iindco", kind).Text("itiacf", type).Whole("icodcf", p.code)
      .Whole("icospe", address).Text("inotes", text);
  if (Local(copy))
    w.Text("Key_U", common::NoteKey(type, to_string(p.code), to_string(address)));
  w.Post();
}

// `year` dates the record: ardtva is 2 January of that year and ardtcr 1 September of the year
// before. The VAT code 22 matches the rate that Vat applies. In the local copy key_U and invmag
// hold the same article key, and invmag repeats it in the price, cost and stock records.
void ArticleRecord(Writer& w, const Article& a, int year, Copy copy) {
  const std::string code = to_string(a.code);
  w.Begin().Text("avalan", "").Text("agrupp", a.group).Text("adesar", a.description)
      .Text("aunmve", a.unit).Text("aunmac", a.unit).Text("aclass", "01").Text("acateg", "01")
      .Text("alinea", "L001").Text("acomar", "TESS01").Text("acompo", "01").Text("acodst", "PE24")
      .Text("atagco", a.sizeColourTable).Whole("acodar", a.code).Money("acoeff", kUnit)
      .Whole("acodiv", 22).Money("aconfe", kUnit).Money("apesoa", a.cost / 10)
      .Money("aprov1", 3 * kUnit).Date("ardtva", DateOf(year, 1, 2)).Date("ardtcr", DateOf(year - 1, 9, 1));
  if (Local(copy)) {
    const std::string key = common::ArticleKey(a.group, code);
    w.Text("adesar2", a.description).Text("atrasr", Flag(a.toSend)).Text("atraca", "")
        .Text("key_U", key).Text("invmag", key);
  }
  w.Post();
}

// key_u is composed of article and type without the barcode itself, so two barcodes of one type
// for one article share it. keyb holds type and barcode, and it is the field that carries the
// table's index tag.
void BarcodeRecord(Writer& w, const Article& a, std::string_view type, std::string_view code,
                   Copy copy) {
  w.Begin().Text("bvalar", "").Text("bgrupp", a.group).Whole("bcodar", a.code).Text("btipre", type)
      .Text("bbarco", code).Text("btipcf", type == "F" ? "2" : "").Whole("bcodcl", 0)
      .Text("bcopri", "").Money("bqtamo", kUnit).Money("bconfe", kUnit).Money("bqtaim", kUnit)
      .Text("bnot40", a.description).Float("blisti", xbase::CurrencyToDouble(a.price))
      .Money("bperma", 0);
  if (Local(copy))
    w.Text("key_u", common::BarcodeRecordKey(a.group, to_string(a.code), type, ""))
        .Text("keyb", common::BarcodeKey(type, code));
  w.Post();
}

// Each further list takes 5 percent off: at a retail price of 20.00, list 2 gives 19.00 and list 3
// gives 18.00. From list 21 on the price would be zero or less, so `list` belongs in 1 to 20. The
// cost is the same on every list.
void PriceListRecord(Writer& w, const Article& a, int list, Copy copy) {
  // List 1 is the retail price, the others are discounted from it.
  const xbase::Currency price = a.price * (100 - 5 * (list - 1)) / 100;
  w.Begin().Text("lvalar", "").Text("lgrupp", a.group).Whole("lcodar", a.code).Whole("lcodli", list)
      .Text("ltipcf", "").Text("lcftab", "").Text("lcopri", "").Text("ldesar", a.description)
      .Money("lprovv", 3 * kUnit).Float("llisti", xbase::CurrencyToDouble(price))
      .Float("lcosto", xbase::CurrencyToDouble(a.cost));
  if (Local(copy)) {
    const std::string code = to_string(a.code);
    w.Text("invmag", common::ArticleKey(a.group, code))
        .Text("key_u", common::PriceListKey(a.group, code, list, "", ""))
        .Text("keyforart", common::PriceListKeyForArticle(a.group, code, list, "", "", ""))
        .Text("keyart", common::PriceListArticleKey(a.group, code, list));
  }
  w.Post();
}

// The value follows from the quantity: ten pieces at a.cost give svalcd. `deposit` is text here
// and part of the key, unlike the numeric deposit of StockRecord.
void CostRecord(Writer& w, const Article& a, std::string_view deposit, Copy copy) {
  w.Begin().Text("svalan", "").Text("sgrupp", a.group).Whole("scodar", a.code).Text("stipde", deposit)
      .Money("scufia", a.cost).Money("sqtacd", 10 * kUnit).Money("svalcd", 10 * a.cost)
      .Money("scould", a.cost).Money("spruld", a.price);
  if (Local(copy)) {
    const std::string code = to_string(a.code);
    w.Text("key_U", common::CostKey(a.group, code, deposit))
        .Text("invmag", common::ArticleKey(a.group, code));
  }
  w.Post();
}

// Opening stock, current stock and the first of the sqtd fields all say 20 pieces, and stvacd is
// 20 times the cost; change these together. scodub takes six characters, so "A-0" leaves room for
// a deposit of up to three digits.
void StockRecord(Writer& w, const Article& a, int deposit, int year, Copy copy) {
  w.Begin().Text("svalan", "").Text("stipde", "0").Text("sgrupp", a.group).Whole("scodar", a.code)
      .Whole("scodde", deposit).Money("sscmin", 2 * kUnit).Money("sscmax", 50 * kUnit)
      .Text("scodub", "A-0" + to_string(deposit)).Money("sesini", 20 * kUnit)
      .Money("sesidi", 20 * kUnit).Money("sqtd01", 20 * kUnit).Date("sdaent", DateOf(year, 1, 2))
      .Money("stvacd", 20 * a.cost).Money("sqtulc", 20 * kUnit);
  if (Local(copy)) {
    const std::string code = to_string(a.code);
    w.Text("Key_U", common::StockKey(a.group, code, to_string(deposit)))
        .Text("InvMag", common::ArticleKey(a.group, code));
  }
  w.Post();
}

// One record for each size and colour of an article in a deposit. All five parts go into the key,
// so a row and column pair must be written once per article and deposit.
void SizeColourStockRecord(Writer& w, const Article& a, int deposit, int row, int column,
                           Copy copy) {
  w.Begin().Text("tvalan", "").Text("tgrupp", a.group).Whole("tcodar", a.code)
      .Whole("tcodde", deposit).Whole("trifri", row).Whole("trifco", column)
      .Money("tscmin", kUnit).Money("tesini", 4 * kUnit).Money("tesidi", 4 * kUnit)
      .Text("ttipde", "0");
  if (Local(copy))
    w.Text("key_u", common::SizeColourStockKey(a.group, to_string(a.code), to_string(deposit),
                                               to_string(row), to_string(column)));
  w.Post();
}

// `year` and `registration` identify the document in the records and keys, while its dates come
// from c.year, so one document can be written under another registration year without moving its
// dates. d.party and each l.article index the company's vectors unchecked and must be in range.
void DocumentRecords(DocumentWriters w, const Company& c, const Document& d, int year,
                     int registration, Copy copy) {
  const Party& p = c.parties[d.party];
  const double date = DateOf(c.year, d.month, d.day);
  const std::string aareg = to_string(year), numre = to_string(registration);
  // Summed ahead of the line loop because the header, which carries the totals, is posted before
  // any line.
  xbase::Currency taxable = 0;
  for (const Line& l : d.lines) taxable += Taxable(c.articles[l.article].price, l.quantity);

  // Inbound headers with an odd registration get a zero fdatre: 7 is written with 0, 8 with the
  // document date. In the local copy each header gets the date. fcolli counts the lines, not the
  // pieces.
  w.headers.Begin().Text("fvalan", "").Text("ftipdo", d.type).Text("fletdo", d.letter)
      .Text("fidedo", "").Text("ftipcf", p.type).Text("fcaudo", d.reason).Text("fcodpa", p.payment)
      .Text("fcodva", "EUR").Text("fcatra", d.transferData ? "VENDITA" : "")
      .Text("ffitra", d.transferData ? "DESTINATARIO" : "").Text("faspbe", "SCATOLE")
      .Whole("faareg", year).Whole("fnumre", registration).Whole("fnumdo", d.documentNumber)
      .Whole("faadoc", c.year).Whole("fmmdoc", d.month).Whole("fggdoc", d.day)
      .Whole("faafat", c.year).Whole("fmmfat", d.month).Whole("fggfat", d.day)
      .Whole("fclifo", p.code).Whole("fcodag", 1).Money("fdetra", d.transferData ? kUnit : 0)
      .Money("fcolli", static_cast<xbase::Currency>(d.lines.size()) * kUnit)
      .Money("ftotim", taxable).Money("ftotiv", Vat(taxable)).Money("ftotva", taxable + Vat(taxable))
      .Money("fto2im", taxable).Money("fto2iv", Vat(taxable)).Money("fto2va", taxable + Vat(taxable))
      .Date("fdatre", copy == Copy::kInbound && registration % 2 ? 0 : date)
      .Date("fdatfa", date).Date("fdtrif", date);
  if (Local(copy))
    w.headers.Text("foktra", d.flag).Text("key_U", common::DocumentKey(d.type, aareg, numre))
        .Text("clifor", common::DocumentCustomerSupplier(p.type, to_string(p.code)))
        .Text("ftipmo", d.type == "3" ? "C" : "S");
  w.headers.Post();

  int row = 0;
  for (const Line& l : d.lines) {
    const Article& a = c.articles[l.article];
    ++row;
    // The second line of each inbound document has a blank dtipom, so an inbound delivery holds
    // both blank and filled values.
    w.lines.Begin().Text("dvalan", "").Text("dtipdo", d.type).Text("dletdo", d.letter)
        .Text("didedo", "").Text("dtipcf", p.type).Text("dcausa", d.reason).Text("dgrupp", a.group)
        .Text("dbarco", a.ean).Text("dunmve", a.unit).Text("dsegca", l.signs)
        .Text("ddesli", a.description).Text("dtipom", copy == Copy::kInbound && row == 2 ? "" : "N")
        .Whole("daareg", year).Whole("dnumre", registration).Whole("daadoc", c.year)
        .Whole("dmmdoc", d.month).Whole("dggdoc", d.day).Whole("dnumdo", d.documentNumber)
        .Whole("dclifo", p.code).Whole("dnumri", row).Whole("dcodar", a.code).Whole("dcodde", 1)
        .Money("dqtamo", l.quantity).Money("dconfe", kUnit).Whole("dcodiv", 22)
        .Float("dprezz", xbase::CurrencyToDouble(a.price)).Float("dcosto", xbase::CurrencyToDouble(a.cost))
        .Float("dpreva", xbase::CurrencyToDouble(a.price)).Date("ddatdo", date);
    if (Local(copy))
      w.lines.Text("ddesart", a.description).Text("dtipmo", d.type == "3" ? "C" : "S")
          .Text("KEY_U", common::DocumentKey(d.type, aareg, numre))
          .Text("KEYTC", common::DocumentLineArticleKey(d.type, aareg, numre, a.group,
                                                        to_string(a.code), to_string(row)));
    w.lines.Post();
    if (a.sizeColourTable.empty()) continue;
    for (int size = 1; size <= kSizeRows; ++size) {
      // Stays within 1 to kColourColumns and moves on one colour with each size: when size + row
      // is a multiple of kColourColumns the colour is 1, and the next size gets 2. Adding the row
      // makes neighbouring lines start on different colours.
      const int colour = 1 + (size + row) % kColourColumns;
      // The article code is narrowed because mcodar is a 32-bit field; nine-digit codes fit.
      w.sizeColour.Begin().Text("mgrupp", a.group).Text("mtipdo", d.type).Int("mcodar", static_cast<std::int32_t>(a.code))
          .Int("maareg", year).Int("mnumre", registration).Int("mnumri", row).Int("mcodde", 1)
          .Int("mrifri", size).Int("mrifco", colour).Money("mqtamo", kUnit).Date("datadoc", date);
      if (Local(copy))
        w.sizeColour
            .Text("key_u", common::SizeColourRecordKey(d.type, aareg, numre, to_string(row),
                                                        to_string(size), to_string(colour)))
            .Text("KEYTC", common::SizeColourRecordArticleKey(d.type, aareg, numre, a.group,
                                                               to_string(a.code), to_string(row)));
      w.sizeColour.Post();
    }
  }
}

// Orders have no Copy because their layouts hold no composed keys; header, lines and size/colour
// records are tied by type, year, number and row alone. They are registered under c.year and
// d.number, where DocumentRecords is handed both by its caller. Delivery dates use the 28th, which
// exists in every month.
void OrderRecords(DocumentWriters w, const Company& c, const Document& d) {
  const Party& p = c.parties[d.party];
  const double date = DateOf(c.year, d.month, d.day);
  xbase::Currency taxable = 0;
  for (const Line& l : d.lines) taxable += Taxable(c.articles[l.article].price, l.quantity);
  w.headers.Begin().Text("otipdo", d.type).Whole("oaareg", c.year).Whole("onumre", d.number)
      .Whole("onumdo", d.documentNumber).Text("oletdo", "").Text("oidedo", "").Text("otipcf", p.type)
      .Whole("oclifo", p.code).Text("ocaudo", "O01").Whole("oaadoc", c.year).Whole("ommdoc", d.month)
      .Whole("oggdoc", d.day).Date("odatdo", date).Date("odtico", date)
      .Date("odtfco", DateOf(c.year, d.month, 28)).Text("ocodpa", p.payment).Whole("ocodag", 1)
      .Text("ocodva", "EUR").Money("ototim", taxable).Money("ototiv", Vat(taxable))
      .Money("ototva", taxable + Vat(taxable)).Text("oktra", d.flag).Post();
  int row = 0;
  for (const Line& l : d.lines) {
    const Article& a = c.articles[l.article];
    ++row;
    // Only the first line gets "N" in rtipom, the rest "S", so an order of two or more lines holds
    // both values.
    w.lines.Begin().Text("rtipdo", d.type).Whole("raareg", c.year).Whole("rnumre", d.number)
        .Whole("rnumdo", d.documentNumber).Text("rtipcf", p.type).Whole("rclifo", p.code)
        .Money("rqtamo", l.quantity).Int("rnumri", row).Text("rgrupp", a.group).Whole("rcodar", a.code)
        .Whole("rcodde", 1).Money("rprezz", a.price).Whole("rcodiv", 22).Text("runmve", a.unit)
        .Text("rtagco", a.sizeColourTable).Text("rtipom", row == 1 ? "N" : "S")
        .Text("rdesli", a.description).Date("rdtcon", DateOf(c.year, d.month, 28)).Int("rnumpe", 1)
        .Date("rdatdo", date).Int("rggdoc", d.day).Int("rmmdoc", d.month).Int("raadoc", c.year).Post();
    if (a.sizeColourTable.empty()) continue;
    for (int size = 1; size <= kSizeRows; ++size)
      w.sizeColour.Begin().Text("mgrupp", a.group).Int("mcodar", static_cast<std::int32_t>(a.code))
          .Int("maareg", c.year).Int("mnumre", d.number).Int("mnumri", row).Text("mtipdo", d.type)
          .Int("mcodde", 1).Int("mrifco", 1).Int("mrifri", size).Money("mqtamo", kUnit)
          .Date("datadoc", date).Post();
  }
}

// Writes the invoice, its VAT-rate rows and its due dates, all under `year` and the document
// number instead of the registration. The due-date key also takes the instalment number, so each
// instalment has a key of its own.
void SummaryRecords(SummaryWriters w, const Company& c, const Document& d, int year, Copy copy) {
  const Party& p = c.parties[d.party];
  const double date = DateOf(c.year, d.month, d.day);
  const std::string aareg = to_string(year), numdo = to_string(d.documentNumber);
  xbase::Currency taxable = 0;
  for (const Line& l : d.lines) taxable += Taxable(c.articles[l.article].price, l.quantity);
  // In the local copy toktra has two outcomes: a document flagged "X" is marked transferred and
  // any other flag is marked to send. Inbound rows are always marked transferred.
  w.invoices.Begin().Text("tvalan", "").Whole("taareg", year).Whole("tnumdo", d.documentNumber)
      .Text("tletdo", d.letter).Text("tidedo", "").Text("ttipcf", p.type).Whole("tclifo", p.code)
      .Text("tcodfi", p.vatNumber).Text("tcaudo", d.reason).Text("tcodpa", p.payment)
      .Text("tcodva", "EUR").Money("ttotim", taxable).Money("ttotiv", Vat(taxable))
      .Money("ttotva", taxable + Vat(taxable)).Date("tdatdo", date)
      .Text("toktra", Local(copy) ? Flag(d.flag != "X") : common::kFlagTransferred);
  if (Local(copy))
    w.invoices.Text("tcontr", "").Text("key_u", common::InvoiceSummaryKey(aareg, numdo, d.letter, ""));
  w.invoices.Post();
  // One VAT-rate row per rate, all under the invoice's one key: the goods at 22%, on
  // larger invoices transport at 10%, and on every other larger one packing at 4%.
  const int rates = taxable > 500 * kUnit ? (d.documentNumber % 2 ? 3 : 2) : 1;
  // kRate has three entries read at r - 1, so `rates` must not exceed 3. Apart from the goods, the
  // bases are fixed: 15.00 at 10% gives 1.50 and 8.00 at 4% gives 0.32.
  for (int r = 1; r <= rates; ++r) {
    static constexpr int kRate[] = {22, 10, 4};
    const xbase::Currency base = r == 1 ? taxable : (r == 2 ? 15 : 8) * kUnit;
    const int rate = kRate[r - 1];
    w.vatRates.Begin().Text("ivalan", "").Whole("iaareg", year).Whole("inumdo", d.documentNumber)
        .Text("iletdo", d.letter).Text("iidedo", "").Text("itipcf", p.type).Text("itipom", "N")
        .Whole("inumri", r).Whole("iclifo", p.code).Money("itotim", base).Whole("icodiv", rate)
        .Money("itotiv", base * rate / 100).Money("itotva", base).Date("idtdoc", date);
    if (Local(copy)) w.vatRates.Text("key_u", common::VatRateKey(aareg, numdo, d.letter, ""));
    w.vatRates.Post();
  }
  // Payment "RB" is split into two instalments, the first due in the month after the document and
  // the second a month later.
  const int instalments = p.payment == "RB" ? 2 : 1;
  for (int i = 1; i <= instalments; ++i) {
    // Months wrap past December and the division in bdtrat carries the year: for a November
    // document, instalment 1 gives 11 % 12 + 1 = 12 in the same year, and instalment 2 gives 12 %
    // 12 + 1 = 1 with 12 / 12 = 1 year added.
    const int month = (d.month + i - 1) % 12 + 1;
    w.dueDates.Begin().Text("bvalan", "").Whole("baareg", year).Whole("bnumdo", d.documentNumber)
        .Text("bletdo", d.letter).Text("bidedo", "").Whole("bnumra", i).Text("btipcf", p.type)
        .Text("btipag", p.payment == "RB" ? "R" : "D").Whole("bclifo", p.code)
        .Money("brata", (taxable + Vat(taxable)) / instalments).Date("bdatadoc", date)
        .Date("bdtrat", DateOf(c.year + (d.month + i - 1) / 12, month, 28));
    if (Local(copy))
      w.dueDates.Text("key_u", common::DueDateKey(aareg, numdo, d.letter, "", to_string(i)));
    w.dueDates.Post();
  }
}

// caareg and the key keep `year` as given, while the date needs a full year: 24 and 2024 both give
// 30 June 2024. The other amounts are shares of the balance, half in cvenac and a twelfth in
// cval01.
void CustomerSummaryRecord(Writer& w, const Party& p, int year, std::int64_t balance, Copy copy) {
  w.Begin().Text("cvalan", "").Whole("caareg", year).Text("ctipcf", p.type).Whole("cclifo", p.code)
      .Text("ccodfi", "").Money("csalpr", balance).Money("cvenac", balance / 2)
      .Money("cval01", balance / 12).Date("cdtuld", DateOf(year < 100 ? 2000 + year : year, 6, 30));
  if (Local(copy))
    w.Text("key_U", common::CustomerSummaryKey(to_string(year), p.type, to_string(p.code), ""));
  w.Post();
}

void LastPriceRecord(Writer& w, const Party& p, const Article& a, int year, int month, int day,
                     int registration) {
  w.Begin().Text("utipdo", "4").Int("uaareg", year).Int("unumre", registration).Int("uaadoc", year)
      .Int("ummdoc", month).Int("uggdoc", day).Text("uletdo", "A").Text("utipcf", p.type)
      .Int("uclifo", static_cast<std::int32_t>(p.code)).Text("ugrupp", a.group)
      .Int("ucodar", static_cast<std::int32_t>(a.code)).Int("ucodde", 1).Money("uprezz", a.price)
      .Money("ucosto", a.cost).Money("uqtamo", kUnit).Text("uflnml", "N");
  // Parts that DateCheck refuses, or a year of 0, leave udatdo unset, so no date is computed from
  // them. The record is still posted with year, month and day as given.
  if (common::DateCheck(common::DateTextFromParts(to_string(day), to_string(month), to_string(year))) &&
      year != 0)
    w.Date("udatdo", DateOf(year, month, day));
  w.Post();
}

}  // namespace schema::gen
