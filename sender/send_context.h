#pragma once
// What an export gets when its query opens: the data module's tables, the form's query
// objects, the status label STATO (the view's status text) and the bar pbar2 to show its
// progress over its rows. The send run has emptied and opened the export's staging tables
// and prepared the local table it flags; the bar Pbar belongs to the send run.
#include "sender/data_module.h"
#include "sender/form_queries.h"
#include "shell/progress.h"
#include "ui/view.h"

namespace sender {

// The window's bars: pbar2 (the running export over its rows), Pbar (the send run).
inline constexpr int kPbar2 = 0;
inline constexpr int kPbar = 1;

struct SendContext {
  Tdati& dati;
  FormQueries& form;
  ui::View& view;                   // SetStatusText shows and repaints STATO
  shell::OperationProgress& pbar2;  // on the bar kPbar2
};

}  // namespace sender
