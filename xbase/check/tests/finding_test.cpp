// Findings as lines, and the limit that keeps a badly damaged tag from flooding them.
#include "xbase/check/finding.h"

#include <gtest/gtest.h>

namespace xbase::check {
namespace {

TEST(FormatFinding, NamesTheTableAndWhateverElseApplies) {
  struct Case {
    Finding finding;
    const char* line;
  };
  const Case cases[] = {
      {{Severity::kProblem, "D4MAIN", "KEY_U", 132u, 17, "out of order"}, "D4MAIN tag KEY_U page 132 record 17: out of order"},
      {{Severity::kProblem, "D4MAIN", "", 0u, 0, "bad count"}, "D4MAIN page 0: bad count"},
      {{Severity::kProblem, "MFANCF00", "", std::nullopt, 3, "memo"}, "MFANCF00 record 3: memo"},
      {{Severity::kNote, "T", "CODE", 4u, 0, "stale"}, "T tag CODE page 4: note: stale"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFinding(c.finding), c.line);
}

TEST(FindingList, KeepsTheFirstFindingsOfEachPlaceAndCountsTheRest) {
  FindingList list(3);
  for (char i = '0'; i <= '9'; ++i) list.Add({Severity::kProblem, "T", "A", 5u, 0, std::string("a") + i});
  list.Add({Severity::kProblem, "T", "B", 6u, 0, "b"});
  for (int i = 0; i < 5; ++i) list.Add({Severity::kNote, "T", "C", std::nullopt, 0, "c"});
  list.Finish();
  EXPECT_EQ(list.ProblemCount(), 11u);
  std::vector<std::string> lines;
  for (const Finding& f : list.All()) lines.push_back(FormatFinding(f));
  const std::vector<std::string> expected = {
      "T tag A page 5: a0", "T tag A page 5: a1", "T tag A page 5: a2", "T tag B page 6: b",
      "T tag C: note: c",   "T tag C: note: c",   "T tag C: note: c",
      "T tag A: and 7 more like the above", "T tag C: note: and 2 more like the above"};
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace xbase::check
