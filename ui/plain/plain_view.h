#pragma once
// The view for scheduled jobs and scripts: log lines instead of a window.
//
// Output: the caption first; then one line per operation with its final figure
// ("Anagrafica Clienti e Fornitori: 120 records"), each new status text, and the shell's
// notes. A status text shown while an operation is in progress (from SelectOperation to
// OperationDone) is that operation's own progress and makes no line of its own. An error goes to the error stream on one line; the next input line answers it.
// Input: one key a line. An empty line or a start button's word ("F9", "Invia") presses
// it, a close button's word ("F12", "Esci") closes; words match in any letter case.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "ui/plain/line_reader.h"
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
  void OperationDone(int k, std::int64_t records) override;
  void Note(const std::string& line) override;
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
  std::string status_;
  bool inOperation_ = false;
};

}  // namespace ui
