#pragma once
// The central system's code tables: one table per code table the receiver takes from the
// AS/400 (the staging tables of the table-exchange codes, tc00 and t200 among them, and
// the banks, exemptions, units, payment terms and sites the receiver takes as they are),
// in the layouts of the inbound alias. The central system starts with the code tables of
// the generator's delivery, merges the code-table rows the sender packs into TADIMA00,
// and delivers all of its code tables both as staging tables and packed into TADIMA00, as
// the AS/400 packs them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "schema/generator_support.h"

namespace xbase {
class Session;
class Table;
}  // namespace xbase

namespace as400 {

// The code tables the central system keeps, in the catalogue's order.
const std::vector<std::string_view>& CentralCodeTables();

// Creates the code tables missing in the central directory (bound to the central alias
// in `session`); when none existed yet, fills them with the generator's delivery rows.
void PrepareCodeTables(xbase::Session& session, const std::string& directory);

// Checks every record of the outbound TADIMA00 that a read code carries: each slot must
// convert as the receiver converts it. Throws xbase::Error naming the record, its code,
// the slot and its characters.
void CheckTableExchange(xbase::Table& tadima);

// Merges the records of the outbound TADIMA00 into the central code tables: a row whose
// key (its TABKEY) comes again is replaced, the last record of a key wins. Records of
// codes the receiver does not read (departments) are passed over.
void TakeTableExchange(xbase::Session& session, xbase::Table& tadima);

// Copies every central code table into the inbound staging table of its name (without
// transfer flags) and packs the table-exchange codes into the inbound TADIMA00.
void DeliverCodeTables(xbase::Session& session, schema::gen::Counts& counts);

}  // namespace as400
