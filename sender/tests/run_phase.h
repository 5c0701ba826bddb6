#pragma once
// Runs one phase of the send run over a test company the way the send run does: the
// phase's staging tables emptied and open, its local table opened on its index, then its
// queries opened with this build's exports as their after-open handlers.
#include "sender/tests/export_run.h"

#include <string>
#include <vector>

namespace sender::testing {

void RunPhase(ExportRun& bench, int number);

// What an export showed: every text of STATO, and the positions of pbar2 (a position
// repainted unchanged counted once).
struct ExportOutcome {
  std::vector<std::string> statuses;
  std::vector<int> pbar2;
};
ExportOutcome Outcome(const ui::testing::FakeView& view);

}  // namespace sender::testing
