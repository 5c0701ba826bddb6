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

std::uint64_t EqualityLookup::KeyOf(const std::uint8_t* record) const {
  KeyHash key;
  for (const KeyField& f : fields_) AddFieldToKey(f.def, f.domain, record, key);
  return key.value();
}

std::size_t EqualityLookup::SlotIndex(std::uint64_t key) const {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
}

std::uint32_t EqualityLookup::ListNumber(std::uint64_t key, bool create) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = SlotIndex(key);
  for (; slots_[i].list != kNoList; i = (i + 1) & mask) {
    if (slots_[i].key == key) return slots_[i].list;
  }
  if (!create) return kNoList;
  if ((lists_.size() + 1) * 2 > slots_.size()) {
    Grow();
    return ListNumber(key, true);
  }
  slots_[i].key = key;
  slots_[i].list = static_cast<std::uint32_t>(lists_.size());
  lists_.emplace_back();
  return slots_[i].list;
}

void EqualityLookup::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_ = std::vector<Slot>(old.size() * 2);
  --shift_;
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.list == kNoList) continue;
    std::size_t i = SlotIndex(slot.key);
    while (slots_[i].list != kNoList) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void EqualityLookup::Build(std::uint32_t count,
                           const std::function<const std::uint8_t*(std::uint32_t)>& recordAt) {
  // Two passes: count the records of each key, then fill lists of exactly that size, so
  // that no list grows step by step (most of the cost of a one-pass build).
  constexpr std::uint32_t kDeleted = kNoList;
  std::vector<std::uint32_t> listOf(count, kDeleted);
  std::vector<std::uint32_t> counts;
  std::uint64_t lastKey = 0;
  std::uint32_t lastList = kNoList;
  for (std::uint32_t recno = 1; recno <= count; ++recno) {
    const std::uint8_t* record = recordAt(recno);
    if (IsDeletedRecord(record)) continue;
    const std::uint64_t key = KeyOf(record);
    // Neighbouring records often share a key: the last one is tried first.
    if (lastList == kNoList || key != lastKey) {
      lastList = ListNumber(key, true);
      lastKey = key;
      if (lastList >= counts.size()) counts.resize(lastList + 1, 0);
    }
    listOf[recno - 1] = lastList;
    ++counts[lastList];
  }
  for (std::size_t list = 0; list < counts.size(); ++list) {
    lists_[list].reserve(lists_[list].size() + counts[list]);
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    if (listOf[i] != kDeleted) lists_[listOf[i]].push_back(i + 1);
  }
}

void EqualityLookup::Add(std::uint32_t recno, const std::uint8_t* record) {
  if (IsDeletedRecord(record)) return;
  lists_[ListNumber(KeyOf(record), true)].push_back(recno);
}

const std::vector<std::uint32_t>* EqualityLookup::Find(std::uint64_t key) const {
  const std::uint32_t list = const_cast<EqualityLookup*>(this)->ListNumber(key, false);
  if (list == kNoList || lists_[list].empty()) return nullptr;
  return &lists_[list];
}

void EqualityLookup::Insert(std::uint32_t recno, const std::uint8_t* record) {
  std::vector<std::uint32_t>& list = lists_[ListNumber(KeyOf(record), true)];
  // Appends arrive with the highest number: the common case is a push at the end.
  if (list.empty() || list.back() < recno) {
    list.push_back(recno);
    return;
  }
  auto at = std::lower_bound(list.begin(), list.end(), recno);
  if (at == list.end() || *at != recno) list.insert(at, recno);
}

void EqualityLookup::Remove(std::uint32_t recno, const std::uint8_t* record) {
  const std::uint32_t number = ListNumber(KeyOf(record), false);
  if (number == kNoList) return;
  std::vector<std::uint32_t>& list = lists_[number];
  auto at = std::lower_bound(list.begin(), list.end(), recno);
  if (at != list.end() && *at == recno) list.erase(at);
}

void EqualityLookup::Written(const std::uint8_t* before, const std::uint8_t* after,
                             std::uint32_t recno) {
  const bool wasLive = before && !IsDeletedRecord(before);
  const bool isLive = after && !IsDeletedRecord(after);
  if (wasLive && isLive && KeyOf(before) == KeyOf(after)) return;
  if (wasLive) Remove(recno, before);
  if (isLive) Insert(recno, after);
}

void EqualityLookup::Emptied() {
  slots_ = std::vector<Slot>(16);
  lists_.clear();
  shift_ = 60;
}

}  // namespace xbase
