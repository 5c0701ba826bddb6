/*
 * Appends timed lines about a run to a text file, and wraps a view so that its calls produce such
 * lines. StartRunLog opens the log if a path is configured; WithRunLog then puts a LoggedView
 * around the real view, or returns that view unchanged when there is no log. LoggedView passes a
 * call to its line formatter, whose callback ends in RunLog::Line, and then to the inner view. It
 * holds the log by reference, so the log must outlive it.
 */
#include "shell/run_log.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "base/error.h"
#include "shell/aliases_file.h"
#include "ui/text_wrap.h"

namespace shell {

std::string RunLog::LocalTimeText() {
  const std::time_t now = std::time(nullptr);
  char text[32] = {};
  // If the conversion fails, the zeroed buffer yields an empty time and the line is still written.
  if (const std::tm* local = std::localtime(&now))
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
  return text;
}

RunLog::RunLog(const std::string& path, std::string program, std::function<std::string()> now)
    : out_(path, std::ios::app | std::ios::binary), program_(std::move(program)), now_(std::move(now)) {
  if (!out_)
    throw base::Error("cannot write the run log \"" + path + "\" that the setting Log names: " +
                      std::strerror(errno));
}

void RunLog::Line(const std::string& text) {
  out_ << now_() << " " << program_ << ": " << ui::OneLine(text) << "\n";
  // Flushed line by line, so a program that dies later still leaves what it had logged.
  out_.flush();
}

void RunLog::Start(const std::vector<std::string>& arguments) {
  std::string text = "start";
  if (arguments.empty()) {
    text += ", no arguments";
  } else {
    text += ", arguments:";
    for (const std::string& a : arguments) text += " \"" + a + "\"";
  }
  Line(text);
}

void RunLog::End(int exitStatus) { Line("end, exit status " + std::to_string(exitStatus)); }

// The callback captures this, so the object must stay at its address.
LoggedView::LoggedView(const ui::WindowSpec& spec, std::unique_ptr<ui::View> inner, RunLog& log)
    : spec_(spec),
      inner_(std::move(inner)),
      log_(log),
      lines_(spec_, [this](const std::string& line) { log_.Line(line); }) {}

void LoggedView::Show(const std::string& caption) {
  lines_.Show(caption);
  inner_->Show(caption);
}

void LoggedView::SelectOperation(int k) {
  lines_.SelectOperation(k);
  inner_->SelectOperation(k);
}

void LoggedView::SetStatusText(const std::string& text) {
  lines_.SetStatusText(text);
  inner_->SetStatusText(text);
}

void LoggedView::OperationDone(int k, const ui::OperationFigures& figures) {
  lines_.OperationDone(k, figures);
  inner_->OperationDone(k, figures);
}

void LoggedView::Note(const std::string& line) {
  lines_.Note(line);
  inner_->Note(line);
}

bool LoggedView::ShowError(const std::string& message) {
  // The message is logged before the inner view is asked, since that call may wait for an answer.
  lines_.ErrorShown();
  log_.Line("error: " + message);
  const bool answered = inner_->ShowError(message);
  log_.Line(answered ? "the error box was answered" : "nobody answered the error box");
  return answered;
}

std::unique_ptr<RunLog> StartRunLog(const std::string& program,
                                    const std::vector<std::string>& arguments) {
  const std::optional<std::string> path = ReadRunLogSetting(FindAliasesFile());
  if (!path) return nullptr;
  auto log = std::make_unique<RunLog>(*path, program);
  log->Start(arguments);
  return log;
}

std::unique_ptr<ui::View> WithRunLog(const ui::WindowSpec& spec, std::unique_ptr<ui::View> view,
                                     RunLog* log) {
  if (log == nullptr) return view;
  return std::make_unique<LoggedView>(spec, std::move(view), *log);
}

}  // namespace shell
