// The document export: the current pass (sql_fbte, phase 3) and the year-99 pass
// (Sql_Fbte99, after the phases when the archive is complete).
#include "sender/exports.h"

namespace sender {

void RegisterDocumentExport(ExportHooks& hooks) {
  hooks.Register(&FormQueries::sql_fbte, NotBuiltYet("sql_fbte"));
  hooks.Register(&FormQueries::Sql_Fbte99, NotBuiltYet("Sql_Fbte99"));
}

}  // namespace sender
