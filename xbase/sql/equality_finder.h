#pragma once
// Finds a record of an open table by the values of some of its fields, through the
// file's equality lookup on those fields: the lookup is built by one pass the first time
// and kept current by every later write to the file, so a search per incoming record
// costs the records that match, not a pass over the table. It serves searches that no
// index of the table answers alone, such as a key that several records share together
// with the number that tells them apart.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/sql/comparable.h"
#include "xbase/sql/value.h"

namespace xbase {

class EqualityLookup;
class Table;
class TableFile;

class EqualityFinder {
 public:
  // `table` must be open; the fields are resolved now (xbase::Error names a field the
  // table lacks). The finder follows the table to whatever file it has open later.
  EqualityFinder(Table& table, const std::vector<std::string>& fields);

  // Positions the table on the first live record, in natural order, whose fields equal
  // `values` (one per field, in the order the fields were given, compared as conditions
  // compare them) and returns true; returns false and leaves the table where it is.
  // Throws xbase::Error for a value that does not fit its field's domain.
  bool Find(const std::vector<Value>& values);
  // Every live record whose fields equal `values` (compared as Find compares them), in
  // natural order, into `recnos` (emptied first). The table does not move: a loop over
  // the children of each parent record goes to them itself, without a filter to set.
  void FindAll(const std::vector<Value>& values, std::vector<std::uint32_t>& recnos);

 private:
  // Brings `values` to their fields' domains and calls `take` with each live record
  // holding them, in natural order, until it returns false.
  template <typename Take>
  void Matches(const std::vector<Value>& values, Take take);
  struct Part {
    int field;    // index in the layout
    int given;    // position among the values given
    CompareDomain domain;
  };
  bool Holds(const std::uint8_t* record) const;

  Table& table_;
  std::vector<Part> parts_;      // in layout order, as the lookup keys them
  std::vector<int> fieldIndexes_;
  std::string tableName_;        // for messages
  TableFile* file_ = nullptr;    // the file the lookup below belongs to
  const EqualityLookup* lookup_ = nullptr;
  // The values of the search in progress, brought to their fields' domains.
  std::vector<std::string> texts_;
  std::vector<Currency> numbers_;
  std::string keyBytes_;
};

}  // namespace xbase
