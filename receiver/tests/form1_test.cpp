// The receiver shell with a fake view, a fake clock and a fake Env over a small real
// company database: start-up, the automatic start with and without the restore tool, the
// run frame with its progress display, the end of a run and the failure handling.
#include "receiver/form1.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/testing/fake_clock.h"
#include "platform/testing/fake_env.h"
#include "receiver/import_loop.h"
#include "receiver/tests/receiver_fixture.h"
#include "ui/testing/fake_view.h"
#include "xbase/error.h"

namespace receiver {
namespace {

using platform::testing::FakeClock;
using platform::testing::FakeEnv;
using ui::Input;
using ui::testing::FakeView;

// Holds what a TForm1 needs, with fakes for view, clock and environment but real tables. The
// registered operations write their numbers to `ran`, so a test can check both which operations
// ran and in what order.
class ShellTest : public ::testing::Test {
 protected:
  ShellTest() {
    // Operation 1 copies the inbound customers through the shared walk; the others
    // only say that they ran.
    operations.Register(1, [this](RunContext& run) {
      ran.push_back(1);
      auto& local = run.data.Dati_studio_ditta.mfancf;
      auto& staging = run.data.Dati_FromAs400.mfancfas;
      // The callback appends without looking for an existing customer, so running the operation
      // twice over the same two staging records leaves four local ones. The error test below
      // counts on this.
      ImportRecords(run, {local, "", staging, CloseAfter::kLocal}, [&] {
        local.Append();
        local.FieldByName("acodcf").SetAsString(staging.FieldByName("acodcf").AsString());
        local.FieldByName("aragso").SetAsString(staging.FieldByName("aragso").AsString());
        local.Post();
      });
    });
    for (int k = 2; k <= kOperationCount; ++k) {
      // k is captured by value, so each handler keeps its own number after the loop has ended.
      operations.Register(k, [this, k](RunContext&) { ran.push_back(k); });
    }
  }

  // The form lives only for this call, while view, env and data belong to the fixture and can be
  // examined afterwards. Keys must be scripted before the call, since it returns when the window
  // is done.
  int Run(std::vector<std::string> args) {
    TForm1 form(view, env, clock, company.session, data, operations, Arguments::Parse(args),
                "7.0.1.6");
    return form.Run();
  }

  std::vector<std::string> ProgressOf(int k) const {
    // The bar's values from the selection of item k to the selection of the next item.
    std::vector<std::string> values;
    bool in = false;
    for (const auto& e : view.events) {
      // The whole text is compared, so "select 1" does not also match "select 10". The prefix
      // "progress 0 " is 11 characters long, so "progress 0 33" yields "33".
      if (e.what.rfind("select ", 0) == 0) in = e.what == "select " + std::to_string(k);
      else if (in && e.what.rfind("progress 0 ", 0) == 0) values.push_back(e.what.substr(11));
    }
    return values;
  }

  std::vector<int> AllOperations() const {
    std::vector<int> all;
    for (int k = 1; k <= kOperationCount; ++k) all.push_back(k);
    return all;
  }

  // Members are built in the order of declaration: `data` needs the session of `company`, and
  // `view` needs `clock`, so those two must come first.
  testing::CompanyFixture company;
  FakeClock clock;
  FakeView view{clock};
  FakeEnv env;
  DataModules data{company.session};
  OperationTable operations;
  std::vector<int> ran;
};

TEST_F(ShellTest, AllTablesAreClosedAtStart) {
  std::vector<xbase::Table*> tables = data.AllTables();
  EXPECT_EQ(tables.size(), 33u + 38u + 4u + 1u);
  for (xbase::Table* t : tables) EXPECT_FALSE(t->Active()) << t->Describe();
  EXPECT_EQ(data.Dati_studio_ditta.mfancf.TableName(), "MFANCF00");
  EXPECT_EQ(data.Dati_studio_ditta.mfancf.DatabaseName(), "KRV6DITTA");
  EXPECT_EQ(data.Dati_FromAs400.Tab_T200as.TableName(), "t200");
  EXPECT_EQ(data.Dati_FromAs400.Tab_T200as.DatabaseName(), "KRV6DITTAFROMAS400");
  EXPECT_EQ(data.dati_studio_comuni.Tab_PAG.DatabaseName(), "KRV6TABCOMUNI");
  EXPECT_EQ(data.dati_studio_ditta_comuni.tab_sst.DatabaseName(), "KRV6DITTECOMUNI");
}

TEST_F(ShellTest, WithoutArgumentsTheWindowWaitsForTheUser) {
  view.Script({{60000, Input::kClose}});
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(view.Events("show"), std::vector<std::string>{"show Ricezione Dati 7.0.1.6"});
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(view.Events("select").empty());
  EXPECT_TRUE(env.launches.empty());
  EXPECT_EQ(view.FirstAt("close"), 60000);
  // No value means a wait without a time limit: with no automatic start pending, nothing but input
  // may wake the window.
  for (const auto& wait : view.waits) EXPECT_EQ(wait, std::nullopt);
  EXPECT_TRUE(view.ButtonsEnabled());
}

TEST_F(ShellTest, F9RunsEveryOperationInOrderAndClosesTheWindow) {
  company.AddInboundCustomers(2);
  view.Script({{500, Input::kStart}});
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(ran, AllOperations());
  EXPECT_FALSE(view.ButtonsEnabled());
  EXPECT_TRUE(view.Closed());
  EXPECT_EQ(company.CountRecords("KRV6DITTA", "MFANCF00"), 2);
  EXPECT_EQ(view.Events("done 1 "),
            std::vector<std::string>{"done 1 2 records, 2 added, 0 changed"});
  // Operation 17 is a stub that touches no table, yet it must still be closed with a figure, made
  // of zeros.
  EXPECT_EQ(view.Events("done 17"),
            std::vector<std::string>{"done 17 0 records, 0 added, 0 changed"});
  std::vector<std::string> selects;
  for (int k = 1; k <= kOperationCount; ++k) selects.push_back("select " + std::to_string(k));
  EXPECT_EQ(view.Events("select"), selects);
  // The local table was closed by the operation, the staging table left open.
  EXPECT_FALSE(data.Dati_studio_ditta.mfancf.Active());
  EXPECT_TRUE(data.Dati_FromAs400.mfancfas.Active());
}

TEST_F(ShellTest, AutomaticStartRunsThreeSecondsAfterTheWindowIsShownAndEnds) {
  EXPECT_EQ(Run({"A"}), 0);  // input ends at once: the pending start still runs
  EXPECT_EQ(view.FirstAt("show"), 0);
  // The window is shown at 0 on the fake clock, so the start is due at 3000. Disabling the buttons
  // and selecting the first operation must both fall on that moment.
  EXPECT_EQ(view.FirstAt("buttons off"), 3000);
  EXPECT_EQ(view.FirstAt("select 1"), 3000);
  EXPECT_EQ(ran, AllOperations());
  EXPECT_TRUE(view.Closed());
  EXPECT_TRUE(env.launches.empty());
}

TEST_F(ShellTest, AutomaticStartWaitsOnlyForItsTimer) {
  // The wake-up at 2999 is one millisecond early and must not start the run, and the key at 10000
  // must not delay it. The first wait asks for the full 3000.
  view.Script({{2999, Input::kTimeout}, {10000, Input::kClose}});
  Run({"A"});
  EXPECT_EQ(view.FirstAt("select 1"), 3000);
  ASSERT_FALSE(view.waits.empty());
  EXPECT_EQ(view.waits.front(), 3000);
}

TEST_F(ShellTest, RestoreToolRunsWithItsExactCommandLineAndDirectoryBeforeTheRun) {
  std::size_t eventsWhileRestoring = 0;
  // Called while the fake tool is running. It counts the selections and button changes made so
  // far, which must be none, because the run may begin only after the tool has ended.
  env.whileRunning = [&] {
    eventsWhileRestoring = view.Events("select").size() + view.Events("buttons").size();
  };
  EXPECT_EQ(Run({"A", " R "}), 0);
  ASSERT_EQ(env.launches.size(), 1u);
  EXPECT_EQ(env.launches[0].commandLine, "c:\\Tessaron6\\bin\\rsttool.exe NCR R");
  EXPECT_EQ(env.launches[0].workingDirectory, "c:\\Tessaron6\\bin");
  EXPECT_TRUE(env.launches[0].waited);
  EXPECT_EQ(eventsWhileRestoring, 0u);  // the run came after the tool had ended
  EXPECT_EQ(ran, AllOperations());
  EXPECT_TRUE(view.Closed());
}

TEST_F(ShellTest, RestoreToolThatCannotBeStartedMeansNoRunAndTheWindowStaysOpen) {
  // The launch reports that the tool did not start. The text given here is the reason that the
  // second note repeats in parentheses.
  env.nextOutcome = {false, "no such file", 0};
  view.Script({{8000, Input::kClose}});
  EXPECT_EQ(Run({"A", "R"}), 0);
  EXPECT_EQ(env.launches.size(), 1u);
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(view.ButtonsEnabled());
  EXPECT_EQ(view.FirstAt("close"), 8000);
  EXPECT_EQ(view.Events("note"),
            (std::vector<std::string>{
                "note starting the restore tool: c:\\Tessaron6\\bin\\rsttool.exe NCR R",
                "note rsttool could not be started (no such file): no run"}));
}

// A scheduled "recvdata A R" whose restore tool cannot be started imported nothing: once
// input ends without a key that started a run, it ends with status 1. A key that closes,
// or a run that a key started, ends it as usual.
TEST_F(ShellTest, ExitStatusOnceInputEndsAfterTheRestoreToolFailed) {
  // `keys` is the scripted input, `runFails` makes operation 2 throw, and `status` is the expected
  // result of Run.
  struct Case {
    const char* what;
    std::vector<FakeView::Step> keys;
    bool runFails;
    int status;
  };
  const Case cases[] = {
      {"no key", {}, false, 1},
      {"F12", {{8000, Input::kClose}}, false, 0},
      {"F9, the run completes", {{8000, Input::kStart}}, false, 0},
      {"F9, the run fails, the box answered", {{8000, Input::kStart}}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new clock for each case makes 8000 count from zero. The fixture's clock would carry over
    // the time used by the case before.
    FakeClock caseClock;
    FakeView v(caseClock);
    FakeEnv failing;
    failing.nextOutcome = {false, "no such file", 0};
    // The failing operation 2 goes into a copy, so the cases that follow, and the fixture's own
    // table, keep the working one.
    OperationTable table = operations;
    if (c.runFails) table.Register(2, [](RunContext&) { throw xbase::Error("boom"); });
    v.Script(c.keys);
    TForm1 form(v, failing, caseClock, company.session, data, table, Arguments::Parse({"A", "R"}),
                "7.0.1.6");
    EXPECT_EQ(form.Run(), c.status);
  }
}

TEST_F(ShellTest, ThePendingAutomaticStartIsShownUntilItFalls) {
  EXPECT_EQ(Run({"A"}), 0);
  EXPECT_EQ(view.Events("pending"), (std::vector<std::string>{"pending 3000", "pending none"}));
  EXPECT_EQ(view.FirstAt("pending none"), 3000);

  // The second form ends its pending start by a key instead of by the timer, and the display must
  // be cleared in that case too.
  FakeView voided(clock);
  // Script times are clock readings, not delays, and the first form has already moved this clock,
  // so the key is set 1000 ms from now, well before the start is due.
  voided.Script({{clock.NowMs() + 1000, Input::kClose}});
  TForm1 form(voided, env, clock, company.session, data, operations, Arguments::Parse({"A"}),
              "7.0.1.6");
  form.Run();
  EXPECT_EQ(voided.Events("pending"), (std::vector<std::string>{"pending 3000", "pending none"}));
}

TEST_F(ShellTest, AfterTheRestoreToolFailedF9StillRuns) {
  env.nextOutcome = {false, "no such file", 0};
  // The failed tool cancels the automatic run alone. F9 at 8000 must start a full run at that very
  // moment.
  view.Script({{8000, Input::kStart}});
  EXPECT_EQ(Run({"A", "R"}), 0);
  EXPECT_EQ(view.FirstAt("select 1"), 8000);
  EXPECT_EQ(ran, AllOperations());
}

TEST_F(ShellTest, RWithoutAStartsNothing) {
  // Three ways of having "R" without a valid "A": in first place, after an empty argument, and
  // after a lower-case "a". The launches and `ran` are shared by all three forms, so checking them
  // once after the loop covers every list.
  for (auto args : {std::vector<std::string>{"R"}, std::vector<std::string>{"", "R"},
                    std::vector<std::string>{"a", "R"}}) {
    FakeView quiet(clock);
    quiet.Script({{clock.NowMs() + 60000, Input::kClose}});
    TForm1 form(quiet, env, clock, company.session, data, operations, Arguments::Parse(args),
                "7.0.1.6");
    EXPECT_EQ(form.Run(), 0);
    EXPECT_TRUE(quiet.Events("select").empty());
    for (const auto& wait : quiet.waits) EXPECT_EQ(wait, std::nullopt);
  }
  EXPECT_TRUE(env.launches.empty());
  EXPECT_TRUE(ran.empty());
}

TEST_F(ShellTest, AKeyWhileTheAutomaticStartIsPendingActsAtOnceAndVoidsIt) {
  // The key comes at 1000, before the start due at 3000, so neither the restore tool nor an
  // operation may run.
  view.Script({{1000, Input::kClose}});
  EXPECT_EQ(Run({"A", "R"}), 0);
  EXPECT_EQ(view.FirstAt("close"), 1000);
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(env.launches.empty());
}

TEST_F(ShellTest, TrasfPCPCNotXLeavesTADIMA00Unread) {
  // No TADIMA00 and no table-exchange import: reading either would stop the run.
  for (const char* flag : {"", "x", "N"}) {
    company.SetParameters(flag, "");
    FakeView v(clock);
    v.Script({{clock.NowMs(), Input::kStart}});
    TForm1 form(v, env, clock, company.session, data, operations, Arguments::Parse({}), "7");
    EXPECT_EQ(form.Run(), 0) << "TrasfPCPC " << flag;
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(v.Events("error").empty()) << v.Events("error").front();
  }
}

TEST_F(ShellTest, TrasfPCPCXImportsTheTableExchangeRecordsBeforeOperationOne) {
  company.SetParameters("X", "");
  company.CreateInboundTableExchange(4);
  // The value -1 tells a handler that was never called from one that saw an empty table.
  int rowsSeen = -1;
  // The handler finds `tadi` already open, with the four records in it, and `ran` still empty,
  // which proves that the import comes before operation 1.
  operations.RegisterTableExchangeImport([&](RunContext& run) {
    EXPECT_TRUE(ran.empty());
    rowsSeen = static_cast<int>(run.tadi.RecordCount());
  });
  view.Script({{0, Input::kStart}});
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(rowsSeen, 4);
  EXPECT_EQ(ran, AllOperations());
}

TEST_F(ShellTest, TrasfPCPCXWithoutTheImportBuiltStopsWithAClearError) {
  company.SetParameters("X", "");
  company.CreateInboundTableExchange(1);
  // The error leaves the window open, so a second key is scripted to close it and end Run with 0.
  view.Script({{0, Input::kStart}, {1, Input::kClose}});
  EXPECT_EQ(Run({}), 0);
  ASSERT_EQ(view.Events("error").size(), 1u);
  EXPECT_NE(view.Events("error")[0].find("TADIMA00"), std::string::npos);
  EXPECT_TRUE(ran.empty());
}

TEST_F(ShellTest, AnEmptyStagingTableShowsZeroThenHundred) {
  view.Script({{0, Input::kStart}});
  Run({});
  // The walk shows 0 and then 100, and the frame adds a 100 of its own when the operation ends.
  // That last one is all that operation 2 shows below.
  EXPECT_EQ(ProgressOf(1), (std::vector<std::string>{"0", "100", "100"}));
  EXPECT_EQ(company.CountRecords("KRV6DITTA", "MFANCF00"), 0);
  // An operation that shows nothing of its own still ends on 100.
  EXPECT_EQ(ProgressOf(2), (std::vector<std::string>{"100"}));
}

TEST_F(ShellTest, ProgressForThreeRecordsStaysBelowHundredUntilTheEnd) {
  company.AddInboundCustomers(3);
  view.Script({{0, Input::kStart}});
  Run({});
  // After the opening 0, each record shows the share finished before it, rounded down: 0 of 3
  // gives 0, 1 of 3 gives 33, 2 of 3 gives 66. The walk's end and the operation's end give the two
  // values of 100.
  EXPECT_EQ(ProgressOf(1), (std::vector<std::string>{"0", "0", "33", "66", "100", "100"}));
}

TEST_F(ShellTest, TheArchiveNamedByTrasfPercRicIsDeleted) {
  auto inbox = company.dir.path() / "Ricevi";
  std::filesystem::create_directories(inbox);
  std::ofstream(inbox / "dati.zip") << "zip";
  // The parameter differs from the folder "Ricevi" in letter case and ends in a backslash. The
  // archive must be found all the same.
  company.SetParameters("", (company.dir.path() / "ricevi").string() + "\\");
  view.Script({{0, Input::kStart}});
  EXPECT_EQ(Run({}), 0);
  EXPECT_FALSE(std::filesystem::exists(inbox / "dati.zip"));
}

TEST_F(ShellTest, EmptyTrasfPercRicDeletesDatiZipInTheCurrentDirectory) {
  auto previous = std::filesystem::current_path();
  // The current directory belongs to the whole process, so it is put back before any expectation
  // is checked. Whether the archive still exists must be read before that, because its path is
  // relative.
  std::filesystem::current_path(company.dir.path());
  std::ofstream("dati.zip") << "zip";
  view.Script({{0, Input::kStart}});
  int status = Run({});
  bool stillThere = std::filesystem::exists("dati.zip");
  std::filesystem::current_path(previous);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(stillThere);
  EXPECT_EQ(env.deleted, std::vector<std::string>{"dati.zip"});
}

TEST_F(ShellTest, NoArchiveIsNoError) {
  company.SetParameters("", (company.dir.path() / "none").string() + "\\");
  view.Script({{0, Input::kStart}});
  EXPECT_EQ(Run({}), 0);
  EXPECT_TRUE(view.Events("error").empty());
  EXPECT_TRUE(env.deleted.empty());
}

TEST_F(ShellTest, AnErrorEndsTheRunWhereItHappensAndF9RunsAgainFromOperationOne) {
  company.AddInboundCustomers(2);
  auto inbox = company.dir.path() / "in";
  std::filesystem::create_directories(inbox);
  std::ofstream(inbox / "dati.zip") << "zip";
  company.SetParameters("", inbox.string() + "/");
  bool failed = false;
  // Fails on its first call only, so that the second F9 can get through all the operations.
  operations.Register(3, [&](RunContext& run) {
    ran.push_back(3);
    if (!failed) {
      failed = true;
      // A record begun and not posted when the error comes.
      run.data.Dati_studio_ditta.mfancf.Open();
      // This record is left unposted when the error is thrown. It must not reach the table,
      // neither when the run is abandoned nor when the next run uses the same table object.
      run.data.Dati_studio_ditta.mfancf.Append();
      run.data.Dati_studio_ditta.mfancf.FieldByName("aragso").SetAsString("half");
      throw xbase::Error("table \"MFARTI00\" of alias \"KRV6DITTA\": key violation");
    }
  });
  bool archiveKeptAfterError = false;
  bool buttonsDisabledAfterError = false;
  int postedAfterError = -1;
  view.Script({{0, Input::kStart}, {5000, Input::kStart}});
  operations.Register(4, [&](RunContext&) {
    ran.push_back(4);
  });
  // Look at the state between the runs: when the second run selects operation 1.
  operations.Register(1, [&, first = operations.Get(1)](RunContext& run) {
    // `failed` is still false when the first run gets here, so the state is recorded at the start
    // of the second run.
    if (failed) {
      archiveKeptAfterError = std::filesystem::exists(inbox / "dati.zip");
      buttonsDisabledAfterError = !view.ButtonsEnabled();
      postedAfterError = company.CountRecords("KRV6DITTA", "MFANCF00");
    }
    first(run);
  });

  EXPECT_EQ(Run({}), 0);
  ASSERT_EQ(view.Events("error").size(), 1u);
  EXPECT_EQ(view.Events("error")[0],
            "error table \"MFARTI00\" of alias \"KRV6DITTA\": key violation");
  EXPECT_TRUE(archiveKeptAfterError);
  EXPECT_TRUE(buttonsDisabledAfterError);
  EXPECT_EQ(postedAfterError, 2);  // operation 1's records stayed; the half record did not
  // The first run stops in operation 3 and the second starts over, giving 1, 2, 3 and then 1 to
  // 17, 20 entries in all.
  std::vector<int> expected{1, 2, 3};
  for (int k : AllOperations()) expected.push_back(k);
  EXPECT_EQ(ran, expected);
  EXPECT_EQ(view.FirstAt("error"), 0);
  // The buttons stay off after the error, although F9 at 5000 is still accepted.
  EXPECT_EQ(view.Events("buttons on").size(), 0u);
  EXPECT_EQ(view.Events("note"),
            std::vector<std::string>{
                "note run stopped by an error in operation 3 \"Anagrafica Articoli\" (0 added, "
                "0 changed before the error stay); operations 1 to 2 kept their records"});
  // The second run posted its two copies; the abandoned record never was.
  EXPECT_EQ(company.CountRecords("KRV6DITTA", "MFANCF00"), 4);
  EXPECT_FALSE(std::filesystem::exists(inbox / "dati.zip"));
}

TEST_F(ShellTest, AfterAnErrorF12Closes) {
  // This replacement throws without adding its number, so `ran` holds just the 1 of the operation
  // before it.
  operations.Register(2, [](RunContext&) { throw xbase::Error("boom"); });
  view.Script({{0, Input::kStart}, {100, Input::kClose}});
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(ran, std::vector<int>{1});
  EXPECT_EQ(view.FirstAt("close"), 100);
}

TEST_F(ShellTest, AnErrorWithNobodyToAnswerTheBoxEndsWithStatusOne) {
  operations.Register(2, [](RunContext&) { throw xbase::Error("boom"); });
  // The false stands for an error box that nobody answers. The automatic run then has to report
  // its failure through the exit status, whereas an error followed by F12, as in the test above,
  // ends with 0.
  view.ErrorAnswers({false});
  EXPECT_EQ(Run({"A"}), 1);
  EXPECT_EQ(ran, std::vector<int>{1});
}

TEST_F(ShellTest, AnOperationNotBuiltStopsTheRunWithItsName) {
  // A table of its own, with nothing registered after operation 1, so the run meets a gap at
  // operation 2.
  OperationTable partial;
  partial.Register(1, [this](RunContext&) { ran.push_back(1); });
  view.Script({{0, Input::kStart}, {10, Input::kClose}});
  TForm1 form(view, env, clock, company.session, data, partial, Arguments::Parse({}), "7");
  EXPECT_EQ(form.Run(), 0);
  EXPECT_EQ(ran, std::vector<int>{1});
  ASSERT_EQ(view.Events("error").size(), 1u);
  EXPECT_NE(view.Events("error")[0].find("operation 2 \"Indirizzi di spedizione\" is not available"),
            std::string::npos)
      << view.Events("error")[0];
  // The item is selected before its operation is found to be unavailable, so the list stops on the
  // one the error names.
  EXPECT_EQ(view.Events("select").back(), "select 2");
}

TEST_F(ShellTest, AMissingTabParIsTheTableLayersError) {
  // The parameters are read before operation 1, so without this file the run ends with no
  // operation called.
  std::filesystem::remove(company.session.TablePath("KRV6DITTA", "TAB_PAR"));
  view.Script({{0, Input::kStart}, {10, Input::kClose}});
  EXPECT_EQ(Run({}), 0);
  ASSERT_EQ(view.Events("error").size(), 1u);
  EXPECT_NE(view.Events("error")[0].find("TAB_PAR"), std::string::npos);
  EXPECT_TRUE(ran.empty());
}

}  // namespace
}  // namespace receiver
