#include "shell/form_frame.h"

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

}  // namespace shell
