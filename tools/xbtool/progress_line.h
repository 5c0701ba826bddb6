#pragma once
// The progress line of a long check on a terminal: one line on standard error, redrawn in
// place a few times a second and cleared at the end. A check done within half a second
// draws nothing.
#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include "xbase/check/progress.h"

namespace xbtool {

class ProgressLine : public xbase::check::Progress {
 public:
  using Clock = std::chrono::steady_clock;
  // `now` tells the time (tests move it by hand).
  explicit ProgressLine(std::ostream& err, std::function<Clock::time_point()> now = Clock::now);
  ~ProgressLine() override;
  void Step(std::string_view what, std::uint64_t done, std::uint64_t total) override;
  // Clears the line, so that what is printed next starts on a clean line.
  void Clear();

 private:
  std::ostream& err_;
  std::function<Clock::time_point()> now_;
  Clock::time_point start_, lastDrawn_;
  std::size_t drawnLength_ = 0;
};

}  // namespace xbtool
