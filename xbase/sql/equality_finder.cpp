/*
 * Resolves a list of field names once, then answers each search by turning the given values into a
 * hash and key bytes and asking the file's equality lookup for the record numbers. Find and
 * FindAll both go through Matches and differ in the callback, whose result says whether to go on.
 * The operands of the current search stay in texts_ and numbers_, where Holds compares records
 * against them.
 */
#include "xbase/sql/equality_finder.h"

#include <algorithm>

#include "xbase/error.h"
#include "xbase/sql/bound_condition.h"
#include "xbase/sql/equality_lookups.h"
#include "xbase/table.h"

namespace xbase {

EqualityFinder::EqualityFinder(Table& table, const std::vector<std::string>& fields)
    : table_(table) {
  const TableLayout& layout = table.Layout();
  tableName_ = TableNameOf(table.File());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const int index = ResolveField(layout, fields[i], tableName_);
    parts_.push_back({index, static_cast<int>(i),
                      CompareDomainOf(layout.fields[static_cast<std::size_t>(index)], tableName_)});
  }
  // The lookup keys its fields in ascending layout order, while callers pass values in their own
  // order, which `given` remembers. Fields resolving to indexes 5 and 2 become parts (2, given 1)
  // and (5, given 0), so values[1] is hashed first.
  std::sort(parts_.begin(), parts_.end(),
            [](const Part& a, const Part& b) { return a.field < b.field; });
  for (const Part& p : parts_) fieldIndexes_.push_back(p.field);
  texts_.resize(parts_.size());
  numbers_.resize(parts_.size());
}

template <typename Take>
void EqualityFinder::Matches(const std::vector<Value>& values, Take take) {
  // Checked before anything is indexed, since `given` reaches into values without a bounds check.
  if (values.size() != parts_.size()) {
    throw Error("a search of " + tableName_ + " on " + std::to_string(parts_.size()) +
                " fields was given " + std::to_string(values.size()) + " values");
  }
  TableFile& file = table_.File();
  if (&file != file_) {
    file_ = &file;
    lookup_ = &EqualityLookups::Of(file).On(fieldIndexes_);
  }
  const TableLayout& layout = file.Layout();
  // Order and domains must agree with the lookup's KeyOf, or equal values would hash to another
  // list.
  KeyHash key(&keyBytes_);
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    const Part& p = parts_[i];
    const Value& value = values[static_cast<std::size_t>(p.given)];
    if (p.domain == CompareDomain::kText) {
      AssignTextOperand(value, texts_[i]);
      key.AddText(texts_[i]);
    } else {
      numbers_[i] = NumberOperand(value, layout.fields[static_cast<std::size_t>(p.field)], tableName_);
      key.AddNumber(numbers_[i]);
    }
  }
  const std::uint64_t hash = key.Finish();
  bool exact = false;
  const RecordList found = lookup_->Find(hash, keyBytes_, exact);
  for (std::uint32_t recno : found) {
    const std::uint8_t* record = file.Record(recno);
    if (IsDeletedRecord(record) || (!exact && !Holds(record))) continue;
    if (!take(recno)) return;
  }
}

bool EqualityFinder::Find(const std::vector<Value>& values) {
  // Zero can stand for no match because record numbers start at 1.
  std::uint32_t first = 0;
  Matches(values, [&](std::uint32_t recno) {
    first = recno;
    return false;
  });
  if (first == 0) return false;
  table_.GoToRecord(first);
  return true;
}

void EqualityFinder::FindAll(const std::vector<Value>& values, std::vector<std::uint32_t>& recnos) {
  // Emptied before the search, so a throw from Matches leaves no results of an earlier call
  // behind.
  recnos.clear();
  Matches(values, [&](std::uint32_t recno) {
    recnos.push_back(recno);
    return true;
  });
}

// Whether the record holds the values of the search in progress (when the lookup's list
// also holds records of other values under the same key).
bool EqualityFinder::Holds(const std::uint8_t* record) const {
  const TableLayout& layout = file_->Layout();
  std::string scratch;
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    const FieldDef& def = layout.fields[static_cast<std::size_t>(parts_[i].field)];
    if (parts_[i].domain == CompareDomain::kText) {
      if (ComparableTextView(def, record, scratch) != texts_[i]) return false;
    } else if (ReadComparableNumber(def, record) != numbers_[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace xbase
