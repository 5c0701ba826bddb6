#pragma once
// The query objects of the sender's form, all on KRV6DITTA. The selection query of each
// export holds its constant statement (phases.h) from the start; opening it runs the
// export as its after-open handler (export_hooks.h). The others are the exports' own:
// they set their statements and handlers themselves.
#include <vector>

#include "xbase/session.h"
#include "xbase/sql/query.h"

namespace sender {

struct FormQueries {
  explicit FormQueries(xbase::Session& session);
  FormQueries(const FormQueries&) = delete;
  FormQueries& operator=(const FormQueries&) = delete;

  // Every query object, in the order declared.
  std::vector<xbase::Query*> All();

  xbase::Query sql_clifor;        // phase 1: customers and suppliers
  xbase::Query sql_articoli;      // phase 2: articles
  xbase::Query sql_fbte;          // phase 3: documents, current pass
  xbase::Query sql_rifa;          // phase 4: invoice summaries
  xbase::Query tab_classe;        // phase 5: the nine code tables, in the order opened
  xbase::Query tab_categorie;
  xbase::Query tab_linea;
  xbase::Query tab_stagioni;
  xbase::Query tab_marche;
  xbase::Query tab_composizioni;
  xbase::Query tab_tc;
  xbase::Query tab_reparti;
  xbase::Query Tab_gruppi;
  xbase::Query sql_ordini;        // phase 6: orders
  xbase::Query Sql_Fbte99;        // the year-99 check: archived documents
  xbase::Query tagliaecolore;     // the exports' own
  xbase::Query Tagliaecolore99;
  xbase::Query sql_ordetc;
  xbase::Query controlla;
  xbase::Query Query;
};

}  // namespace sender
