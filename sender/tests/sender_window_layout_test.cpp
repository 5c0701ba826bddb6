// The sender's window in a terminal of any size: never a part drawn over another, the
// status text running on to the window's edge, and a screen below the smallest that fits
// saying how large it must be.
#include <gtest/gtest.h>

#include "sender/sender_window.h"
#include "ui/testing/layout_check.h"

namespace sender {
namespace {

using ui::terminal::LayOut;

TEST(SenderWindowLayout, NoPartIsEverDrawnOverAnother) {
  EXPECT_EQ(ui::testing::LayoutProblemsAtEverySize(SenderWindow(), 3, 2),
            std::vector<std::string>{});
}

TEST(SenderWindowLayout, TheStatusTextHasTheWholeRowToTheWindowsEdge) {
  for (const auto& [cols, lines] : {std::pair{100, 30}, {80, 24}, {50, 14}}) {
    const auto layout = LayOut(SenderWindow(), cols, lines);
    ASSERT_TRUE(layout.fits) << cols << "x" << lines;
    EXPECT_EQ(layout.status.Right(), layout.window.Right() - 1) << cols << "x" << lines;
  }
  EXPECT_FALSE(LayOut(SenderWindow(), 16, 6).fits);
}

}  // namespace
}  // namespace sender
