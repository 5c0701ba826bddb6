// The article export: the after-open handler of sql_articoli (phase 2).
#include "sender/exports.h"

namespace sender {

void RegisterArticleExport(ExportHooks& hooks) {
  hooks.Register(&FormQueries::sql_articoli, NotBuiltYet("sql_articoli"));
}

}  // namespace sender
