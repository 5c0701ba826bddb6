#pragma once
// The order in which a table visits its records: natural order, the candidates of a
// filter, or (with an index selected) index order. A cursor hands out record numbers;
// the table decides which of them it shows (deleted records and filters).
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace xbase {

class TableFile;

class ListCursor;

// Not for use from several threads at once: navigation moves its position.
class RecordCursor {
 public:
  virtual ~RecordCursor() = default;
  // This cursor as a list cursor, or null: a table refills its list cursor in place
  // when a filter replaced once per parent record gives new candidates.
  virtual ListCursor* AsListCursor() { return nullptr; }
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
class ListCursor : public RecordCursor {
 public:
  ListCursor() = default;
  explicit ListCursor(std::vector<std::uint32_t> recnos) : recnos_(std::move(recnos)) {}
  ListCursor* AsListCursor() override { return this; }
  // The list, to be filled anew (keeping its storage); First starts over on it.
  std::vector<std::uint32_t>& Records() { return recnos_; }

  std::uint32_t First() override;
  std::uint32_t Next() override;
  void MoveTo(std::uint32_t recno) override;

 private:
  std::vector<std::uint32_t> recnos_;
  std::size_t index_ = 0;
};
std::unique_ptr<RecordCursor> MakeListCursor(std::vector<std::uint32_t> recnos);

}  // namespace xbase
