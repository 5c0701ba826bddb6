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
#include "ui/create_view.h"
#include "xbase/session.h"

int main(int argc, char** argv) {
  try {
    receiver::Arguments arguments =
        receiver::Arguments::Parse(std::vector<std::string>(argv + 1, argv + argc));
    xbase::Session& session = xbase::Session::Default();
    const platform::Settings settings = shell::LoadAliasesFile(session);
    // The window, then the four data modules.
    std::unique_ptr<ui::View> view = ui::CreateView(receiver::ReceiverWindow());
    std::unique_ptr<platform::Env> env = platform::Env::Create(settings);
    receiver::DataModules data(session);
    receiver::OperationTable operations = receiver::StandardOperations();
    receiver::TForm1 form(*view, *env, platform::SystemClock(), session, data, operations,
                          arguments, common::VersionText());
    return form.Run();
  } catch (const std::exception& e) {
    ui::ReportFatalError("recvdata", e.what());
    return 1;
  }
}
