#pragma once
// The full-screen view of the Linux build: curses draws the window of the WindowSpec,
// laid out on the screen as screen_layout.h describes, at any terminal size (a screen too
// small for it says so and how large it must be). F-key shortcuts, Enter (the start
// button) and Esc or the terminal's close key (the close box) work; the error box is
// answered with Enter, Esc or the space bar. The window's bottom border counts down a
// pending automatic start, or else shows the shell's last note.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/terminal/screen_layout.h"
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
  void OperationDone(int k, const OperationFigures& figures) override;
  void Note(const std::string& line) override;
  void ShowAutomaticStart(std::optional<std::int64_t> dueInMs) override;
  bool ShowError(const std::string& message) override;
  void Close() override;
  Input WaitInput(std::optional<std::int64_t> timeoutMs) override;

 private:
  using Box = terminal::Box;
  using SteadyClock = std::chrono::steady_clock;

  void Draw();
  void DrawTooSmall();
  void DrawFrame(const Box& box, const std::string& title);
  void DrawBar(std::size_t i);
  void DrawOperations();
  void DrawButtons();
  void DrawFooter();
  void DrawErrorBox(const std::string& message);
  void DrawText(int row, int col, int width, const std::string& text, int attributes);
  // The footer's text: the countdown of a pending start, else the last note.
  std::string FooterText() const;
  // Milliseconds until the countdown shows its next value, nullopt when none is pending.
  std::optional<std::int64_t> MsUntilCountdownChanges() const;

  WindowSpec spec_;
  terminal::ScreenLayout layout_;
  int layoutCols_ = -1, layoutLines_ = -1;  // the screen size layout_ was made for
  std::string caption_;
  std::vector<int> progress_;
  int selected_ = 0;
  std::string status_;
  std::string note_;
  std::optional<SteadyClock::time_point> startDue_;
  bool buttonsEnabled_ = true;
  bool shown_ = false;
  bool closed_ = false;
};

}  // namespace ui
