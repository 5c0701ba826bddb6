#pragma once
// Which export runs when a query of the form opens: each export unit registers the
// after-open handler of its query (StandardExports lists the units), and the form sets
// every registered handler on its query. A query without a handler opens and does
// nothing more.
#include <functional>
#include <utility>
#include <vector>

#include "sender/form_queries.h"
#include "sender/send_context.h"

namespace sender {

// The after-open handler of a form query; `query` is the query just opened, on its
// first row.
using ExportHandler = std::function<void(SendContext& run, xbase::Query& query)>;
// A query of the form, by component: &FormQueries::sql_clifor.
using FormQuery = xbase::Query FormQueries::*;

class ExportHooks {
 public:
  // Registers the handler of `query`; a later registration replaces an earlier one.
  void Register(FormQuery query, ExportHandler handler);
  bool Has(FormQuery query) const;
  // Sets every registered handler as its query's after-open handler, run with `run`.
  void Attach(FormQueries& form, SendContext& run) const;

 private:
  std::vector<std::pair<FormQuery, ExportHandler>> hooks_;
};

// The exports this build of senddata has.
ExportHooks StandardExports();

}  // namespace sender
