#pragma once
// The window of a program's run, reduced to what a benchmark needs: when each operation
// or phase started and ended, its figures, any error, and whether the window closed. It
// keeps nothing per repaint, so a run over millions of records costs it nothing.
#include <chrono>
#include <cstdint>
#include <map>
#include <string>

#include "ui/view.h"

namespace tessaron::bench {

class TimingView : public ui::View {
 public:
  using Clock = std::chrono::steady_clock;
  struct Operation {
    Clock::time_point start, end;
    ui::OperationFigures figures;
    // The figure a rate is taken from: the records processed, else the first written.
    std::int64_t Records() const;
    double Seconds() const { return std::chrono::duration<double>(end - start).count(); }
  };
  Clock::time_point shown;
  std::map<int, Operation> operations;
  std::string error;
  bool closed = false;

  void Show(const std::string&) override { shown = Clock::now(); }
  void SelectOperation(int k) override { operations[k].start = Clock::now(); }
  void SetProgress(int, int) override {}
  void SetStatusText(const std::string&) override {}
  void EnableButtons(bool) override {}
  void OperationDone(int k, const ui::OperationFigures& figures) override {
    operations[k].end = Clock::now();
    operations[k].figures = figures;
  }
  void Note(const std::string&) override {}
  void ShowAutomaticStart(std::optional<std::int64_t>) override {}
  bool ShowError(const std::string& message) override {
    error = message;
    return false;
  }
  void Close() override { closed = true; }
  ui::Input WaitInput(std::optional<std::int64_t>) override { return ui::Input::kEndOfInput; }
};

}  // namespace tessaron::bench
