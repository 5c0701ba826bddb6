// senddata: sends the local records flagged for transfer to the outbound staging tables
// and starts the product's transmission or save tool.
// Usage: senddata [A]
#include <exception>
#include <string>
#include <vector>

#include "common/version.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "sender/arguments.h"
#include "sender/data_module.h"
#include "sender/export_hooks.h"
#include "sender/form1.h"
#include "sender/sender_window.h"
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
    sender::Arguments arguments = sender::Arguments::Parse(args);
    xbase::Session& session = xbase::Session::Default();
    const platform::Settings settings = shell::LoadAliasesFile(session);
    log = shell::StartRunLog("senddata", args);
    // Held until the program ends: a second run on the same database stops here, before
    // it opens a table.
    const xbase::DatabaseLock databaseLock = xbase::DatabaseLock::Take(session);
    const ui::WindowSpec window = sender::SenderWindow();
    // The data module, then the form.
    sender::Tdati dati(session);
    std::unique_ptr<ui::View> view = shell::WithRunLog(window, ui::CreateView(window), log.get());
    std::unique_ptr<platform::Env> env = platform::Env::Create(settings);
    sender::ExportHooks exports = sender::StandardExports();
    sender::TForm1 form(*view, *env, platform::SystemClock(), session, dati, exports, arguments,
                        common::VersionText());
    status = form.Run();
  } catch (const std::exception& e) {
    if (log) log->Line(std::string("error: ") + e.what());
    ui::ReportFatalError("senddata", e.what());
    status = 1;
  }
  if (log) log->End(status);
  return status;
}
