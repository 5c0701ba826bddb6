/*
 * Builds one set of hooks by passing it through the six registration functions in turn.
 */
#include "sender/exports.h"

namespace sender {

ExportHooks StandardExports() {
  ExportHooks hooks;
  RegisterCustomerExport(hooks);
  RegisterArticleExport(hooks);
  RegisterDocumentExport(hooks);
  RegisterSummaryExport(hooks);
  RegisterCodeTableExport(hooks);
  RegisterOrderExport(hooks);
  return hooks;
}

}  // namespace sender
