#pragma once
// A clock that only moves when told to: SleepFor advances it at once, so a test of a
// 3000 ms timer takes no time and knows exactly when each thing happened.
#include "platform/clock.h"

namespace platform::testing {

class FakeClock : public Clock {
 public:
  std::int64_t NowMs() override { return now_; }
  void SleepFor(std::int64_t ms) override {
    if (ms > 0) now_ += ms;
  }
  void Advance(std::int64_t ms) { SleepFor(ms); }

 private:
  std::int64_t now_ = 0;
};

}  // namespace platform::testing
