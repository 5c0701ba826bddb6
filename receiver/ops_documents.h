#pragma once
// Operation 9, "Documenti Magazzino/Vendite": the warehouse documents (type "3") and the
// sales documents (type "4") of the inbound MFFBTE00, with their lines (MFFBDE00) and the
// lines' size/colour records (MFFBTC00), appended to the local tables. Every document is
// registered anew: the business year of TAB_PAR and the next number of its id_reg
// counter ("MOVMAG" or "DDTFATT"), carried by its header, lines and size/colour records.
// A sales document already present locally (same `faareg`, `fnumdo` and `fletdo`) is
// skipped; other types are left alone. Each line and size/colour record moves the stock
// figures once it is posted (stock_recompute.h).
#include "receiver/run_context.h"

namespace receiver {

void ImportDocuments(RunContext& run);

}  // namespace receiver
