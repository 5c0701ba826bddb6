/*
 * Waits for input or the next timer, whichever comes first, calls the matching handler and then
 * fires the timers that are due, until Quit is called. When input has ended the loop lives on for
 * its timers alone, sleeping between them, and stops once none is running.
 */
#include "ui/message_loop.h"

#include <algorithm>

namespace ui {

void MessageLoop::AddTimer(platform::Timer& timer, std::function<void()> onTick) {
  // Only the timer's address is kept, so the timer must outlive the loop's use of it.
  timers_.push_back({&timer, std::move(onTick)});
}

void MessageLoop::Quit(int exitStatus) {
  // The first call decides the status; later ones change nothing.
  if (!quit_) exitStatus_ = exitStatus;
  quit_ = true;
}

std::optional<std::int64_t> MessageLoop::MsUntilNextTimer() const {
  std::optional<std::int64_t> next;
  for (const TimerEntry& t : timers_) {
    // A timer without a due time is left out; with 300 and 120 ms left the result is 120, and with
    // no timer running it is empty.
    if (auto left = t.timer->MsUntilDue()) next = next ? std::min(*next, *left) : *left;
  }
  return next;
}

void MessageLoop::FireDueTimers() {
  for (TimerEntry& t : timers_) {
    // A tick may have called Quit, after which the remaining timers must not fire.
    if (quit_) return;
    if (t.timer->TakeTick() && t.onTick) t.onTick();
  }
}

int MessageLoop::Run() {
  bool inputEnded = false;
  while (!quit_) {
    std::optional<std::int64_t> wait = MsUntilNextTimer();
    if (inputEnded) {
      if (!wait) {
        if (onEndOfInput) onEndOfInput();
        if (!quit_) Quit(1);  // nothing can happen any more
        break;
      }
      clock_.SleepFor(*wait);
    } else {
      switch (view_.WaitInput(wait)) {
        case Input::kStart:
          if (onStart) onStart();
          break;
        case Input::kClose:
          if (onClose) onClose();
          break;
        case Input::kEndOfInput:
          inputEnded = true;
          if (onEndOfInput) onEndOfInput();
          break;
        case Input::kTimeout:
          break;
      }
    }
    FireDueTimers();
  }
  return exitStatus_;
}

}  // namespace ui
