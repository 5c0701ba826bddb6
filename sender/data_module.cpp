/*
 * Ties each table object of the sender to a table name and a database when the module is built.
 * The base class gets the staging alias first, and a Bind without an alias relies on it, while
 * Alias::kDitta picks the local database. The exports open the objects later, when they need them.
 */
#include "sender/data_module.h"

namespace sender {

namespace t = common::tables;
using common::Alias;

Tdati::Tdati(xbase::Session& session) : TableModule(session, Alias::kToAs400) {
  Bind(mfancfpc, t::kCustomers);
  // Both objects of a pair share one table name, so only the alias keeps mfancf off the staging
  // table.
  Bind(mfancf, Alias::kDitta, t::kCustomers);
  Bind(mfinsppc, t::kShippingAddresses);
  Bind(mfinsp, Alias::kDitta, t::kShippingAddresses);
  Bind(mfannopc, t::kNotes);
  Bind(mfanno, Alias::kDitta, t::kNotes);
  Bind(mfartipc, t::kArticles);
  Bind(mfarti, Alias::kDitta, t::kArticles);
  Bind(mfarbcpc, t::kBarcodes);
  Bind(mfarbc, Alias::kDitta, t::kBarcodes);
  Bind(mfarlipc, t::kPriceLists);
  Bind(mfarli, Alias::kDitta, t::kPriceLists);
  Bind(mffbtepc, t::kDocumentHeaders);
  Bind(mffbte, Alias::kDitta, t::kDocumentHeaders);
  Bind(mffbdepc, t::kDocumentLines);
  Bind(mffbde, Alias::kDitta, t::kDocumentLines);
  Bind(mffbtcpc, t::kDocumentSizeColour);
  Bind(MFFBTC, Alias::kDitta, t::kDocumentSizeColour);
  Bind(mfrifapc, t::kInvoiceSummaries);
  Bind(mfrifa, Alias::kDitta, t::kInvoiceSummaries);
  Bind(mfrialpc, t::kVatRates);
  Bind(mfrial, Alias::kDitta, t::kVatRates);
  Bind(mfriscpc, t::kDueDates);
  Bind(mfrisc, Alias::kDitta, t::kDueDates);
  Bind(mfricfpc, t::kCustomerSummaries);
  Bind(mfortepc, t::kOrderHeaders);
  Bind(mforte, Alias::kDitta, t::kOrderHeaders);
  Bind(mfordepc, t::kOrderLines);
  Bind(mforde, Alias::kDitta, t::kOrderLines);
  Bind(mfortcpc, t::kOrderSizeColour);
  Bind(mfortc, Alias::kDitta, t::kOrderSizeColour);
  Bind(tadima, t::kTableExchange);
  // The archive has no staging objects of its own: its headers and lines go out through mffbtepc
  // and mffbdepc.
  Bind(mffbte99, Alias::kDitta, t::kArchiveHeaders);
  Bind(mffbde99, Alias::kDitta, t::kArchiveLines);
  Bind(mffbtc99, Alias::kDitta, t::kArchiveSizeColour);
  Bind(param, Alias::kDitta, t::kParameters);
}

}  // namespace sender
