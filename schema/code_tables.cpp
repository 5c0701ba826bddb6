/*
 * Fills the code tables of a generated company, either as the company holds them or as an AS/400
 * delivery leaves them in staging. Both public functions go through WriteAll, whose inbound flag
 * tells each writer which database alias, which rows and which trasf value to use. The two sets
 * overlap on purpose: inbound rows repeat, change or extend the local ones, so an import over them
 * has to both update and insert. Rows go out through a Writer opened per table, as a Begin, field,
 * Post chain, and the caller's Counts is handed to each Writer. The inbound side ends by building
 * the table exchange, which needs the staging rows already written.
 */
#include "schema/code_tables.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/dates.h"
#include "common/keys.h"
#include "schema/delivery_code_tables.h"

namespace schema::gen {
namespace {

using common::Alias;

// Holds bare pointers and owns nothing. The rows here are string literals, which live as long as
// the program; text built at run time would need to outlive the Pair.
struct Pair {
  const char* code;
  const char* description;
};

// Code tables of one key and one description.
struct SimpleTable {
  const char* table;
  const char* keyField;
  const char* descriptionField;
  std::vector<Pair> local;    // the local rows
  std::vector<Pair> inbound;  // what the AS/400 sends: a changed row and a new one
};

// Built on the first call and kept until the program ends, so references into it stay valid. In
// each table the first inbound row reuses a local key with a new description and the second brings
// a key the local rows lack. TAB_CLA, for instance, changes 02 from "Donna" to "Donna e ragazza"
// and adds 7, a key of one character where the others have two.
const std::vector<SimpleTable>& SimpleTables() {
  static const std::vector<SimpleTable> tables = {
      {"TAB_CLA", "codcla", "descla",
       {{"01", "Uomo"}, {"02", "Donna"}, {"03", "Bambino"}},
       {{"02", "Donna e ragazza"}, {"7", "Neonato"}}},
      {"TAB_CAT", "codcat", "descat",
       {{"01", "Capispalla"}, {"02", "Maglieria"}, {"03", "Accessori"}},
       {{"03", "Accessori moda"}, {"04", "Intimo"}}},
      {"TAB_COM", "codcom", "descom",
       {{"01", "100% cotone"}, {"02", "Lana e cashmere"}, {"03", "Misto lino"}},
       {{"01", "100% cotone biologico"}, {"04", "Seta"}}},
      {"TAB_MAR", "codmar", "desmar",
       {{"TESS01", "Tessaron Uomo"}, {"TESS02", "Tessaron Donna"}},
       {{"TESS02", "Tessaron Donna Chic"}, {"TESS03", "Tessaron Junior"}}},
      {"TAB_LIN", "codlin", "deslin",
       {{"L001", "Classica"}, {"L002", "Sportiva"}},
       {{"L002", "Sportiva outdoor"}, {"L003", "Cerimonia"}}},
      {"TAB_STA", "codsta", "desta",
       {{"PE24", "Primavera/Estate 2024"}, {"AI24", "Autunno/Inverno 2024"}},
       {{"AI24", "Autunno/Inverno 2024-25"}, {"PE25", "Primavera/Estate 2025"}}},
      {"TAB_IDE", "codid", "desid",
       {{"01", "Sede"}, {"02", "Magazzino"}},
       {{"02", "Magazzino centrale"}, {"03", "Negozio"}}},
  };
  return tables;
}

// The flag a local row carries: the first row of an exported table is waiting to be
// sent, the others went out before.
std::string_view LocalFlag(bool exported, std::size_t row) {
  // The three local TAB_CLA rows get kFlagToSend, kFlagTransferred, kFlagTransferred. Both rows of
  // TAB_IDE, which Exported does not list, get kFlagTransferred.
  return exported && row == 0 ? common::kFlagToSend : common::kFlagTransferred;
}

// The names are compared as string_view, by content and case, so the caller's pointer need not be
// the same literal. A simple table missing from this list has no local row waiting to be sent.
bool Exported(std::string_view table) {
  for (std::string_view t : {"TAB_CLA", "TAB_CAT", "TAB_LIN", "TAB_STA", "TAB_MAR", "TAB_COM",
                             "TAB_TEC", "TAB_REP", "TAB_GRU"})
    if (t == table) return true;
  return false;
}

void WriteSimpleTables(xbase::Session& s, Counts& counts, bool inbound) {
  for (const SimpleTable& t : SimpleTables()) {
    // A new Writer for each table, since table and alias are fixed when it is constructed.
    Writer w(s, inbound ? Alias::kFromAs400 : Alias::kDitta, t.table, counts);
    const auto& rows = inbound ? t.inbound : t.local;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // The row index decides the flag, so the order of the local rows matters: moving another row
      // to the front changes which one is waiting to be sent. Staging rows carry a blank trasf.
      w.Begin().Text(t.keyField, rows[i].code).Text(t.descriptionField, rows[i].description)
          .Text("trasf", inbound ? "" : LocalFlag(Exported(t.table), i)).Post();
    }
  }
}

// Writes the same three groups on both sides, differing only in trasf, so this table covers a
// delivery that changes nothing.
void WriteGroups(xbase::Session& s, Counts& counts, bool inbound) {
  const struct { const char* code; const char* description; int lastCode; } rows[] = {
      {"A", "Abbigliamento uomo", 900}, {"B", "Abbigliamento donna", 900},
      {"TS", "Tessuti a metraggio", 900}};
  Writer w(s, inbound ? Alias::kFromAs400 : Alias::kDitta, "TAB_GRU", counts);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    // Index 2 is TS, the fabrics sold by the metre. The unit follows the position and not the
    // code, so a group inserted before TS would take its MT.
    const char* unit = i == 2 ? "MT" : "PZ";
    w.Begin().Text("codgr", rows[i].code).Text("desgr", rows[i].description).Text("umve", unit)
        .Text("umac", unit).Int("codiva", 22).Int("ultcod", rows[i].lastCode).Text("artnf", "N")
        .Money("coeff", xbase::kCurrencyScale).Text("trasf", inbound ? "" : LocalFlag(true, i))
        .Post();
  }
}

// The size/colour table of the articles managed by size and colour: colours in the head
// part, sizes in the rows.
constexpr const char* kSizeColourCode = "TG01";
// In the exchange record colours start at 21 and 27, six characters apart, so a longer name would
// not come back whole from a delivery.
constexpr const char* kColours[] = {"NERO", "BLU"};
// Sizes start at 1 and 8 in their exchange record, which leaves seven characters for each.
constexpr const char* kSizes[] = {"S", "M", "L"};

// Locally one TAB_TEC row holds both colours and sizes; in staging the same data is split between
// a tc00 row and a t200 row that share the code TG01. The inbound description differs from the
// local one so that the head changes, and its 20 characters just fill the space before the first
// colour at position 21.
void WriteSizeColourTables(xbase::Session& s, Counts& counts, bool inbound) {
  const std::string description = inbound ? "Taglie S-L, 2 colori" : "Taglie S-L";
  if (!inbound) {
    Writer tec(s, Alias::kDitta, "TAB_TEC", counts);
    tec.Begin().Text("tccodi", kSizeColourCode).Text("tcdesc", description);
    for (int i = 0; i < 2; ++i) tec.Text(i == 0 ? "tcco01" : "tcco02", kColours[i]);
    // Gives TCRI01, TCRI02 and TCRI03. The literal zero in the prefix holds for up to nine sizes;
    // a tenth would give TCRI010.
    for (int i = 0; i < 3; ++i) tec.Text("TCRI0" + std::to_string(i + 1), kSizes[i]);
    tec.Text("trasf", common::kFlagToSend).Post();
    return;
  }
  Writer heads(s, Alias::kFromAs400, "tc00", counts);
  heads.Begin().Text("tccodi", kSizeColourCode).Text("tcdesc", description)
      .Text("tcco01", kColours[0]).Text("tcco02", kColours[1]).Post();
  Writer rows(s, Alias::kFromAs400, "t200", counts);
  // tcpro numbers the size rows of one code and travels as the seventh character of the exchange
  // key: T2, TG01 and 1 make T2TG011. It has to be a single digit, and the code has to fill its
  // four characters.
  rows.Begin().Text("tccodi", kSizeColourCode).Int("tcpro", 1);
  for (int i = 0; i < 3; ++i) rows.Text("TCRI0" + std::to_string(i + 1), kSizes[i]);
  rows.Post();
}

// Warehouse movement codes and the document codes that lead to them.
void WriteMovementCodes(xbase::Session& s, Counts& counts, bool inbound) {
  const Alias alias = inbound ? Alias::kFromAs400 : Alias::kDitta;
  const std::string_view flag = inbound ? "" : common::kFlagTransferred;
  {
    // Head office adds a movement code for customers' returns.
    const struct { const char* code; const char* description; const char* sign; const char* type; } rows[] = {
        {"01", "CARICO DA FORNITORE", "+", "C"}, {"02", "SCARICO PER VENDITA", "-", "S"},
        {"03", "RESO DA CLIENTE", "+", "C"}};
    Writer mag(s, alias, "TAB_MAG", counts);
    // Locally codes 01 and 02, inbound also 03. The span's first() must not ask for more rows than
    // the array holds, so the counts and the array change together. Descriptions have 20 positions
    // in the exchange record, before the sign at 21.
    for (auto& r : std::span(rows).first(inbound ? 3 : 2)) {
      mag.Begin().Text("codmov", r.code).Text("desmov", r.description).Text("secaes", r.sign)
          .Text("camacc", "").Text("segacc", "").Text("utdaag", "S").Text("cavaca", "N")
          .Text("cavasc", "N").Text("cacome", "N").Text("timoqv", r.type).Text("timoav", r.type)
          .Text("caribu", "N").Text("trasf", flag).Post();
    }
  }
  {
    // and a document code that leads to it.
    const struct { const char* code; const char* description; const char* movement; const char* kind; } rows[] = {
        {"M01", "Movimento di magazzino", "01", "MM"}, {"V01", "Documento di trasporto", "02", "DT"},
        {"R01", "Reso da cliente", "03", "MM"}};
    Writer doc(s, alias, "TAB_DOC", counts);
    // The cut matches the one above, so that each document's codmov exists on its own side: M01
    // needs 01, V01 needs 02, and R01 goes out only together with 03. desxsta keeps the first 20
    // characters of the description, which makes "Documento di trasporto" into "Documento di
    // traspor".
    for (auto& r : std::span(rows).first(inbound ? 3 : 2)) {
      doc.Begin().Text("codddt", r.code).Text("desddt", r.description).Text("desxsta", std::string(r.description).substr(0, 20))
          .Text("tipodoc", r.kind).Text("docfatt", "X").Text("codmov", r.movement).Int("coddep", 1)
          .Text("giacneg", " ").Text("caumagtra", "").Int("coddeptra", 1).Int("caucolcg", 1)
          .Text("tramer", "N").Text("coddocevi", "").Int("codfiltra", 1).Text("docaccmer", "N")
          .Int("codiva", 22).Text("trasf", flag).Post();
    }
  }
  // One key on both sides with a different description, so the delivery only updates.
  Writer ddt(s, alias, "TAB_DDT", counts);
  ddt.Begin().Text("codddt", "01").Text("desddt", inbound ? "DDT di vendita e reso" : "DDT di vendita")
      .Text("tipoddt", "C")
      .Text("trasf", flag).Post();
}

void WriteSalesAndCarriers(xbase::Session& s, Counts& counts, bool inbound) {
  const Alias alias = inbound ? Alias::kFromAs400 : Alias::kDitta;
  const std::string_view flag = inbound ? "" : common::kFlagTransferred;
  Writer ven(s, alias, "TAB_VEN", counts);
  // Money takes amounts scaled by kCurrencyScale, so 5 * kCurrencyScale is written as 5. Both
  // descriptions are exactly 20 characters, the room the exchange record has before lisrif at
  // position 21.
  ven.Begin().Text("codven", "01")
      .Text("desven", inbound ? "Vendita anche online" : "Vendita al dettaglio").Text("lisrif", "01")
      .Text("pmiva", "S").Text("pmper", "N").Money("perce", 5 * xbase::kCurrencyScale)
      .Text("tiarpr", "N").Int("arrpre", 1).Text("nocapr", "N").Text("trasf", flag).Post();
  // Only the telephone number differs between the two sides, so a change to a field other than the
  // description is covered too.
  Writer vet(s, alias, "TAB_VET", counts);
  vet.Begin().Text("codvet", "01").Text("desvet", "Corriere Espresso Nord").Text("indvet", "Via Emilia, 12")
      .Text("locvet", "Bologna").Text("capvet", "40121")
      .Text("tel", inbound ? "051765432" : "051234567").Text("codtar", "T01")
      .Money("perctra", 15000).Text("trasf", flag).Post();
}

void WriteAgents(xbase::Session& s, Counts& counts, bool inbound) {
  // Head office sends a new agent.
  const struct { int code; const char* name; const char* town; } rows[] = {
      {1, "Verdi Mario", "Milano"}, {2, "Neri Giulia", "Firenze"}, {3, "Bianchi Luca", "Torino"}};
  Writer age(s, inbound ? Alias::kFromAs400 : Alias::kDitta, "TAB_AGE", counts);
  // Agents 1 and 2 are the same on both sides and only 3 is new. The exchange record carries
  // agdtup with a two-digit year: 150398 reads back as 15/03/1998, but 150380 reads back as 2080,
  // so a date in 1980 would not survive the round trip.
  for (auto& r : std::span(rows).first(inbound ? 3 : 2)) {
    age.Begin().Int("agcodi", r.code).Text("agdesc", r.name).Text("agindi", "Via Verdi, 3")
        .Text("agloca", r.town).Text("agcap", "20121").Text("agpro", "MI").Text("agcapr", "S")
        .Money("agprov", 55000).Int("agfapr", 1).Text("agprem", "N").Text("agliqu", "F")
        .Date("agdtup", common::DateFromYmd(1998, 3, 15)).Int("agispe", 1).Money("agproi", 0)
        .Text("agdepr", "N").Text("agtel", "02123456")
        .Text("trasf", inbound ? "" : common::kFlagTransferred).Post();
  }
}

// Departments: exported only, never received.
void WriteDepartments(xbase::Session& s, Counts& counts) {
  Writer rep(s, Alias::kDitta, "TAB_REP", counts);
  const Pair rows[] = {{"01", "Uomo"}, {"02", "Donna"}};
  for (std::size_t i = 0; i < std::size(rows); ++i)
    rep.Begin().Text("codrep", rows[i].code).Text("desrep", rows[i].description)
        .Text("trasf", LocalFlag(true, i)).Post();
}

// Banks, VAT exemptions, units and payment terms common to all companies, and the
// table shared by the companies.
void WriteCommonTables(xbase::Session& s, Counts& counts, bool inbound) {
  // On the local side these tables live in the common database, not in the company's own; in a
  // delivery they arrive in the same staging database as the rest.
  const Alias shared = inbound ? Alias::kFromAs400 : Alias::kTabComuni;
  const std::string_view flag = inbound ? "" : common::kFlagTransferred;
  Writer ban(s, shared, "TAB_BAN", counts);
  // The AS/400 also sends a bank the company does not have yet.
  const struct { int abi, cab; const char* name; } banks[] = {
      {3069, 1600, "Banca Intesa"}, {2008, 1, "Unicredit"}, {5034, 11701, "Banco BPM"},
      {6230, 12000, "Credit Agricole Italia"}};
  // Key_Ban is worked out from abi and cab for local rows only and stays blank in staging. The
  // numbers are turned into text without leading zeros, so Unicredit passes "2008" and "1" to
  // BankKey.
  for (auto& b : std::span(banks).first(inbound ? 4 : 3))
    ban.Begin().Int("abi", b.abi).Int("cab", b.cab).Text("tbdesc", b.name).Text("tbagen", "Sede")
        .Text("tbindi", "Piazza Cordusio, 1").Text("tbcap", "20123").Text("tbloca", "Milano")
        .Text("tbprov", "MI").Text("Key_Ban", inbound ? "" : common::BankKey(std::to_string(b.abi), std::to_string(b.cab)))
        .Text("trasf", flag).Post();
  Writer ase(s, shared, "TAB_ASE", counts);
  ase.Begin().Text("codase", "08")
      .Text("desase", inbound ? "Non imponibile art. 8 c. 1" : "Non imponibile art. 8")
      .Text("trasf", flag).Post();
  Writer ums(s, shared, "TAB_UMS", counts);
  const Pair units[] = {{"PZ", "Pezzi"}, {"MT", "Metri"}, {"KG", "Chilogrammi"}, {"CF", "Confezioni"}};
  for (const Pair& u : std::span(units).first(inbound ? 4 : 3))
    ums.Begin().Text("codum", u.code).Text("desum", u.description).Text("trasf", flag).Post();
  // The AS/400 sends some of the payment terms: one as the company has it, one changed
  // at head office and one the company does not have yet.
  Writer pag(s, shared, "TAB_PAG", counts);
  const Pair localTerms[] = {{"R30", "Rimessa diretta 30 gg"}, {"R60", "Rimessa diretta 60 gg"},
                             {"RB", "Ricevuta bancaria 30/60"}, {"BB", "Bonifico bancario"}};
  const Pair sentTerms[] = {{"RB", "Ricevuta bancaria 30/60"},
                            {"BB", "Bonifico bancario 30 gg fine mese"},
                            {"R90", "Rimessa diretta 90 gg"}};
  // The two arrays differ in length and so in type; converting both to a span of the same type
  // lets the conditional choose between them.
  const std::span<const Pair> terms = inbound ? std::span<const Pair>(sentTerms)
                                              : std::span<const Pair>(localTerms);
  for (const Pair& t : terms) {
    // The string_view makes this compare the characters; two const char* would compare addresses.
    // RB alone gets a second due date, 60, and numrate 2.
    const bool twoInstalments = t.code == std::string_view("RB");
    pag.Begin().Text("codpag", t.code).Text("tiporata", "M").Text("gioscad1", "30")
        .Text("gioscad2", twoInstalments ? "60" : "").Text("gioscad3", "").Text("despag", t.description)
        .Text("mesecom", inbound && t.code == std::string_view("BB") ? "S" : "N")
        .Text("tipoprata", "1").Text("partinical", "N").Text("numrate", twoInstalments ? "2" : "1")
        .Text("gioiprata", "0").Text("gioirrats", "30").Post();
  }
  // The local row goes to yet another database, kDitteComuni, so the alias chosen above for the
  // shared tables does not serve here.
  Writer sst(s, inbound ? Alias::kFromAs400 : Alias::kDitteComuni, "TAB_SST", counts);
  sst.Begin().Text("codst", "01")
      .Text("desst", inbound ? "Sede legale e amministrativa" : "Sede legale")
      .Text("trasf", flag).Post();
}

// The inbound pass must leave at least one row in each of the sixteen staging tables that the
// import empties and refills, because the round-trip test fails on an empty one. Departments are
// skipped there since they are never received.
void WriteAll(xbase::Session& s, Counts& counts, bool inbound) {
  WriteSimpleTables(s, counts, inbound);
  WriteGroups(s, counts, inbound);
  WriteSizeColourTables(s, counts, inbound);
  WriteMovementCodes(s, counts, inbound);
  WriteSalesAndCarriers(s, counts, inbound);
  WriteAgents(s, counts, inbound);
  if (!inbound) WriteDepartments(s, counts);
  WriteCommonTables(s, counts, inbound);
}

}  // namespace

void WriteLocalCodeTables(xbase::Session& session, Counts& counts) {
  WriteAll(session, counts, false);
}

void WriteInboundCodeTables(xbase::Session& session, Counts& counts) {
  WriteAll(session, counts, true);
  // Has to come last: it packs the staging rows into TADIMA00, and a row written after it would be
  // missing from the exchange and lost when the import empties the staging tables.
  WriteTableExchange(session, counts);
}

}  // namespace schema::gen
