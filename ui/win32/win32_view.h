#pragma once
// The Windows view: a real window drawn from the WindowSpec. A tool window centred on
// the screen with the window's client area; progress bars painted with their percentage,
// the operations list painted as a radio group that only shows the current item, push
// buttons, the shortcut keys of the buttons as accelerators (they work while the buttons
// are disabled), the close box, and the standard message box for errors. Every change
// of a shown value repaints at once, since a run does not return to the message loop.
#include <windows.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "ui/view.h"

namespace ui {

class Win32View : public View {
 public:
  explicit Win32View(const WindowSpec& spec);
  ~Win32View() override;

  void Show(const std::string& caption) override;
  void SelectOperation(int k) override;
  void SetProgress(int bar, int percent) override;
  void SetStatusText(const std::string& text) override;
  void EnableButtons(bool enabled) override;
  void OperationDone(int k, const OperationFigures& figures) override;
  void Note(const std::string& line) override;
  void ShowAutomaticStart(std::optional<std::int64_t> dueInMs) override;
  bool ShowError(const std::string& message) override;
  void Close() override;
  Input WaitInput(std::optional<std::int64_t> timeoutMs) override;

  // For tests: the window (nullptr before Show and after Close) and its buttons.
  HWND Window() const { return window_; }
  HWND Button(std::size_t i) const { return i < buttons_.size() ? buttons_[i] : nullptr; }
  int Progress(std::size_t bar) const { return progress_.at(bar); }
  int SelectedOperation() const { return selected_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void Create();
  void Paint(HDC dc);
  void PaintBar(HDC dc, std::size_t i);
  // Draws `text` centred in `box`, in `colour`, only inside `clip`.
  static void DrawClipped(HDC dc, const std::string& text, RECT box, const RECT& clip,
                          COLORREF colour);
  void PaintOperations(HDC dc);
  // Draws `area` (client pixels) again at once: the only way the window shows a change
  // while a run keeps the message loop waiting.
  void Repaint(const Rect& area);
  // Takes one message from the queue and dispatches it; false when there was none.
  bool PumpOne();

  WindowSpec spec_;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  HACCEL accelerators_ = nullptr;
  std::vector<HWND> buttons_;
  std::vector<int> progress_;
  int selected_ = 0;
  std::string status_;
  std::deque<Input> inputs_;
  bool closed_ = false;
};

}  // namespace ui
