#include "xbase/sql/equality_lookup.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace xbase {

EqualityLookup::EqualityLookup(const TableLayout& layout, const std::vector<int>& fields,
                               std::string_view table, std::uint64_t keyMask)
    : fieldIndexes_(fields), recordLength_(layout.recordLength), keyMask_(keyMask) {
  keyBytes_.reserve(64);
  otherKeyBytes_.reserve(64);
  for (int index : fields) {
    const FieldDef& def = layout.fields[index];
    fields_.push_back(KeyField{def, CompareDomainOf(def, table)});
    // Fields side by side are compared as one stretch of bytes.
    if (!keyStretches_.empty() && keyStretches_.back().first + keyStretches_.back().second == def.offset) {
      keyStretches_.back().second += def.length;
    } else {
      keyStretches_.emplace_back(def.offset, def.length);
    }
  }
}

std::uint64_t EqualityLookup::KeyOf(const std::uint8_t* record) const {
  KeyHash key(&keyBytes_);
  for (const KeyField& f : fields_) AddFieldToKey(f.def, f.domain, record, key);
  return key.Finish() & keyMask_;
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

void EqualityLookup::Grow() { Rehash(slots_.size() * 2); }

void EqualityLookup::Rehash(std::size_t slotCount) {
  std::vector<Slot> old = std::move(slots_);
  slots_ = std::vector<Slot>(slotCount);
  shift_ = 64;
  for (std::size_t n = slotCount; n > 1; n >>= 1) --shift_;
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.list == kNoList) continue;
    std::size_t i = SlotIndex(slot.key);
    while (slots_[i].list != kNoList) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void EqualityLookup::ReserveLists(std::size_t lists) {
  std::size_t slotCount = slots_.size();
  while (lists * 2 > slotCount) slotCount *= 2;
  if (slotCount != slots_.size()) Rehash(slotCount);
  lists_.reserve(lists);
  if (!lists_.empty()) keys_.reserve(keys_.size() / lists_.size() * lists);
}

namespace {

// Whether the n bytes at a and b are the same, in a few word compares (overlapping
// where n is not a whole number of words): the key fields of every record are compared
// with those of the record before while a lookup is built.
inline bool SameBytes(const std::uint8_t* a, const char* b, std::uint32_t n) {
  auto same = [&](std::uint32_t at, auto word) {
    decltype(word) x, y;
    std::memcpy(&x, a + at, sizeof x);
    std::memcpy(&y, b + at, sizeof y);
    return x == y;
  };
  if (n >= 8) {
    for (std::uint32_t i = 0; i + 8 < n; i += 8) {
      if (!same(i, std::uint64_t{})) return false;
    }
    return same(n - 8, std::uint64_t{});
  }
  if (n >= 4) return same(0, std::uint32_t{}) && same(n - 4, std::uint32_t{});
  if (n >= 2) return same(0, std::uint16_t{}) && same(n - 2, std::uint16_t{});
  return n == 0 || a[0] == static_cast<std::uint8_t>(b[0]);
}

}  // namespace

bool EqualityLookup::SameKeyFieldBytes(const std::uint8_t* record, const std::string& bytes) const {
  const char* expected = bytes.data();
  for (const auto& [offset, length] : keyStretches_) {
    if (!SameBytes(record + offset, expected, length)) return false;
    expected += length;
  }
  return true;
}

void EqualityLookup::CopyKeyFieldBytes(const std::uint8_t* record, std::string& bytes) const {
  bytes.clear();
  for (const auto& [offset, length] : keyStretches_) {
    bytes.append(reinterpret_cast<const char*>(record + offset), length);
  }
}

void EqualityLookup::Build(std::uint32_t count, const std::function<RecordRun(std::uint32_t)>& runAt) {
  // Records usually come grouped by key (the lines of one document side by side): while
  // they do, each list is one stretch of the pool, filled in natural order as the
  // records come. From the first record that returns to an earlier list on, the rest
  // takes the two passes of BuildScattered.
  const std::uint32_t scatteredFrom = lists_.empty() ? BuildGrouped(count, runAt) : 1;
  if (scatteredFrom <= count) BuildScattered(scatteredFrom, count, runAt);
}

std::uint32_t EqualityLookup::BuildGrouped(std::uint32_t count,
                                           const std::function<RecordRun(std::uint32_t)>& runAt) {
  pool_.reserve(pool_.size() + count);
  // The group being read: the live records that hold the key field bytes of its first
  // record, so the same values, without working out their key again.
  std::uint32_t groupFirst = 0;  // none yet
  std::size_t groupStart = 0;    // its records in pool_
  std::string groupFieldBytes, groupKeyBytes;
  std::uint64_t groupKey = 0;
  std::uint32_t lastList = kNoList;
  std::uint64_t lastKey = 0;
  // Gives the group its list once it is complete: the slot of its key was fetched into
  // the cache while its records were read. False when the key has an earlier list that
  // is not the last one, which ends the grouped order.
  auto closeGroup = [&]() {
    if (!groupFirst) return true;
    const auto size = static_cast<std::uint32_t>(pool_.size() - groupStart);
    keyBytes_.swap(groupKeyBytes);
    if (lastList != kNoList && groupKey == lastKey) {
      // Other bytes holding the same values ("A" and "A "), or a key shared by other
      // values: the list before, which ends where this group begins.
      List& list = lists_[lastList];
      list.size += size;
      list.capacity += size;
      NoteKey(list);
      return true;
    }
    const std::size_t listsBefore = lists_.size();
    const std::uint32_t number = ListNumber(groupKey, true);
    if (lists_.size() == listsBefore) {
      pool_.resize(groupStart);
      return false;
    }
    List& list = lists_[number];
    list.begin = static_cast<std::uint32_t>(groupStart);
    list.size = size;
    list.capacity = size;
    NoteKey(list);
    lastList = number;
    lastKey = groupKey;
    return true;
  };
  // Once a sample of the file has been read, the lists and slots are reserved for as
  // many keys as the whole file likely holds, instead of growing step by step.
  constexpr std::uint32_t kSampleRecords = 16384;
  bool reserved = false;
  for (std::uint32_t recno = 1; recno <= count;) {
    if (!reserved && recno > kSampleRecords) {
      reserved = true;
      ReserveLists(static_cast<std::size_t>(static_cast<double>(lists_.size()) * count / recno * 1.1) + 16);
    }
    const RecordRun run = runAt(recno);
    const std::uint32_t end = recno + std::min(run.count, count - recno + 1);
    for (const std::uint8_t* record = run.data; recno < end; ++recno, record += recordLength_) {
      if (IsDeletedRecord(record)) continue;
      if (groupFirst && SameKeyFieldBytes(record, groupFieldBytes)) {
        pool_.push_back(recno);
        continue;
      }
      if (!closeGroup()) return groupFirst;
      groupFirst = recno;
      groupStart = pool_.size();
      CopyKeyFieldBytes(record, groupFieldBytes);
      groupKey = KeyOf(record);
      groupKeyBytes.swap(keyBytes_);
      __builtin_prefetch(&slots_[SlotIndex(groupKey)]);
      pool_.push_back(recno);
    }
  }
  return closeGroup() ? count + 1 : groupFirst;
}

void EqualityLookup::BuildScattered(std::uint32_t from, std::uint32_t count,
                                    const std::function<RecordRun(std::uint32_t)>& runAt) {
  // The first pass finds each record's list and counts the lists' new records; the
  // second gives every list room for exactly those and puts them in.
  constexpr std::uint32_t kDeleted = kNoList;
  std::vector<std::uint32_t> listOf(count - from + 1, kDeleted);  // by record from `from` on
  std::vector<std::uint32_t> added;                                // per list
  std::uint64_t lastKey = 0;
  std::uint32_t lastList = kNoList;
  std::string lastFieldBytes;
  for (std::uint32_t recno = from; recno <= count;) {
    const RecordRun run = runAt(recno);
    const std::uint32_t end = recno + std::min(run.count, count - recno + 1);
    for (const std::uint8_t* record = run.data; recno < end; ++recno, record += recordLength_) {
      if (IsDeletedRecord(record)) continue;
      if (lastList == kNoList || !SameKeyFieldBytes(record, lastFieldBytes)) {
        CopyKeyFieldBytes(record, lastFieldBytes);
        const std::uint64_t key = KeyOf(record);
        if (lastList == kNoList || key != lastKey) {
          lastList = ListNumber(key, true);
          lastKey = key;
        }
        NoteKey(lists_[lastList]);
      }
      listOf[recno - from] = lastList;
      if (added.size() <= lastList) added.resize(lists_.size());
      ++added[lastList];
    }
  }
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
    pool_[list.begin + list.size++] = static_cast<std::uint32_t>(from + i);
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
  const List& list = Tidied(number);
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
  const List& list = Tidied(number);
  return RecordList{pool_.data() + list.begin, list.size};
}

namespace {

// Orders the records of a sorted list part, marks and all, by their numbers. A record
// number never reaches the mark bit: a .DBF of 2^31 records would pass the format's
// file size.
inline bool NumberBelow(std::uint32_t entry, std::uint32_t recno) {
  return (entry & ~0x80000000u) < recno;
}

}  // namespace

const EqualityLookup::List& EqualityLookup::Tidied(std::uint32_t number) const {
  List& list = const_cast<EqualityLookup*>(this)->lists_[number];
  if (list.removed != 0 || list.sortedEnd != kNoList) const_cast<EqualityLookup*>(this)->Tidy(list);
  return list;
}

void EqualityLookup::Tidy(List& list) {
  std::uint32_t* first = pool_.data() + list.begin;
  std::uint32_t* sortedEnd = first + (list.sortedEnd == kNoList ? list.size : list.sortedEnd);
  std::uint32_t* end = first + list.size;
  // Marks lie only in the sorted part: a list is tidied before a record is marked in it.
  std::uint32_t* kept = std::remove_if(first, sortedEnd, [](std::uint32_t e) { return (e & kRemoved) != 0; });
  std::uint32_t* tail = std::copy(sortedEnd, end, kept);
  std::sort(kept, tail);
  std::inplace_merge(first, kept, tail);
  list.size = static_cast<std::uint32_t>(std::unique(first, tail) - first);
  list.removed = 0;
  list.sortedEnd = kNoList;
}

void EqualityLookup::Insert(std::uint32_t recno, const std::uint8_t* record) {
  List& list = lists_[ListNumber(KeyOf(record), true)];
  NoteKey(list);
  if (list.sortedEnd == kNoList) {
    std::uint32_t* first = pool_.data() + list.begin;
    std::uint32_t* end = first + list.size;
    std::uint32_t* at = std::lower_bound(first, end, recno, NumberBelow);
    if (at != end && (*at & ~kRemoved) == recno) {
      // Already listed, or taken out before: back in its place.
      if (*at != recno) {
        *at = recno;
        --list.removed;
      }
      return;
    }
    // Appends arrive with the highest number and keep the list in order; a lower number
    // goes after the sorted part until the list is next found.
    if (at != end) list.sortedEnd = list.size;
  }
  Reserve(list);
  pool_[list.begin + list.size++] = recno;
}

void EqualityLookup::Remove(std::uint32_t recno, const std::uint8_t* record) {
  const std::uint32_t number = ListNumber(KeyOf(record), false);
  if (number == kNoList) return;
  List& list = lists_[number];
  if (list.sortedEnd != kNoList) Tidy(list);
  std::uint32_t* first = pool_.data() + list.begin;
  std::uint32_t* end = first + list.size;
  std::uint32_t* at = std::lower_bound(first, end, recno, NumberBelow);
  if (at == end || *at != recno) return;
  if (at + 1 == end) {
    --list.size;  // the last record: nothing to mark
  } else {
    *at |= kRemoved;
    ++list.removed;
    // Marks never outnumber the records, so a search stays as short as the list.
    if (list.removed * 2 > list.size) Tidy(list);
  }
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
