// The frame of the main form: input reaches the handlers, a key voids a pending automatic
// start, end of input closes once no start is pending, and the error box ends the program
// with status 1 only when nobody can answer it.
#include "shell/form_frame.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/testing/fake_clock.h"
#include "ui/testing/fake_view.h"

namespace shell {
namespace {

using platform::testing::FakeClock;
using ui::Input;
using ui::testing::FakeView;

// A form frame over a fake view and clock, whose handlers record what was called and when. The
// clock comes first because the view and the timer are built on it. The handlers capture this, so
// a fixture must not be copied or moved.
struct FrameFixture {
  FakeClock clock;
  FakeView view{clock};
  platform::Timer timer{clock, 3000};
  std::vector<std::string> calls;
  // The handlers stand in the order start, close, automatic start.
  FormFrame frame{view, clock, timer,
                  {[this] { Call("start"); }, [this] {
                     Call("close");
                     frame.CloseWindow();
                   },
                   [this] {
                     // The handler turns the timer off itself, which leaves no later tick due.
                     timer.SetEnabled(false);
                     Call("tick");
                   }}};

  // An entry reads like "start@100": the handler, then the fake time in milliseconds.
  void Call(const std::string& what) { calls.push_back(what + "@" + std::to_string(clock.NowMs())); }
};

TEST(FormFrame, ButtonsReachTheirHandlersAndCloseEndsWithStatusZero) {
  FrameFixture f;
  // A script entry is a time in milliseconds and the input that arrives then.
  f.view.Script({{100, Input::kStart}, {250, Input::kClose}});
  EXPECT_EQ(f.frame.Run(), 0);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"start@100", "close@250"}));
  EXPECT_TRUE(f.view.Closed());
}

TEST(FormFrame, TheAutomaticStartFiresOnceAfterItsInterval) {
  FrameFixture f;
  f.timer.SetEnabled(true);
  // The close comes long after the first tick at 3000, so repeats at 6000 and 9000 would show in
  // the calls.
  f.view.Script({{10000, Input::kClose}});
  EXPECT_EQ(f.frame.Run(), 0);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"tick@3000", "close@10000"}));
}

TEST(FormFrame, AKeyWhileTheStartIsPendingActsAtOnceAndVoidsTheStart) {
  for (Input key : {Input::kStart, Input::kClose}) {
    FrameFixture f;
    f.timer.SetEnabled(true);
    // The key at 1000 comes before the start due at 3000. After a start key the window stays open,
    // and the second entry ends the run; after a close key that entry is not needed.
    f.view.Script({{1000, key}, {20000, Input::kClose}});
    f.frame.Run();
    // front() on an empty vector is undefined, hence the assertion.
    ASSERT_FALSE(f.calls.empty());
    EXPECT_EQ(f.calls.front(), key == Input::kStart ? "start@1000" : "close@1000");
    for (const std::string& call : f.calls) EXPECT_EQ(call.rfind("tick", 0), std::string::npos);
  }
}

TEST(FormFrame, EndOfInputClosesOnceNoStartIsPending) {
  // With no script the input is at its end from time 0, and an idle frame closes there.
  FrameFixture idle;
  EXPECT_EQ(idle.frame.Run(), 0);
  EXPECT_EQ(idle.calls, std::vector<std::string>{"close@0"});

  // The same end of input now waits for the pending start: the tick comes at 3000 and the close
  // follows at that same time.
  FrameFixture pending;
  pending.timer.SetEnabled(true);
  EXPECT_EQ(pending.frame.Run(), 0);
  EXPECT_EQ(pending.calls, (std::vector<std::string>{"tick@3000", "close@3000"}));
}

TEST(FormFrame, AnErrorBoxNobodyAnswersEndsWithStatusOne) {
  FrameFixture f;
  f.view.Script({{5, Input::kStart}});
  f.view.ErrorAnswers({false});
  // A second frame on the fixture's parts, because this test needs a start handler that fails. The
  // lambda refers to the frame being constructed, which is fine as it runs later, inside Run. The
  // empty handlers must not be reached.
  FormFrame frame(f.view, f.clock, f.timer, {[&] { frame.ShowFailure("boom"); }, {}, {}});
  EXPECT_EQ(frame.Run(), 1);
  EXPECT_EQ(f.view.Events("error"), std::vector<std::string>{"error boom"});
  // The frame leaves with status 1 without closing the view.
  EXPECT_FALSE(f.view.Closed());
}

TEST(FormFrame, AnAnsweredErrorBoxLeavesTheWindowWaiting) {
  FrameFixture f;
  int starts = 0;
  FormFrame frame(f.view, f.clock, f.timer,
                  {[&] {
                     ++starts;
                     frame.ShowFailure("boom");
                   },
                   [&] { frame.CloseWindow(); }, {}});
  // The second start proves that the window still takes input after the first error box; the close
  // at 20 then ends the run with status 0, despite two failures.
  f.view.Script({{5, Input::kStart}, {10, Input::kStart}, {20, Input::kClose}});
  EXPECT_EQ(frame.Run(), 0);
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(f.view.FirstAt("close"), 20);
}

TEST(FormFrame, AttemptReportsAFailedStepAfterItsCleanUp) {
  FrameFixture f;
  std::vector<std::string> order;
  // A step that succeeds does not run its clean-up: "clean" appears once in the final order, after
  // the failing step.
  EXPECT_TRUE(f.frame.Attempt([&] { order.push_back("step"); }, [&] { order.push_back("clean"); }));
  EXPECT_FALSE(f.frame.Attempt(
      [&] {
        order.push_back("failing step");
        throw std::runtime_error("table \"MFANCF00\" is locked");
        order.push_back("never");
      },
      [&] {
        order.push_back("clean");
        EXPECT_TRUE(f.view.Events("error").empty());  // before the box
      }));
  EXPECT_EQ(order, (std::vector<std::string>{"step", "failing step", "clean"}));
  // The box shows the exception's own text.
  EXPECT_EQ(f.view.Events("error"), std::vector<std::string>{"error table \"MFANCF00\" is locked"});
}

// The status a close at the end of input ends with is the form's to set (an automatic
// start that could not run); a close by a key, or by a completed run, is always 0.
TEST(FormFrame, TheEndOfInputClosesWithTheStatusTheFormSet) {
  struct Case {
    const char* what;
    std::vector<FakeView::Step> keys;
    int set;
    int status;
  };
  // An empty script makes the input end at once, so the set status counts. In the last case a key
  // closes first, and the status stays 0 although 1 was set.
  const Case cases[] = {
      {"input ends", {}, 1, 1},
      {"input ends, nothing set", {}, 0, 0},
      {"a key closes", {{50, Input::kClose}}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeClock clock;
    FakeView view(clock);
    platform::Timer timer(clock, 3000);
    // The close handler goes through this pointer, which is set before Run can call it.
    FormFrame* self = nullptr;
    FormFrame frame(view, clock, timer, {{}, [&] { self->CloseWindow(); }, {}});
    self = &frame;
    frame.SetEndOfInputStatus(c.set);
    view.Script(c.keys);
    EXPECT_EQ(frame.Run(), c.status);
  }
}

TEST(FormFrame, TheViewIsToldWhileTheAutomaticStartIsPending) {
  for (bool voided : {false, true}) {
    FrameFixture f;
    f.timer.SetEnabled(true);
    if (voided) f.view.Script({{1200, Input::kStart}, {5000, Input::kClose}});
    else f.view.Script({{5000, Input::kClose}});
    f.frame.Run();
    // Exactly two notices: the interval when the wait begins, and "none" when it ends, by the key
    // at 1200 or by the tick at 3000.
    EXPECT_EQ(f.view.Events("pending"), (std::vector<std::string>{"pending 3000", "pending none"}));
    EXPECT_EQ(f.view.FirstAt("pending none"), voided ? 1200 : 3000);
  }
  // A timer that was not enabled gives the view no notice at all.
  FrameFixture none;
  none.view.Script({{10, Input::kClose}});
  none.frame.Run();
  EXPECT_TRUE(none.view.Events("pending").empty());
}

}  // namespace
}  // namespace shell
