#include "sender/arguments.h"

#include <gtest/gtest.h>

namespace sender {
namespace {

TEST(Arguments, AStartsByItselfOnlyAnEmptyFirstArgumentCountsAsStartedByHand) {
  struct Case {
    std::vector<std::string> args;
    bool automaticStart;
    bool startedByHand;
  };
  const Case cases[] = {
      {{}, false, true},
      {{"A"}, true, false},
      {{"a"}, false, false},     // capital letter only
      {{" A"}, false, false},    // nothing trimmed for the automatic start
      {{"A "}, false, false},
      {{"x"}, false, false},
      {{""}, false, true},
      {{" \t\r\n\x01"}, false, true},  // blanks and control characters are trimmed away
      {{"", "A"}, false, true},  // only the first argument counts
      {{"A", "R"}, true, false},
  };
  for (const Case& c : cases) {
    Arguments parsed = Arguments::Parse(c.args);
    const std::string shown = c.args.empty() ? "(none)" : "[" + c.args[0] + "]";
    EXPECT_EQ(parsed.automaticStart, c.automaticStart) << shown;
    EXPECT_EQ(parsed.startedByHand, c.startedByHand) << shown;
  }
}

}  // namespace
}  // namespace sender
