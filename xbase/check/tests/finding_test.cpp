// Findings as lines, and the limit that keeps a badly damaged tag from flooding them.
#include "xbase/check/finding.h"

#include <gtest/gtest.h>

namespace xbase::check {
namespace {

// Page 0 is printed while an unset page is left out, as are an empty tag and record 0. Only notes
// name their severity.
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
  // The limit of 3 holds for each tag separately: A keeps 3 of 10, C keeps 3 of 5, and B, below
  // the limit, gets no closing line.
  FindingList list(3);
  for (char i = '0'; i <= '9'; ++i) list.Add({Severity::kProblem, "T", "A", 5u, 0, std::string("a") + i});
  list.Add({Severity::kProblem, "T", "B", 6u, 0, "b"});
  for (int i = 0; i < 5; ++i) list.Add({Severity::kNote, "T", "C", std::nullopt, 0, "c"});
  list.Finish();
  // Ten for A and one for B: problems beyond the limit still count, notes don't.
  EXPECT_EQ(list.ProblemCount(), 11u);
  std::vector<std::string> lines;
  for (const Finding& f : list.All()) lines.push_back(FormatFinding(f));
  const std::vector<std::string> expected = {
      "T tag A page 5: a0", "T tag A page 5: a1", "T tag A page 5: a2", "T tag B page 6: b",
      "T tag C: note: c",   "T tag C: note: c",   "T tag C: note: c",
      "T tag A: and 7 more like the above", "T tag C: note: and 2 more like the above"};
  EXPECT_EQ(lines, expected);
}

// `second` holds a3 and a4 within its own limit, but `whole` already has two findings for tag A,
// so both are dropped on merging. With a2, dropped earlier in `first`, that makes 3 more. The
// pages differ, so the limit goes by tag and not by page.
TEST(FindingList, MergesPartsAsIfTheyHadBeenAddedInOrder) {
  FindingList whole(2), first(2), second(2);
  for (char i = '0'; i <= '2'; ++i) first.Add({Severity::kProblem, "T", "A", 1u, 0, std::string("a") + i});
  for (char i = '3'; i <= '4'; ++i) second.Add({Severity::kProblem, "T", "A", 2u, 0, std::string("a") + i});
  second.Add({Severity::kNote, "T", "", std::nullopt, 0, "n"});
  whole.Merge(std::move(first));
  whole.Merge(std::move(second));
  whole.Finish();
  std::vector<std::string> lines;
  for (const Finding& f : whole.All()) lines.push_back(FormatFinding(f));
  EXPECT_EQ(lines, (std::vector<std::string>{"T tag A page 1: a0", "T tag A page 1: a1", "T: note: n",
                                             "T tag A: and 3 more like the above"}));
  EXPECT_EQ(whole.ProblemCount(), 5u);
  // Merge must leave the list it took from empty, which is why a moved-from object is read here.
  EXPECT_TRUE(first.All().empty());
}

}  // namespace
}  // namespace xbase::check
