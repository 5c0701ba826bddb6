#pragma once
// Everything that must stay current with a table file's records (the tags of its
// production index, in-memory field indexes, equality lookups of filters) registers as an
// observer of the shared TableFile. Every write goes: Check (CheckEmpty before the table is
// emptied) on every observer (may throw to refuse the write; nothing has changed yet), then
// the records are written, then Written (Emptied) on every observer. The production index
// registers first, as its file opens: it is the one observer that writes a file, so the one
// whose Written may fail.
#include <cstdint>

namespace xbase {

// Called by the TableFile, on the thread that writes.
class RecordObserver {
 public:
  virtual ~RecordObserver() = default;
  // `before` is nullptr for an appended record. Buffers are whole raw records.
  virtual void Check(const std::uint8_t* before, const std::uint8_t* after,
                     std::uint32_t recno) {
    (void)before, (void)after, (void)recno;
  }
  virtual void Written(const std::uint8_t* before, const std::uint8_t* after,
                       std::uint32_t recno) = 0;
  // Before EmptyTable removes any record: may throw to refuse it (nothing has changed yet).
  virtual void CheckEmpty() {}
  // Every record was removed (EmptyTable).
  virtual void Emptied() = 0;
  // Written threw (a file of the observer's own could not be written): the file has put
  // the record back as it was, and the observer brings itself in line with the records
  // again. False when it could not: it then refuses every further write, and the table
  // is repaired when it is next opened. Observers kept only in memory never throw there.
  virtual bool Resync() { return true; }
};

}  // namespace xbase
