#include "receiver/data_modules.h"

namespace receiver {

void TableModule::Bind(xbase::Table& table, const char* tableName) {
  table.SetDatabaseName(std::string(common::AliasName(alias_)));
  table.SetTableName(tableName);
  tables_.push_back(&table);
}

TDati_studio_ditta::TDati_studio_ditta(xbase::Session& session) : TableModule(session, common::Alias::kDitta) {
  Bind(mfancf, "MFANCF00");
  Bind(mfinsp, "MFINSP00");
  Bind(mfarti, "MFARTI00");
  Bind(mfarbc, "MFARBC00");
  Bind(mfarli, "MFARLI00");
  Bind(tab_par, "TAB_PAR");
  Bind(mfarco, "MFARCO00");
  Bind(mfarsa, "MFARSA00");
  Bind(mfarst, "MFARST00");
  Bind(tab_ide, "TAB_IDE");
  Bind(tab_mag, "TAB_MAG");
  Bind(tab_cla, "TAB_CLA");
  Bind(tab_com, "TAB_COM");
  Bind(tab_cat, "TAB_CAT");
  Bind(tab_mar, "TAB_MAR");
  Bind(tab_lin, "TAB_LIN");
  Bind(tab_sta, "TAB_STA");
  Bind(tab_ddt, "TAB_DDT");
  Bind(tab_ven, "TAB_VEN");
  Bind(tab_doc, "TAB_DOC");
  Bind(tab_vet, "TAB_VET");
  Bind(tab_gru, "TAB_GRU");
  Bind(tab_age, "TAB_AGE");
  Bind(mffbte, "MFFBTE00");
  Bind(mffbde, "MFFBDE00");
  Bind(mffbtc, "MFFBTC00");
  Bind(mfrifa, "MFRIFA00");
  Bind(mfrial, "MFRIAL00");
  Bind(mfrisc, "MFRISC00");
  Bind(mfricf, "MFRICF00");
  Bind(mfulpr, "MFULPR00");
  Bind(tab_tec, "TAB_TEC");
  Bind(mfanno, "MFANNO00");
}

TDati_FromAs400::TDati_FromAs400(xbase::Session& session) : TableModule(session, common::Alias::kFromAs400) {
  Bind(mfancfas, "MFANCF00");
  Bind(mfinspas, "MFINSP00");
  Bind(mfartias, "MFARTI00");
  Bind(mfarbcas, "MFARBC00");
  Bind(mfarlias, "MFARLI00");
  Bind(mfarcoas, "MFARCO00");
  Bind(mfarsaas, "MFARSA00");
  Bind(mfarstas, "MFARST00");
  Bind(mffbteas, "MFFBTE00");
  Bind(mffbdeas, "MFFBDE00");
  Bind(mffbtcas, "MFFBTC00");
  Bind(mfrifaas, "MFRIFA00");
  Bind(mfrialas, "MFRIAL00");
  Bind(mfriscas, "MFRISC00");
  Bind(mfricfas, "MFRICF00");
  Bind(mfulpras, "MFULPR00");
  Bind(mfannoas, "MFANNO00");
  Bind(tab_ideas, "TAB_IDE");
  Bind(tab_magas, "TAB_MAG");
  Bind(tab_claas, "TAB_CLA");
  Bind(tab_comas, "TAB_COM");
  Bind(tab_catas, "TAB_CAT");
  Bind(tab_maras, "TAB_MAR");
  Bind(tab_linas, "TAB_LIN");
  Bind(tab_staas, "TAB_STA");
  Bind(tab_ddtas, "TAB_DDT");
  Bind(tab_venas, "TAB_VEN");
  Bind(tab_docas, "TAB_DOC");
  Bind(tab_vetas, "TAB_VET");
  Bind(tab_gruas, "TAB_GRU");
  Bind(tab_ageas, "TAB_AGE");
  Bind(tab_banas, "TAB_BAN");
  Bind(tab_aseas, "TAB_ASE");
  Bind(tab_sstas, "TAB_SST");
  Bind(tab_umsas, "TAB_UMS");
  Bind(Tab_T200as, "t200");
  Bind(Tab_TCas, "tc00");
  Bind(Tab_PAGAS, "TAB_PAG");
}

Tdati_studio_comuni::Tdati_studio_comuni(xbase::Session& session) : TableModule(session, common::Alias::kTabComuni) {
  Bind(tab_ban, "TAB_BAN");
  Bind(tab_ase, "TAB_ASE");
  Bind(tab_ums, "TAB_UMS");
  Bind(Tab_PAG, "TAB_PAG");
}

Tdati_studio_ditta_comuni::Tdati_studio_ditta_comuni(xbase::Session& session) : TableModule(session, common::Alias::kDitteComuni) {
  Bind(tab_sst, "TAB_SST");
}

std::vector<xbase::Table*> DataModules::AllTables() const {
  std::vector<xbase::Table*> all;
  for (const TableModule* m : std::initializer_list<const TableModule*>{
           &Dati_studio_ditta, &Dati_FromAs400, &dati_studio_comuni, &dati_studio_ditta_comuni}) {
    all.insert(all.end(), m->AllTables().begin(), m->AllTables().end());
  }
  return all;
}

}  // namespace receiver
