#pragma once
// What the central system does between two exchanges, drawn from the seed and the cycle
// number so that the same history gives the same delivery: it changes the phone number
// of some customers, raises the list price of some articles, takes on new customers and
// new articles, and draws warehouse and sales documents of its own. Changes and new
// records go into its master files at once; the documents are delivered first and only
// then registered, moving the central stock (RegisterDocuments), because the receiver
// imports the stock figures before the documents that move them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "schema/company_model.h"
#include "tools/as400/intake.h"

namespace xbase {
class Session;
}

namespace as400 {

class StockBook;
struct CycleState;

struct CycleSettings {
  std::uint64_t seed = 1;
  int scale = 1;  // new customers, new articles and documents per cycle grow with it
  int year = 0;   // the company's business year
  int cycle = 1;  // the number of this cycle, from 1
};

// Codes the central system gives its own new records, above every code the company
// generator uses, and the document numbers of its own documents.
inline constexpr std::int64_t kNewCustomerBase = 4000000;
inline constexpr std::int64_t kNewArticleBase = 5000000;
inline constexpr int kDocumentNumberBase = 90000000;

struct CentralActivity {
  // Keys of the master records changed and created, per master table, in order.
  KeyLists changed, created;
  // This cycle's documents with the customers and articles they refer to; a document's
  // `number` is its central registration number.
  schema::gen::Company documents;
};

// Changes and creates the cycle's master records, opens the stock figures the delivery
// carries, and draws the documents. `state` counts what the central system created.
CentralActivity RunCentralActivity(xbase::Session& session, const Received& received,
                                   StockBook& stock, const CycleSettings& settings,
                                   CycleState& state);

// Registers the cycle's documents and their invoice summaries in the central copies and
// moves the central stock by their lines.
void RegisterDocuments(xbase::Session& session, const CentralActivity& activity, StockBook& stock);

}  // namespace as400
