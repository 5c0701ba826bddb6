// The operations of recvdata: one row per operation, its number and its procedure.
// An operation left out stops a run with "not available".
#include "receiver/operation_table.h"
#include "receiver/ops_articles.h"
#include "receiver/ops_code_tables.h"
#include "receiver/ops_customers.h"
#include "receiver/ops_documents.h"
#include "receiver/ops_invoice_summaries.h"
#include "receiver/ops_notes_payment_terms.h"
#include "receiver/ops_prices.h"
#include "receiver/ops_replaced_summaries.h"
#include "receiver/ops_stock.h"
#include "receiver/table_exchange_import.h"

namespace receiver {

// Pairs each operation number with what runs for it. Most rows wrap a merge description, which its
// function builds on first use and keeps until the program ends; 9 and 13 name procedures of their
// own. Operations 14 and 15 go through the same wrapper, though their descriptions replace the
// local table instead of searching it by key.
OperationTable StandardOperations() {
  OperationTable table({
      {1, MergeOperation(CustomerMerge())},
      {2, MergeOperation(ShippingAddressMerge())},
      {3, MergeOperation(ArticleMerge())},
      {4, MergeOperation(BarcodeMerge())},
      {5, MergeOperation(PriceListMerge())},
      {6, MergeOperation(CostMerge())},
      {7, MergeOperation(StockMerge())},
      {8, MergeOperation(SizeColourStockMerge())},
      {9, ImportDocuments},
      {10, MergeOperation(InvoiceSummaryMerge())},
      {11, MergeOperation(VatRateMerge())},
      {12, MergeOperation(DueDateMerge())},
      {13, ImportCodeTables},
      {14, MergeOperation(CustomerSummaryRefill())},
      {15, MergeOperation(LastPriceRefill())},
      {16, MergeOperation(NoteMerge())},
      {17, MergeOperation(PaymentTermMerge())},
  });
  // Registered apart from the rows because it has no operation number: it empties and refills the
  // staging code tables from the rows of `tadi`.
  table.RegisterTableExchangeImport(tadiAfterOpen);
  return table;
}

}  // namespace receiver
