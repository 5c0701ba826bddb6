#pragma once
// The code tables: the import of the table-exchange records that precedes a run's
// operations, and operation 13 ("Tabelle Studio/Magazzino").

namespace receiver {

class OperationTable;

// Registers the table-exchange import (tadiAfterOpen).
void RegisterCodeTableOperations(OperationTable& table);

}  // namespace receiver
