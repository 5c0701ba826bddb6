// recvdata: imports the inbound staging tables into the company's local database.
// Usage: recvdata [A [R]]
#include <exception>
#include <string>
#include <vector>

#include "common/version.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "platform/settings.h"
#include "receiver/arguments.h"
#include "receiver/data_modules.h"
#include "receiver/form1.h"
#include "receiver/operation_table.h"
#include "receiver/receiver_window.h"
#include "shell/aliases_file.h"
#include "shell/run_log.h"
#include "ui/create_view.h"
#include "xbase/database_lock.h"
#include "xbase/session.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The run log, when the aliases file names one, follows the whole run to its end.
  std::unique_ptr<shell::RunLog> log;
  int status = 1;
  try {
    receiver::Arguments arguments = receiver::Arguments::Parse(args);
    xbase::Session& session = xbase::Session::Default();
    const platform::Settings settings = shell::LoadAliasesFile(session);
    log = shell::StartRunLog("recvdata", args);
    // Held until the program ends: a second run on the same database stops here, before
    // it opens a table.
    const xbase::DatabaseLock databaseLock = xbase::DatabaseLock::Take(session);
    const ui::WindowSpec window = receiver::ReceiverWindow();
    // The window, then the four data modules.
    std::unique_ptr<ui::View> view = shell::WithRunLog(window, ui::CreateView(window), log.get());
    std::unique_ptr<platform::Env> env = platform::Env::Create(settings);
    receiver::DataModules data(session);
    receiver::OperationTable operations = receiver::StandardOperations();
    receiver::TForm1 form(*view, *env, platform::SystemClock(), session, data, operations,
                          arguments, common::VersionText());
    status = form.Run();
  } catch (const std::exception& e) {
    if (log) log->Line(std::string("error: ") + e.what());
    ui::ReportFatalError("recvdata", e.what());
    status = 1;
  }
  if (log) log->End(status);
  return status;
}
