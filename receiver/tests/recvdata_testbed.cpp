// The receiver shell on the real view of this terminal, over a small company database in
// a temporary folder, with stand-in operations: operation 1 copies the three inbound
// customers through the shared walk, the others walk the same staging table without
// writing. With RECVDATA_TESTBED_FAIL=k operation k fails once, with the message of
// RECVDATA_TESTBED_MESSAGE when it is set. When the window has
// closed, "testbed-report.txt" in the current directory gets the exit status and the
// local customer count, for the script that drives this program through tmux.
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/error.h"
#include "common/version.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "receiver/form1.h"
#include "receiver/import_loop.h"
#include "receiver/receiver_window.h"
#include "receiver/tests/receiver_fixture.h"
#include "ui/create_view.h"

int main(int argc, char** argv) {
  using namespace receiver;
  testing::CompanyFixture company;
  company.AddInboundCustomers(3);

  const char* failText = std::getenv("RECVDATA_TESTBED_FAIL");
  const char* messageText = std::getenv("RECVDATA_TESTBED_MESSAGE");
  const int failing = failText ? std::atoi(failText) : 0;
  bool failed = false;

  OperationTable operations;
  for (int k = 1; k <= kOperationCount; ++k) {
    operations.Register(k, [k, failing, messageText, &failed](RunContext& run) {
      auto& local = run.data.Dati_studio_ditta.mfancf;
      auto& staging = run.data.Dati_FromAs400.mfancfas;
      if (k == failing && !failed) {
        failed = true;
        throw base::Error(messageText ? std::string(messageText)
                                      : "stand-in operation " + std::to_string(k) +
                                            " failed on purpose");
      }
      ImportRecords(run, {local, "", staging, CloseAfter::kLocal}, [&] {
        if (k != 1) return;
        local.Append();
        local.FieldByName("acodcf").SetAsString(staging.FieldByName("acodcf").AsString());
        local.FieldByName("aragso").SetAsString(staging.FieldByName("aragso").AsString());
        local.Post();
      });
    });
  }

  std::vector<std::string> args(argv + 1, argv + argc);
  std::unique_ptr<ui::View> view = ui::CreateView(ReceiverWindow());
  DataModules data(company.session);
  std::unique_ptr<platform::Env> env = platform::Env::Create(platform::Settings{});
  int status;
  {
    TForm1 form(*view, *env, platform::SystemClock(), company.session, data, operations,
                Arguments::Parse(args), common::VersionText());
    status = form.Run();
  }
  view.reset();
  std::ofstream("testbed-report.txt")
      << "exit=" << status << "\n"
      << "MFANCF00=" << company.CountRecords("KRV6DITTA", "MFANCF00") << "\n";
  return status;
}
