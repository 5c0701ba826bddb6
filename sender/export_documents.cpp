// The document export: the current pass (sql_fbte, phase 3) and the year-99 pass
// (Sql_Fbte99, after the phases when the archive is complete), each with the query of
// its lines' size/colour rows (tagliaecolore, Tagliaecolore99). The passes share one
// procedure (document_export.h).
#include "sender/document_export.h"
#include "sender/exports.h"

namespace sender {
namespace {

void sql_fbteAfterOpen(SendContext& run, xbase::Query& query) {
  ExportDocuments(run, query, kCurrentDocuments);
}

void Sql_Fbte99AfterOpen(SendContext& run, xbase::Query& query) {
  ExportDocuments(run, query, kYear99Documents);
}

void tagliaecoloreAfterOpen(SendContext& run, xbase::Query& query) {
  CopySizeColourRows(run, query);
}

void Tagliaecolore99AfterOpen(SendContext& run, xbase::Query& query) {
  CopySizeColourRows(run, query);
}

}  // namespace

void RegisterDocumentExport(ExportHooks& hooks) {
  hooks.Register(&FormQueries::sql_fbte, sql_fbteAfterOpen);
  hooks.Register(&FormQueries::Sql_Fbte99, Sql_Fbte99AfterOpen);
  hooks.Register(&FormQueries::tagliaecolore, tagliaecoloreAfterOpen);
  hooks.Register(&FormQueries::Tagliaecolore99, Tagliaecolore99AfterOpen);
}

}  // namespace sender
