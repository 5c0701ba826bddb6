// The command line of mkcompany: options before or after the directory, values after a
// blank or "=", and an error that names the option and the value for what is wrong.
#include "schema/mkcompany_options.h"

#include <gtest/gtest.h>

namespace schema {
namespace {

// Each row gives the arguments and every field the parser must return, so a row also fixes what
// its options leave alone: scale and seed stay 1 when not given, and fill is true in the rows that
// set them.
TEST(MkcompanyOptions, GoodCommandLines) {
  struct Case {
    std::vector<std::string> args;
    std::string directory;
    bool demo, fill, help;
    int scale;
    std::uint64_t seed;
  };
  // Help excuses a missing directory, so "--help" alone gives no error and an empty directory.
  // After "--" an argument that looks like an option is the directory. The last row takes both
  // numbers at their upper limits; the seed there is 2^64 - 1, which needs the ull suffix.
  const std::vector<Case> cases{
      {{"co"}, "co", false, false, false, 1, 1},
      {{"co", "--demo"}, "co", true, false, false, 1, 1},
      {{"--demo", "co"}, "co", true, false, false, 1, 1},
      {{"co", "--scale", "20", "--seed", "0"}, "co", false, true, false, 20, 0},
      {{"--scale=3", "co", "--seed=77"}, "co", false, true, false, 3, 77},
      {{"--help"}, "", false, false, true, 1, 1},
      {{"co", "--help"}, "co", false, false, true, 1, 1},
      {{"--", "--demo"}, "--demo", false, false, false, 1, 1},
      {{"co", "--scale=10000000", "--seed", "18446744073709551615"},
       "co", false, true, false, 10000000, 18446744073709551615ull},
  };
  for (const Case& c : cases) {
    // The loop shares its checks among all rows, so the trace prints the arguments of the row that
    // failed.
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const MkcompanyOptions o = ParseMkcompanyOptions(c.args);
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.directory, c.directory);
    EXPECT_EQ(o.demo, c.demo);
    EXPECT_EQ(o.fill, c.fill);
    EXPECT_EQ(o.help, c.help);
    EXPECT_EQ(o.scale, c.scale);
    EXPECT_EQ(o.seed, c.seed);
  }
}

// The whole message is compared, so a change of wording in the parser must be made here too.
TEST(MkcompanyOptions, WrongCommandLinesNameTheOptionAndTheValue) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The large numbers guard against wrapping: 4294967297 is 2^32 + 1 and would become a valid
  // scale of 1 if cut to 32 bits before the range check, and 18446744073709551616 is 2^64, which
  // would become seed 0. An empty seed is a wrong value, while "--seed" at the end has no value at
  // all.
  const std::vector<Case> cases{
      {{}, "no directory given"},
      {{"--demo"}, "no directory given"},
      {{"co", "--scale", "0"}, "option --scale needs a whole number from 1 to 10000000, not \"0\""},
      {{"co", "--scale", "abc"},
       "option --scale needs a whole number from 1 to 10000000, not \"abc\""},
      {{"co", "--scale=12x"},
       "option --scale needs a whole number from 1 to 10000000, not \"12x\""},
      {{"co", "--scale", "-3"},
       "option --scale needs a whole number from 1 to 10000000, not \"-3\""},
      {{"co", "--scale", "99999999999"},
       "option --scale needs a whole number from 1 to 10000000, not \"99999999999\""},
      {{"co", "--scale", "10000001"},
       "option --scale needs a whole number from 1 to 10000000, not \"10000001\""},
      {{"co", "--scale", "2147483647"},
       "option --scale needs a whole number from 1 to 10000000, not \"2147483647\""},
      {{"co", "--scale", "2147483648"},
       "option --scale needs a whole number from 1 to 10000000, not \"2147483648\""},
      {{"co", "--scale=4294967297"},
       "option --scale needs a whole number from 1 to 10000000, not \"4294967297\""},
      {{"co", "--seed", "18446744073709551616"},
       "option --seed needs a whole number of 0 or more, not \"18446744073709551616\""},
      {{"co", "--seed", ""}, "option --seed needs a whole number of 0 or more, not \"\""},
      {{"co", "--seed"}, "option --seed needs a value: --seed N"},
      {{"co", "--scales", "2"}, "unknown option \"--scales\""},
      {{"co", "--demo=yes"}, "option --demo takes no value (given \"yes\")"},
      {{"co", "other"}, "more than one directory given: \"co\" and \"other\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(ParseMkcompanyOptions(c.args).error, c.error);
  }
}

}  // namespace
}  // namespace schema
