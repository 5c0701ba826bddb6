#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct SplitCase {
  const char* line;
  std::vector<std::string> args;
};

TEST(SplitCommandLine, FollowsTheWindowsRules) {
  const SplitCase cases[] = {
      {"c:\\Tessaron6\\bin\\rsttool.exe NCR R", {"c:\\Tessaron6\\bin\\rsttool.exe", "NCR", "R"}},
      {"c:\\tessaron6\\bin\\savetool I", {"c:\\tessaron6\\bin\\savetool", "I"}},
      // Empty parameter values leave blanks side by side: no empty arguments appear.
      {"c:\\tessaron6\\bin\\xfertool.exe 01  0023 I", {"c:\\tessaron6\\bin\\xfertool.exe", "01", "0023", "I"}},
      {"  prog\ta  b  ", {"prog", "a", "b"}},
      {"", {}},
      {"   ", {}},
      // The program name takes no backslash rules and may be quoted.
      {"\"c:\\Program Files\\x.exe\" a", {"c:\\Program Files\\x.exe", "a"}},
      {"c:\\dir\\ a", {"c:\\dir\\", "a"}},
      {"p \"a b\" c", {"p", "a b", "c"}},
      {"p a\\\\b", {"p", "a\\\\b"}},
      {"p a\\\"b", {"p", "a\"b"}},
      {"p a\\\\\"b c\"", {"p", "a\\b c"}},
      {"p a\\\\\\\"b", {"p", "a\\\"b"}},
      {"p \"a\"\"b\"", {"p", "a\"b"}},
      {"p \"\"", {"p", ""}},
      {"p ab\"c d\"e", {"p", "abc de"}},
      // A value with shell characters stays one plain argument.
      {"p ;rm$(x)|`y`", {"p", ";rm$(x)|`y`"}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(SplitCommandLine(c.line), c.args) << "command line: [" << c.line << "]";
  }
}

}  // namespace
}  // namespace platform
