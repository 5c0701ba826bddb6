/*
 * Forks a child that enters the working directory and calls execv, while the parent learns over a
 * close-on-exec pipe whether that worked. A failed step sends a ChildFailure; a successful exec
 * closes the last write end, so the parent reads end of file instead. Only after that does the
 * parent report a start and, if asked, collect the exit code.
 */
#include "platform/posix/spawn.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::posix {
namespace {

// What the child reports through the pipe before exec: the step that failed and errno.
struct ChildFailure {
  int step;  // 0: chdir, 1: exec
  int error;
};

// Copies errno first, before write can change it. _exit skips the exit handlers and stream buffers
// inherited from the parent.
[[noreturn]] void ReportAndExit(int fd, int step) {
  ChildFailure failure{step, errno};
  ssize_t ignored = write(fd, &failure, sizeof failure);
  (void)ignored;
  _exit(127);
}

// Retries when a signal interrupts the wait. A child killed by signal 9 yields 137; -1 means no
// status was obtained.
int WaitForExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

ProcessOutcome Spawn(const std::string& program, const std::vector<std::string>& argv,
                     const std::string& workingDirectory, bool wait) {
  ProcessOutcome outcome;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // The exec-failure pipe closes on a successful exec, so the parent reads either a
  // failure report or end of file.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    outcome.error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return outcome;
  }
  pid_t pid = fork();
  if (pid < 0) {
    outcome.error = std::string("cannot fork: ") + std::strerror(errno);
    close(fds[0]);
    close(fds[1]);
    return outcome;
  }
  if (pid == 0) {
    close(fds[0]);
    if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) {
      ReportAndExit(fds[1], 0);
    }
    execv(program.c_str(), args.data());
    ReportAndExit(fds[1], 1);
  }
  // Must precede the read: while this copy of the write end stays open, end of file never arrives.
  close(fds[1]);
  ChildFailure failure{};
  ssize_t got;
  do {
    got = read(fds[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  close(fds[0]);

  if (got == static_cast<ssize_t>(sizeof failure)) {
    // Reaps the failed child even when the caller did not ask to wait.
    WaitForExit(pid);
    outcome.error = failure.step == 0
                        ? "cannot enter directory \"" + workingDirectory + "\": " +
                              std::strerror(failure.error)
                        : "cannot run \"" + program + "\": " + std::strerror(failure.error);
    return outcome;
  }
  outcome.started = true;
  if (wait) outcome.exitCode = WaitForExit(pid);
  return outcome;
}

}  // namespace platform::posix
