// The registration point of the operations of recvdata: each operation unit adds its
// procedure here under its number. Entries left out stop a run with "not available".
#include "receiver/operation_table.h"

namespace receiver {

OperationTable StandardOperations() {
  OperationTable table;
  return table;
}

}  // namespace receiver
