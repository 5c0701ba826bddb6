/*
 * Runs the import: F9, its button or the start timer leads to SpeedButton10Click, which hands
 * ExecuteRun to the frame's Attempt together with the functions for a failed run. ExecuteRun
 * imports the table-exchange records if the parameters ask for it, runs the operations in order
 * and last deletes the received archive. Along the way it keeps stage_ and progress_ current, and
 * StoppedRunNote reads them to tell where a run stopped.
 */
#include "receiver/form1.h"

#include "receiver/receiver_window.h"
#include "shell/run_summary.h"
#include "shell/unposted_changes.h"

namespace receiver {

// context_ and frame_ are declared last in the class, so the members handed to them here are
// already built; keep that order. The lambdas capture this, so the form must stay at its address.
TForm1::TForm1(ui::View& view, platform::Env& env, platform::Clock& clock,
               xbase::Session& session, DataModules& data, const OperationTable& operations,
               Arguments arguments, std::string versionText)
    : Timer1(clock, kAutomaticStartMs),
      Tab_Par(session),
      tadi(session),
      Query(session),
      selrighe(session),
      view_(view),
      env_(env),
      data_(data),
      operations_(operations),
      arguments_(arguments),
      versionText_(std::move(versionText)),
      progress_(view),
      context_{data, progress_, cd, tadi, Query, selrighe},
      frame_(view, clock, Timer1,
             {[this] { SpeedButton10Click(); }, [this] { SpeedButton9Click(); },
              [this] { Timer1Timer(); }}) {
  Tab_Par.SetDatabaseName("KRV6DITTA");
  Tab_Par.SetTableName("TAB_PAR");
  tadi.SetDatabaseName("KRV6DITTAFROMAS400");
  tadi.SetSQL("SELECT * FROM tadima00 ");
  // The import is looked up when tadi opens, not here, so building the form does not ask the
  // operation table for it.
  tadi.SetAfterOpen([this](xbase::Query&) { operations_.TableExchangeImport()(context_); });
  Query.SetDatabaseName("KRV6DITTAFROMAS400");
  selrighe.SetDatabaseName("KRV6DITTAFROMAS400");
  selrighe.SetRequestLive(true);
}

int TForm1::Run() {
  FormShow();
  return frame_.Run();
}

void TForm1::FormShow() {
  if (arguments_.automaticStart) Timer1.SetEnabled(true);
  view_.Show(std::string(kCaption) + " " + versionText_);
}

void TForm1::SpeedButton9Click() { frame_.CloseWindow(); }

void TForm1::Timer1Timer() {
  // Disabled first, because a timer left enabled would fall due again one interval later and start
  // another run.
  Timer1.SetEnabled(false);
  if (arguments_.restoreFirst) {
    view_.Note(std::string("starting the restore tool: ") + kRestoreCommandLine);
    platform::ProcessOutcome restore = env_.RunAndWait(kRestoreCommandLine, kRestoreDirectory);
    if (!restore.started) {
      // No run; the window waits for the user. The note tells a log why; a scheduled job
      // that started us learns it from the exit status once input ends.
      view_.Note("rsttool could not be started (" + restore.error + "): no run");
      frame_.SetEndOfInputStatus(1);
      return;
    }
    view_.Note("the restore tool ended with exit code " + std::to_string(restore.exitCode));
  }
  // A restore tool that started leads to a run whatever its exit code; the code is only noted.
  SpeedButton10Click();
}

void TForm1::SpeedButton10Click() {
  // Clears the status 1 that Timer1Timer leaves when the restore tool does not start, since a run
  // is now begun after all.
  frame_.SetEndOfInputStatus(0);
  view_.EnableButtons(false);
  if (frame_.Attempt([this] { ExecuteRun(); }, [this] { DropUnpostedChanges(); },
                     [this] { return StoppedRunNote(); })) {
    frame_.CloseWindow();
  }
}

void TForm1::ExecuteRun() {
  // A failure in the parameter read or the table-exchange import is thus reported as before
  // operation 1, even when an earlier run stopped later.
  stage_ = 0;
  Tab_Par.Open();
  Tab_Par.First();
  if (Tab_Par.FieldByName("TrasfPCPC").AsString() == "X") OpenTadi();
  Tab_Par.Close();

  for (int k = 1; k <= kOperationCount; ++k) {
    // Set before the operation is fetched, so a failure in Get is reported under its own number.
    stage_ = k;
    view_.SelectOperation(k);
    // The counts start afresh here, so the done line and the note of a stopped run speak of
    // operation k alone.
    progress_.Reset();
    Operation operation = operations_.Get(k);
    operation(context_);
    view_.SetProgress(0, 100);
    view_.OperationDone(k, {progress_.Imported(),
                            {{"added", progress_.Added()}, {"changed", progress_.Changed()}}});
  }
  stage_ = kOperationCount + 1;

  Tab_Par.Open();
  Tab_Par.First();
  // The folder and the name are joined without a separator, so the field must end in one: "c:\in\"
  // gives "c:\in\dati.zip". The archive goes only after the last operation; a run that stops
  // earlier leaves it in place.
  const std::string archive = Tab_Par.FieldByName("TrasfPercRic").AsString() + "dati.zip";
  if (env_.FileExists(archive)) env_.RemoveFile(archive);
  Tab_Par.Close();
}

// Opening tadi runs the table-exchange import (its after-open handler). An import that
// is not built stops the run before TADIMA00 is read.
void TForm1::OpenTadi() {
  operations_.TableExchangeImport();
  // A stopped run may have left tadi open; closing it makes the next line a fresh opening that
  // fires the handler.
  tadi.Close();
  tadi.Open();
}

std::string TForm1::StoppedRunNote() const {
  shell::StoppedRun stopped;
  stopped.step = "operation";
  stopped.kept = "records";
  if (stage_ == 0) {
    stopped.where = "the import of the table-exchange records (TADIMA00), before operation 1";
  } else if (stage_ > kOperationCount) {
    stopped.where = "the deletion of the received archive, after operation " +
                    std::to_string(kOperationCount);
  } else {
    // Stages count from 1 and the items from 0, so stage 3 takes item 2.
    stopped.where = "operation " + std::to_string(stage_) + " \"" +
                    std::string(kOperationItems[stage_ - 1]) + "\"";
    stopped.sofar = {{"added", progress_.Added()}, {"changed", progress_.Changed()}};
  }
  // Stage 4 lists 1, 2 and 3, stage 0 lists none, and the stage after the last operation lists
  // them all.
  for (int k = 1; k < stage_ && k <= kOperationCount; ++k) stopped.completed.push_back(k);
  return shell::StoppedRunNote(stopped);
}

void TForm1::DropUnpostedChanges() {
  std::vector<xbase::Table*> tables = data_.AllTables();
  // Tab_Par and the three queries belong to the form, not to a data module, so AllTables does not
  // bring them.
  tables.push_back(&Tab_Par);
  shell::DropUnpostedChanges(tables, {&tadi, &Query, &selrighe});
}

}  // namespace receiver
