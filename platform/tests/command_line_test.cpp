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

TEST(JoinCommandLine, EveryArgumentComesBackWholeWhateverItHolds) {
  const std::vector<std::string> values[] = {
      {"I"},
      {"01", "0023", "archivio", "I"},
      {"", "", "", "I"},                         // empty values stay arguments of their own
      {"a b", "\tx", "two  blanks"},             // blanks and tabs do not split
      {"\"", "a\"b", "\"\"", "x\"\"y"},             // quotes do not end or begin anything
      {"c:\\dir\\", "a\\\\", "\\", "a\\\"b c"},  // backslashes, before a quote too
      {"c:\\dir\\ x", "end\\"},
      {";rm$(x)|`y`", "%PATH%", "^&<>"},         // nothing a shell would read
  };
  for (const std::string program : {"c:\\tessaron6\\bin\\xfertool.exe", "c:\\Program Files\\x.exe"}) {
    for (const std::vector<std::string>& args : values) {
      std::string line = JoinCommandLine(program, args);
      std::vector<std::string> expected{program};
      expected.insert(expected.end(), args.begin(), args.end());
      EXPECT_EQ(SplitCommandLine(line), expected) << "command line: [" << line << "]";
    }
  }
}

TEST(JoinCommandLine, PlainArgumentsAreWrittenAsTheyAre) {
  EXPECT_EQ(JoinCommandLine("c:\\tessaron6\\bin\\savetool", {"I"}), "c:\\tessaron6\\bin\\savetool I");
  EXPECT_EQ(JoinCommandLine("p", {"01", "", "a b", "c:\\x\\"}), "p 01 \"\" \"a b\" c:\\x\\");
  EXPECT_EQ(JoinCommandLine("p", {"a\\ b\\"}), "p \"a\\ b\\\\\"");
  EXPECT_EQ(JoinCommandLine("c:\\Program Files\\x.exe", {}), "\"c:\\Program Files\\x.exe\"");
}

}  // namespace
}  // namespace platform
