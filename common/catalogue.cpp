/*
 * Holds the exchange catalogue as a constant array and answers lookups on it. Nothing changes the
 * rows, so the span, pointers and references handed out stay valid for the whole run and callers
 * neither copy nor free them. FindTable scans the rows and reports an unknown name as nullptr;
 * Table calls it and turns that result into an exception. AliasName is independent of the rows and
 * maps an alias to its database name.
 */
#include "common/catalogue.h"

#include <string>

#include "base/error.h"
#include "base/names.h"

namespace common {
namespace {

using A = Alias;

// Where the record tables exchanged with the AS/400 live.
constexpr AliasSet kLocalInOut{A::kDitta, A::kFromAs400, A::kToAs400};
// Staged inbound but not outbound, such as the article costs: Has(kFromAs400) is true and
// Has(kToAs400) is false.
constexpr AliasSet kLocalIn{A::kDitta, A::kFromAs400};
// The three order tables use this set; they have no inbound staging copy.
constexpr AliasSet kLocalOut{A::kDitta, A::kToAs400};
// Adds the second inbound set for document tables and for the invoice, VAT-rate and due-date
// summaries. The customer and supplier summaries, MFRICF00, are not part of it.
constexpr AliasSet kDocuments{A::kDitta, A::kFromAs400, A::kFromAs400Doc, A::kToAs400};
// No staging copy under the same name. TAB_TEC is one of these, although tc00 and t200 below are
// staging tables for size/colour data.
constexpr AliasSet kLocalOnly{A::kDitta};

// The columns follow the member order of TableEntry, and the last two are plain strings, so
// swapping index and flag field would still compile. In every row the home alias is also in the
// alias set; keep that true for a new row. Index names are not unique across tables: TAB_DDT and
// TAB_DOC both use codddt.
constexpr TableEntry kTables[] = {
    // Record tables.
    {"MFANCF00", "customers and suppliers", A::kDitta, kLocalInOut, "key_u", "atrasf"},
    {"MFINSP00", "shipping addresses", A::kDitta, kLocalInOut, "key_u", ""},
    {"MFANNO00", "customer and supplier notes", A::kDitta, kLocalInOut, "Key_U", ""},
    {"MFARTI00", "articles", A::kDitta, kLocalInOut, "key_u", "atrasr"},
    {"MFARBC00", "barcodes, alternative codes, suppliers' and customers' article codes", A::kDitta, kLocalInOut,
     "keyb", ""},
    {"MFARLI00", "article price lists", A::kDitta, kLocalInOut, "key_u", ""},
    {"MFARCO00", "article costs", A::kDitta, kLocalIn, "key_u", ""},
    {"MFARSA00", "stock balances", A::kDitta, kLocalIn, "key_u", ""},
    {"MFARST00", "stock balances by size and colour", A::kDitta, kLocalIn, "key_u", ""},
    {"MFFBTE00", "warehouse and sales document headers", A::kDitta, kDocuments, "key_u",
     "foktra"},
    {"MFFBDE00", "document lines", A::kDitta, kDocuments, "", ""},
    {"MFFBTC00", "size and colour records of document lines", A::kDitta, kDocuments, "", ""},
    {"mffbte99", "archive copies of the document headers", A::kDitta, kLocalOnly, "key_u", "foktra"},
    {"mffbde99", "archive copies of the document lines", A::kDitta, kLocalOnly, "", ""},
    {"mffbtc99", "archive copies of the size and colour records", A::kDitta, kLocalOnly, "", ""},
    {"MFRIFA00", "invoice summaries", A::kDitta, kDocuments, "key_u", "toktra"},
    {"MFRIAL00", "VAT-rate summaries", A::kDitta, kDocuments, "key_u", ""},
    {"MFRISC00", "due-date summaries", A::kDitta, kDocuments, "key_u", ""},
    {"MFRICF00", "customer and supplier summaries", A::kDitta, kLocalInOut, "key_u", ""},
    {"MFULPR00", "last prices", A::kDitta, kLocalIn, "", ""},
    {"MFORTE00", "customer and supplier order headers", A::kDitta, kLocalOut, "", "oktra"},
    {"MFORDE00", "order lines", A::kDitta, kLocalOut, "", ""},
    {"MFORTC00", "size and colour records of order lines", A::kDitta, kLocalOut, "", ""},
    {"TADIMA00", "table-exchange records", A::kFromAs400,
     AliasSet{A::kFromAs400, A::kToAs400}, "", ""},
    {"id_reg", "registration counters", A::kDitta, kLocalOnly, "", ""},
    // Code tables of the company.
    {"TAB_IDE", "code table IDE", A::kDitta, kLocalIn, "codid", "trasf"},
    {"TAB_MAG", "warehouse movement codes", A::kDitta, kLocalIn, "codmov", "trasf"},
    {"TAB_CLA", "classes", A::kDitta, kLocalIn, "codcla", "trasf"},
    {"TAB_COM", "compositions", A::kDitta, kLocalIn, "codcom", "trasf"},
    {"TAB_CAT", "categories", A::kDitta, kLocalIn, "codcat", "trasf"},
    {"TAB_MAR", "brands", A::kDitta, kLocalIn, "codmar", "trasf"},
    {"TAB_LIN", "lines", A::kDitta, kLocalIn, "codlin", "trasf"},
    {"TAB_STA", "seasons", A::kDitta, kLocalIn, "codsta", "trasf"},
    {"TAB_DDT", "code table DDT", A::kDitta, kLocalIn, "codddt", "trasf"},
    {"TAB_VEN", "code table VEN", A::kDitta, kLocalIn, "codven", "trasf"},
    {"TAB_DOC", "document codes", A::kDitta, kLocalIn, "codddt", "trasf"},
    {"TAB_VET", "carriers", A::kDitta, kLocalIn, "codvet", "trasf"},
    {"TAB_GRU", "groups", A::kDitta, kLocalIn, "codgr", "trasf"},
    {"TAB_AGE", "agents", A::kDitta, kLocalIn, "agcodi", "trasf"},
    {"TAB_TEC", "size/colour tables", A::kDitta, kLocalOnly, "TCCODI", "trasf"},
    {"TAB_REP", "departments", A::kDitta, kLocalOnly, "", "trasf"},
    // Code tables common to all companies, and shared by the companies.
    {"TAB_BAN", "banks", A::kTabComuni, AliasSet{A::kTabComuni, A::kFromAs400}, "key_ban",
     "trasf"},
    {"TAB_ASE", "code table ASE", A::kTabComuni, AliasSet{A::kTabComuni, A::kFromAs400},
     "codase", "trasf"},
    {"TAB_UMS", "units of measure", A::kTabComuni, AliasSet{A::kTabComuni, A::kFromAs400},
     "codum", "trasf"},
    {"TAB_PAG", "payment terms", A::kTabComuni, AliasSet{A::kTabComuni, A::kFromAs400},
     "CodPag", ""},
    {"TAB_SST", "code table SST", A::kDitteComuni, AliasSet{A::kDitteComuni, A::kFromAs400},
     "codst", "trasf"},
    // Inbound staging tables of the size/colour tables.
    {"tc00", "size/colour table heads (staging)", A::kFromAs400, AliasSet{A::kFromAs400}, "", ""},
    {"t200", "size rows of size/colour tables (staging)", A::kFromAs400, AliasSet{A::kFromAs400}, "", ""},
    // Company parameters.
    {"TAB_PAR", "company parameters", A::kDitta, kLocalOnly, "", ""},
};

}  // namespace

std::string_view AliasName(Alias alias) {
  // There is no default case, so a compiler that warns about unhandled enumerators points here
  // when an alias is added.
  switch (alias) {
    case A::kDitta: return "KRV6DITTA";
    case A::kFromAs400: return "KRV6DITTAFROMAS400";
    case A::kFromAs400Doc: return "KRV6DITTAFROMAS400DOC";
    case A::kToAs400: return "KRV6DITTATOAS400";
    case A::kTabComuni: return "KRV6TABCOMUNI";
    case A::kDitteComuni: return "KRV6DITTECOMUNI";
    // This alias and the next two appear in no catalogue row.
    case A::kArchivi: return "KRV6ARCHIVI";
    case A::kDittaTemp: return "KRV6DITTATEMP";
    case A::kUsers: return "KRV6USERS";
  }
  // Reached only by a value that is none of the enumerators, such as one cast from an integer; the
  // caller gets an empty view.
  return {};
}

std::span<const TableEntry> Tables() { return kTables; }

const TableEntry* FindTable(std::string_view name) {
  // The loop variable must stay a reference, because its address is returned and a copy would be
  // gone by then. The first match wins, so a second row whose name differs only in letter case
  // would never be found.
  for (const TableEntry& t : kTables)
    if (base::NameEquals(t.name, name)) return &t;
  return nullptr;
}

const TableEntry& Table(std::string_view name) {
  // Going through FindTable keeps one name-matching rule for both lookups. The error quotes the
  // name as the caller spelled it, not in catalogue spelling.
  const TableEntry* t = FindTable(name);
  if (t == nullptr)
    throw base::Error("table '" + std::string(name) + "' is not in the exchange catalogue");
  return *t;
}

}  // namespace common
