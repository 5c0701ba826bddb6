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
    if (!timer_.Enabled() && handlers_.close) handlers_.close();
  };
  loop_.AddTimer(timer_, [this] {
    if (handlers_.tick) handlers_.tick();
  });
}

void FormFrame::CloseWindow() {
  view_.Close();
  loop_.Quit(0);
}

void FormFrame::ShowFailure(const std::string& message) {
  if (!view_.ShowError(message)) loop_.Quit(1);
}

bool FormFrame::Attempt(const std::function<void()>& step,
                        const std::function<void()>& afterFailure) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    if (afterFailure) afterFailure();
    ShowFailure(e.what());
    return false;
  }
}

}  // namespace shell
