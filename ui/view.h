#pragma once
// The calls a shell makes on its window. A shell owns the state (waiting, running,
// ended; the timer; which input does what) and tells the view only what to show; each
// view turns that into pixels, screen cells or log lines. Values that did not change
// need no repaint.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/window_spec.h"

namespace ui {

// The final figures of an operation of the list, as its line shows them after its item:
// the records it imported ("120 records": the staging records it processed, less those
// its own rules leave out), then what it wrote, in order ("100 added", "20 changed";
// "12 staged", "10 flagged").
struct OperationFigures {
  std::optional<std::int64_t> records;  // none: the line shows only what was written
  std::vector<std::pair<std::string, std::int64_t>> written;
};

class View {
 public:
  virtual ~View() = default;

  // Shows the window with its full caption ("Ricezione Dati 7.0.1.6").
  virtual void Show(const std::string& caption) = 0;
  // Marks item k (1-based) of the operations list as the one in progress.
  virtual void SelectOperation(int k) = 0;
  // Sets progress bar `bar` (index into WindowSpec::bars) to `percent` (0 to 100).
  virtual void SetProgress(int bar, int percent) = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  virtual void EnableButtons(bool enabled) = 0;
  // An operation of the list ended with these figures (the plain view's line for it).
  virtual void OperationDone(int k, const OperationFigures& figures) = 0;
  // A line for whoever follows the run in a log (the plain view prints it).
  virtual void Note(const std::string& line) = 0;
  // An automatic start is pending and falls due in `dueInMs` (the terminal view counts
  // it down); nullopt: none is pending any more (it started, or a key voided it).
  virtual void ShowAutomaticStart(std::optional<std::int64_t> dueInMs) = 0;
  // The standard error box: shows `message` and waits until the user answers it.
  // False when there is no user to answer (the plain view's input has ended).
  virtual bool ShowError(const std::string& message) = 0;
  // Closes the window.
  virtual void Close() = 0;

  // Waits for the user's next input, at most `timeoutMs` (nullopt: without limit).
  virtual Input WaitInput(std::optional<std::int64_t> timeoutMs) = 0;
};

}  // namespace ui
