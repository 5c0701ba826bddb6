/*
 * Walks record numbers either by counting through the whole file or along an ascending list, with
 * 0 as the answer at the end.
 */
#include "xbase/record_cursor.h"

#include <algorithm>

#include "xbase/table_file.h"

namespace xbase {

namespace {

class NaturalCursor : public RecordCursor {
 public:
  explicit NaturalCursor(TableFile& file) : file_(file) {}
  std::uint32_t First() override {
    position_ = file_.RecordCount() > 0 ? 1 : 0;
    return position_;
  }
  std::uint32_t Next() override {
    if (position_ >= file_.RecordCount()) return 0;
    return ++position_;
  }
  void MoveTo(std::uint32_t recno) override { position_ = recno; }

 private:
  TableFile& file_;
  std::uint32_t position_ = 0;
};


}  // namespace

std::unique_ptr<RecordCursor> MakeNaturalCursor(TableFile& file) { return std::make_unique<NaturalCursor>(file); }

std::uint32_t ListCursor::First() {
  index_ = 0;
  return recnos_.empty() ? 0 : recnos_[0];
}

std::uint32_t ListCursor::Next() {
  // After MoveTo has set the index to -1, adding 1 wraps it to 0, so Next gives the first listed
  // record.
  if (index_ + 1 >= recnos_.size()) return 0;
  return recnos_[++index_];
}

void ListCursor::MoveTo(std::uint32_t recno) {
  // A record outside the list continues with the first listed record after it.
  auto it = std::lower_bound(recnos_.begin(), recnos_.end(), recno);
  const std::size_t at = static_cast<std::size_t>(it - recnos_.begin());
  // In the list 3, 7, 9, moving to 7 sets index 1; moving to 5 finds 7 and steps back to index 0,
  // so Next gives 7; moving to 2 sets -1, so Next gives 3.
  index_ = it != recnos_.end() && *it == recno ? at : (at == 0 ? static_cast<std::size_t>(-1) : at - 1);
}

std::unique_ptr<RecordCursor> MakeListCursor(std::vector<std::uint32_t> recnos) {
  return std::make_unique<ListCursor>(std::move(recnos));
}

}  // namespace xbase
