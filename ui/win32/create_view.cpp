#include "ui/create_view.h"

#include <iostream>

#include "ui/plain/plain_view.h"

namespace ui {

std::unique_ptr<View> CreateView(const WindowSpec& spec) {
  return std::make_unique<PlainView>(spec, std::cin, std::cout, std::cerr);
}

}  // namespace ui
