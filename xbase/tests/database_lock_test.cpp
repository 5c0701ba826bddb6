// Two processes on one database: the lock of the first stops the second at its start
// with an "in use" error naming the alias, its directory and the process, while the
// tables stay readable. Record locks belong to a process, so the second program is a
// child process here (Linux only).
#include "xbase/database_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "xbase/error.h"
#include "xbase/table.h"
#include "xbase/tests/table_test_util.h"
#include "xbase/write_journal.h"

namespace xbase {
namespace {

namespace fs = std::filesystem;
using tessaron::test::TempDir;

// Runs `work` in a child process and returns what it wrote (its report); the child's own
// session and open files are its own.
template <typename Work>
std::string InChildProcess(Work work) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) ADD_FAILURE() << "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    std::string report;
    try {
      report = work();
    } catch (const std::exception& e) {
      report = std::string("error: ") + e.what();
    }
    (void)!write(pipeEnds[1], report.data(), report.size());
    _exit(0);
  }
  close(pipeEnds[1]);
  std::string report;
  char buffer[512];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return report;
}

struct Database {
  TempDir dir;
  Session session;
  Database() {
    for (const char* name : {"ditta", "users", "staging"}) fs::create_directories(dir.path() / name);
    session.SetAlias("KRV6DITTA", (dir.path() / "ditta").string());
    session.SetAlias("KRV6USERS", (dir.path() / "users").string());
    session.SetAlias("KRV6STAGING", (dir.path() / "staging").string());
    session.SetAlias("KRV6NONE", (dir.path() / "not-there").string());
  }
};

TEST(DatabaseLockTest, ASecondProcessGetsInUseNamingTheAliasAndTheProcess) {
  // Whichever alias directory the first program holds, the second stops on it.
  struct Case {
    const char* heldAlias;
    const char* directory;
  };
  for (const Case c : {Case{"KRV6DITTA", "ditta"}, Case{"KRV6USERS", "users"}, Case{"KRV6STAGING", "staging"}}) {
    SCOPED_TRACE(c.heldAlias);
    Database db;
    Session first;
    first.SetAlias(c.heldAlias, db.session.AliasDirectory(c.heldAlias));
    DatabaseLock held = DatabaseLock::Take(first);
    const std::string report = InChildProcess([&] {
      DatabaseLock::Take(db.session);
      return std::string("locked");
    });
    EXPECT_NE(report.find("error: "), std::string::npos) << report;
    EXPECT_NE(report.find("is in use by process " + std::to_string(getpid())), std::string::npos) << report;
    EXPECT_NE(report.find(std::string("alias ") + c.heldAlias), std::string::npos) << report;
    EXPECT_NE(report.find((db.dir.path() / c.directory).string()), std::string::npos) << report;
  }
}

TEST(DatabaseLockTest, TablesStayReadableAndTheLockGoesWithItsHolder) {
  Database db;
  const TableLayout layout = test::MakeLayout(DbfLevel::kDBase4, {{"ID", FieldType::kNumeric, 4}});
  Table::Create(db.session.TablePath("KRV6DITTA", "MFANCF00"), layout);
  {
    Table table(db.session);
    table.SetDatabaseName("KRV6DITTA");
    table.SetTableName("MFANCF00");
    table.Open();
    table.Append();
    table.FieldByName("ID").SetAsString("7");
    table.Post();
    table.Close();
  }
  const std::vector<std::uint8_t> before = test::ReadAllBytes(db.session.TablePath("KRV6DITTA", "MFANCF00"));
  std::optional<DatabaseLock> held(DatabaseLock::Take(db.session));
  const auto readInChild = [&] {
    Table table(db.session);
    table.SetDatabaseName("KRV6DITTA");
    table.SetTableName("MFANCF00");
    table.Open();
    return "records " + std::to_string(table.RecordCount()) + " id " + table.FieldByName("ID").AsString();
  };
  EXPECT_EQ(InChildProcess(readInChild), "records 1 id 7");
  EXPECT_NE(InChildProcess([&] {
              DatabaseLock::Take(db.session);
              return std::string("locked");
            }).find("in use"),
            std::string::npos);
  EXPECT_EQ(test::ReadAllBytes(db.session.TablePath("KRV6DITTA", "MFANCF00")), before);
  held.reset();
  EXPECT_EQ(InChildProcess([&] {
              DatabaseLock::Take(db.session);
              return std::string("locked");
            }),
            "locked");
}

TEST(DatabaseLockTest, ATableARunIsWritingIsNotRepairedUnderIt) {
  // A table's write journal is there both while a run writes the table and after a writer
  // was stopped. Only the second may be repaired: by whoever opens the table next while no
  // other program holds the database lock, the lock's own holder included.
  Database db;
  const TableLayout layout = test::MakeLayout(DbfLevel::kDBase4, {{"ID", FieldType::kNumeric, 4}});
  const std::string path = db.session.TablePath("KRV6DITTA", "MFANCF00");
  Table::Create(path, layout);
  const auto open = [&] {
    Table table(db.session);
    table.SetDatabaseName("KRV6DITTA");
    table.SetTableName("MFANCF00");
    table.Open();
    return "records " + std::to_string(table.RecordCount());
  };
  const auto leaveJournal = [&] {
    WriteJournal journal(path, layout.recordLength);
    journal.Keep();
  };

  leaveJournal();
  const std::vector<std::uint8_t> before = test::ReadAllBytes(path);
  std::optional<DatabaseLock> held(DatabaseLock::Take(db.session));
  const std::string report = InChildProcess(open);
  EXPECT_NE(report.find("is being written by process " + std::to_string(getpid())), std::string::npos) << report;
  EXPECT_TRUE(WriteJournal::Exists(path));
  EXPECT_EQ(test::ReadAllBytes(path), before);

  EXPECT_EQ(open(), "records 0");  // the holder repairs what a stopped writer left
  EXPECT_FALSE(WriteJournal::Exists(path));

  leaveJournal();
  held.reset();
  EXPECT_EQ(InChildProcess(open), "records 0");
  EXPECT_FALSE(WriteJournal::Exists(path));
}

}  // namespace
}  // namespace xbase
