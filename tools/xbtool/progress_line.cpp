/*
 * Draws progress over a single terminal line: Step rewrites it after a carriage return once enough
 * time has passed, Clear blanks it, and drawnLength_ tells both how many characters are showing.
 */
#include "tools/xbtool/progress_line.h"

namespace xbtool {
namespace {

constexpr auto kQuietStart = std::chrono::milliseconds(500);
constexpr auto kRedrawEvery = std::chrono::milliseconds(200);

}  // namespace

// start_ must call the member now_, declared before it and so already set; the parameter has been
// moved from.
ProgressLine::ProgressLine(std::ostream& err, std::function<Clock::time_point()> now)
    : err_(err), now_(std::move(now)), start_(now_()), lastDrawn_(start_) {}

ProgressLine::~ProgressLine() { Clear(); }

void ProgressLine::Step(std::string_view what, std::uint64_t done, std::uint64_t total) {
  const Clock::time_point now = now_();
  if (now - start_ < kQuietStart || now - lastDrawn_ < kRedrawEvery) return;
  lastDrawn_ = now;
  std::string line(what);
  if (total > 0) line += ": " + std::to_string(done * 100 / total) + "%";
  const std::size_t length = line.size();
  // Blanks cover the tail of a longer previous line.
  if (length < drawnLength_) line.append(drawnLength_ - length, ' ');
  err_ << '\r' << line << std::flush;
  drawnLength_ = length;
}

void ProgressLine::Clear() {
  if (drawnLength_ == 0) return;
  err_ << '\r' << std::string(drawnLength_, ' ') << '\r' << std::flush;
  drawnLength_ = 0;
}

}  // namespace xbtool
