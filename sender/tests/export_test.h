#pragma once
// The fixture of the export tests: a created company whose phases run one at a time as
// the send run runs them, with its local and staging records by field name.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "sender/tests/run_phase.h"
#include "sender/tests/table_rows.h"
#include "tests/support/temp_dir.h"

namespace sender::testing {

class ExportTest : public ::testing::Test {
 protected:
  void AddLocal(std::string_view table, const std::vector<Values>& records) {
    AddRows(company_.session, common::Alias::kDitta, table, records);
  }
  std::vector<Values> Local(std::string_view table) {
    return Rows(company_.session, common::Alias::kDitta, table);
  }
  std::vector<Values> Staged(std::string_view table) {
    return Rows(company_.session, common::Alias::kToAs400, table);
  }
  // Runs the phase and returns what the window showed.
  ExportOutcome Export(int phase) {
    ExportRun bench(company_);
    RunPhase(bench, phase);
    return Outcome(bench.view);
  }

  tessaron::test::TempDir dir_;
  SenderCompany company_{dir_.path()};
};

}  // namespace sender::testing
