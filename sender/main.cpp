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
#include "ui/create_view.h"
#include "xbase/session.h"

int main(int argc, char** argv) {
  try {
    sender::Arguments arguments =
        sender::Arguments::Parse(std::vector<std::string>(argv + 1, argv + argc));
    xbase::Session& session = xbase::Session::Default();
    const platform::Settings settings = shell::LoadAliasesFile(session);
    // The data module, then the form.
    sender::Tdati dati(session);
    std::unique_ptr<ui::View> view = ui::CreateView(sender::SenderWindow());
    std::unique_ptr<platform::Env> env = platform::Env::Create(settings);
    sender::ExportHooks exports = sender::StandardExports();
    sender::TForm1 form(*view, *env, platform::SystemClock(), session, dati, exports, arguments,
                        common::VersionText());
    return form.Run();
  } catch (const std::exception& e) {
    ui::ReportFatalError("senddata", e.what());
    return 1;
  }
}
