#pragma once
// The company's code tables: the local rows, the rows an inbound delivery carries in the
// staging code tables, and the same rows packed into table-exchange records.
#include "common/catalogue.h"
#include "schema/generator_support.h"

namespace schema::gen {

// Local code tables (KRV6DITTA, KRV6TABCOMUNI, KRV6DITTECOMUNI); some rows flagged "A".
void WriteLocalCodeTables(xbase::Session& session, Counts& counts);
// Inbound staging code tables, tc00 and t200, and TADIMA00 with the same rows.
void WriteInboundCodeTables(xbase::Session& session, Counts& counts);

}  // namespace schema::gen
