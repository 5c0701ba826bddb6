#pragma once
// Operation 13 ("Tabelle Studio/Magazzino"): the nineteen code tables merged from their
// inbound staging tables into the local ones, one after the other.
#include <vector>

#include "receiver/keyed_merge.h"
#include "receiver/operation_table.h"

namespace receiver {

// One of the nineteen tables of operation 13: a keyed merge, or a step of its own.
struct CodeTableStep {
  KeyedMerge merge;              // used when `own` is empty
  Operation own = nullptr;
};

// The nineteen tables in the order the operation takes them. Tables 1 to 12 and 14 to
// 19 are keyed merges: each inbound row changes the local row of its key, sought on the
// table's index, or becomes a new one; the listed fields are copied with their kinds,
// `Trasf` is set to "X" (and TAB_BAN's `Key_Ban` rebuilt from the local `ABI` and
// `CAB`), the progress display starts again for each table, and both tables are closed
// after it. Table 13 is the size/colour tables' step, ImportSizeColourTables.
const std::vector<CodeTableStep>& CodeTableSteps();

// Operation 13: every step in its order.
void ImportCodeTables(RunContext& run);

// Table 13: every tc00 row, in table order, changes or adds the TAB_TEC row of its
// `tccodi` (index "TCCODI"): the head fields as text, then the size rows of its table,
// which `selrighe` selects from t200 by `tccodi` (a parameter) and selrigheAfterOpen
// copies; `Trasf` "X". No progress display. tc00 and TAB_TEC are closed afterwards.
void ImportSizeColourTables(RunContext& run);

// The after-open handler of `selrighe`: its first three rows, in the order the query
// delivers them, fill TAB_TEC's TCRI01-30, TCRI31-60 and TCRI61-90 from their TCRI01 to
// TCRI30, all as text; further rows are passed over, and groups without a row keep their
// values. Closes the selection.
void selrigheAfterOpen(RunContext& run);

}  // namespace receiver
