#include "xbase/sql/equality_lookup.h"

#include <algorithm>

namespace xbase {

EqualityLookup::EqualityLookup(const TableLayout& layout, const std::vector<int>& fields,
                               std::string_view table, std::uint64_t keyMask)
    : fieldIndexes_(fields), keyMask_(keyMask) {
  keyBytes_.reserve(64);
  otherKeyBytes_.reserve(64);
  for (int index : fields) {
    const FieldDef& def = layout.fields[index];
    fields_.push_back(KeyField{def, CompareDomainOf(def, table)});
  }
}

std::uint64_t EqualityLookup::KeyOf(const std::uint8_t* record) const {
  KeyHash key(&keyBytes_);
  for (const KeyField& f : fields_) AddFieldToKey(f.def, f.domain, record, key);
  return key.value() & keyMask_;
}

void EqualityLookup::NoteKey(List& list) {
  if (!list.keyed) {
    list.keyBegin = static_cast<std::uint32_t>(keys_.size());
    list.keyLength = static_cast<std::uint32_t>(keyBytes_.size());
    list.keyed = true;
    keys_ += keyBytes_;
  } else if (!list.mixed && KeyBytesOf(list) != keyBytes_) {
    list.mixed = true;
  }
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
  // Two passes: the first finds each record's list and counts the lists' records, the
  // second puts every record into a stretch of the pool of exactly its list's size.
  constexpr std::uint32_t kDeleted = kNoList;
  std::vector<std::uint32_t> listOf(count, kDeleted);
  const std::size_t firstNew = lists_.size();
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
    }
    listOf[recno - 1] = lastList;
    NoteKey(lists_[lastList]);
    ++lists_[lastList].capacity;
  }
  for (std::size_t i = firstNew; i < lists_.size(); ++i) {
    lists_[i].begin = static_cast<std::uint32_t>(pool_.size());
    pool_.resize(pool_.size() + lists_[i].capacity);
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    if (listOf[i] == kDeleted) continue;
    List& list = lists_[listOf[i]];
    if (listOf[i] < firstNew) {
      Reserve(list);  // a list that existed before the build
    }
    pool_[list.begin + list.size++] = i + 1;
  }
}

void EqualityLookup::Reserve(List& list) {
  if (list.size < list.capacity) return;
  const std::uint32_t capacity = list.capacity < 4 ? 4 : list.capacity * 2;
  const std::uint32_t begin = static_cast<std::uint32_t>(pool_.size());
  pool_.resize(pool_.size() + capacity);
  std::copy(pool_.begin() + list.begin, pool_.begin() + list.begin + list.size,
            pool_.begin() + begin);
  list.begin = begin;
  list.capacity = capacity;
}

void EqualityLookup::Add(std::uint32_t recno, const std::uint8_t* record) {
  if (IsDeletedRecord(record)) return;
  List& list = lists_[ListNumber(KeyOf(record), true)];
  NoteKey(list);
  Reserve(list);
  pool_[list.begin + list.size++] = recno;
}

RecordList EqualityLookup::Find(std::uint64_t key, std::string_view bytes, bool& exact) const {
  exact = true;
  const std::uint32_t number = const_cast<EqualityLookup*>(this)->ListNumber(key & keyMask_, false);
  if (number == kNoList) return {};
  const List& list = lists_[number];
  if (list.mixed) {
    exact = false;
  } else if (KeyBytesOf(list) != bytes) {
    return {};  // every record of the list holds other values
  }
  return RecordList{pool_.data() + list.begin, list.size};
}

RecordList EqualityLookup::Find(std::uint64_t key) const {
  const std::uint32_t number = const_cast<EqualityLookup*>(this)->ListNumber(key & keyMask_, false);
  if (number == kNoList) return {};
  const List& list = lists_[number];
  return RecordList{pool_.data() + list.begin, list.size};
}

void EqualityLookup::Insert(std::uint32_t recno, const std::uint8_t* record) {
  List& list = lists_[ListNumber(KeyOf(record), true)];
  NoteKey(list);
  auto* first = pool_.data() + list.begin;
  auto* at = std::lower_bound(first, first + list.size, recno);
  if (at != first + list.size && *at == recno) return;
  const std::size_t position = static_cast<std::size_t>(at - first);
  Reserve(list);
  first = pool_.data() + list.begin;
  // Appends arrive with the highest number: then nothing moves.
  std::copy_backward(first + position, first + list.size, first + list.size + 1);
  first[position] = recno;
  ++list.size;
}

void EqualityLookup::Remove(std::uint32_t recno, const std::uint8_t* record) {
  const std::uint32_t number = ListNumber(KeyOf(record), false);
  if (number == kNoList) return;
  List& list = lists_[number];
  auto* first = pool_.data() + list.begin;
  auto* at = std::lower_bound(first, first + list.size, recno);
  if (at == first + list.size || *at != recno) return;
  std::copy(at + 1, first + list.size, at);
  --list.size;
}

void EqualityLookup::Written(const std::uint8_t* before, const std::uint8_t* after,
                             std::uint32_t recno) {
  const bool wasLive = before && !IsDeletedRecord(before);
  const bool isLive = after && !IsDeletedRecord(after);
  if (wasLive && isLive) {
    const std::uint64_t beforeKey = KeyOf(before);
    otherKeyBytes_ = keyBytes_;
    const std::uint64_t afterKey = KeyOf(after);
    if (beforeKey == afterKey) {
      // The record stays in its list; values that differ under one key make it mixed.
      if (keyBytes_ != otherKeyBytes_) NoteKey(lists_[ListNumber(afterKey, true)]);
      return;
    }
  }
  if (wasLive) Remove(recno, before);
  if (isLive) Insert(recno, after);
}

void EqualityLookup::Emptied() {
  slots_ = std::vector<Slot>(16);
  lists_.clear();
  pool_.clear();
  keys_.clear();
  shift_ = 60;
}

}  // namespace xbase
