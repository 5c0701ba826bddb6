/*
 * Sets up the form's queries on the local alias and gives the selection queries, the year-99 one
 * included, their statements, so that a phase has only to open them.
 */
#include "sender/form_queries.h"

#include <string>

#include "common/catalogue.h"
#include "sender/phases.h"

namespace sender {

FormQueries::FormQueries(xbase::Session& session)
    : sql_clifor(session), sql_articoli(session), sql_fbte(session), sql_rifa(session),
      tab_classe(session), tab_categorie(session), tab_linea(session), tab_stagioni(session),
      tab_marche(session), tab_composizioni(session), tab_tc(session), tab_reparti(session),
      Tab_gruppi(session), sql_ordini(session), Sql_Fbte99(session), tagliaecolore(session),
      Tagliaecolore99(session), sql_ordetc(session), controlla(session), Query(session) {
  const std::string local(common::AliasName(common::Alias::kDitta));
  for (xbase::Query* q : All()) q->SetDatabaseName(local);
  // The selection queries hold their constant statements from the start.
  for (const Phase& phase : Phases()) {
    // q.query is a pointer to member, so the shared phase list sets the query of this very object.
    for (const PhaseQuery& q : phase.queries) (this->*q.query).SetSQL(q.statement);
  }
  (this->*Year99Query().query).SetSQL(Year99Query().statement);
}

// The constructor and the clean-up after a failed run both go through this list: a query left out
// gets no database name.
std::vector<xbase::Query*> FormQueries::All() {
  return {&sql_clifor, &sql_articoli, &sql_fbte, &sql_rifa, &tab_classe, &tab_categorie,
          &tab_linea, &tab_stagioni, &tab_marche, &tab_composizioni, &tab_tc, &tab_reparti,
          &Tab_gruppi, &sql_ordini, &Sql_Fbte99, &tagliaecolore, &Tagliaecolore99,
          &sql_ordetc, &controlla, &Query};
}

}  // namespace sender
