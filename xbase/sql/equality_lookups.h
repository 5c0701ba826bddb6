#pragma once
// The equality lookups of one open table file, one per set of fields, kept with the file
// (a TableFile extension) so that every filter and query on the file shares them. A
// lookup is built by one pass over the file the first time a condition needs it and is
// kept current by every later write to the file.
#include <map>
#include <memory>
#include <vector>

#include "xbase/sql/equality_lookup.h"
#include "xbase/table_file.h"

namespace xbase {

// Not for use from several threads at once: lookups are built on first use.
class EqualityLookups : public FileExtension {
 public:
  // The lookups of `file`, created with the file's first need of one.
  static EqualityLookups& Of(TableFile& file);

  // The lookup on `fields` (ascending field indexes), built now if it does not exist.
  const EqualityLookup& On(const std::vector<int>& fields);

 private:
  explicit EqualityLookups(TableFile& file) : file_(file) {}

  TableFile& file_;
  // Lookups live exactly as long as the file (they are its extension), so they stay
  // registered as its observers until it closes.
  std::map<std::vector<int>, std::unique_ptr<EqualityLookup>> lookups_;
};

// The name of a table file for messages: its file name without directory and extension.
std::string TableNameOf(const TableFile& file);

}  // namespace xbase
