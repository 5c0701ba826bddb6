/*
 * Feeds argument lists to Arguments::Parse and compares the two resulting flags with a table, row
 * by row: the first argument must be exactly "A", and a second one that trims to "R" counts only
 * after it.
 */
#include "receiver/arguments.h"

#include <gtest/gtest.h>

namespace receiver {
namespace {

struct ArgumentsCase {
  std::vector<std::string> args;
  bool automaticStart;
  bool restoreFirst;
};

TEST(Arguments, AStartsByItselfAndROnlyCountsWithIt) {
  const ArgumentsCase cases[] = {
      {{}, false, false},
      {{"A"}, true, false},
      {{"a"}, false, false},   // letter case as written
      {{"A "}, false, false},  // "A" exactly: no trimming
      {{" A"}, false, false},
      {{"A", "R"}, true, true},
      {{"A", "  R  "}, true, true},  // blanks around R do not count
      {{"A", "r"}, true, false},
      {{"A", "RR"}, true, false},
      {{"A", "X"}, true, false},
      {{"R"}, false, false},
      {{"", "R"}, false, false},  // R without A
      {{"X", "R"}, false, false},
      {{"A", "R", "extra"}, true, true},
  };
  for (const ArgumentsCase& c : cases) {
    Arguments a = Arguments::Parse(c.args);
    std::string shown;
    // Brackets keep blanks visible in a failure message: {"A", "  R  "} shows as [A][  R  ].
    for (const std::string& s : c.args) shown += "[" + s + "]";
    EXPECT_EQ(a.automaticStart, c.automaticStart) << shown;
    EXPECT_EQ(a.restoreFirst, c.restoreFirst) << shown;
  }
}

}  // namespace
}  // namespace receiver
