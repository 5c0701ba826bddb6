#pragma once
// After a failed run: a record begun (Append or Edit) and not posted when the error came
// is dropped, so that no later close or move writes half a record. The tables and queries
// stay open and positioned as they were; what was posted stays.
#include <vector>

#include "xbase/sql/query.h"
#include "xbase/table.h"

namespace shell {

void DropUnpostedChanges(const std::vector<xbase::Table*>& tables,
                         const std::vector<xbase::Query*>& queries);

}  // namespace shell
