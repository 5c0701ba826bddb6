/*
 * Connects the message loop to the form's handlers. Start and close input first voids a pending
 * automatic start, then reaches the form if it set a handler. The exit status is whatever
 * CloseWindow or ShowFailure passes to the loop's Quit.
 */
#include "shell/form_frame.h"

#include <exception>

namespace shell {

FormFrame::FormFrame(ui::View& view, platform::Clock& clock, platform::Timer& automaticStart,
                     Handlers handlers)
    : view_(view), timer_(automaticStart), handlers_(std::move(handlers)), loop_(view, clock) {
  loop_.onStart = [this] {
    CancelPendingStart();
    if (handlers_.start) handlers_.start();
  };
  loop_.onClose = [this] {
    CancelPendingStart();
    if (handlers_.close) handlers_.close();
  };
  loop_.onEndOfInput = [this] {
    // While an automatic start is pending, the end of input closes nothing, so the run still gets
    // its turn.
    if (timer_.Enabled() || !handlers_.close) return;
    // Raised around the handler so that a CloseWindow called from it quits with endOfInputStatus_
    // and not with 0.
    closingAtEndOfInput_ = true;
    handlers_.close();
    closingAtEndOfInput_ = false;
  };
  loop_.AddTimer(timer_, [this] {
    view_.ShowAutomaticStart(std::nullopt);
    if (handlers_.tick) handlers_.tick();
  });
}

int FormFrame::Run() {
  if (auto due = timer_.MsUntilDue()) view_.ShowAutomaticStart(*due);
  return loop_.Run();
}

void FormFrame::CancelPendingStart() {
  if (!timer_.Enabled()) return;
  timer_.SetEnabled(false);
  view_.ShowAutomaticStart(std::nullopt);
}

void FormFrame::CloseWindow() {
  view_.Close();
  loop_.Quit(closingAtEndOfInput_ ? endOfInputStatus_ : 0);
}

void FormFrame::ShowFailure(const std::string& message) {
  if (!view_.ShowError(message)) loop_.Quit(1);
}

bool FormFrame::Attempt(const std::function<void()>& step,
                        const std::function<void()>& afterFailure,
                        const std::function<std::string()>& stoppedNote) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    // Goes before the error box, which waits for the user: what was begun is dropped by then.
    if (afterFailure) afterFailure();
    ShowFailure(e.what());
    if (stoppedNote) view_.Note(stoppedNote());
    return false;
  }
}

}  // namespace shell
