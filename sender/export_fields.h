#pragma once
// The fields an export writes into a staging record. They are the import's lists of the
// same table read the other way: every field the import copies goes out from the local
// field of the same name with the same kind, and every crossed pair of the import goes
// out again from its partner (the staging `agepre` carries the local `adipre`). What an
// export does otherwise is given as data: the import fields it leaves out, the fields it
// copies with another kind, and the fields the import does not write at all.
#include <string>
#include <string_view>
#include <vector>

#include "common/table_fields.h"

namespace sender {

struct ExportDifferences {
  std::vector<std::string> leftOut = {};       // import fields (copied or crossed) not written
  std::vector<common::FieldUse> retyped = {};  // import fields copied with another kind
  std::vector<common::FieldUse> added = {};    // fields the import does not write, written last
};

// The export's writes into the staging record of `table`, in order: the import's copied
// fields, then its crossed pairs, then the added fields. Each entry reads the local field
// `from` and writes the staging field `to` with `kind` (the same name for every field but
// the crossed ones). Throws xbase::Error when a left-out or retyped name is not in the
// import's lists, so that a misspelt difference cannot pass silently.
std::vector<common::CrossedField> ExportFields(std::string_view table,
                                               const ExportDifferences& differences);

}  // namespace sender
