#pragma once
// The window of senddata (TForm1) as the views draw it.
#include "ui/window_spec.h"

namespace sender {

// Design caption; FormCreate appends the version text with no separator of its own.
inline constexpr const char* kCaption = "Invio Dati ";
inline constexpr const char* kApplicationTitle = "Invio Dati ad AS400";

ui::WindowSpec SenderWindow();

}  // namespace sender
