#pragma once
// The code tables of an inbound delivery packed into table-exchange records, as the
// AS/400 writes them: every row of the staging tables of the codes the receiver reads
// becomes one TADIMA00 record of its code, so that unpacking TADIMA00 gives back the
// staging tables as delivered.
#include <optional>
#include <string>

#include "common/tadima_layout.h"
#include "common/tadima_pack.h"
#include "schema/generator_support.h"

namespace xbase {
class Table;
}

namespace schema::gen {

// The text the AS/400 writes into `slot` for the current row of `row` (a staging table
// of the slot's code): text as it is, numbers as zero-padded digits, decimals as their
// integer and decimal digits, dates as ddmmyy ("000000" for none), `tipoddt` as a mark
// at its flag position. nullopt leaves the slot blank.
std::optional<std::string> DeliveredSlotText(const common::tadima::Slot& slot, xbase::Table& row);

// The current row of `row` packed as the AS/400 packs it.
common::tadima::PackedRecord PackDelivered(const common::tadima::TableCode& code,
                                           xbase::Table& row);

// Appends to the inbound TADIMA00 one record per row of the inbound staging tables of
// the read codes (in the receiver's order of codes), then a department record ("RE")
// as our own sender writes one, which the receiver passes over.
void WriteTableExchange(xbase::Session& session, Counts& counts);

}  // namespace schema::gen
