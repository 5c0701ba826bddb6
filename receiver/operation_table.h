#pragma once
// Which procedure performs each of the seventeen operations of a run, and the import of
// the table-exchange records that precedes them when TAB_PAR asks for it. The operation
// units give their procedures, StandardOperations lists them one row each. A run that
// reaches an entry nobody registered stops there with an error that names it: an
// operation that is not built never passes for done.
#include <array>
#include <functional>
#include <initializer_list>

#include "receiver/operation_items.h"
#include "receiver/run_context.h"

namespace receiver {

using Operation = std::function<void(RunContext&)>;

// One row of the list: operation `number` (1 to 17, shown as kOperationItems[number - 1])
// is done by `procedure`.
struct OperationRow {
  int number;
  Operation procedure;
};

class OperationTable {
 public:
  OperationTable() = default;
  explicit OperationTable(std::initializer_list<OperationRow> rows);
  // Registers operation k (1 to 17).
  void Register(int k, Operation operation);
  void RegisterTableExchangeImport(Operation import);

  bool Has(int k) const;
  bool HasTableExchangeImport() const { return tableExchange_ != nullptr; }
  // The procedure of operation k; base::Error naming it when none is registered.
  Operation Get(int k) const;
  Operation TableExchangeImport() const;

 private:
  std::array<Operation, kOperationCount> operations_{};
  Operation tableExchange_ = nullptr;
};

// The operations this build of recvdata has.
OperationTable StandardOperations();

}  // namespace receiver
