/*
 * Reads each candidate's key once into a sorted list, then steps through that list by position.
 * MoveTo computes the record's present key and searches with the comparison that sorted the list,
 * whose keys stay as they were at construction. The index and file are held by reference and must
 * outlive the cursor.
 */
#include "xbase/index_order_cursor.h"

#include <algorithm>
#include <string>

#include "xbase/mdx/table_index.h"
#include "xbase/table_file.h"

namespace xbase {
namespace {

struct KeyedRecord {
  std::string key;
  std::uint32_t recno = 0;
};

class IndexOrderCursor : public RecordCursor {
 public:
  IndexOrderCursor(const mdx::TableIndex& index, TableFile& file, std::vector<std::uint32_t> recnos)
      : index_(index), file_(file) {
    entries_.reserve(recnos.size());
    for (std::uint32_t recno : recnos) {
      if (auto key = index_.KeyOfRecord(file_.Record(recno))) entries_.push_back({std::move(*key), recno});
    }
    std::sort(entries_.begin(), entries_.end(),
              [this](const KeyedRecord& a, const KeyedRecord& b) { return Before(a, b); });
  }

  std::uint32_t First() override {
    position_ = 0;
    return entries_.empty() ? 0 : entries_[0].recno;
  }
  std::uint32_t Next() override {
    // At the last entry position_ stays put, so further calls keep returning 0.
    if (position_ + 1 >= entries_.size()) return 0;
    return entries_[++position_].recno;
  }
  void MoveTo(std::uint32_t recno) override {
    // The record at its current key; a record outside the list continues with the first
    // listed record after that place.
    auto key = index_.KeyOfRecord(file_.Record(recno));
    // Without a key there is no place to search for, so the record is sought by number; if
    // unlisted, the position stays.
    if (!key) {
      auto it = std::find_if(entries_.begin(), entries_.end(),
                             [recno](const KeyedRecord& e) { return e.recno == recno; });
      if (it != entries_.end()) position_ = static_cast<std::size_t>(it - entries_.begin());
      return;
    }
    const KeyedRecord wanted{std::move(*key), recno};
    auto it = std::lower_bound(entries_.begin(), entries_.end(), wanted,
                               [this](const KeyedRecord& a, const KeyedRecord& b) { return Before(a, b); });
    const std::size_t at = static_cast<std::size_t>(it - entries_.begin());
    // Next steps before it reads, so an unlisted record parks one entry early: with at 1,
    // position_ is 0 and Next returns entry 1. With at 0 the largest size_t wraps to 0 on that
    // step.
    position_ = it != entries_.end() && it->recno == recno
                          ? at
                          : (at == 0 ? static_cast<std::size_t>(-1) : at - 1);
  }

 private:
  // Index order: by key, equal keys by record number.
  bool Before(const KeyedRecord& a, const KeyedRecord& b) const {
    // The tie-break lets the binary search land on one exact record among equal keys.
    const int order = index_.Compare(a.key, b.key);
    return order != 0 ? order < 0 : a.recno < b.recno;
  }

  const mdx::TableIndex& index_;
  TableFile& file_;
  std::vector<KeyedRecord> entries_;
  std::size_t position_ = 0;
};

}  // namespace

std::unique_ptr<RecordCursor> MakeIndexOrderCursor(const mdx::TableIndex& index, TableFile& file,
                                                   std::vector<std::uint32_t> recnos) {
  return std::make_unique<IndexOrderCursor>(index, file, std::move(recnos));
}

}  // namespace xbase
