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

  // A staging record the operation leaves out by its own rule (a note of another kind,
  // a last price with an impossible date): processed, but not imported.
  void Skipped() { ++skipped_; }

  // The records announced since the last Reset, and those of them imported: all but the
  // skipped ones (the operation's final figure).
  std::int64_t Records() const { return records_; }
  std::int64_t Imported() const { return records_ - skipped_; }
  void Reset() { records_ = skipped_ = 0; }

 private:
  ui::View& view_;
  int bar_;
  std::int64_t count_ = 0;
  std::int64_t records_ = 0;
  std::int64_t skipped_ = 0;
};

}  // namespace shell
