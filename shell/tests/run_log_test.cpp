// The run log: every line with its time and program, appended run after run; the lines
// of a completed and of a failed run as the view's calls make them, the inner view still
// seeing every call; and a log that cannot be written refused at once.
#include "shell/run_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/error.h"
#include "platform/testing/fake_clock.h"
#include "tests/support/temp_dir.h"
#include "ui/testing/fake_view.h"

namespace shell {
namespace {

namespace fs = std::filesystem;
using ui::testing::FakeView;

// Operations are numbered from 1 in the calls below, so operation 1 is the first name here.
ui::WindowSpec Window() {
  ui::WindowSpec spec;
  spec.caption = "Ricezione Dati";
  spec.operations = {"Anagrafica Clienti e Fornitori", "Indirizzi di spedizione"};
  return spec;
}

// Binary mode returns the line ends as they were written, so the comparison covers them too.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A run's log over a fake view, the time fixed.
struct LogBench {
  // The log gets a fixed time in place of the real clock, which makes whole lines comparable.
  // Members are destroyed in reverse order: the view goes before the log it refers to and the
  // clock its inner view uses.
  explicit LogBench(const fs::path& path, std::string time)
      : log(path.string(), "recvdata", [time] { return time; }) {
    auto fake = std::make_unique<FakeView>(clock);
    // The raw pointer is taken before ownership moves into the LoggedView; it is valid as long as
    // view lives.
    inner = fake.get();
    view = std::make_unique<LoggedView>(Window(), std::move(fake), log);
  }
  platform::testing::FakeClock clock;
  RunLog log;
  FakeView* inner = nullptr;
  std::unique_ptr<LoggedView> view;
};

TEST(RunLog, TheLinesOfACompletedAndOfAFailedRunAppendedOneAfterTheOther) {
  tessaron::test::TempDir dir;
  const fs::path path = dir.path() / "run.log";
  {
    // The block ends the first run and closes its file before the second opens the same path, as
    // two separate program runs would.
    LogBench run(path, "2025-03-01 10:00:00");
    run.log.Start({"A"});
    run.view->Show("Ricezione Dati 7.0.1.6");
    // This call, the selections, the progress and the status text set during an operation leave no
    // line in the log. They still have to reach the inner view, which the checks on its events
    // sample.
    run.view->ShowAutomaticStart(3000);
    run.view->SelectOperation(1);
    run.view->SetProgress(0, 50);
    run.view->SetStatusText("the operation's own progress");
    // 120 records with 100 added and 20 changed become "120 records, 100 added, 20 changed" after
    // the name of operation 1.
    run.view->OperationDone(1, {120, {{"added", 100}, {"changed", 20}}});
    run.view->SelectOperation(2);
    // An operation without records still gets its line, with zeros.
    run.view->OperationDone(2, {0, {{"added", 0}, {"changed", 0}}});
    run.view->Note("tool started: c:\\tessaron6\\bin\\savetool I");
    run.view->Close();
    // The end line is written straight to the log, so it can follow the closing of the view.
    run.log.End(0);
    // The window saw every call.
    EXPECT_EQ(run.inner->Events("progress"), std::vector<std::string>{"progress 0 50"});
    EXPECT_EQ(run.inner->Events("pending"), std::vector<std::string>{"pending 3000"});
    EXPECT_TRUE(run.inner->Closed());
  }
  {
    LogBench run(path, "2025-03-01 11:30:00");
    // Makes the fake leave the error box unanswered, which decides the line logged after the
    // message.
    run.inner->ErrorAnswers({false});
    run.log.Start({"A", "R"});
    run.view->Show("Ricezione Dati 7.0.1.6");
    run.view->SelectOperation(1);
    run.view->OperationDone(1, {3, {{"added", 3}, {"changed", 0}}});
    run.view->SelectOperation(2);
    // The message holds a line break. The log joins it with a blank to keep one entry on one line,
    // while the inner view receives the text unchanged. Operation 2 gets no line of figures, since
    // it was selected but not reported done.
    EXPECT_FALSE(run.view->ShowError("table \"MFINSP00\" is locked\nby another program"));
    run.view->Note("run stopped by an error in operation 2");
    run.log.End(1);
    EXPECT_EQ(run.inner->Events("error"),
              std::vector<std::string>{"error table \"MFINSP00\" is locked\nby another program"});
  }
  // The first run's lines still stand before the second's, so opening the log again appends and
  // does not truncate.
  EXPECT_EQ(Read(path),
            "2025-03-01 10:00:00 recvdata: start, arguments: \"A\"\n"
            "2025-03-01 10:00:00 recvdata: Ricezione Dati 7.0.1.6\n"
            "2025-03-01 10:00:00 recvdata: Anagrafica Clienti e Fornitori: 120 records, 100 added, 20 changed\n"
            "2025-03-01 10:00:00 recvdata: Indirizzi di spedizione: 0 records, 0 added, 0 changed\n"
            "2025-03-01 10:00:00 recvdata: tool started: c:\\tessaron6\\bin\\savetool I\n"
            "2025-03-01 10:00:00 recvdata: end, exit status 0\n"
            "2025-03-01 11:30:00 recvdata: start, arguments: \"A\" \"R\"\n"
            "2025-03-01 11:30:00 recvdata: Ricezione Dati 7.0.1.6\n"
            "2025-03-01 11:30:00 recvdata: Anagrafica Clienti e Fornitori: 3 records, 3 added, 0 changed\n"
            "2025-03-01 11:30:00 recvdata: error: table \"MFINSP00\" is locked by another program\n"
            "2025-03-01 11:30:00 recvdata: nobody answered the error box\n"
            "2025-03-01 11:30:00 recvdata: run stopped by an error in operation 2\n"
            "2025-03-01 11:30:00 recvdata: end, exit status 1\n");
}

TEST(RunLog, TheTimeIsTheLocalDateAndTime) {
  const std::string now = RunLog::LocalTimeText();
  // Also catches the empty text that a failed time conversion would give, and keeps the loop below
  // within the expected pattern.
  ASSERT_EQ(now.size(), 19u) << now;
  for (std::size_t i = 0; i < now.size(); ++i) {
    // The pattern by position: dashes at 4 and 7, a blank at 10, colons at 13 and 16. The '9' is a
    // mark for any digit, as in 2025-03-01 10:00:03.
    const char expected = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : '9';
    if (expected == '9')
      EXPECT_TRUE(now[i] >= '0' && now[i] <= '9') << now;
    else
      EXPECT_EQ(now[i], expected) << now;
  }
}

TEST(RunLog, ALogThatCannotBeWrittenIsAnErrorAtOnce) {
  tessaron::test::TempDir dir;
  // The parent folder does not exist and an output stream does not create folders, so the opening
  // fails whatever rights the user has.
  const std::string path = (dir.path() / "no-folder" / "run.log").string();
  try {
    RunLog log(path, "senddata");
    FAIL() << "no error";
  } catch (const base::Error& e) {
    // Just the beginning is compared, because the system's reason that follows differs between
    // platforms.
    EXPECT_EQ(std::string(e.what()).rfind("cannot write the run log \"" + path + "\"", 0), 0u)
        << e.what();
  }
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace shell
