#pragma once
// The lines a window's calls make for whoever follows a run in writing (the plain view's
// output, the run log): the caption first; then one line per operation with its figures
// ("Anagrafica Clienti e Fornitori: 120 records, 100 added, 20 changed"), each new status
// text, and the shell's notes. A status text shown while an operation is in progress
// (from SelectOperation to OperationDone, or to an error) is that operation's own
// progress and makes no line of its own.
#include <functional>
#include <string>

#include "ui/view.h"
#include "ui/window_spec.h"

namespace ui {

class ViewLines {
 public:
  using Sink = std::function<void(const std::string& line)>;
  ViewLines(const WindowSpec& spec, Sink sink) : spec_(spec), sink_(std::move(sink)) {}

  void Show(const std::string& caption) { sink_(caption); }
  void SelectOperation(int) { inOperation_ = true; }
  void SetStatusText(const std::string& text);
  void OperationDone(int k, const OperationFigures& figures);
  void Note(const std::string& line) { sink_(line); }
  // An error ended the operation in progress: the next status text is the shell's own.
  void ErrorShown() { inOperation_ = false; }

 private:
  const WindowSpec& spec_;
  Sink sink_;
  std::string status_;
  bool inOperation_ = false;
};

}  // namespace ui
