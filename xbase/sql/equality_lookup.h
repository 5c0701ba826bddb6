#pragma once
// An equality lookup over one table file: for a fixed set of fields, the record numbers
// (ascending, so in natural order) of the live records holding each combination of
// values. Built once by one pass over the file, then kept current as a RecordObserver,
// it lets a filter or query on equal values visit only the matching records, so a loop
// that filters a child table once per parent record costs parents + children + matches
// instead of parents x children.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xbase/layout.h"
#include "xbase/record_observer.h"
#include "xbase/record_run.h"
#include "xbase/sql/comparable.h"

namespace xbase {

// Record numbers found under one key, ascending. Valid until the lookup next changes.
struct RecordList {
  const std::uint32_t* data = nullptr;
  std::size_t size = 0;
  const std::uint32_t* begin() const { return data; }
  const std::uint32_t* end() const { return data + size; }
  bool empty() const { return size == 0; }
};

// Not for use from several threads at once: searches reuse its key scratch and remember
// the last list found.
class EqualityLookup : public RecordObserver {
 public:
  // `fields` are indexes into `layout`, in ascending order (as EqualityPart gives them).
  // `keyMask` keeps only some bits of every key: tests narrow it to make keys collide.
  EqualityLookup(const TableLayout& layout, const std::vector<int>& fields,
                 std::string_view table, std::uint64_t keyMask = ~std::uint64_t{0});

  const std::vector<int>& fields() const { return fieldIndexes_; }

  // Builds the lookup from records 1 to `count`, `runAt(recno)` giving record recno and
  // any records after it side by side (TableFile::Records). Deleted records are left out.
  void Build(std::uint32_t count, const std::function<RecordRun(std::uint32_t)>& runAt);
  // Adds a record while the lookup is built; records must come in ascending order.
  // Deleted records are left out.
  void Add(std::uint32_t recno, const std::uint8_t* record);

  // Record numbers of the live records with this key (comparable.h), ascending; empty
  // when there are none. Callers test each record with their whole condition.
  RecordList Find(std::uint64_t key) const;
  // The records under `key` for the values whose KeyHash bytes are `bytes`. `exact` tells
  // whether they are exactly the live records holding those values: so unless another
  // set of values shares the key, which the lookup notices as records come in.
  RecordList Find(std::uint64_t key, std::string_view bytes, bool& exact) const;


  void Written(const std::uint8_t* before, const std::uint8_t* after,
               std::uint32_t recno) override;
  void Emptied() override;

 private:
  // The record's key; its bytes go to keyBytes_.
  std::uint64_t KeyOf(const std::uint8_t* record) const;
  // Whether the record's key fields hold `bytes` (CopyKeyFieldBytes of another record):
  // then it holds the same values.
  bool SameKeyFieldBytes(const std::uint8_t* record, const std::string& bytes) const;
  void CopyKeyFieldBytes(const std::uint8_t* record, std::string& bytes) const;
  // Build while the records come grouped by key, into an empty lookup; returns the first
  // record that returns to an earlier key (count + 1 when none does), the records before
  // it in place.
  std::uint32_t BuildGrouped(std::uint32_t count,
                             const std::function<RecordRun(std::uint32_t)>& runAt);
  // Build for records `from` to `count` in any order.
  void BuildScattered(std::uint32_t from, std::uint32_t count,
                      const std::function<RecordRun(std::uint32_t)>& runAt);
  void Insert(std::uint32_t recno, const std::uint8_t* record);
  void Remove(std::uint32_t recno, const std::uint8_t* record);

  struct KeyField {
    FieldDef def;
    CompareDomain domain;
  };
  std::vector<int> fieldIndexes_;
  std::vector<KeyField> fields_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> keyStretches_;  // offset, length
  std::uint32_t recordLength_;
  // Open addressing on the key (already a hash). A slot holds the key and the number of
  // its list. The lists live in one pool, each in a stretch of its own, laid out in the
  // order their keys first appeared: keys met one after the other (parents in table
  // order) find their records side by side. A list that outgrows its stretch moves to
  // the end of the pool with room to spare. A key whose records all went keeps its
  // (empty) list.
  static constexpr std::uint32_t kNoList = 0xFFFFFFFFu;
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t list = kNoList;
  };
  // A list also keeps the key bytes of the first record it took (in keys_); one record
  // with other bytes under the same key makes it mixed for good, and then its records
  // are only candidates.
  //
  // A list is brought back to order only when it is next found. Until then a record
  // taken out of the middle leaves a mark in its place (its number with kRemoved set),
  // and one put back below the list's last record is appended after a sorted part: so
  // a run that changes the key of record after record (the transfer flags of a whole
  // selection turning from "A" to "X") costs a search per write, not a move of the list.
  static constexpr std::uint32_t kRemoved = 0x80000000u;
  struct List {
    std::uint32_t begin = 0;  // into pool_
    std::uint32_t size = 0;
    std::uint32_t capacity = 0;
    std::uint32_t keyBegin = 0;  // into keys_
    std::uint32_t keyLength = 0;
    bool keyed = false;
    bool mixed = false;
    std::uint32_t removed = 0;           // marks among the records
    std::uint32_t sortedEnd = kNoList;   // kNoList: every record in order; else the end of
                                         // the sorted part, records after it unordered
  };
  // The list number of `key`, creating an empty list when `create`; kNoList otherwise.
  std::uint32_t ListNumber(std::uint64_t key, bool create);
  std::size_t SlotIndex(std::uint64_t key) const;
  void Grow();
  void Rehash(std::size_t slotCount);
  // Room for `lists` keys in all, so that a build does not grow step by step.
  void ReserveLists(std::size_t lists);
  // Makes room for one more record in `list`, moving it when its stretch is full.
  void Reserve(List& list);
  // Takes the marks out of `list` and puts its records in ascending order.
  void Tidy(List& list);
  const List& Tidied(std::uint32_t number) const;
  // Records the bytes in keyBytes_ as those of one more record of `list`.
  void NoteKey(List& list);
  std::string_view KeyBytesOf(const List& list) const {
    return std::string_view(keys_).substr(list.keyBegin, list.keyLength);
  }

  std::vector<Slot> slots_ = std::vector<Slot>(16);
  std::vector<List> lists_;
  std::vector<std::uint32_t> pool_;
  std::string keys_;
  std::uint64_t keyMask_;
  mutable std::string keyBytes_, otherKeyBytes_;  // scratch of KeyOf, reused
  mutable std::uint32_t lastFound_ = kNoList;      // the list the last exact Find gave
  int shift_ = 60;  // 64 - log2(slots_.size())
};

// True for a record whose deletion flag is set.
inline bool IsDeletedRecord(const std::uint8_t* record) { return record[0] == '*'; }

}  // namespace xbase
