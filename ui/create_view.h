#pragma once
// The view a program shows on this machine: on Windows its window; on Linux the terminal
// view when standard output is a terminal, the plain view (standard input and output)
// otherwise.
#include <memory>

#include "ui/view.h"

namespace ui {

std::unique_ptr<View> CreateView(const WindowSpec& spec);

}  // namespace ui
