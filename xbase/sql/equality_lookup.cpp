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

EqualityLookup::Slot& EqualityLookup::SlotFor(std::uint64_t key) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = SlotIndex(key);
  for (; slots_[i].used; i = (i + 1) & mask) {
    if (slots_[i].key == key) return slots_[i];
  }
  if ((used_ + 1) * 2 > slots_.size()) {
    Grow();
    return SlotFor(key);
  }
  slots_[i].used = true;
  slots_[i].key = key;
  ++used_;
  return slots_[i];
}

std::vector<std::uint32_t>& EqualityLookup::ListFor(std::uint64_t key) {
  return SlotFor(key).recnos;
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

void EqualityLookup::Build(std::uint32_t count,
                           const std::function<const std::uint8_t*(std::uint32_t)>& recordAt) {
  // Two passes: count the records of each key, then fill lists of exactly that size, so
  // that no list grows step by step (most of the cost of a one-pass build).
  std::vector<std::uint64_t> keys(count);
  std::vector<bool> live(count);
  for (std::uint32_t recno = 1; recno <= count; ++recno) {
    const std::uint8_t* record = recordAt(recno);
    live[recno - 1] = !IsDeletedRecord(record);
    if (live[recno - 1]) keys[recno - 1] = KeyOf(record);
  }
  // Neighbouring records often share a key: the last slot found is tried first.
  Slot* last = nullptr;
  auto slotOf = [&](std::uint64_t key) -> Slot& {
    if (!last || last->key != key) last = &SlotFor(key);
    return *last;
  };
  for (std::uint32_t i = 0; i < count; ++i) {
    if (live[i]) ++slotOf(keys[i]).pending;
  }
  // Lists are allocated in the order of their first record, so that the lists of keys
  // that follow each other in the table also lie together in memory.
  last = nullptr;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!live[i]) continue;
    Slot& slot = slotOf(keys[i]);
    if (slot.pending > 0) {
      slot.recnos.reserve(slot.recnos.size() + slot.pending);
      slot.pending = 0;
    }
    slot.recnos.push_back(i + 1);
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
