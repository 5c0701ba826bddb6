#pragma once
// An equality lookup over one table file: for a fixed set of fields, the record numbers
// (ascending, so in natural order) of the live records holding each combination of
// values. Built once by one pass over the file, then kept current as a RecordObserver,
// it lets a filter or query on equal values visit only the matching records, so a loop
// that filters a child table once per parent record costs parents + children + matches
// instead of parents x children.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/layout.h"
#include "xbase/record_observer.h"
#include "xbase/sql/comparable.h"

namespace xbase {

class EqualityLookup : public RecordObserver {
 public:
  // `fields` are indexes into `layout`, in ascending order (as EqualityPart gives them).
  EqualityLookup(const TableLayout& layout, const std::vector<int>& fields,
                 std::string_view table);

  const std::vector<int>& fields() const { return fieldIndexes_; }

  // Adds a record while the lookup is built; records must come in ascending order.
  // Deleted records are left out.
  void Add(std::uint32_t recno, const std::uint8_t* record);

  // Record numbers of the live records with this key (comparable.h), ascending; null
  // when there are none. Callers test each record with their whole condition.
  const std::vector<std::uint32_t>* Find(std::uint64_t key) const;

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
  // Open addressing on the key (already a hash): a Find touches the slot and the list.
  // A key whose records all went keeps its slot with an empty list.
  struct Slot {
    std::uint64_t key = 0;
    bool used = false;
    std::vector<std::uint32_t> recnos;
  };
  std::vector<std::uint32_t>& ListFor(std::uint64_t key);
  std::vector<std::uint32_t>* FindList(std::uint64_t key);
  std::size_t SlotIndex(std::uint64_t key) const;
  void Grow();

  std::vector<Slot> slots_ = std::vector<Slot>(16);
  std::size_t used_ = 0;
  int shift_ = 60;  // 64 - log2(slots_.size())
};

// True for a record whose deletion flag is set.
inline bool IsDeletedRecord(const std::uint8_t* record) { return record[0] == '*'; }

}  // namespace xbase
