#pragma once
// A view for the tests of the shells: it records every call with the fake time at which
// it came, and plays back the user's inputs at the fake times a test scripts. When the
// script is used up, input ends (as a closed standard input ends the plain view's).
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/fake_clock.h"
#include "ui/operation_line.h"
#include "ui/view.h"

namespace ui::testing {

class FakeView : public View {
 public:
  struct Event {
    std::string what;  // "show <caption>", "select <k>", "progress <bar> <percent>",
                       // "status <text>", "buttons on|off", "done <k> <figures>" (as the
                       // plain view's line shows them: "done 1 3 records, 3 added, 0
                       // changed"), "note <line>", "pending <ms>|none", "error <message>",
                       // "close"
    std::int64_t atMs;
  };
  struct Step {
    std::int64_t atMs;  // fake time at which the user gives the input
    Input input;
  };

  explicit FakeView(platform::testing::FakeClock& clock) : clock_(clock) {}

  // Inputs to play, in order of time.
  void Script(std::vector<Step> steps) { steps_.assign(steps.begin(), steps.end()); }
  // Answers of the next error boxes (true: answered by the user); after them, true.
  void ErrorAnswers(std::vector<bool> answers) { answers_.assign(answers.begin(), answers.end()); }

  std::vector<Event> events;
  // The time limits the shell passed to WaitInput, in order.
  std::vector<std::optional<std::int64_t>> waits;

  // The events whose text starts with `prefix`, text only.
  std::vector<std::string> Events(const std::string& prefix = "") const {
    std::vector<std::string> out;
    for (const Event& e : events) {
      if (e.what.rfind(prefix, 0) == 0) out.push_back(e.what);
    }
    return out;
  }
  // Fake time of the first event starting with `prefix`, or -1.
  std::int64_t FirstAt(const std::string& prefix) const {
    for (const Event& e : events) {
      if (e.what.rfind(prefix, 0) == 0) return e.atMs;
    }
    return -1;
  }
  // Caller-side state a test may check at any time.
  bool ButtonsEnabled() const { return buttonsEnabled_; }
  bool Closed() const { return closed_; }

  void Show(const std::string& caption) override { Record("show " + caption); }
  void SelectOperation(int k) override { Record("select " + std::to_string(k)); }
  void SetProgress(int bar, int percent) override {
    Record("progress " + std::to_string(bar) + " " + std::to_string(percent));
  }
  void SetStatusText(const std::string& text) override { Record("status " + text); }
  void EnableButtons(bool enabled) override {
    buttonsEnabled_ = enabled;
    Record(enabled ? "buttons on" : "buttons off");
  }
  void OperationDone(int k, const OperationFigures& figures) override {
    Record("done " + std::to_string(k) + " " + FiguresText(figures));
  }
  void ShowAutomaticStart(std::optional<std::int64_t> dueInMs) override {
    Record(dueInMs ? "pending " + std::to_string(*dueInMs) : "pending none");
  }
  void Note(const std::string& line) override { Record("note " + line); }
  bool ShowError(const std::string& message) override {
    Record("error " + message);
    if (answers_.empty()) return true;
    bool answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  void Close() override {
    closed_ = true;
    Record("close");
  }

  Input WaitInput(std::optional<std::int64_t> timeoutMs) override {
    waits.push_back(timeoutMs);
    if (steps_.empty()) return Input::kEndOfInput;
    const Step next = steps_.front();
    std::int64_t now = clock_.NowMs();
    if (timeoutMs && now + *timeoutMs < next.atMs) {
      clock_.Advance(*timeoutMs);
      return Input::kTimeout;
    }
    clock_.Advance(next.atMs - now);
    steps_.pop_front();
    return next.input;
  }

 private:
  void Record(std::string what) { events.push_back({std::move(what), clock_.NowMs()}); }

  platform::testing::FakeClock& clock_;
  std::deque<Step> steps_;
  std::deque<bool> answers_;
  bool buttonsEnabled_ = true;
  bool closed_ = false;
};

}  // namespace ui::testing
