#include "receiver/tests/run_operation.h"

#include <functional>
#include <sstream>

#include "common/catalogue.h"
#include "platform/testing/fake_clock.h"
#include "receiver/data_modules.h"
#include "receiver/operation_table.h"
#include "shell/progress.h"
#include "receiver/run_context.h"
#include "ui/testing/fake_view.h"
#include "xbase/session.h"
#include "xbase/sql/query.h"
#include "xbase/table.h"

namespace receiver::test {

namespace {

// Runs `step` with a run context over fresh data modules and the default session, and
// reports the progress display and the tables left open.
RunReport Run(const std::function<void(RunContext&)>& step) {
  platform::testing::FakeClock clock;
  ui::testing::FakeView view(clock);
  shell::OperationProgress progress(view);
  DataModules data(xbase::Session::Default());
  DateConverter cd;
  xbase::Query tadi, query, selrighe;
  // The form's query for the operations' statements works on the staging alias.
  query.SetDatabaseName(std::string(common::AliasName(common::Alias::kFromAs400)));
  RunContext run{data, progress, cd, tadi, query, selrighe};

  // The data modules go with this call, so a failed step's unposted record is dropped, as
  // a failed run drops it.
  step(run);

  RunReport report;
  report.imported = progress.Imported();
  for (const std::string& event : view.Events("progress ")) {
    std::istringstream fields(event.substr(sizeof("progress ") - 1));
    int bar = 0, percent = 0;
    fields >> bar >> percent;
    report.progress.push_back(percent);
  }
  for (const xbase::Table* table : data.AllTables())
    if (table->Active()) report.openTables.push_back(table->DatabaseName() + " " + table->TableName());
  report.records = progress.Records();
  report.added = progress.Added();
  report.changed = progress.Changed();
  return report;
}

}  // namespace

RunReport RunOperation(int number) {
  // The operation as this build registers it.
  return Run([number](RunContext& run) { StandardOperations().Get(number)(run); });
}

RunReport RunTableExchangeImport() {
  return Run([](RunContext& run) {
    const Operation import = StandardOperations().TableExchangeImport();
    run.tadi.SetDatabaseName("KRV6DITTAFROMAS400");
    run.tadi.SetSQL("SELECT * FROM tadima00 ");
    run.tadi.SetAfterOpen([&](xbase::Query&) { import(run); });
    run.tadi.Open();
  });
}

}  // namespace receiver::test
