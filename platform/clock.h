#pragma once
// Time as the shells see it: a monotonic count of milliseconds and a way to let time pass.
// Shells and views take a Clock& so that tests drive time with a FakeClock and never sleep.
#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary fixed start; never goes backwards.
  virtual std::int64_t NowMs() = 0;
  // Lets `ms` milliseconds pass (a real clock sleeps, a fake one advances).
  virtual void SleepFor(std::int64_t ms) = 0;
};

// The process-wide real clock.
Clock& SystemClock();

}  // namespace platform
