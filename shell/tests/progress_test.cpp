// The progress display of an operation: 0 once the count is known, j x 100 / N truncated
// before record j, 100 at the end, on the bar it was given.
#include "shell/progress.h"

#include <gtest/gtest.h>

#include "platform/testing/fake_clock.h"
#include "ui/testing/fake_view.h"

namespace shell {
namespace {

struct Case {
  std::int64_t records;
  std::vector<std::string> shown;  // "progress <bar> <percent>" after Begin, each record, Finish
};

TEST(OperationProgress, ShowsZeroThenTruncatedSharesThenHundred) {
  const Case cases[] = {
      {0, {"progress 1 0", "progress 1 100"}},
      {1, {"progress 1 0", "progress 1 0", "progress 1 100"}},
      {3, {"progress 1 0", "progress 1 0", "progress 1 33", "progress 1 66", "progress 1 100"}},
      {4, {"progress 1 0", "progress 1 0", "progress 1 25", "progress 1 50", "progress 1 75",
           "progress 1 100"}},
  };
  for (const Case& c : cases) {
    platform::testing::FakeClock clock;
    ui::testing::FakeView view(clock);
    OperationProgress progress(view, 1);
    progress.Begin(c.records);
    for (std::int64_t j = 0; j < c.records; ++j) progress.BeforeRecord(j);
    progress.Finish();
    EXPECT_EQ(view.Events("progress"), c.shown) << c.records << " records";
    EXPECT_EQ(progress.Records(), c.records);
  }
}

TEST(OperationProgress, StaysBelowHundredOnLargeCountsAndCountsUntilReset) {
  platform::testing::FakeClock clock;
  ui::testing::FakeView view(clock);
  OperationProgress progress(view);
  const std::int64_t n = 3'000'000'000;  // more records than an int holds
  progress.Begin(n);
  progress.BeforeRecord(n - 1);
  EXPECT_EQ(view.Events("progress").back(), "progress 0 99");
  progress.Begin(5);
  EXPECT_EQ(progress.Records(), n + 5);
  progress.Reset();
  EXPECT_EQ(progress.Records(), 0);
}

}  // namespace
}  // namespace shell
