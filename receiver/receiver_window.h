#pragma once
// The window of recvdata (TForm1) as the views draw it.
#include "ui/window_spec.h"

namespace receiver {

// Design caption, before the version text is added.
inline constexpr const char* kCaption = "Ricezione Dati";

ui::WindowSpec ReceiverWindow();

}  // namespace receiver
