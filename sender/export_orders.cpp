// The order export: the after-open handler of sql_ordini (phase 6).
#include "sender/exports.h"

namespace sender {

void RegisterOrderExport(ExportHooks& hooks) {
  hooks.Register(&FormQueries::sql_ordini, NotBuiltYet("sql_ordini"));
}

}  // namespace sender
