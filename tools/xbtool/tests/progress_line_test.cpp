// The progress line: quiet for a short check, then redrawn in place a few times a second,
// and wiped before anything else is printed.
#include "tools/xbtool/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace xbtool {
namespace {

using namespace std::chrono_literals;

TEST(ProgressLine, DrawsOnlyForLongChecksAndClearsItself) {
  std::ostringstream err;
  ProgressLine::Clock::time_point now{};
  {
    ProgressLine line(err, [&] { return now; });
    now += 300ms;
    line.Step("D4MAIN records", 10, 100);
    EXPECT_EQ(err.str(), "");  // within the first half second
    now += 300ms;
    line.Step("D4MAIN tag KEY_U", 50, 200);
    EXPECT_EQ(err.str(), "\rD4MAIN tag KEY_U: 25%");
    now += 50ms;
    line.Step("D4MAIN tag KEY_U", 60, 200);
    EXPECT_EQ(err.str(), "\rD4MAIN tag KEY_U: 25%");  // too soon to draw again
    now += 200ms;
    line.Step("D4MAIN tag AGCODI", 7, 10);
    EXPECT_EQ(err.str(), "\rD4MAIN tag KEY_U: 25%\rD4MAIN tag AGCODI: 70%");
    err.str("");
    now += 200ms;
    line.Step("TINY records", 1, 20);
    // A shorter line blanks what is left of the longer one.
    EXPECT_EQ(err.str(), "\rTINY records: 5%" + std::string(6, ' '));
    err.str("");
    line.Clear();
    EXPECT_EQ(err.str(), "\r" + std::string(16, ' ') + "\r");
    err.str("");
  }
  EXPECT_EQ(err.str(), "");  // nothing left to clear
}

}  // namespace
}  // namespace xbtool
