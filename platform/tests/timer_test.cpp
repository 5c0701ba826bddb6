/*
 * Drives a Timer with a clock that is moved by hand, so due times are checked to the millisecond
 * without waiting.
 */
#include "platform/timer.h"

#include <gtest/gtest.h>

#include "platform/testing/fake_clock.h"

namespace platform {
namespace {

TEST(Timer, FallsDueOneIntervalAfterItWasEnabled) {
  testing::FakeClock clock;
  // The clock moves before the timer exists, so a due time not counted from enabling would show up
  // below.
  clock.Advance(500);
  Timer timer(clock, 3000);
  EXPECT_FALSE(timer.Enabled());
  EXPECT_EQ(timer.MsUntilDue(), std::nullopt);
  EXPECT_FALSE(timer.TakeTick());

  timer.SetEnabled(true);
  EXPECT_EQ(timer.MsUntilDue(), 3000);
  clock.Advance(2999);
  EXPECT_EQ(timer.MsUntilDue(), 1);
  EXPECT_FALSE(timer.TakeTick());
  clock.Advance(1);
  EXPECT_EQ(timer.MsUntilDue(), 0);
  EXPECT_TRUE(timer.TakeTick());
  // Still enabled: the next tick is one interval later.
  EXPECT_FALSE(timer.TakeTick());
  EXPECT_EQ(timer.MsUntilDue(), 3000);
}

TEST(Timer, DisablingStopsItAndEnablingAgainRestartsTheInterval) {
  testing::FakeClock clock;
  Timer timer(clock, 100);
  timer.SetEnabled(true);
  clock.Advance(60);
  timer.SetEnabled(true);  // already enabled: keeps its due time
  EXPECT_EQ(timer.MsUntilDue(), 40);
  timer.SetEnabled(false);
  // The old due time passes while the timer is off; that tick is not kept, and enabling gives the
  // full 100 again.
  clock.Advance(1000);
  EXPECT_FALSE(timer.TakeTick());
  timer.SetEnabled(true);
  EXPECT_EQ(timer.MsUntilDue(), 100);
}

}  // namespace
}  // namespace platform
