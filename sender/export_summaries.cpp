// The summary export: the after-open handler of sql_rifa (phase 4).
#include "sender/exports.h"

namespace sender {

void RegisterSummaryExport(ExportHooks& hooks) {
  hooks.Register(&FormQueries::sql_rifa, NotBuiltYet("sql_rifa"));
}

}  // namespace sender
