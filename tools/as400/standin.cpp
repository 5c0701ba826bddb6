/*
 * Runs one exchange cycle from staged input to written delivery and prints its report. RunCycle
 * passes what was received, the StockBook and the cycle state from step to step, and the central
 * activity and the delivery build on them. Checks come first, while clearing the outbound tables
 * and logging the cycle come last, so the order of the calls matters.
 */
#include "tools/as400/standin.h"

#include <iomanip>
#include <ostream>

#include "common/catalogue.h"
#include "tools/as400/central_activity.h"
#include "tools/as400/central_files.h"
#include "tools/as400/delivery.h"
#include "tools/as400/intake.h"
#include "tools/as400/stock_book.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace as400 {
namespace {

// The business year the company and the central system share (TAB_PAR `annoese`).
int BusinessYear(xbase::Session& s) {
  xbase::Table par(s);
  OpenTable(par, common::AliasName(common::Alias::kDitta), common::tables::kParameters);
  // Only the first parameter record is consulted.
  par.First();
  return par.FieldByName("annoese").AsInteger();
}

std::uint64_t Total(const schema::gen::Counts& counts) {
  std::uint64_t n = 0;
  for (const auto& [table, records] : counts) n += records;
  return n;
}

void PrintCounts(std::ostream& out, const schema::gen::Counts& counts) {
  // setw applies to one output only, so it is repeated for each column: names left-aligned in 10,
  // counts right-aligned in 8.
  for (const auto& [table, records] : counts)
    out << "  " << std::left << std::setw(10) << table << std::right << std::setw(8) << records
        << "\n";
}

}  // namespace

CycleReport RunCycle(xbase::Session& session, const StandinOptions& options) {
  const int year = BusinessYear(session);
  // Built before Outbound, whose constructor opens the central tables through kCentralAlias; on a
  // first run they are created here.
  CentralFiles central(session, options.centralDirectory);
  Outbound outbound(session);  // every outbound table checked before anything changes
  CycleState state = central.Last();
  CycleSettings settings;
  settings.seed = options.seed;
  settings.scale = options.scale;
  settings.year = year;
  // Increments the state itself, so the number used here is the one logged below: after cycle 3
  // this run is 4.
  settings.cycle = ++state.cycle;

  StockBook stock(session, year);
  const Received received = outbound.TakeInto(stock);
  const CentralActivity activity = RunCentralActivity(session, received, stock, settings, state);
  CycleReport report;
  report.delivered = WriteDelivery(session, received, activity, stock);
  RegisterDocuments(session, activity, stock);
  // Cleared only once the delivery is written and the documents registered; an exception before
  // this leaves the staged records in place.
  outbound.Empty();

  report.cycle = state.cycle;
  report.centralDirectory = central.Directory();
  report.received = received.records;
  // Counts distinct keys, not records: a customer staged twice adds 2 to `received` but 1 here. A
  // table without an entry gives 0.
  report.customersReceived = KeysOf(received.keys, "MFANCF00").size();
  report.customersChanged = KeysOf(activity.changed, "MFANCF00").size();
  report.customersCreated = KeysOf(activity.created, "MFANCF00").size();
  report.articlesReceived = KeysOf(received.keys, "MFARTI00").size();
  report.pricesChanged = KeysOf(activity.changed, "MFARLI00").size();
  report.articlesCreated = KeysOf(activity.created, "MFARTI00").size();
  report.documents = activity.documents.documents.size();
  state.received = static_cast<std::int64_t>(Total(report.received));
  state.delivered = static_cast<std::int64_t>(Total(report.delivered));
  central.Log(state);
  return report;
}

void PrintReport(std::ostream& out, const CycleReport& r, const xbase::Session& session) {
  const auto dir = [&](common::Alias a) { return session.AliasDirectory(common::AliasName(a)); };
  out << "AS/400 stand-in, cycle " << r.cycle << "\n";
  out << "received from " << common::AliasName(common::Alias::kToAs400) << " ("
      << dir(common::Alias::kToAs400) << "):\n";
  PrintCounts(out, r.received);
  out << "delivered to " << common::AliasName(common::Alias::kFromAs400) << " ("
      << dir(common::Alias::kFromAs400) << "):\n";
  PrintCounts(out, r.delivered);
  out << "customers: " << r.customersReceived << " echoed, " << r.customersChanged << " changed, "
      << r.customersCreated << " new\n";
  out << "articles: " << r.articlesReceived << " echoed, " << r.pricesChanged
      << " list prices changed, " << r.articlesCreated << " new\n";
  out << "documents of the central system: " << r.documents << "\n";
  out << "central files: " << r.centralDirectory << "\n";
}

}  // namespace as400
