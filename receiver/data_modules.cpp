/*
 * Ties the table objects of the four data modules to their table names, while the alias is given
 * once per module to the TableModule base. The local and the staging module bind many of the same
 * names under different aliases, so mfancf and mfancfas are separate tables of the same name.
 * AllTables joins the lists of the modules for work that spans them, such as dropping unposted
 * changes after a failed run.
 */
#include "receiver/data_modules.h"

namespace receiver {

namespace t = common::tables;

// The base is built first, so the members' initialisers in the header can call session(); the Bind
// calls run last, when the table objects exist.
TDati_studio_ditta::TDati_studio_ditta(xbase::Session& session)
    : TableModule(session, common::Alias::kDitta) {
  Bind(mfancf, t::kCustomers);
  Bind(mfinsp, t::kShippingAddresses);
  Bind(mfarti, t::kArticles);
  Bind(mfarbc, t::kBarcodes);
  Bind(mfarli, t::kPriceLists);
  Bind(tab_par, t::kParameters);
  Bind(mfarco, t::kCosts);
  Bind(mfarsa, t::kStock);
  Bind(mfarst, t::kSizeColourStock);
  Bind(tab_ide, t::kCodeTableIde);
  Bind(tab_mag, t::kMovementCodes);
  Bind(tab_cla, t::kClasses);
  Bind(tab_com, t::kCompositions);
  Bind(tab_cat, t::kCategories);
  Bind(tab_mar, t::kBrands);
  Bind(tab_lin, t::kLines);
  Bind(tab_sta, t::kSeasons);
  Bind(tab_ddt, t::kCodeTableDdt);
  Bind(tab_ven, t::kCodeTableVen);
  Bind(tab_doc, t::kDocumentCodes);
  Bind(tab_vet, t::kCarriers);
  Bind(tab_gru, t::kGroups);
  Bind(tab_age, t::kAgents);
  Bind(mffbte, t::kDocumentHeaders);
  Bind(mffbde, t::kDocumentLines);
  Bind(mffbtc, t::kDocumentSizeColour);
  Bind(mfrifa, t::kInvoiceSummaries);
  Bind(mfrial, t::kVatRates);
  Bind(mfrisc, t::kDueDates);
  Bind(mfricf, t::kCustomerSummaries);
  Bind(mfulpr, t::kLastPrices);
  Bind(tab_tec, t::kSizeColourTables);
  Bind(mfanno, t::kNotes);
}

// Besides the counterparts of the company's local tables, this module holds those of the two
// shared modules: tab_banas pairs with tab_ban of Tdati_studio_comuni, tab_sstas with tab_sst of
// Tdati_studio_ditta_comuni.
TDati_FromAs400::TDati_FromAs400(xbase::Session& session)
    : TableModule(session, common::Alias::kFromAs400) {
  Bind(mfancfas, t::kCustomers);
  Bind(mfinspas, t::kShippingAddresses);
  Bind(mfartias, t::kArticles);
  Bind(mfarbcas, t::kBarcodes);
  Bind(mfarlias, t::kPriceLists);
  Bind(mfarcoas, t::kCosts);
  Bind(mfarsaas, t::kStock);
  Bind(mfarstas, t::kSizeColourStock);
  Bind(mffbteas, t::kDocumentHeaders);
  Bind(mffbdeas, t::kDocumentLines);
  Bind(mffbtcas, t::kDocumentSizeColour);
  Bind(mfrifaas, t::kInvoiceSummaries);
  Bind(mfrialas, t::kVatRates);
  Bind(mfriscas, t::kDueDates);
  Bind(mfricfas, t::kCustomerSummaries);
  Bind(mfulpras, t::kLastPrices);
  Bind(mfannoas, t::kNotes);
  Bind(tab_ideas, t::kCodeTableIde);
  Bind(tab_magas, t::kMovementCodes);
  Bind(tab_claas, t::kClasses);
  Bind(tab_comas, t::kCompositions);
  Bind(tab_catas, t::kCategories);
  Bind(tab_maras, t::kBrands);
  Bind(tab_linas, t::kLines);
  Bind(tab_staas, t::kSeasons);
  Bind(tab_ddtas, t::kCodeTableDdt);
  Bind(tab_venas, t::kCodeTableVen);
  Bind(tab_docas, t::kDocumentCodes);
  Bind(tab_vetas, t::kCarriers);
  Bind(tab_gruas, t::kGroups);
  Bind(tab_ageas, t::kAgents);
  Bind(tab_banas, t::kBanks);
  Bind(tab_aseas, t::kCodeTableAse);
  Bind(tab_sstas, t::kCodeTableSst);
  Bind(tab_umsas, t::kUnitsOfMeasure);
  // These two names are bound in this module only; kSizeColourTables, in turn, is bound only in
  // the local one.
  Bind(Tab_T200as, t::kSizeRows);
  Bind(Tab_TCas, t::kSizeColourHeads);
  Bind(Tab_PAGAS, t::kPaymentTerms);
}

Tdati_studio_comuni::Tdati_studio_comuni(xbase::Session& session)
    : TableModule(session, common::Alias::kTabComuni) {
  Bind(tab_ban, t::kBanks);
  Bind(tab_ase, t::kCodeTableAse);
  Bind(tab_ums, t::kUnitsOfMeasure);
  Bind(Tab_PAG, t::kPaymentTerms);
}

Tdati_studio_ditta_comuni::Tdati_studio_ditta_comuni(xbase::Session& session)
    : TableModule(session, common::Alias::kDitteComuni) {
  Bind(tab_sst, t::kCodeTableSst);
}

// A module added to DataModules must be added to this list too, or its tables are left out when
// the form drops unposted changes. The element type is written out because the four addresses have
// different types.
std::vector<xbase::Table*> DataModules::AllTables() const {
  std::vector<xbase::Table*> all;
  for (const shell::TableModule* m : std::initializer_list<const shell::TableModule*>{
           &Dati_studio_ditta, &Dati_FromAs400, &dati_studio_comuni, &dati_studio_ditta_comuni}) {
    // begin() and end() come from two separate calls, so this relies on the module's AllTables
    // returning a reference to one list, not a copy.
    all.insert(all.end(), m->AllTables().begin(), m->AllTables().end());
  }
  return all;
}

}  // namespace receiver
