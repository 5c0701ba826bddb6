#pragma once
// A table with one slot a record, written at the records' places in any order: the
// check files each index entry there. Taken from the system in one zeroed piece (no
// clearing pass), on systems that have them in large pages, since slots at random places
// of many small pages would each cost a page-table walk.
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace xbase::check {

// `bytes` zeroed bytes (one implementation per system); nullptr when there is no memory.
std::shared_ptr<void> AllocateZeroed(std::size_t bytes);

template <typename Slot>
class RecordTable {
  static_assert(std::is_trivially_copyable_v<Slot>, "slots start as zero bytes");

 public:
  RecordTable() = default;
  // Slots 0 .. count - 1, all zero bytes; throws std::bad_alloc when there is no memory.
  explicit RecordTable(std::size_t count) : count_(count) {
    keep_ = AllocateZeroed(count * sizeof(Slot));
    if (!keep_) throw std::bad_alloc();
    slots_ = static_cast<Slot*>(keep_.get());
  }
  Slot& operator[](std::size_t i) { return slots_[i]; }
  const Slot& operator[](std::size_t i) const { return slots_[i]; }
  std::size_t size() const { return count_; }

 private:
  std::shared_ptr<void> keep_;
  Slot* slots_ = nullptr;
  std::size_t count_ = 0;
};

}  // namespace xbase::check
