/*
 * Runs MessageLoop against a scripted FakeView and a FakeClock, so the order of inputs and timer
 * ticks is checked in exact fake milliseconds without real waiting. Waiting in the view is what
 * moves the clock on; the fixture's handlers log their name and the time into `calls`.
 */
#include "ui/message_loop.h"

#include <gtest/gtest.h>

#include "platform/testing/fake_clock.h"
#include "ui/testing/fake_view.h"

namespace ui {
namespace {

using platform::testing::FakeClock;
using testing::FakeView;

// `clock` stays the first member: members are initialized in order of declaration, and `view`
// keeps a reference to it.
struct LoopFixture {
  FakeClock clock;
  FakeView view{clock};
  MessageLoop loop{view, clock};
  platform::Timer timer{clock, 3000};
  std::vector<std::string> calls;

  LoopFixture() {
    loop.onStart = [this] { calls.push_back("start@" + std::to_string(clock.NowMs())); };
    loop.onClose = [this] {
      calls.push_back("close@" + std::to_string(clock.NowMs()));
      loop.Quit(0);
    };
    // Quits only when no timer is pending, so a test can see the end of input reported once before
    // the tick and once after.
    loop.onEndOfInput = [this] {
      calls.push_back("end@" + std::to_string(clock.NowMs()));
      if (!timer.Enabled()) loop.Quit(0);
    };
    // Disabling the timer makes it fire once, which also lets the end-of-input handler quit
    // afterwards.
    loop.AddTimer(timer, [this] {
      timer.SetEnabled(false);
      calls.push_back("tick@" + std::to_string(clock.NowMs()));
    });
  }
};

TEST(MessageLoop, DeliversInputsAndWaitsWithoutLimitWhenNoTimerRuns) {
  LoopFixture f;
  f.view.Script({{100, Input::kStart}, {250, Input::kClose}});
  EXPECT_EQ(f.loop.Run(), 0);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"start@100", "close@250"}));
  for (const auto& wait : f.view.waits) EXPECT_EQ(wait, std::nullopt);
}

TEST(MessageLoop, WaitsForInputOnlyUntilTheTimerIsDue) {
  LoopFixture f;
  f.timer.SetEnabled(true);
  f.view.Script({{5000, Input::kClose}});
  f.loop.Run();
  // The first wait is cut at 3000, before the input at 5000; the second covers the remaining 2000.
  EXPECT_EQ(f.calls, (std::vector<std::string>{"tick@3000", "close@5000"}));
  ASSERT_FALSE(f.view.waits.empty());
  EXPECT_EQ(f.view.waits.front(), 3000);
}

TEST(MessageLoop, InputBeforeTheTimerComesFirst) {
  LoopFixture f;
  f.timer.SetEnabled(true);
  f.view.Script({{1000, Input::kStart}, {4000, Input::kClose}});
  f.loop.Run();
  EXPECT_EQ(f.calls, (std::vector<std::string>{"start@1000", "tick@3000", "close@4000"}));
}

TEST(MessageLoop, AfterEndOfInputOnlyTimersRunThenEndOfInputIsToldAgain) {
  LoopFixture f;
  f.timer.SetEnabled(true);
  EXPECT_EQ(f.loop.Run(), 0);
  // Input ended at once; the timer still fired at its time; then the handler quit.
  EXPECT_EQ(f.calls, (std::vector<std::string>{"end@0", "tick@3000", "end@3000"}));
  // A single recorded wait shows that the view is not asked again once it has reported the end of
  // input.
  EXPECT_EQ(f.view.waits.size(), 1u);
}

TEST(MessageLoop, EndsWithStatusOneWhenNothingCanHappenAnyMore) {
  FakeClock clock;
  FakeView view(clock);
  MessageLoop loop(view, clock);
  EXPECT_EQ(loop.Run(), 1);
}

}  // namespace
}  // namespace ui
