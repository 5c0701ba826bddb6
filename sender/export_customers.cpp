// The customer/supplier export: the after-open handler of sql_clifor (phase 1).
#include "sender/exports.h"

namespace sender {

void RegisterCustomerExport(ExportHooks& hooks) {
  hooks.Register(&FormQueries::sql_clifor, NotBuiltYet("sql_clifor"));
}

}  // namespace sender
