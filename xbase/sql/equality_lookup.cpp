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

std::vector<std::uint32_t>* EqualityLookup::FindList(std::uint64_t key) {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = SlotIndex(key);; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (!slot.used) return nullptr;
    if (slot.key == key) return &slot.recnos;
  }
}

std::vector<std::uint32_t>& EqualityLookup::ListFor(std::uint64_t key) {
  if (auto* list = FindList(key)) return *list;
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = SlotIndex(key);
  while (slots_[i].used) i = (i + 1) & mask;
  slots_[i].used = true;
  slots_[i].key = key;
  ++used_;
  return slots_[i].recnos;
}

void EqualityLookup::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_ = std::vector<Slot>(old.size() * 2);
  --shift_;
  const std::size_t mask = slots_.size() - 1;
  for (Slot& slot : old) {
    if (!slot.used) continue;
    std::size_t i = SlotIndex(slot.key);
    while (slots_[i].used) i = (i + 1) & mask;
    slots_[i] = std::move(slot);
  }
}

void EqualityLookup::Add(std::uint32_t recno, const std::uint8_t* record) {
  if (IsDeletedRecord(record)) return;
  ListFor(KeyOf(record)).push_back(recno);
}

const std::vector<std::uint32_t>* EqualityLookup::Find(std::uint64_t key) const {
  auto* list = const_cast<EqualityLookup*>(this)->FindList(key);
  return list && !list->empty() ? list : nullptr;
}

void EqualityLookup::Insert(std::uint32_t recno, const std::uint8_t* record) {
  std::vector<std::uint32_t>& list = ListFor(KeyOf(record));
  // Appends arrive with the highest number: the common case is a push at the end.
  if (list.empty() || list.back() < recno) {
    list.push_back(recno);
    return;
  }
  auto at = std::lower_bound(list.begin(), list.end(), recno);
  if (at == list.end() || *at != recno) list.insert(at, recno);
}

void EqualityLookup::Remove(std::uint32_t recno, const std::uint8_t* record) {
  std::vector<std::uint32_t>* list = FindList(KeyOf(record));
  if (!list) return;
  auto at = std::lower_bound(list->begin(), list->end(), recno);
  if (at != list->end() && *at == recno) list->erase(at);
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
  used_ = 0;
  shift_ = 60;
}

}  // namespace xbase
