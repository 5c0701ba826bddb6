#pragma once
// The four data modules of recvdata and their table objects, one per table and alias,
// named as the operations reach them. Every table is closed at start; each operation
// opens what it uses.
#include <vector>

#include "shell/table_module.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace receiver {

// KRV6DITTA: the company's local tables.
class TDati_studio_ditta : public shell::TableModule {
 public:
  explicit TDati_studio_ditta(xbase::Session& session);
  xbase::Table mfancf{session()};  // MFANCF00
  xbase::Table mfinsp{session()};  // MFINSP00
  xbase::Table mfarti{session()};  // MFARTI00
  xbase::Table mfarbc{session()};  // MFARBC00
  xbase::Table mfarli{session()};  // MFARLI00
  xbase::Table tab_par{session()};  // TAB_PAR
  xbase::Table mfarco{session()};  // MFARCO00
  xbase::Table mfarsa{session()};  // MFARSA00
  xbase::Table mfarst{session()};  // MFARST00
  xbase::Table tab_ide{session()};  // TAB_IDE
  xbase::Table tab_mag{session()};  // TAB_MAG
  xbase::Table tab_cla{session()};  // TAB_CLA
  xbase::Table tab_com{session()};  // TAB_COM
  xbase::Table tab_cat{session()};  // TAB_CAT
  xbase::Table tab_mar{session()};  // TAB_MAR
  xbase::Table tab_lin{session()};  // TAB_LIN
  xbase::Table tab_sta{session()};  // TAB_STA
  xbase::Table tab_ddt{session()};  // TAB_DDT
  xbase::Table tab_ven{session()};  // TAB_VEN
  xbase::Table tab_doc{session()};  // TAB_DOC
  xbase::Table tab_vet{session()};  // TAB_VET
  xbase::Table tab_gru{session()};  // TAB_GRU
  xbase::Table tab_age{session()};  // TAB_AGE
  xbase::Table mffbte{session()};  // MFFBTE00
  xbase::Table mffbde{session()};  // MFFBDE00
  xbase::Table mffbtc{session()};  // MFFBTC00
  xbase::Table mfrifa{session()};  // MFRIFA00
  xbase::Table mfrial{session()};  // MFRIAL00
  xbase::Table mfrisc{session()};  // MFRISC00
  xbase::Table mfricf{session()};  // MFRICF00
  xbase::Table mfulpr{session()};  // MFULPR00
  xbase::Table tab_tec{session()};  // TAB_TEC
  xbase::Table mfanno{session()};  // MFANNO00
};

// KRV6DITTAFROMAS400: the inbound staging tables.
class TDati_FromAs400 : public shell::TableModule {
 public:
  explicit TDati_FromAs400(xbase::Session& session);
  xbase::Table mfancfas{session()};  // MFANCF00
  xbase::Table mfinspas{session()};  // MFINSP00
  xbase::Table mfartias{session()};  // MFARTI00
  xbase::Table mfarbcas{session()};  // MFARBC00
  xbase::Table mfarlias{session()};  // MFARLI00
  xbase::Table mfarcoas{session()};  // MFARCO00
  xbase::Table mfarsaas{session()};  // MFARSA00
  xbase::Table mfarstas{session()};  // MFARST00
  xbase::Table mffbteas{session()};  // MFFBTE00
  xbase::Table mffbdeas{session()};  // MFFBDE00
  xbase::Table mffbtcas{session()};  // MFFBTC00
  xbase::Table mfrifaas{session()};  // MFRIFA00
  xbase::Table mfrialas{session()};  // MFRIAL00
  xbase::Table mfriscas{session()};  // MFRISC00
  xbase::Table mfricfas{session()};  // MFRICF00
  xbase::Table mfulpras{session()};  // MFULPR00
  xbase::Table mfannoas{session()};  // MFANNO00
  xbase::Table tab_ideas{session()};  // TAB_IDE
  xbase::Table tab_magas{session()};  // TAB_MAG
  xbase::Table tab_claas{session()};  // TAB_CLA
  xbase::Table tab_comas{session()};  // TAB_COM
  xbase::Table tab_catas{session()};  // TAB_CAT
  xbase::Table tab_maras{session()};  // TAB_MAR
  xbase::Table tab_linas{session()};  // TAB_LIN
  xbase::Table tab_staas{session()};  // TAB_STA
  xbase::Table tab_ddtas{session()};  // TAB_DDT
  xbase::Table tab_venas{session()};  // TAB_VEN
  xbase::Table tab_docas{session()};  // TAB_DOC
  xbase::Table tab_vetas{session()};  // TAB_VET
  xbase::Table tab_gruas{session()};  // TAB_GRU
  xbase::Table tab_ageas{session()};  // TAB_AGE
  xbase::Table tab_banas{session()};  // TAB_BAN
  xbase::Table tab_aseas{session()};  // TAB_ASE
  xbase::Table tab_sstas{session()};  // TAB_SST
  xbase::Table tab_umsas{session()};  // TAB_UMS
  xbase::Table Tab_T200as{session()};  // t200
  xbase::Table Tab_TCas{session()};  // tc00
  xbase::Table Tab_PAGAS{session()};  // TAB_PAG
};

// KRV6TABCOMUNI: the tables common to all companies.
class Tdati_studio_comuni : public shell::TableModule {
 public:
  explicit Tdati_studio_comuni(xbase::Session& session);
  xbase::Table tab_ban{session()};  // TAB_BAN
  xbase::Table tab_ase{session()};  // TAB_ASE
  xbase::Table tab_ums{session()};  // TAB_UMS
  xbase::Table Tab_PAG{session()};  // TAB_PAG
};

// KRV6DITTECOMUNI: the tables shared by the companies.
class Tdati_studio_ditta_comuni : public shell::TableModule {
 public:
  explicit Tdati_studio_ditta_comuni(xbase::Session& session);
  xbase::Table tab_sst{session()};  // TAB_SST
};

// The four modules, created in this order at start-up.
struct DataModules {
  explicit DataModules(xbase::Session& session)
      : session(session),
        Dati_studio_ditta(session),
        Dati_FromAs400(session),
        dati_studio_comuni(session),
        dati_studio_ditta_comuni(session) {}

  // The session whose aliases the modules' tables use (and the operations' own queries).
  xbase::Session& session;
  TDati_studio_ditta Dati_studio_ditta;
  TDati_FromAs400 Dati_FromAs400;
  Tdati_studio_comuni dati_studio_comuni;
  Tdati_studio_ditta_comuni dati_studio_ditta_comuni;

  // Every table object of the four modules.
  std::vector<xbase::Table*> AllTables() const;
};

}  // namespace receiver
