#pragma once
// The frame around a program's main form, the same for both programs: the message loop
// that turns the window's input into the form's handlers, the one-shot timer of the
// automatic start, and the two ways a run ends as the views see them (the window closes
// and the program ends with status 0; or the error box shows the failure).
//
// Input given while the automatic start is pending acts at once and voids that start; the
// view is told while a start is pending, and when it no longer is. When input ends for
// good (the plain view's standard input), the window closes as its close button would,
// once no automatic start is pending: "recvdata A </dev/null" and "senddata A </dev/null"
// run, then end. Such a close ends the program with status 0, or with the status the form
// set for it (an automatic start that could not run).
#include <functional>
#include <string>

#include "platform/clock.h"
#include "platform/timer.h"
#include "ui/message_loop.h"
#include "ui/view.h"

namespace shell {

class FormFrame {
 public:
  struct Handlers {
    std::function<void()> start;  // the start button and its shortcut (F9, Enter, "Invia")
    std::function<void()> close;  // the close button, its shortcut and the close box
    std::function<void()> tick;   // the automatic start's timer fell due
  };

  // `automaticStart` is the form's timer; the form enables it when the command line asks
  // for an automatic start, and its handler disables it so that it fires once.
  FormFrame(ui::View& view, platform::Clock& clock, platform::Timer& automaticStart,
            Handlers handlers);
  FormFrame(const FormFrame&) = delete;
  FormFrame& operator=(const FormFrame&) = delete;

  // Runs the message loop until the window closes or a failure ends the program; the
  // exit status.
  int Run();

  // Closes the window, which ends the program with status 0 (or, when the close comes
  // from the end of input, with the status set by SetEndOfInputStatus).
  void CloseWindow();
  // The exit status of a close that the end of input makes: 1 while an automatic start
  // has ended without a run and no key has started one since, else 0.
  void SetEndOfInputStatus(int status) { endOfInputStatus_ = status; }
  // The error box: shows `message` and waits for the user. With nobody to answer it (the
  // plain view's input has ended) the program ends with status 1; otherwise the window
  // stays as the caller left it.
  void ShowFailure(const std::string& message);
  // Runs `step` of a run; true when it completed. No error is caught inside a run: an
  // error ends the step where it happens, `afterFailure` runs (the form drops what was
  // begun and not posted), the error box shows the error's own message, and then the
  // view gets the note `stoppedNote` gives (where the run stopped, what stays); false.
  bool Attempt(const std::function<void()>& step,
               const std::function<void()>& afterFailure = nullptr,
               const std::function<std::string()>& stoppedNote = nullptr);

 private:
  void CancelPendingStart();

  ui::View& view_;
  platform::Timer& timer_;
  Handlers handlers_;
  ui::MessageLoop loop_;
  int endOfInputStatus_ = 0;
  bool closingAtEndOfInput_ = false;
};

}  // namespace shell
