/*
 * Carries a window's dialogue over streams. Captions, operations, status texts and notes go to
 * lines_, which decides what makes a line and hands it back to Line for the output; calls that
 * only change a window's look do nothing. WaitInput and ShowError read from the same reader_, so a
 * line taken by one is gone for the other.
 */
#include "ui/plain/plain_view.h"

#include <chrono>

#include "base/names.h"
#include "base/text.h"
#include "ui/text_wrap.h"

namespace ui {

// lines_ keeps a reference to its spec, so it gets the member spec_, which lives as long as the
// view.
PlainView::PlainView(const WindowSpec& spec, std::istream& in, std::ostream& out,
                     std::ostream& err)
    : spec_(spec), out_(out), err_(err), reader_(in),
      lines_(spec_, [this](const std::string& line) { Line(line); }) {}

void PlainView::Line(const std::string& text) { out_ << text << std::endl; }

void PlainView::Show(const std::string& caption) { lines_.Show(caption); }

void PlainView::SelectOperation(int k) { lines_.SelectOperation(k); }

void PlainView::SetProgress(int, int) {}

void PlainView::SetStatusText(const std::string& text) { lines_.SetStatusText(text); }

void PlainView::EnableButtons(bool) {}

void PlainView::OperationDone(int k, const OperationFigures& figures) {
  lines_.OperationDone(k, figures);
}

void PlainView::Note(const std::string& line) { lines_.Note(line); }

// Nothing to count down in log lines: the start comes when it comes.
void PlainView::ShowAutomaticStart(std::optional<std::int64_t>) {}

// Waits without limit and takes the next line as the answer, even an empty one or a button's word;
// false means the input has ended.
bool PlainView::ShowError(const std::string& message) {
  lines_.ErrorShown();
  err_ << OneLine(message) << std::endl;
  std::string answer;
  return reader_.Next(std::nullopt, answer) == plain::LineReader::Result::kLine;
}

void PlainView::Close() { out_.flush(); }

std::optional<Input> PlainView::Decode(const std::string& line) const {
  const std::string_view word = base::Trim(line, base::kBlanksAndTabs);
  if (word.empty()) return Input::kStart;
  for (const ButtonSpec& b : spec_.buttons) {
    for (const std::string& w : b.words) {
      if (base::NameEquals(w, word)) return b.input;
    }
  }
  return std::nullopt;
}

Input PlainView::WaitInput(std::optional<std::int64_t> timeoutMs) {
  using Clock = std::chrono::steady_clock;
  // Fixed once, so unknown keys do not lengthen the wait: of 3000 ms, a wrong word after 1000
  // leaves 2000.
  const auto deadline =
      timeoutMs ? Clock::now() + std::chrono::milliseconds(*timeoutMs) : Clock::time_point{};
  while (true) {
    std::optional<std::int64_t> left;
    if (timeoutMs) {
      left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                 .count();
      // With 0 left, a line that has already arrived is still returned rather than a timeout.
      if (*left < 0) left = 0;
    }
    std::string line;
    switch (reader_.Next(left, line)) {
      case plain::LineReader::Result::kEnd:
        return Input::kEndOfInput;
      case plain::LineReader::Result::kTimeout:
        return Input::kTimeout;
      case plain::LineReader::Result::kLine:
        if (auto input = Decode(line)) return *input;
        err_ << "unknown key \"" << base::Trim(line, base::kBlanksAndTabs) << "\": ";
        for (std::size_t i = 0; i < spec_.buttons.size(); ++i) {
          const ButtonSpec& b = spec_.buttons[i];
          err_ << (i ? ", " : "") << (b.words.empty() ? b.caption : b.words.front()) << " "
               << (b.input == Input::kStart ? "starts" : "closes");
        }
        err_ << std::endl;
        break;
    }
  }
}

}  // namespace ui
