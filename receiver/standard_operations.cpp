// The operations of recvdata: one row per operation, its number and its procedure.
// An operation left out stops a run with "not available".
#include "receiver/operation_table.h"
#include "receiver/ops_articles.h"
#include "receiver/ops_customers.h"
#include "receiver/ops_documents.h"

namespace receiver {

OperationTable StandardOperations() {
  return OperationTable({
      {1, MergeOperation(CustomerMerge())},
      {2, MergeOperation(ShippingAddressMerge())},
      {3, MergeOperation(ArticleMerge())},
      {9, ImportDocuments},
  });
}

}  // namespace receiver
