// The receiver's window in a terminal of any size: never a part drawn over another; the
// operation items whole on one line where the screen is wide, wrapped rather than cut
// where it is not, cut (marked) only where there are no rows to spare; a screen below the
// smallest that fits says how large it must be.
#include <gtest/gtest.h>

#include "receiver/operation_items.h"
#include "receiver/receiver_window.h"
#include "ui/testing/layout_check.h"

namespace receiver {
namespace {

using ui::terminal::LayOut;
using ui::terminal::ScreenLayout;

// The text of item k as the layout shows it, its lines joined.
std::string Shown(const ScreenLayout& layout, int k) {
  std::string text;
  for (const auto& line : layout.items[k].lines) text += line.text;
  return text;
}

TEST(ReceiverWindowLayout, NoPartIsEverDrawnOverAnother) {
  EXPECT_EQ(ui::testing::LayoutProblemsAtEverySize(ReceiverWindow(), 6, 4),
            std::vector<std::string>{});
}

TEST(ReceiverWindowLayout, ItemsGetTheRoomTheScreenHas) {
  struct Case {
    int cols, lines;
    bool whole;    // every item on one line, nothing cut
    bool wrapped;  // some item on two lines, nothing cut
  };
  const Case cases[] = {{100, 30, true, false}, {120, 40, true, false}, {80, 24, false, true},
                        {50, 14, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.lines));
    const ScreenLayout layout = LayOut(ReceiverWindow(), c.cols, c.lines);
    ASSERT_TRUE(layout.fits);
    ASSERT_EQ(layout.items.size(), kOperationItems.size());
    bool anyWrapped = false, anyCut = false;
    for (std::size_t k = 0; k < kOperationItems.size(); ++k) {
      const std::string shown = Shown(layout, static_cast<int>(k));
      anyWrapped |= layout.items[k].lines.size() > 1;
      if (shown.find('~') != std::string::npos) {
        anyCut = true;
        // A cut item still starts as the item does.
        EXPECT_EQ(std::string(kOperationItems[k]).rfind(shown.substr(0, shown.size() - 1), 0), 0u) << shown;
      } else {
        EXPECT_EQ(shown, kOperationItems[k]);
      }
    }
    EXPECT_EQ(anyWrapped, c.wrapped);
    EXPECT_EQ(!anyCut, c.whole || c.wrapped);
  }
}

TEST(ReceiverWindowLayout, BelowTheSmallestSizeTheLayoutSaysHowLargeItMustBe) {
  const ScreenLayout small = LayOut(ReceiverWindow(), 40, 10);
  EXPECT_FALSE(small.fits);
  EXPECT_TRUE(LayOut(ReceiverWindow(), small.neededCols, small.neededLines).fits);
  EXPECT_LE(small.neededCols, 50);
  EXPECT_LE(small.neededLines, 14);
  EXPECT_FALSE(LayOut(ReceiverWindow(), small.neededCols - 1, 200).fits);
  EXPECT_FALSE(LayOut(ReceiverWindow(), 200, small.neededLines - 1).fits);
}

}  // namespace
}  // namespace receiver
