/*
 * Turns a record's position into a whole percentage on one bar, against the count last given to
 * Begin.
 */
#include "shell/progress.h"

namespace shell {

void OperationProgress::Begin(std::int64_t n) {
  count_ = n;
  records_ += n;
  view_.SetProgress(bar_, 0);
}

void OperationProgress::BeforeRecord(std::int64_t j) {
  // Keeps a zero count out of the division.
  if (count_ <= 0) return;
  view_.SetProgress(bar_, static_cast<int>(j * 100 / count_));
}

void OperationProgress::Finish() { view_.SetProgress(bar_, 100); }

}  // namespace shell
