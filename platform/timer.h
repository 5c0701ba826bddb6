#pragma once
// A window timer: an interval and an Enabled switch. While enabled it falls due every
// `interval` milliseconds, counted from the moment it was enabled. A handler that wants a
// single tick disables it (the shells' automatic start does exactly that).
#include <cstdint>
#include <optional>

#include "platform/clock.h"

namespace platform {

class Timer {
 public:
  Timer(Clock& clock, std::int64_t intervalMs) : clock_(clock), interval_(intervalMs) {}

  std::int64_t Interval() const { return interval_; }
  bool Enabled() const { return enabled_; }
  // Enabling a disabled timer starts its interval now; enabling it again changes nothing.
  void SetEnabled(bool enabled);

  // Milliseconds until the next tick (0 when due), nullopt while disabled.
  std::optional<std::int64_t> MsUntilDue() const;
  // True when a tick is due; the next tick is then one interval later.
  bool TakeTick();

 private:
  Clock& clock_;
  std::int64_t interval_;
  bool enabled_ = false;
  std::int64_t dueAt_ = 0;
};

}  // namespace platform
