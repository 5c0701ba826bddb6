#pragma once
// What a benchmark needs to run one receiver operation as a run does: the data modules
// on a session, the form's shared objects and a progress display on a view nobody sees.
#include "platform/testing/fake_clock.h"
#include "receiver/data_modules.h"
#include "receiver/run_context.h"
#include "shell/progress.h"
#include "ui/testing/fake_view.h"
#include "xbase/session.h"
#include "xbase/sql/query.h"

namespace tessaron::bench {

struct OperationRun {
  explicit OperationRun(xbase::Session& session)
      : data(session), tadi(session), query(session), selrighe(session) {}

  platform::testing::FakeClock clock;
  ui::testing::FakeView view{clock};
  shell::OperationProgress progress{view};
  receiver::DataModules data;
  receiver::DateConverter cd;
  xbase::Query tadi, query, selrighe;
  receiver::RunContext run{data, progress, cd, tadi, query, selrighe};
};

}  // namespace tessaron::bench
