/*
 * Drives a send run from the window: "Invia" or the timer enters SpeedButton2Click, which reads
 * the run's scope, then goes through the phases, the year-99 pass, the count and the tool start.
 * Opening a selection query is what exports, through the handlers attached in the constructor.
 * stage_, completed_ and the two tallies are kept up along the way, and StoppedRunNote builds the
 * report of a failed run from them.
 */
#include "sender/form1.h"

#include "base/names.h"
#include "common/catalogue.h"
#include "platform/command_line.h"
#include "sender/sender_window.h"
#include "sender/tools.h"
#include "sender/year99.h"
#include "shell/run_summary.h"
#include "shell/unposted_changes.h"

namespace sender {

TForm1::TForm1(ui::View& view, platform::Env& env, platform::Clock& clock,
               xbase::Session& session, Tdati& dati, const ExportHooks& exports,
               Arguments arguments, std::string versionText)
    : Timer1(clock, kAutomaticStartMs),
      queries(session),
      view_(view),
      env_(env),
      session_(session),
      dati_(dati),
      arguments_(arguments),
      versionText_(std::move(versionText)),
      caption_(kCaption),
      pbar2_(view, kPbar2),
      context_{dati, queries, view, pbar2_},
      frame_(view, clock, Timer1,
             {[this] {
                // A disabled "Invia" does nothing; the close box always works.
                if (buttonsEnabled_) SpeedButton2Click();
              },
              [this] { SpeedButton1Click(); }, [this] { Timer1Timer(); }}) {
  // Must come before any query is opened: the exports run as after-open handlers, so a query
  // opened without one would stage nothing.
  exports.Attach(queries, context_);
  FormCreate();
}

int TForm1::Run() {
  FormShow();
  return frame_.Run();
}

void TForm1::FormCreate() { caption_ += versionText_; }

void TForm1::FormShow() {
  if (arguments_.automaticStart) Timer1.SetEnabled(true);
  view_.Show(caption_);
}

void TForm1::Timer1Timer() {
  // Switched off first, so that the timer gives a single automatic start even when the run stops
  // early and leaves the window idle.
  Timer1.SetEnabled(false);
  SpeedButton2Click();
}

void TForm1::SpeedButton1Click() { frame_.CloseWindow(); }

void TForm1::SpeedButton2Click() {
  bool ordersOnly = false;
  stage_ = 0;
  completed_.clear();
  // An error here comes before any change: the buttons stay enabled and "Invia" may be
  // pressed again.
  if (!frame_.Attempt(
          [&] {
            CloseTablesOfAliases();
            ordersOnly = ReadOrdersOnly();
          },
          nullptr, [] { return std::string("run stopped by an error before any table was changed"); })) {
    return;
  }
  buttonsEnabled_ = false;
  view_.EnableButtons(false);
  // From here on an error undoes nothing: emptied tables stay empty, staged records and
  // flags stay, no tool starts.
  const bool completed = frame_.Attempt(
      [&] {
        for (const Phase& phase : Phases()) {
          if (!(ordersOnly && phase.fullRunOnly)) RunPhase(phase, ordersOnly);
        }
        Year99Check();
        // Past the year-99 item, so that an error in the count or the tool start is reported as
        // the end of the run, not as a phase.
        stage_ = kYear99Item + 1;
        view_.SetStatusText("Fine");
        const std::int64_t total = CountStaged();
        view_.Note("Totale: " + std::to_string(total));
        // A run not started by hand stages its records and ends without a tool, as does one whose
        // total is 0.
        if (arguments_.startedByHand && total > 0) StartTool();
      },
      [this] { DropUnpostedChanges(); }, [this] { return StoppedRunNote(); });
  if (completed) frame_.CloseWindow();
}

// No table of the sender is open before a run, so this changes nothing; it stops the run
// on an alias the table layer cannot list.
void TForm1::CloseTablesOfAliases() {
  for (common::Alias alias : common::kAllAliases) {
    for (const std::string& name : session_.TableNames(common::AliasName(alias))) {
      for (xbase::Table* t : dati_.AllTables()) {
        if (t->Active() && base::NameEquals(t->TableName(), name)) t->Close();
      }
    }
  }
}

// Just an exact "S" in the first record gives an orders-only run; an empty field or "s" gives a
// full one. The table is closed again here, and StartTool reopens it.
bool TForm1::ReadOrdersOnly() {
  dati_.param.Open();
  dati_.param.First();
  const bool ordersOnly = dati_.param.FieldByName("invordclifor").AsString() == "S";
  dati_.param.Close();
  return ordersOnly;
}

// Leaves the table open, which CountedPass needs: it counts only the staging tables that are
// active.
void TForm1::EmptyStaging(DatiTable table) {
  xbase::Table& t = dati_.*table;
  t.Close();
  t.Open();
  t.EmptyTable();
}

void TForm1::RunPhase(const Phase& phase, bool ordersOnly) {
  stage_ = phase.number;
  view_.SelectOperation(phase.number);
  view_.SetStatusText(std::string(phase.status));
  std::vector<DatiTable> emptied;
  if (ordersOnly) {
    // The orders phase empties the staging tables of the phases an orders-only run skips.
    for (const Phase& skipped : Phases()) {
      // Otherwise records that an earlier run staged for the skipped phases would still be in
      // these tables.
      if (skipped.fullRunOnly) emptied.insert(emptied.end(), skipped.staging.begin(), skipped.staging.end());
    }
  }
  emptied.insert(emptied.end(), phase.staging.begin(), phase.staging.end());
  for (DatiTable table : emptied) EmptyStaging(table);

  if (phase.local.table != nullptr) {
    xbase::Table& local = dati_.*phase.local.table;
    if (phase.local.closeFirst) local.Close();
    local.SetIndexName(std::string(phase.local.index));
    local.Open();
  }
  view_.SetProgress(kPbar, phase.pbar);
  CountedPass(phase.number, phase.staging, phase.flagged, [&] {
    // Each Open runs the query's export as its handler, so this loop is the phase's real work and
    // must stay inside the counted pass.
    for (const PhaseQuery& q : phase.queries) (queries.*q.query).Open();
  });
  completed_.push_back(phase.number);
}

// Does nothing when the archive is incomplete. No staging table is emptied here, so what the
// phases staged stays beside the archived documents.
void TForm1::Year99Check() {
  const std::string folder = Year99ArchiveFolder(env_.CurrentUserRegistry());
  if (!Year99ArchiveComplete(env_, folder)) return;
  stage_ = kYear99Item;
  view_.SelectOperation(kYear99Item);
  CountedPass(kYear99Item, {&Tdati::mffbtcpc, &Tdati::mffbtepc, &Tdati::mffbdepc},
              {kYear99Flagged}, [&] { (queries.*Year99Query().query).Open(); });
}

void TForm1::CountedPass(int item, const std::vector<DatiTable>& staging,
                         const std::vector<std::string_view>& flagged,
                         const std::function<void()>& pass) {
  staged_.Reset();
  flagged_.Reset();
  {
    // The watches end with this block, before the counts are read. The tallies are members, so
    // when `pass` throws, the counts reached remain for StoppedRunNote.
    std::vector<shell::WriteTally::Watching> watches;
    for (DatiTable table : staging) {
      if ((dati_.*table).Active()) watches.push_back(staged_.Watch(dati_.*table));
    }
    const std::string_view local = common::AliasName(common::Alias::kDitta);
    for (std::string_view table : flagged) watches.push_back(flagged_.WatchTable(session_, local, table));
    pass();
  }
  view_.OperationDone(item, {std::nullopt, {{"staged", staged_.Appended()},
                                            {"flagged", flagged_.Rewritten()}}});
}

std::int64_t TForm1::CountStaged() {
  std::int64_t total = 0;
  for (DatiTable table : CountedStagingTables()) {
    xbase::Table& t = dati_.*table;
    // The total is taken from the tables themselves, not from the tallies: tables holding 3, 0 and
    // 5 records give 8.
    t.Open();
    total += t.RecordCount();
  }
  for (DatiTable table : CountedStagingTables()) (dati_.*table).Close();
  return total;
}

// The tool is not waited for. One that cannot be started is shown in the error box, so
// that whoever pressed "Invia" knows the staged data did not go out; the program then
// ends as usual.
void TForm1::StartTool() {
  xbase::Table& param = dati_.param;
  param.Open();
  param.First();
  const ToolCommand tool = ChooseTool(param);
  const std::string commandLine = platform::JoinCommandLine(tool.program, tool.arguments);
  const platform::ProcessOutcome outcome = env_.StartProgram(tool.program, tool.arguments, "");
  param.Close();
  if (outcome.started) {
    view_.Note("tool started: " + commandLine);
  } else {
    frame_.ShowFailure("cannot start " + commandLine + ": " + outcome.error);
  }
}

void TForm1::DropUnpostedChanges() {
  shell::DropUnpostedChanges(dati_.AllTables(), queries.All());
}

// Needs stage_ to be at least 1, as Phases() is indexed by stage_ - 1; an error before the phases
// has its own fixed text in SpeedButton2Click. With stage_ 2 the status "Anagrafica Articoli "
// loses its trailing blank, and the place reads: phase 2 "Anagrafica Articoli".
std::string TForm1::StoppedRunNote() const {
  shell::StoppedRun stopped;
  stopped.step = "phase";
  stopped.kept = "staged and flagged records";
  stopped.completed = completed_;
  if (stage_ > kYear99Item) {
    stopped.where = "the end of the run (the count of the staged records or the tool), after the phases";
  } else {
    const bool year99 = stage_ == kYear99Item;
    std::string_view item = year99 ? kYear99Text : Phases()[stage_ - 1].status;
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);  // "Anagrafica Articoli "
    stopped.where = (year99 ? "the year-99 pass \"" : "phase " + std::to_string(stage_) + " \"") +
                    std::string(item) + "\"";
    stopped.sofar = {{"staged", staged_.Appended()}, {"flagged", flagged_.Rewritten()}};
  }
  return shell::StoppedRunNote(stopped);
}

}  // namespace sender
