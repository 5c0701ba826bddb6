#pragma once
// The progress display of an operation on one of the window's bars: 0 when the operation
// knows its record count N, the whole part of j x 100 / N before the record at zero-based
// position j (so it stays below 100 while records are processed), 100 when it is done.
// The value is repainted whenever it changes. The receiver shows its operations on `p2`,
// the sender its exports on `pbar2`.
#include <cstdint>

#include "ui/view.h"

namespace shell {

class OperationProgress {
 public:
  explicit OperationProgress(ui::View& view, int bar = 0) : view_(view), bar_(bar) {}

  // The operation is about to process `n` records: the bar shows 0.
  void Begin(std::int64_t n);
  // Before the record at zero-based position j of the n given to Begin.
  void BeforeRecord(std::int64_t j);
  // The operation's records are done: the bar shows 100.
  void Finish();

  // The records announced since the last Reset (the operation's final figure).
  std::int64_t Records() const { return records_; }
  void Reset() { records_ = 0; }

 private:
  ui::View& view_;
  int bar_;
  std::int64_t count_ = 0;
  std::int64_t records_ = 0;
};

}  // namespace shell
