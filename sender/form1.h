#pragma once
// The main window of senddata and its state: idle (buttons enabled; with "A" the timer
// runs), running (inside SpeedButton2Click, no input handled) and ended. Every send run
// that completes ends the program. A run that stops on an error before its buttons were
// disabled (step 3) leaves the window idle; after that the buttons stay disabled, no other
// run can start and only the close box closes the window. Each phase's line gives how
// many records it staged and how many local records it flagged; a run that stops on an
// error says where, and which phases before it kept what they staged and flagged.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
#include "shell/write_tally.h"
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
  // Runs `pass` with the writes to `staging` and to the local tables `flagged` counted;
  // its line: the records it staged and flagged.
  void CountedPass(int item, const std::vector<DatiTable>& staging,
                   const std::vector<std::string_view>& flagged, const std::function<void()>& pass);
  void DropUnpostedChanges();
  // After a failed run: the note that tells where it stopped and what stays.
  std::string StoppedRunNote() const;

  ui::View& view_;
  platform::Env& env_;
  xbase::Session& session_;
  Tdati& dati_;
  Arguments arguments_;
  std::string versionText_;
  std::string caption_;
  bool buttonsEnabled_ = true;
  shell::OperationProgress pbar2_;
  // Where the run is: the item of the phase (or year-99 pass) in progress, 0 before the
  // phases, kYear99Item + 1 after them; the phases that ran to their end; and what the
  // one in progress has staged and flagged so far.
  int stage_ = 0;
  std::vector<int> completed_;
  shell::WriteTally staged_;
  shell::WriteTally flagged_;
  SendContext context_;
  shell::FormFrame frame_;
};

}  // namespace sender
