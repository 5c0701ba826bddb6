#pragma once
// The main window of recvdata and its state: waiting (buttons enabled), running (inside
// SpeedButton10Click, no input handled) and ended (window closed). A run that stops on
// an error leaves the window waiting with both buttons disabled; F9 then starts a new
// run from operation 1 and F12 closes. Each operation's line gives its records and how
// many local records it added and changed; a run that stops on an error says where, and
// which operations before it kept their records.
#include <string>

#include "platform/clock.h"
#include "platform/env.h"
#include "platform/timer.h"
#include "receiver/arguments.h"
#include "receiver/data_modules.h"
#include "receiver/date_converter.h"
#include "receiver/operation_table.h"
#include "shell/form_frame.h"
#include "shell/progress.h"
#include "ui/view.h"

namespace receiver {

// The restore tool that an automatic start with "R" runs first, and where it runs.
inline constexpr const char* kRestoreCommandLine = "c:\\Tessaron6\\bin\\rsttool.exe NCR R";
inline constexpr const char* kRestoreDirectory = "c:\\Tessaron6\\bin";
inline constexpr std::int64_t kAutomaticStartMs = 3000;

class TForm1 {
 public:
  // The form draws through `view` (p2, Operazioni, SpeedButton9, SpeedButton10 and the
  // shortcuts of MainMenu1 are the view's), starts tools through `env` and reads time
  // from `clock`.
  TForm1(ui::View& view, platform::Env& env, platform::Clock& clock, xbase::Session& session,
         DataModules& data, const OperationTable& operations, Arguments arguments,
         std::string versionText);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // Shows the window and runs its message loop until it closes; the exit status.
  int Run();

  // Handlers.
  void FormShow();
  void SpeedButton9Click();   // "[F12] Ritorno" and F12: closes the window
  void SpeedButton10Click();  // "[F9] Conferma" and F9: a run
  void Timer1Timer();         // the automatic start

  // Components.
  platform::Timer Timer1;
  xbase::Table Tab_Par;  // TAB_PAR of KRV6DITTA
  // "SELECT * FROM tadima00 " on KRV6DITTAFROMAS400 (TABAN 1, TABKEY 16, TABREC 239
  // characters); its after-open handler is the table-exchange import.
  xbase::Query tadi;
  xbase::Query Query;     // on KRV6DITTAFROMAS400, statements of the operations
  xbase::Query selrighe;  // live, on KRV6DITTAFROMAS400, for the code-table import
  DateConverter cd;

 private:
  void ExecuteRun();
  void OpenTadi();
  // After a failed run: the note that tells where it stopped and what stays.
  std::string StoppedRunNote() const;
  // After a failed run: changes begun on a record and not posted are dropped, so that no
  // later close writes half a record; the tables stay open.
  void DropUnpostedChanges();

  ui::View& view_;
  platform::Env& env_;
  DataModules& data_;
  const OperationTable& operations_;
  Arguments arguments_;
  std::string versionText_;
  shell::OperationProgress progress_;
  // Where the run is: 0 before operation 1, k while operation k runs, kOperationCount + 1
  // after the last one.
  int stage_ = 0;
  RunContext context_;
  shell::FormFrame frame_;
};

}  // namespace receiver
