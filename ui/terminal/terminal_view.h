#pragma once
// The full-screen view of the Linux build: curses draws the window of the WindowSpec,
// its pixel layout scaled to character cells (8 x 16 pixels a cell, smaller when the
// terminal is too small). F-key shortcuts, Enter (the start button) and Esc or the
// terminal's close key (the close box) work; the error box is answered with Enter, Esc
// or the space bar.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/view.h"

namespace ui {

class TerminalView : public View {
 public:
  explicit TerminalView(const WindowSpec& spec);
  ~TerminalView() override;

  void Show(const std::string& caption) override;
  void SelectOperation(int k) override;
  void SetProgress(int bar, int percent) override;
  void SetStatusText(const std::string& text) override;
  void EnableButtons(bool enabled) override;
  void OperationDone(int k, std::int64_t records) override;
  void Note(const std::string& line) override;
  bool ShowError(const std::string& message) override;
  void Close() override;
  Input WaitInput(std::optional<std::int64_t> timeoutMs) override;

 private:
  struct Cells {
    int row = 0, col = 0, rows = 0, cols = 0;
  };
  Cells ToCells(const Rect& r) const;
  void Layout();
  void Draw();
  void DrawFrame(const Cells& c, const std::string& title);
  void DrawBar(std::size_t i);
  void DrawThinBar(const Cells& c, int percent, const std::string& unit, int barAttr);
  void DrawOperations();
  void DrawButtons();
  void DrawText(int row, int col, int width, const std::string& text, int attributes);

  WindowSpec spec_;
  std::string caption_;
  std::vector<int> progress_;
  int selected_ = 0;
  std::string status_;
  bool buttonsEnabled_ = true;
  bool shown_ = false;
  bool closed_ = false;
  // Screen placement of the window's client area.
  int top_ = 0, left_ = 0, cellWidth_ = 8, cellHeight_ = 16;
};

}  // namespace ui
