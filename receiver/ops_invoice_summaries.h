#pragma once
// Operations 10, 11 and 12: the invoice summaries (MFRIFA00), their VAT-rate rows
// (MFRIAL00) and their due-date rows (MFRISC00), merged from the staging tables into the
// local ones by a key of the document's four-digit year, number, letter and identifier.
// The AS/400 sends two-digit years: 81 to 99 become 19xx, 0 to 80 become 20xx.
#include "receiver/keyed_merge.h"

namespace receiver {

// Operation 10 on index `key_u`: the lists, the four-digit `taareg`, `tcontr` "X" (the
// staging `toktra` is kept as it came), then `key_u` from the values written.
const KeyedMerge& InvoiceSummaryMerge();
// Operation 11: the lists, the four-digit `iaareg`, then `key_u`. Every VAT-rate row of
// an invoice has the same `key_u`, so a staging row changes the local row with the same
// key and the same row number `inumri`, or becomes a row of its own: no row of an
// invoice replaces another, and the same rows imported again add nothing.
const KeyedMerge& VatRateMerge();
// Operation 12 on index `key_u`: the lists, the four-digit `baareg`, then `key_u`, which
// ends with the instalment number `bnumra`.
const KeyedMerge& DueDateMerge();

}  // namespace receiver
