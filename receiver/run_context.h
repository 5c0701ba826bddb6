#pragma once
// What an operation of a run gets: the data modules' tables, the form's shared objects
// and the progress display. Operations take nothing else and return nothing.
#include "receiver/data_modules.h"
#include "receiver/date_converter.h"
#include "receiver/progress.h"

namespace receiver {

struct RunContext {
  DataModules& data;
  OperationProgress& progress;
  const DateConverter& cd;  // the form's date-from-year-month-day converter
  xbase::Table& tadi;       // TADIMA00 rows, open while the table-exchange import runs
};

}  // namespace receiver
