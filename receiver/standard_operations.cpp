// The registration point of the operations of recvdata: each operation unit adds its
// procedure here under its number. Entries left out stop a run with "not available".
#include "receiver/operation_table.h"
#include "receiver/ops_articles.h"
#include "receiver/ops_code_tables.h"
#include "receiver/ops_customers.h"

namespace receiver {

OperationTable StandardOperations() {
  OperationTable table;
  RegisterCustomerOperations(table);
  RegisterArticleOperations(table);
  RegisterCodeTableOperations(table);
  return table;
}

}  // namespace receiver
