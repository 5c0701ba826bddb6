#pragma once
// What an operation of a run gets: the data modules' tables, the form's shared objects
// and the progress display. Operations take nothing else and return nothing.
#include "receiver/data_modules.h"
#include "receiver/date_converter.h"
#include "shell/progress.h"
#include "xbase/sql/query.h"

namespace receiver {

struct RunContext {
  DataModules& data;
  shell::OperationProgress& progress;
  const DateConverter& cd;  // the form's date-from-year-month-day converter
  // The form's queries on KRV6DITTAFROMAS400: `tadi` holds the TADIMA00 rows while the
  // table-exchange import runs (its after-open handler); `Query` runs the operations'
  // statements; `selrighe` is live, for the code-table import, which sets its handler.
  xbase::Query& tadi;
  xbase::Query& Query;
  xbase::Query& selrighe;
};

}  // namespace receiver
