#include "receiver/ops_code_tables.h"

#include "receiver/operation_table.h"
#include "receiver/table_exchange_import.h"

namespace receiver {

void RegisterCodeTableOperations(OperationTable& table) {
  table.RegisterTableExchangeImport(tadiAfterOpen);
}

}  // namespace receiver
