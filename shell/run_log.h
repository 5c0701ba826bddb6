#pragma once
// The run log: what a run of recvdata or senddata did, appended to the file that the
// aliases file's Log setting names, for a scheduled job that has no screen and for the
// plain view's lines, which carry no time. Every line starts with the local time it was
// written and the program:
//   2025-03-01 10:00:03 recvdata: Anagrafica Clienti e Fornitori: 120 records, 100 added, 20 changed
// A run writes: its start with its arguments; the window's caption; a line per operation
// or phase with its figures and the shell's notes (a started tool's command line, where a
// stopped run stopped), as the plain view prints them; the message of every error box;
// and its end with the exit status.
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ui/plain/view_lines.h"
#include "ui/view.h"

namespace shell {

class RunLog {
 public:
  // "2025-03-01 10:00:03", the local time now.
  static std::string LocalTimeText();

  // Opens `path` to append to it. A log that cannot be written is an error at the start
  // of the run (base::Error naming the file), never a loss found out later.
  RunLog(const std::string& path, std::string program,
         std::function<std::string()> now = LocalTimeText);

  void Line(const std::string& text);
  // The first and the last line of a run.
  void Start(const std::vector<std::string>& arguments);
  void End(int exitStatus);

 private:
  std::ofstream out_;
  std::string program_;
  std::function<std::string()> now_;
};

// A view that shows everything on `inner` and writes the run's lines to `log`.
class LoggedView : public ui::View {
 public:
  LoggedView(const ui::WindowSpec& spec, std::unique_ptr<ui::View> inner, RunLog& log);

  void Show(const std::string& caption) override;
  void SelectOperation(int k) override;
  void SetProgress(int bar, int percent) override { inner_->SetProgress(bar, percent); }
  void SetStatusText(const std::string& text) override;
  void EnableButtons(bool enabled) override { inner_->EnableButtons(enabled); }
  void OperationDone(int k, const ui::OperationFigures& figures) override;
  void Note(const std::string& line) override;
  void ShowAutomaticStart(std::optional<std::int64_t> dueInMs) override {
    inner_->ShowAutomaticStart(dueInMs);
  }
  bool ShowError(const std::string& message) override;
  void Close() override { inner_->Close(); }
  ui::Input WaitInput(std::optional<std::int64_t> timeoutMs) override {
    return inner_->WaitInput(timeoutMs);
  }

 private:
  ui::WindowSpec spec_;
  std::unique_ptr<ui::View> inner_;
  RunLog& log_;
  ui::ViewLines lines_;
};

// What a program does at its start: the run log that its aliases file names, opened,
// with the start line written; nullptr when the file names none. base::Error when the
// log cannot be written.
std::unique_ptr<RunLog> StartRunLog(const std::string& program,
                                    const std::vector<std::string>& arguments);
// `view`, logging to `log` when there is one.
std::unique_ptr<ui::View> WithRunLog(const ui::WindowSpec& spec, std::unique_ptr<ui::View> view,
                                     RunLog* log);

}  // namespace shell
