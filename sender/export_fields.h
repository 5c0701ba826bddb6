#pragma once
// The fields an export copies from a local record into its staging copy. The staging
// tables have the layouts of the local ones, so an export's list is the list the import
// copies (common/table_fields) read the other way: each field read from the local record
// and written into the staging record of the same name, with the same kind. What an
// export does otherwise is data here: the fields it leaves to its own code (a year it
// shortens, a value it empties) and the fields it copies in addition (a flag the import
// writes as a constant, a field only this direction carries).
#include <string>
#include <string_view>
#include <vector>

#include "common/table_fields.h"

namespace sender {

// A field copied in addition to the import's list, placed after the field `after` of the
// list (at the end when `after` is empty).
struct AddedField {
  common::FieldUse field;
  std::string after;
};

struct ExportExceptions {
  std::vector<std::string> writtenOtherwise = {};  // left out: the export writes them itself
  std::vector<AddedField> added = {};
};

// The import's copied list of `table` with `exceptions` applied. Throws base::Error when
// an exception names a field the list does not have (or adds one it already has), so a
// misspelt exception cannot pass silently.
std::vector<common::FieldUse> ExportFields(std::string_view table,
                                           const ExportExceptions& exceptions = {});

}  // namespace sender
