#pragma once
// The export units of senddata, one per export: each registers the after-open handlers of
// its queries. StandardExports (standard_exports.cpp) calls them all, one line each.
#include <string>

#include "sender/export_hooks.h"

namespace sender {

void RegisterCustomerExport(ExportHooks& hooks);   // sql_clifor (phase 1)
void RegisterArticleExport(ExportHooks& hooks);    // sql_articoli (phase 2)
void RegisterDocumentExport(ExportHooks& hooks);   // sql_fbte (phase 3), Sql_Fbte99 (year 99)
void RegisterSummaryExport(ExportHooks& hooks);    // sql_rifa (phase 4)
void RegisterCodeTableExport(ExportHooks& hooks);  // the nine code-table queries (phase 5)
void RegisterOrderExport(ExportHooks& hooks);      // sql_ordini (phase 6)

// The handler of an export this build does not have yet: it stages nothing and says so
// in the log, so that a run never passes an unbuilt export off as sent.
inline ExportHandler NotBuiltYet(std::string query) {
  return [query](SendContext& run, xbase::Query&) {
    run.view.Note(query + ": this export is not built yet; nothing was staged");
  };
}

}  // namespace sender
