#pragma once
// The import of the table-exchange records (TADIMA00) that precedes the operations of a
// run when TAB_PAR's `TrasfPCPC` is "X": the inbound staging tables of the code tables
// that travel in TADIMA00 are emptied and refilled from its records, and operation 13
// then merges them as if they had been delivered so.

namespace receiver {

struct RunContext;

// The after-open handler of the form's query `tadi` ("SELECT * FROM tadima00 " on
// KRV6DITTAFROMAS400), whose rows it reads: empties the sixteen staging tables
// (TAB_AGE, TAB_GRU, TAB_IDE, TAB_MAG, TAB_CLA, TAB_COM, TAB_CAT, TAB_MAR, TAB_LIN,
// TAB_STA, TAB_DDT, TAB_VEN, TAB_DOC, TAB_VET, t200, tc00, in this order), then unpacks
// every record whose code is one the receiver reads into a new row of that code's table,
// in table order; other codes ("RE" among them) are passed over. A record that does not
// convert ends the import with an error naming it; the rows posted before it stay. The
// staging tables and `tadi` are closed afterwards, and after an error too.
void tadiAfterOpen(RunContext& run);

}  // namespace receiver
