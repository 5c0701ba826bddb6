/*
 * Makes the Win32 view for a window spec, and shows a failure in a message box without an owner
 * window.
 */
#include "ui/create_view.h"

#include "ui/win32/win32_view.h"

namespace ui {

std::unique_ptr<View> CreateView(const WindowSpec& spec) {
  return std::make_unique<Win32View>(spec);
}

void ReportFatalError(const std::string& program, const std::string& message) {
  MessageBoxA(nullptr, message.c_str(), program.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace ui
