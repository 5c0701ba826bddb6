/*
 * Fills the inbound alias from the central files and from the documents the cycle holds in memory;
 * the central tables are only read. WriteDelivery empties the inbound tables first, since every
 * later step appends. Master records and figures follow, then code tables and documents. The
 * customer summaries come last and depend on the master step, because they read back the customers
 * just delivered. All steps report into one set of counts per table.
 */
#include "tools/as400/delivery.h"

#include <map>
#include <unordered_map>
#include <unordered_set>

#include "common/catalogue.h"
#include "common/keys.h"
#include "schema/records.h"
#include "tools/as400/central_activity.h"
#include "tools/as400/central_code_tables.h"
#include "tools/as400/central_files.h"
#include "tools/as400/intake.h"
#include "tools/as400/master_files.h"
#include "tools/as400/record_copy.h"
#include "tools/as400/stock_book.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace as400 {
namespace {

namespace gen = schema::gen;
using common::Alias;
constexpr Alias kInbound = Alias::kFromAs400;

void OpenInbound(xbase::Table& t, std::string_view table) {
  OpenTable(t, common::AliasName(kInbound), table);
}

// Every table of the inbound alias starts empty.
void EmptyInbound(xbase::Session& s) {
  // Goes by the catalogue and not by what this delivery writes, so an inbound table that gets no
  // records this time does not keep those of the last one.
  for (const common::TableEntry& e : common::Tables()) {
    if (!e.aliases.Has(kInbound)) continue;
    xbase::Table t(s);
    OpenInbound(t, e.name);
    t.EmptyTable();
  }
}

// The master records of one table: received, changed, created; each once.
std::uint64_t DeliverMasters(xbase::Session& s, const MasterTable& m, const Received& received,
                             const CentralActivity& activity) {
  const std::string table(m.table);
  MasterFile central(s, kCentralAlias, m);
  xbase::Table inbound(s);
  OpenInbound(inbound, m.table);
  const common::FieldCopier copy = WholeRecordCopier(central.table(), inbound, m.localOnly);
  // Copies the record the central table stands on, so each caller must position it first.
  const auto deliver = [&] {
    inbound.Append();
    copy.Copy();
    inbound.Post();
  };
  std::uint64_t n = 0;
  // The received keys, each listed once, are where the intake posted them.
  static const std::unordered_map<std::string, std::uint32_t> kNone;
  const auto found = received.places.find(table);
  const auto& places = found == received.places.end() ? kNone : found->second;
  for (const std::string& key : KeysOf(received.keys, table)) {
    // A received key without a recorded place makes at() throw instead of delivering a wrong
    // record.
    central.table().GoToRecord(places.at(key));
    deliver();
    ++n;
  }
  // The keys changed or created that were not received are looked for, each once.
  std::unordered_set<std::string> seen;
  for (const KeyLists* lists : {&activity.changed, &activity.created})
    for (const std::string& key : KeysOf(*lists, table)) {
      // The order of the tests matters: Find comes last because it also moves the central table to
      // the record that deliver() copies. A key both received and changed was already sent above,
      // with its changed content, since the record is read only now. A key both created and
      // changed passes `seen` once.
      if (places.count(key) || !seen.insert(key).second || !central.Find(key)) continue;
      deliver();
      ++n;
    }
  return n;
}

// The cost or stock records of the articles whose figures go out.
std::uint64_t DeliverFigures(xbase::Session& s, const MasterTable& m, const StockBook& stock) {
  xbase::Table central(s), inbound(s);
  OpenTable(central, kCentralAlias, m.table);
  OpenInbound(inbound, m.table);
  const common::FieldCopier copy = WholeRecordCopier(central, inbound, m.localOnly);
  // The cost and the stock table name their key fields alike, which lets one function serve both.
  const xbase::Field &group = central.FieldByName("sgrupp"), &code = central.FieldByName("scodar");
  std::uint64_t n = 0;
  for (central.First(); !central.Eof(); central.Next()) {
    // The whole table is read and filtered, so the records go out in the order of the central
    // file, not in that of the articles' arrival.
    if (!stock.Delivered().count(common::ArticleKey(group.AsString(), code.AsString()))) continue;
    inbound.Append();
    copy.Copy();
    inbound.Post();
    ++n;
  }
  return n;
}

void DeliverDocuments(xbase::Session& s, const gen::Company& c, gen::Counts& counts) {
  gen::Writer headers(s, kInbound, "MFFBTE00", counts);
  gen::Writer lines(s, kInbound, "MFFBDE00", counts);
  gen::Writer sizeColour(s, kInbound, "MFFBTC00", counts);
  gen::Writer invoices(s, kInbound, "MFRIFA00", counts);
  gen::Writer vatRates(s, kInbound, "MFRIAL00", counts);
  gen::Writer dueDates(s, kInbound, "MFRISC00", counts);
  gen::Writer lastPrices(s, kInbound, "MFULPR00", counts);
  for (const gen::Document& d : c.documents) {
    // Document records take the full year, while the summaries below take two digits: 2024 becomes
    // 24.
    gen::DocumentRecords({headers, lines, sizeColour}, c, d, c.year, d.number, gen::Copy::kInbound);
    // Only documents of type "4" have invoice summaries and a last price.
    if (d.type != "4") continue;
    gen::SummaryRecords({invoices, vatRates, dueDates}, c, d, c.year % 100, gen::Copy::kInbound);
    // `party` and `article` are indexes into the vectors of `c`, not codes. The price recorded is
    // for the article of the first line only, so a document of type "4" must have at least one
    // line.
    gen::LastPriceRecord(lastPrices, c.parties[d.party], c.articles[d.lines.front().article],
                         c.year, d.month, d.day, d.number);
  }
}

// The customer summaries of the customers delivered: the total of the invoices the
// central system holds for each.
void DeliverCustomerSummaries(xbase::Session& s, int year, gen::Counts& counts) {
  std::map<std::string, xbase::Currency> balance;
  {
    xbase::Table invoices(s);
    OpenTable(invoices, kCentralAlias, "MFRIFA00");
    const xbase::Field &type = invoices.FieldByName("ttipcf"),
                       &party = invoices.FieldByName("tclifo"),
                       &total = invoices.FieldByName("ttotva");
    // A key's first invoice starts from 0, and every further one is added to it.
    for (invoices.First(); !invoices.Eof(); invoices.Next())
      balance[common::CustomerKey(type.AsString(), party.AsString())] += total.AsCurrency();
  }
  // The inbound table is read, not the central one, so exactly the customers in this delivery get
  // a summary.
  xbase::Table delivered(s);
  OpenInbound(delivered, "MFANCF00");
  const xbase::Field &type = delivered.FieldByName("atipcf"),
                     &code = delivered.FieldByName("acodcf");
  gen::Writer summaries(s, kInbound, "MFRICF00", counts);
  for (delivered.First(); !delivered.Eof(); delivered.Next()) {
    // Only type and code are set; the other members of the party keep their defaults.
    gen::Party p;
    p.type = type.AsString();
    p.code = code.AsCurrency() / xbase::kCurrencyScale;
    const auto it = balance.find(common::CustomerKey(p.type, std::to_string(p.code)));
    // A customer without invoices still gets a summary, with a total of 0.
    gen::CustomerSummaryRecord(summaries, p, year % 100, it == balance.end() ? 0 : it->second,
                               gen::Copy::kInbound);
  }
}

}  // namespace

gen::Counts WriteDelivery(xbase::Session& s, const Received& received,
                          const CentralActivity& activity, const StockBook& stock) {
  EmptyInbound(s);
  gen::Counts counts;
  for (const MasterTable& m : MasterTables()) {
    // These two tables go by the articles the stock book marks for delivery; the other master
    // tables go by the keys received, changed or created.
    const bool figures = m.table == "MFARCO00" || m.table == "MFARSA00";
    counts[std::string(m.table)] =
        figures ? DeliverFigures(s, m, stock) : DeliverMasters(s, m, received, activity);
  }
  DeliverCodeTables(s, counts);
  DeliverDocuments(s, activity.documents, counts);
  DeliverCustomerSummaries(s, activity.documents.year, counts);
  return counts;
}

}  // namespace as400
