#pragma once
// The delivery of one cycle into the inbound staging alias, as the receiver reads it. It
// replaces whatever the alias held (the transmission brings a complete delivery each
// time) and carries:
// - the master records received, as the central system now keeps them, then those it
//   changed and those it created, without transfer flags or composed key fields (the
//   receiver writes its own);
// - the cost and stock records of every article received, created or moved by this
//   cycle's documents, with the central figures before those documents;
// - every central code table, as a staging table and packed into TADIMA00;
// - the central system's documents of this cycle, the invoice summaries of its sales
//   documents (two-digit years, `toktra` "X" so that they are not sent back), the
//   customer summaries of the customers delivered and the last prices of its sales.
#include "schema/generator_support.h"

namespace xbase {
class Session;
}

namespace as400 {

class StockBook;
struct CentralActivity;
struct Received;

// Records written per inbound table.
schema::gen::Counts WriteDelivery(xbase::Session& session, const Received& received,
                                  const CentralActivity& activity, const StockBook& stock);

}  // namespace as400
