#pragma once
// The message loop of a shell's window: waits for the user's input and for the window's
// timers and calls the shell's handlers, until a handler quits. Time is read from the
// Clock, so a fake clock runs a test of a 3000 ms timer at once.
#include <functional>
#include <vector>

#include "platform/clock.h"
#include "platform/timer.h"
#include "ui/view.h"

namespace ui {

class MessageLoop {
 public:
  MessageLoop(View& view, platform::Clock& clock) : view_(view), clock_(clock) {}

  std::function<void()> onStart;  // Input::kStart
  std::function<void()> onClose;  // Input::kClose
  // Input::kEndOfInput. Input has then ended for good: the loop waits only for timers
  // and, when none is enabled, calls this again; the handler must then quit.
  std::function<void()> onEndOfInput;

  void AddTimer(platform::Timer& timer, std::function<void()> onTick);
  void Quit(int exitStatus);
  bool Quitting() const { return quit_; }

  // Runs until Quit; returns its exit status.
  int Run();

 private:
  struct TimerEntry {
    platform::Timer* timer;
    std::function<void()> onTick;
  };
  std::optional<std::int64_t> MsUntilNextTimer() const;
  void FireDueTimers();

  View& view_;
  platform::Clock& clock_;
  std::vector<TimerEntry> timers_;
  bool quit_ = false;
  int exitStatus_ = 0;
};

}  // namespace ui
