#pragma once
// The view for scheduled jobs and scripts: log lines instead of a window.
//
// Output: the lines of view_lines.h (the caption, a line per operation with its figures,
// status texts, notes). An error goes to the error stream on one line; the next input
// line answers it.
// Input: one key a line. An empty line or a start button's word ("F9", "Invia") presses
// it, a close button's word ("F12", "Esci") closes; words match in any letter case.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "ui/plain/line_reader.h"
#include "ui/plain/view_lines.h"
#include "ui/view.h"

namespace ui {

class PlainView : public View {
 public:
  PlainView(const WindowSpec& spec, std::istream& in, std::ostream& out, std::ostream& err);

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
  // The input a line asks for, or nullopt for a line that names no button.
  std::optional<Input> Decode(const std::string& line) const;
  void Line(const std::string& text);

  WindowSpec spec_;
  std::ostream& out_;
  std::ostream& err_;
  plain::LineReader reader_;
  ViewLines lines_;
};

}  // namespace ui
