#pragma once
// The operating-system services of the shells, behind one narrow interface: starting the
// product's tools, testing for and deleting files, and the current user's registry.
// Every path given here is written the Windows way, as the programs and the data hold it
// (see product_paths.h for its reading on Linux). Tests replace the Env to watch what a
// shell asks of the system.
#include <memory>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/settings.h"

namespace platform {

struct ProcessOutcome {
  bool started = false;  // false: the program could not be started (see `error`)
  std::string error;     // why it could not be started
  int exitCode = 0;      // of a program that was waited for
};

class Env {
 public:
  virtual ~Env() = default;

  // The services of this machine with the given settings (the Windows build needs none);
  // the programs read them from their aliases file.
  static std::unique_ptr<Env> Create(const Settings& settings);

  // Starts the program named by the full command line (split by the Windows rules, the
  // first argument names the program; no shell ever sees it), with `workingDirectory`
  // as its current directory (empty: ours), and waits without limit until it ends.
  virtual ProcessOutcome RunAndWait(const std::string& commandLine,
                                    const std::string& workingDirectory) = 0;
  // The same, but the program is left running on its own.
  virtual ProcessOutcome Start(const std::string& commandLine,
                               const std::string& workingDirectory) = 0;
  // Starts `program` with exactly `arguments`, each one argument of its own whatever it
  // holds, and leaves it running. For arguments taken from data: no value can add,
  // split or change an argument. Windows receives the command line JoinCommandLine
  // forms; elsewhere the arguments reach the program as they are. When it does not
  // start, `error` gives the reason and the caller names the program.
  virtual ProcessOutcome StartProgram(const std::string& program,
                                      const std::vector<std::string>& arguments,
                                      const std::string& workingDirectory) = 0;

  virtual bool FileExists(const std::string& path) = 0;
  // Deletes the file; base::Error naming it when it cannot.
  virtual void RemoveFile(const std::string& path) = 0;

  virtual Registry& CurrentUserRegistry() = 0;
};

}  // namespace platform
