#pragma once
// The table-exchange records of one local code-table row, as the code-table export writes
// them into TADIMA00: the record of the row's table code, packed from the local fields its
// layout names (common/tadima_layout.h). A size/colour table ("TC") also gets its size
// rows ("T2"): the first always, the second only when the local TCRI31 is not empty, the
// third only when TCRI61 is not empty; each carries thirty size values of its group.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/tadima_layout.h"
#include "common/tadima_pack.h"

namespace sender {

// The text of the local row's field of a name (any letter case).
using RowText = std::function<std::string(std::string_view field)>;

// A size/colour table keeps its sizes in three groups of thirty, TCRI01-30, TCRI31-60 and
// TCRI61-90; size row n carries group n.
inline constexpr int kSizeRowGroups = 3;

// The local field that fills the slot of field `slotField` in size row `sequence` (1 to
// 3): the n-th size value tcri<n> comes from TCRI<30 x (sequence - 1) + n>; every other
// slot's field is the local field of the same name.
std::string SizeRowField(std::string_view slotField, int sequence);

// The records of one row of the local table `table` under `code`, in the order they are
// written. A value longer than its slot refuses the whole row, so that no slot behind it
// moves and no half of a size/colour table goes out: throws xbase::Error naming the table,
// the row's key, the field, its value and the slot's width, and returns nothing.
std::vector<common::tadima::PackedRecord> PackCodeTableRow(std::string_view table,
                                                           const common::tadima::TableCode& code,
                                                           const RowText& text);

}  // namespace sender
