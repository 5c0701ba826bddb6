// The pass over a selection: the status texts and the bar pbar2 as the exports show them.
#include "sender/selection_pass.h"

#include <gtest/gtest.h>

#include "sender/tests/export_run.h"
#include "tests/support/temp_dir.h"

namespace sender {
namespace {

// Compares the whole event list in order for 0, 1 and 4 rows, so a missing, extra or misplaced
// repaint fails as surely as a wrong text.
TEST(SelectionPass, ShowsTheCountThenEachRowAndEndsTheBarOnHundred) {
  struct Case {
    int rows;
    std::vector<std::string> events;
  };
  // Before each row the bar stands at the share of rows already done: with four rows 0, 25, 50 and
  // 75, then 100 after the last. The first 0 appears twice, once ahead of the first row's status
  // and once after it.
  const Case cases[] = {
      {0, {"status P 0"}},  // nothing else: pbar2 keeps its position
      {1, {"status P 1", "progress 0 0", "status R 0/1", "progress 0 0", "row", "progress 0 100"}},
      {4, {"status P 4", "progress 0 0", "status R 0/4", "progress 0 0", "row", "status R 1/4",
           "progress 0 25", "row", "status R 2/4", "progress 0 50", "row", "status R 3/4",
           "progress 0 75", "row", "progress 0 100"}},
  };
  tessaron::test::TempDir dir;
  testing::SenderCompany company(dir.path());
  for (const Case& c : cases) {
    // The table is emptied before it is filled, so the third case has 4 rows and not 5.
    company.SetRecords(common::Alias::kDitta, common::tables::kCustomers, c.rows);
    testing::ExportRun bench(company);
    ui::testing::FakeView& view = bench.view;
    xbase::Query selection(company.session);
    selection.SetDatabaseName("KRV6DITTA");
    selection.SetSQL("select * from mfancf00");
    selection.Open();
    std::vector<std::uint32_t> visited;
    SelectionPass(bench.run, selection, "P ", "R ", [&] {
      view.Note("row");
      visited.push_back(selection.RecNo());
    });
    std::vector<std::string> events;
    // The view records a note with a five-character prefix, which is cut so that "row" matches the
    // table of cases.
    for (const std::string& e : view.Events()) events.push_back(e.rfind("note ", 0) == 0 ? e.substr(5) : e);
    EXPECT_EQ(events, c.events) << c.rows << " rows";
    std::vector<std::uint32_t> all;
    for (int i = 1; i <= c.rows; ++i) all.push_back(static_cast<std::uint32_t>(i));
    EXPECT_EQ(visited, all);
  }
}

}  // namespace
}  // namespace sender
