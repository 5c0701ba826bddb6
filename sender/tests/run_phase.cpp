/*
 * Drives one numbered phase on an ExportRun and turns what its view recorded into values a test
 * can compare. RunPhase prepares the tables and opens the queries; Outcome reads the view
 * afterwards.
 */
#include "sender/tests/run_phase.h"

#include <stdexcept>

#include "sender/export_hooks.h"
#include "sender/phases.h"

namespace sender::testing {

void RunPhase(ExportRun& bench, int number) {
  for (const Phase& phase : Phases()) {
    if (phase.number != number) continue;
    for (DatiTable table : phase.staging) {
      xbase::Table& t = bench.dati.*table;
      t.Close();
      t.Open();
      t.EmptyTable();
    }
    if (phase.local.table != nullptr) {
      xbase::Table& local = bench.dati.*phase.local.table;
      if (phase.local.closeFirst) local.Close();
      local.SetIndexName(std::string(phase.local.index));
      local.Open();
    }
    // The exports run as after-open handlers, so they must be attached before the queries open.
    StandardExports().Attach(bench.form, bench.run);
    for (const PhaseQuery& q : phase.queries) (bench.form.*q.query).Open();
    return;
  }
  throw std::invalid_argument("no phase " + std::to_string(number));
}

ExportOutcome Outcome(const ui::testing::FakeView& view) {
  ExportOutcome out;
  for (const std::string& e : view.Events("status ")) out.statuses.push_back(e.substr(7));
  std::string pbar2 = "progress ";
  pbar2 += std::to_string(kPbar2);
  pbar2 += ' ';
  for (const std::string& e : view.Events(pbar2)) {
    const int position = std::stoi(e.substr(pbar2.size()));
    // Only neighbouring repeats are dropped: 0, 0, 25, 25, 0 becomes 0, 25, 0, so a bar that falls
    // back still shows.
    if (out.pbar2.empty() || out.pbar2.back() != position) out.pbar2.push_back(position);
  }
  return out;
}

}  // namespace sender::testing
