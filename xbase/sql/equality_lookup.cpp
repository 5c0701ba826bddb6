#include "xbase/sql/equality_lookup.h"

#include <algorithm>
#include <cstring>
#include <utility>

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
  // Records usually come grouped by key (the lines of one document side by side): while
  // every record either joins the list of the record before or starts a new list, the
  // pool is filled in natural order as the records come, each list one stretch. From the
  // first record that returns to an earlier list on, the rest takes two passes: the
  // first finds each record's list and counts the lists' new records, the second gives
  // every list room for exactly those and puts them in.
  constexpr std::uint32_t kDeleted = kNoList;
  std::uint32_t spreadFrom = lists_.empty() ? 0 : 1;  // first record of the two passes
  std::vector<std::uint32_t> listOf;                   // from spreadFrom on
  std::vector<std::uint32_t> added;                    // per list, in the two passes
  if (spreadFrom) listOf.assign(count, kDeleted);
  else pool_.reserve(pool_.size() + count);
  std::uint64_t lastKey = 0;
  std::uint32_t lastList = kNoList;
  // The key fields' bytes of the last record: a record holding the same bytes holds the
  // same values, so it joins the same list without working out its key.
  // Fields side by side are compared as one stretch of bytes.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> stretches;  // offset, length
  for (const KeyField& f : fields_) {
    if (!stretches.empty() && stretches.back().first + stretches.back().second == f.def.offset) {
      stretches.back().second += f.def.length;
    } else {
      stretches.emplace_back(f.def.offset, f.def.length);
    }
  }
  std::string lastFieldBytes;
  auto sameFieldBytes = [&](const std::uint8_t* record) {
    const char* last = lastFieldBytes.data();
    for (const auto& [offset, length] : stretches) {
      if (std::memcmp(record + offset, last, length) != 0) return false;
      last += length;
    }
    return true;
  };
  for (std::uint32_t recno = 1; recno <= count; ++recno) {
    const std::uint8_t* record = recordAt(recno);
    if (IsDeletedRecord(record)) continue;
    if (lastList != kNoList && sameFieldBytes(record)) {
      List& list = lists_[lastList];
      if (!spreadFrom) {
        pool_.push_back(recno);
        ++list.size;
        ++list.capacity;
      } else {
        listOf[recno - spreadFrom] = lastList;
        ++added[lastList];
      }
      continue;
    }
    lastFieldBytes.clear();
    for (const auto& [offset, length] : stretches) {
      lastFieldBytes.append(reinterpret_cast<const char*>(record + offset), length);
    }
    const std::uint64_t key = KeyOf(record);
    if (lastList == kNoList || key != lastKey) {
      const std::size_t listsBefore = lists_.size();
      lastList = ListNumber(key, true);
      lastKey = key;
      if (!spreadFrom && lists_.size() == listsBefore) {
        spreadFrom = recno;  // back to an earlier list
        listOf.assign(count - recno + 1, kDeleted);
      }
    }
    List& list = lists_[lastList];
    NoteKey(list);
    if (!spreadFrom) {
      if (list.size == 0) list.begin = static_cast<std::uint32_t>(pool_.size());
      pool_.push_back(recno);
      ++list.size;
      ++list.capacity;
      continue;
    }
    listOf[recno - spreadFrom] = lastList;
    if (added.size() <= lastList) added.resize(lists_.size());
    ++added[lastList];
  }
  if (!spreadFrom) return;
  for (std::size_t i = 0; i < added.size(); ++i) {
    List& list = lists_[i];
    if (list.capacity - list.size >= added[i]) continue;
    // Moved to the end of the pool with room for exactly its new records.
    const std::uint32_t begin = static_cast<std::uint32_t>(pool_.size());
    pool_.resize(pool_.size() + list.size + added[i]);
    std::copy(pool_.begin() + list.begin, pool_.begin() + list.begin + list.size,
              pool_.begin() + begin);
    list.begin = begin;
    list.capacity = list.size + added[i];
  }
  for (std::size_t i = 0; i < listOf.size(); ++i) {
    if (listOf[i] == kDeleted) continue;
    List& list = lists_[listOf[i]];
    pool_[list.begin + list.size++] = static_cast<std::uint32_t>(spreadFrom + i);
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
  // Parents read in table order usually ask for the lists one after the other, as their
  // keys first appeared: the list after the last one found is tried before the slots.
  // Its first record's bytes equal to `bytes` make it the list of `key`.
  const std::uint32_t next = lastFound_ + 1;
  std::uint32_t number = kNoList;
  if (next < lists_.size() && lists_[next].keyed && KeyBytesOf(lists_[next]) == bytes) {
    number = next;
  } else {
    number = const_cast<EqualityLookup*>(this)->ListNumber(key & keyMask_, false);
  }
  if (number == kNoList) return {};
  lastFound_ = number;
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
