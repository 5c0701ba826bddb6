/*
 * Keeps one absolute due time and compares it with the clock only when asked; no thread or
 * callback is involved.
 */
#include "platform/timer.h"

namespace platform {

void Timer::SetEnabled(bool enabled) {
  if (enabled && !enabled_) dueAt_ = clock_.NowMs() + interval_;
  enabled_ = enabled;
}

std::optional<std::int64_t> Timer::MsUntilDue() const {
  if (!enabled_) return std::nullopt;
  std::int64_t left = dueAt_ - clock_.NowMs();
  return left > 0 ? left : 0;
}

bool Timer::TakeTick() {
  if (!enabled_ || clock_.NowMs() < dueAt_) return false;
  // Counts from the old due time, not from now, so late calls cause no drift: due at 3000 and
  // taken at 3500, the next is due at 6000.
  dueAt_ += interval_;
  return true;
}

}  // namespace platform
