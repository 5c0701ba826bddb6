#include "xbase/sql/equality_lookup.h"

#include <algorithm>

namespace xbase {

EqualityLookup::EqualityLookup(const TableLayout& layout, const std::vector<int>& fields,
                               std::string_view table)
    : fieldIndexes_(fields) {
  for (int index : fields) {
    const FieldDef& def = layout.fields[index];
    fields_.push_back(KeyField{def, CompareDomainOf(def, table)});
  }
}

std::string EqualityLookup::KeyOf(const std::uint8_t* record) const {
  std::string key;
  for (const KeyField& f : fields_) AppendFieldKey(f.def, f.domain, record, key);
  return key;
}

void EqualityLookup::Add(std::uint32_t recno, const std::uint8_t* record) {
  if (IsDeletedRecord(record)) return;
  records_[KeyOf(record)].push_back(recno);
}

const std::vector<std::uint32_t>* EqualityLookup::Find(const std::string& key) const {
  auto it = records_.find(key);
  return it == records_.end() ? nullptr : &it->second;
}

void EqualityLookup::Insert(std::uint32_t recno, const std::uint8_t* record) {
  std::vector<std::uint32_t>& list = records_[KeyOf(record)];
  // Appends arrive with the highest number: the common case is a push at the end.
  if (list.empty() || list.back() < recno) {
    list.push_back(recno);
    return;
  }
  auto at = std::lower_bound(list.begin(), list.end(), recno);
  if (at == list.end() || *at != recno) list.insert(at, recno);
}

void EqualityLookup::Remove(std::uint32_t recno, const std::uint8_t* record) {
  auto it = records_.find(KeyOf(record));
  if (it == records_.end()) return;
  std::vector<std::uint32_t>& list = it->second;
  auto at = std::lower_bound(list.begin(), list.end(), recno);
  if (at != list.end() && *at == recno) list.erase(at);
  if (list.empty()) records_.erase(it);
}

void EqualityLookup::Written(const std::uint8_t* before, const std::uint8_t* after,
                             std::uint32_t recno) {
  const bool wasLive = before && !IsDeletedRecord(before);
  const bool isLive = after && !IsDeletedRecord(after);
  if (wasLive && isLive && KeyOf(before) == KeyOf(after)) return;
  if (wasLive) Remove(recno, before);
  if (isLive) Insert(recno, after);
}

void EqualityLookup::Emptied() { records_.clear(); }

}  // namespace xbase
