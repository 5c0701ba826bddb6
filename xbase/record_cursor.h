#pragma once
// The order in which a table visits its records: natural order, the candidates of a
// filter, or (with an index selected) index order. A cursor hands out record numbers;
// the table decides which of them it shows (deleted records and filters).
#include <cstdint>
#include <memory>
#include <vector>

namespace xbase {

class TableFile;

class RecordCursor {
 public:
  virtual ~RecordCursor() = default;
  // The first record number in this order, 0 when there is none.
  virtual std::uint32_t First() = 0;
  // The record number after the current one, 0 at the end (the cursor then stays put).
  virtual std::uint32_t Next() = 0;
  // Makes `recno` the current position (after a jump or an append).
  virtual void MoveTo(std::uint32_t recno) = 0;
};

// Every record number of the file in ascending order, including records appended while
// the cursor is in use.
std::unique_ptr<RecordCursor> MakeNaturalCursor(TableFile& file);
// The given record numbers (ascending) only.
std::unique_ptr<RecordCursor> MakeListCursor(std::vector<std::uint32_t> recnos);

}  // namespace xbase
