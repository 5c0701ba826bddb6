/*
 * Keeps the procedures in an array where operation k sits in slot k - 1, an empty function marking
 * a number without a procedure. Register and Get throw for a number out of range, while Has
 * answers false, so it can be asked about any number.
 */
#include "receiver/operation_table.h"

#include <string>

#include "base/error.h"

namespace receiver {
namespace {

void CheckNumber(int k) {
  if (k < 1 || k > kOperationCount) {
    throw base::Error("there is no operation " + std::to_string(k) + " (operations are 1 to " +
                      std::to_string(kOperationCount) + ")");
  }
}

}  // namespace

OperationTable::OperationTable(std::initializer_list<OperationRow> rows) {
  // Going through Register gives each row the range check; a repeated number replaces the earlier
  // row's procedure.
  for (const OperationRow& row : rows) Register(row.number, row.procedure);
}

void OperationTable::Register(int k, Operation operation) {
  CheckNumber(k);
  operations_[k - 1] = operation;
}

void OperationTable::RegisterTableExchangeImport(Operation import) { tableExchange_ = import; }

bool OperationTable::Has(int k) const {
  // The range is tested before the array is indexed: 17 reads slot 16, and 0 or 18 stops short.
  return k >= 1 && k <= kOperationCount && operations_[k - 1] != nullptr;
}

Operation OperationTable::Get(int k) const {
  CheckNumber(k);
  if (!operations_[k - 1]) {
    throw base::Error("operation " + std::to_string(k) + " \"" +
                      std::string(kOperationItems[k - 1]) +
                      "\" is not available in this build of recvdata: nothing was imported "
                      "from it or from the operations after it");
  }
  return operations_[k - 1];
}

Operation OperationTable::TableExchangeImport() const {
  if (!tableExchange_) {
    throw base::Error(
        "the import of the table-exchange records (TADIMA00), asked for by TrasfPCPC \"X\" "
        "in TAB_PAR, is not available in this build of recvdata: no operation was run");
  }
  return tableExchange_;
}

}  // namespace receiver
