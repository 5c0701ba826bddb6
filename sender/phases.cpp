/*
 * Holds the send run's work list as constant tables: which staging tables a phase empties, which
 * local table it prepares and which statements it issues. Tables and queries are named by pointers
 * to members of Tdati and FormQueries, so the lists need no live object and a run applies them to
 * its own. Each list is a function-local static, built on the first call and returned by
 * reference, so a caller may keep the reference instead of copying the list.
 */
#include "sender/phases.h"

namespace sender {

using D = Tdati;
using F = FormQueries;

const std::vector<Phase>& Phases() {
  // The pbar values rise down the list, from 15 to 100, so a phase that is moved or added needs a
  // value between its neighbours' or the bar would run backwards.
  static const std::vector<Phase> phases = {
      {1, "Anagrafica Clienti/Fornitori ", true,
       {&D::mfancfpc, &D::mfinsppc, &D::mfannopc},
       {&D::mfancf, "key_u"},
       15,
       {{&F::sql_clifor,
         "select * from mfancf00 where (atrasf= 'A' and acodcf>0 and (atipcf='1' or "
         "atipcf='2' )) order by  atipcf,acodcf"}},
       {"MFANCF00"}},
      {2, "Anagrafica Articoli ", true,
       {&D::mfartipc, &D::mfarbcpc, &D::mfarlipc},
       {&D::mfarti, "key_u"},
       30,
       {{&F::sql_articoli, "select * from mfarti00 where atrasr='A' "}},
       {"MFARTI00"}},
      {3, kDocumentsText, true,
       {&D::mffbtcpc, &D::mffbtepc, &D::mffbdepc},
       {&D::mffbte, "key_u", /*closeFirst=*/true},
       45,
       {{&F::sql_fbte, "select * from mffbte00 WHERE FOKTRA='A' or FOKTRA='R' "}},
       {"MFFBTE00"}},
      {4, "Riepiloghi Fatture,Aliquote IVA, Scadenze ", true,
       {&D::mfrifapc, &D::mfrialpc, &D::mfriscpc},
       {&D::mfrifa, "key_U"},
       90,
       {{&F::sql_rifa, "select * from mfrifa00 where toktra= 'A' "}},
       {"MFRIFA00"}},
      {5, "Tabelle", true,
       {&D::tadima},
       {},
       95,
       {{&F::tab_classe, "select * from tab_cla where trasf='A'"},
        {&F::tab_categorie, "select * from tab_cat where trasf='A'"},
        {&F::tab_linea, "select * from tab_lin where trasf='A'"},
        {&F::tab_stagioni, "select * from tab_sta where trasf='A'"},
        {&F::tab_marche, "select * from tab_mar where trasf='A'"},
        {&F::tab_composizioni, "select * from tab_com where trasf='A'"},
        {&F::tab_tc, "select * from tab_tec where trasf='A'"},
        {&F::tab_reparti, "select * from tab_rep where trasf='A'"},
        {&F::Tab_gruppi, "select * from tab_gru where trasf='A'"}},
       {"TAB_CLA", "TAB_CAT", "TAB_LIN", "TAB_STA", "TAB_MAR", "TAB_COM", "TAB_TEC", "TAB_REP",
        "TAB_GRU"}},
      {6, "Ordini Clienti/Fornitori", false,
       {&D::mfortepc, &D::mfordepc, &D::mfortcpc},
       {},
       100,
       {{&F::sql_ordini, "select * from mforte00 where oktra='A'  or oktra='R'"}},
       {"MFORTE00"}},
  };
  return phases;
}

const PhaseQuery& Year99Query() {
  // Selects on the same two FOKTRA values as phase 3, but from mffbte99.
  static const PhaseQuery query{&F::Sql_Fbte99,
                                "select * from mffbte99 WHERE FOKTRA='A' or FOKTRA='R' "};
  return query;
}

const std::vector<DatiTable>& CountedStagingTables() {
  // This order is not the phases' own: mffbtepc stands before mffbtcpc here, after it in phase 3.
  static const std::vector<DatiTable> tables = {
      &D::mfancfpc, &D::mfinsppc, &D::mfartipc, &D::mfarbcpc, &D::mfarlipc, &D::mffbtepc,
      &D::mffbtcpc, &D::mffbdepc, &D::mfrifapc, &D::mfrialpc, &D::mfriscpc, &D::mfricfpc,
      &D::mfortepc, &D::mfordepc, &D::mfortcpc, &D::tadima};
  return tables;
}

}  // namespace sender
