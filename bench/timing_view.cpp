/*
 * Chooses an operation's record count: the processed figure, else first written, else 0.
 */
#include "bench/timing_view.h"

namespace tessaron::bench {

std::int64_t TimingView::Operation::Records() const {
  if (figures.records) return *figures.records;
  return figures.written.empty() ? 0 : figures.written.front().second;
}

}  // namespace tessaron::bench
