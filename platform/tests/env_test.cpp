// The system Env: programs started with the exact command line and directory, failures
// to start reported, files tested and deleted through product paths.
#include "platform/env.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "base/error.h"
#include "platform/executable.h"
#include "platform/command_line.h"
#include "platform/tests/test_files.h"

namespace platform {
namespace {

using testing::TempDir;
using testing::WriteFile;

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Looked up beside the running test binary, so the current directory does not matter; the child
// program must be placed there.
std::filesystem::path ChildProgram() {
#ifdef _WIN32
  return std::filesystem::path(ExecutableDirectory()) / "platform_test_child.exe";
#else
  return std::filesystem::path(ExecutableDirectory()) / "platform_test_child";
#endif
}

// The directory is declared first and so destroyed last, after the Env that uses it.
struct ToolSetup {
  TempDir root;
  std::unique_ptr<Env> env;
  std::string commandLine;
  std::string directory;
  std::filesystem::path toolDir;
};

// Places the stand-in tool where the product keeps its tools and returns how the
// programs name it: on Linux under ProductRoot through the product path, on Windows by
// its own path.
void SetUpTool(ToolSetup& s) {
  s.toolDir = s.root.path() / "Bin";
  std::filesystem::create_directories(s.toolDir);
#ifdef _WIN32
  std::filesystem::copy_file(ChildProgram(), s.toolDir / "rsttool.exe");
  s.commandLine = (s.toolDir / "rsttool.exe").string() + " NCR R";
  s.directory = s.toolDir.string();
  s.env = Env::Create(Settings{});
#else
  // The file is "Bin/RstTool.exe" on disk while the command line says "bin\rsttool.exe", so each
  // start on Linux also exercises the matching of letter case.
  std::filesystem::copy_file(ChildProgram(), s.toolDir / "RstTool.exe");
  s.commandLine = "c:\\Tessaron6\\bin\\rsttool.exe NCR R";
  s.directory = "c:\\Tessaron6\\bin";
  s.env = Env::Create(Settings{s.root.path().string(), (s.root.path() / "registry.ini").string()});
#endif
}

TEST(Env, RunAndWaitStartsTheProgramInItsDirectoryAndWaitsForItsEnd) {
  ToolSetup s;
  SetUpTool(s);
  ProcessOutcome outcome = s.env->RunAndWait(s.commandLine, s.directory);
  ASSERT_TRUE(outcome.started) << outcome.error;
  // 7 is what main of the child program returns.
  EXPECT_EQ(outcome.exitCode, 7);
  // The file exists as soon as the call returns: the call waited.
  std::string report = ReadAll(s.toolDir / "started.txt");
  // The child leaves out argv[0], so NCR is the first argument it reports.
  EXPECT_NE(report.find("arg=NCR\narg=R\n"), std::string::npos) << report;
  // The child prints its current directory; "Bin" in the disk's spelling shows that the directory
  // was resolved and entered.
  EXPECT_NE(report.find("Bin"), std::string::npos) << report;
}

TEST(Env, AProgramThatCannotBeStartedIsReportedNotStarted) {
  ToolSetup s;
  SetUpTool(s);
#ifdef _WIN32
  std::string missing = (s.toolDir / "missing.exe").string() + " NCR R";
  std::string badDir = (s.root.path() / "nodir").string();
#else
  std::string missing = "c:\\Tessaron6\\bin\\missing.exe NCR R";
  std::string badDir = "c:\\Tessaron6\\nodir";
#endif
  // The directory is valid here, so only the program can make the start fail. A name without a
  // match keeps its spelling, which lets the message be searched for it.
  ProcessOutcome outcome = s.env->RunAndWait(missing, s.directory);
  EXPECT_FALSE(outcome.started);
  EXPECT_NE(outcome.error.find("missing.exe"), std::string::npos) << outcome.error;

  // Now the program exists and only the directory is missing.
  outcome = s.env->RunAndWait(s.commandLine, badDir);
  EXPECT_FALSE(outcome.started);
  // The child writes its report into its current directory, so a report here would mean that one
  // of the two calls ran it.
  EXPECT_FALSE(std::filesystem::exists(s.toolDir / "started.txt"));
}

#ifndef _WIN32
TEST(Env, NoShellEverSeesTheCommandLine) {
  ToolSetup s;
  SetUpTool(s);
  // Were this passed to a shell, the ";" would run a second command creating "pwned".
  ProcessOutcome outcome =
      s.env->RunAndWait("c:\\Tessaron6\\bin\\rsttool.exe a;touch${IFS}pwned b|c", s.directory);
  ASSERT_TRUE(outcome.started) << outcome.error;
  std::string report = ReadAll(s.toolDir / "started.txt");
  // A shell would expand ${IFS} to a blank and treat "|" as a pipe. Both must arrive literally,
  // and as two arguments, since the only blank in the line stands before "b|c".
  EXPECT_NE(report.find("arg=a;touch${IFS}pwned\narg=b|c\n"), std::string::npos) << report;
  EXPECT_FALSE(std::filesystem::exists(s.toolDir / "pwned"));
}

TEST(Env, AProductPathWithoutProductRootDoesNotStart) {
  std::unique_ptr<Env> env = Env::Create(Settings{std::nullopt, "registry.ini"});
  // The path conversion raises base::Error when the root is missing; the caller must get it as an
  // outcome with a message, not as an exception.
  ProcessOutcome outcome = env->RunAndWait("c:\\Tessaron6\\bin\\rsttool.exe NCR R", "");
  EXPECT_FALSE(outcome.started);
  EXPECT_NE(outcome.error.find("ProductRoot"), std::string::npos) << outcome.error;
}
#endif

// StartProgram does not wait: the report is whole once the child wrote its last line.
std::string WaitForReport(const std::filesystem::path& file) {
  // Polls up to 1000 times, 10 ms apart, so for at least ten seconds. After that it returns
  // whatever is there, and the caller's expectation fails showing the partial text.
  for (int i = 0; i < 1000; ++i) {
    std::string report = ReadAll(file);
    if (report.size() >= 4 && report.compare(report.size() - 4, 4, "end\n") == 0) return report;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return ReadAll(file);
}

TEST(Env, StartProgramPassesEachArgumentWholeAndDoesNotWait) {
  ToolSetup s;
  SetUpTool(s);
  const std::string program = SplitCommandLine(s.commandLine).front();
  // Covers a blank with a shell separator, an empty argument, and quotes together with a trailing
  // backslash: the cases where joining and splitting a command line could change an argument.
  const std::vector<std::string> args = {"01 ;touch pwned", "", "a \"b\" c:\\x\\", "I"};
  ProcessOutcome outcome = s.env->StartProgram(program, args, s.directory);
  ASSERT_TRUE(outcome.started) << outcome.error;
  std::string report = WaitForReport(s.toolDir / "started.txt");
  // The leading line break ties the first argument to the end of the "cwd=" line, and "end"
  // directly after "arg=I" rules out extra arguments.
  EXPECT_NE(report.find("\narg=01 ;touch pwned\narg=\narg=a \"b\" c:\\x\\\narg=I\nend\n"),
            std::string::npos)
      << report;
  EXPECT_FALSE(std::filesystem::exists(s.toolDir / "pwned"));
}

TEST(Env, StartProgramReportsAProgramThatCannotBeStarted) {
  ToolSetup s;
  SetUpTool(s);
  std::string program = SplitCommandLine(s.commandLine).front();
  // 7 is the length of "rsttool"; the folder part stays valid, so just the file is missing.
  program.replace(program.find("rsttool"), 7, "missing");
  ProcessOutcome outcome = s.env->StartProgram(program, {"I"}, "");
  EXPECT_FALSE(outcome.started);
  EXPECT_FALSE(outcome.error.empty());
}

TEST(Env, TestsAndDeletesFiles) {
  ToolSetup s;
  SetUpTool(s);
  auto zip = WriteFile(s.root, "Ricevi/dati.zip", "zip");
  // On Linux the folder is "Ricevi" on disk, so this name needs both the letter case match and the
  // backslash read as a separator.
  std::string name = (s.root.path() / "ricevi").string() + "\\dati.zip";
#ifdef _WIN32
  name = (s.root.path() / "Ricevi" / "dati.zip").string();
#endif
  EXPECT_TRUE(s.env->FileExists(name));
  EXPECT_FALSE(s.env->FileExists(s.root.path().string()));  // a directory is not a file
  s.env->RemoveFile(name);
  EXPECT_FALSE(std::filesystem::exists(zip));
  EXPECT_FALSE(s.env->FileExists(name));
  // The file is already gone: deleting it again must raise an error, not pass silently.
  EXPECT_THROW(s.env->RemoveFile(name), base::Error);
}

}  // namespace
}  // namespace platform
