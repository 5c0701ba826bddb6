#pragma once
// The main window of senddata and its state: idle (buttons enabled; with "A" the timer
// runs), running (inside SpeedButton2Click, no input handled) and ended. Every send run
// that completes ends the program. A run that stops on an error before its buttons were
// disabled (step 3) leaves the window idle; after that the buttons stay disabled, no other
// run can start and only the close box closes the window.
#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/env.h"
#include "platform/timer.h"
#include "sender/arguments.h"
#include "sender/data_module.h"
#include "sender/export_hooks.h"
#include "sender/form_queries.h"
#include "sender/phases.h"
#include "sender/send_context.h"
#include "shell/form_frame.h"
#include "shell/progress.h"
#include "ui/view.h"

namespace sender {

inline constexpr std::int64_t kAutomaticStartMs = 3000;

class TForm1 {
 public:
  // The form draws through `view` (STATO, pbar2, Label1, Pbar, SpeedButton1 "Esci" and
  // SpeedButton2 "Invia" are the view's), starts tools and reads the registry through
  // `env`, reads time from `clock`; `exports` gives its queries their after-open handlers.
  TForm1(ui::View& view, platform::Env& env, platform::Clock& clock, xbase::Session& session,
         Tdati& dati, const ExportHooks& exports, Arguments arguments, std::string versionText);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // Shows the window and runs its message loop until the program ends; the exit status.
  int Run();

  // Handlers.
  void FormCreate();          // the caption gets the version text
  void FormShow();            // "A": the timer starts
  void Timer1Timer();         // the automatic start
  void SpeedButton1Click();   // "Esci": closes the window, which ends the program
  void SpeedButton2Click();   // "Invia": the send run

  const std::string& Caption() const { return caption_; }

  // Components.
  platform::Timer Timer1;
  FormQueries queries;  // sql_clifor ... Query

 private:
  void CloseTablesOfAliases();    // step 1
  bool ReadOrdersOnly();          // step 2: invordclifor
  void RunPhase(const Phase& phase, bool ordersOnly);
  void EmptyStaging(DatiTable table);
  void Year99Check();             // step 5
  std::int64_t CountStaged();     // step 7
  void StartTool();               // step 8
  // Records in the staging tables `tables` as they stand (the plain view's figure).
  std::int64_t Staged(const std::vector<DatiTable>& tables);
  void DropUnpostedChanges();

  ui::View& view_;
  platform::Env& env_;
  xbase::Session& session_;
  Tdati& dati_;
  Arguments arguments_;
  std::string versionText_;
  std::string caption_;
  bool buttonsEnabled_ = true;
  shell::OperationProgress pbar2_;
  SendContext context_;
  shell::FormFrame frame_;
};

}  // namespace sender
