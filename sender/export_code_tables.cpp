// The code-table export: the after-open handlers of the nine code-table queries
// (phase 5).
#include "sender/exports.h"

namespace sender {

void RegisterCodeTableExport(ExportHooks& hooks) {
  hooks.Register(&FormQueries::tab_classe, NotBuiltYet("tab_classe"));
  hooks.Register(&FormQueries::tab_categorie, NotBuiltYet("tab_categorie"));
  hooks.Register(&FormQueries::tab_linea, NotBuiltYet("tab_linea"));
  hooks.Register(&FormQueries::tab_stagioni, NotBuiltYet("tab_stagioni"));
  hooks.Register(&FormQueries::tab_marche, NotBuiltYet("tab_marche"));
  hooks.Register(&FormQueries::tab_composizioni, NotBuiltYet("tab_composizioni"));
  hooks.Register(&FormQueries::tab_tc, NotBuiltYet("tab_tc"));
  hooks.Register(&FormQueries::tab_reparti, NotBuiltYet("tab_reparti"));
  hooks.Register(&FormQueries::Tab_gruppi, NotBuiltYet("Tab_gruppi"));
}

}  // namespace sender
