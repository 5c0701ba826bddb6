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
#include <vector>

#include "xbase/layout.h"
#include "xbase/record_observer.h"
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

class EqualityLookup : public RecordObserver {
 public:
  // `fields` are indexes into `layout`, in ascending order (as EqualityPart gives them).
  EqualityLookup(const TableLayout& layout, const std::vector<int>& fields,
                 std::string_view table);

  const std::vector<int>& fields() const { return fieldIndexes_; }

  // Builds the lookup from records 1 to `count`, `recordAt(recno)` giving each one's
  // bytes. Deleted records are left out.
  void Build(std::uint32_t count,
             const std::function<const std::uint8_t*(std::uint32_t)>& recordAt);
  // Adds a record while the lookup is built; records must come in ascending order.
  // Deleted records are left out.
  void Add(std::uint32_t recno, const std::uint8_t* record);

  // Record numbers of the live records with this key (comparable.h), ascending; empty
  // when there are none. Callers test each record with their whole condition.
  RecordList Find(std::uint64_t key) const;

  void Written(const std::uint8_t* before, const std::uint8_t* after,
               std::uint32_t recno) override;
  void Emptied() override;

 private:
  std::uint64_t KeyOf(const std::uint8_t* record) const;
  void Insert(std::uint32_t recno, const std::uint8_t* record);
  void Remove(std::uint32_t recno, const std::uint8_t* record);

  struct KeyField {
    FieldDef def;
    CompareDomain domain;
  };
  std::vector<int> fieldIndexes_;
  std::vector<KeyField> fields_;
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
  struct List {
    std::uint32_t begin = 0;  // into pool_
    std::uint32_t size = 0;
    std::uint32_t capacity = 0;
  };
  // The list number of `key`, creating an empty list when `create`; kNoList otherwise.
  std::uint32_t ListNumber(std::uint64_t key, bool create);
  std::size_t SlotIndex(std::uint64_t key) const;
  void Grow();
  // Makes room for one more record in `list`, moving it when its stretch is full.
  void Reserve(List& list);

  std::vector<Slot> slots_ = std::vector<Slot>(16);
  std::vector<List> lists_;
  std::vector<std::uint32_t> pool_;
  int shift_ = 60;  // 64 - log2(slots_.size())
};

// True for a record whose deletion flag is set.
inline bool IsDeletedRecord(const std::uint8_t* record) { return record[0] == '*'; }

}  // namespace xbase
