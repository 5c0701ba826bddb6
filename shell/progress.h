#pragma once
// The progress display of an operation on one of the window's bars: 0 when the operation
// knows its record count N, the whole part of j x 100 / N before the record at zero-based
// position j (so it stays below 100 while records are processed), 100 when it is done.
// The value is repainted whenever it changes. The receiver shows its operations on `p2`,
// the sender its exports on `pbar2`.
//
// It also keeps the operation's figures: the records announced, and the records the
// operation added to and changed in the tables it watches (write_tally.h).
#include <cstdint>

#include "shell/write_tally.h"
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

  // The records written to the open `table` while the returned watch lives count as the
  // operation's added and changed records.
  [[nodiscard]] WriteTally::Watching WatchWrites(xbase::Table& table) { return writes_.Watch(table); }

  // The records announced since the last Reset, and those of them imported: all but the
  // skipped ones (the operation's final figure); the local records it added and changed.
  std::int64_t Records() const { return records_; }
  std::int64_t Imported() const { return records_ - skipped_; }
  std::int64_t Added() const { return writes_.Appended(); }
  std::int64_t Changed() const { return writes_.Rewritten(); }
  void Reset() {
    records_ = skipped_ = 0;
    writes_.Reset();
  }

 private:
  ui::View& view_;
  int bar_;
  std::int64_t count_ = 0;
  std::int64_t records_ = 0;
  std::int64_t skipped_ = 0;
  WriteTally writes_;
};

}  // namespace shell
