// The Env of the Linux build: product paths under ProductRoot, programs started by fork
// and exec, the registry stand-in file.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "base/error.h"
#include "platform/command_line.h"
#include "platform/env.h"
#include "platform/ini_registry.h"
#include "platform/posix/spawn.h"
#include "platform/product_paths.h"

namespace platform {
namespace {

// All three ways to start a program end in the Launch that takes an argument list; they differ
// only in whether a command line is split first and whether the end is awaited.
class PosixEnv : public Env {
 public:
  PosixEnv(ProductPaths paths, std::string registryFile)
      : paths_(std::move(paths)), registry_(std::move(registryFile)) {}

  ProcessOutcome RunAndWait(const std::string& commandLine,
                            const std::string& workingDirectory) override {
    return Launch(commandLine, workingDirectory, true);
  }
  ProcessOutcome Start(const std::string& commandLine,
                       const std::string& workingDirectory) override {
    return Launch(commandLine, workingDirectory, false);
  }

  ProcessOutcome StartProgram(const std::string& program,
                              const std::vector<std::string>& arguments,
                              const std::string& workingDirectory) override {
    // The arguments are not joined and split again, so a blank or quote inside one cannot change
    // how many the program receives.
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return Launch(argv, workingDirectory, false);
  }

  bool FileExists(const std::string& path) override {
    struct stat st;
    // Only a regular file counts, reached through links if need be; a directory, or a path stat
    // cannot examine for whatever reason, gives false.
    return stat(paths_.ToNative(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }

  void RemoveFile(const std::string& path) override {
    std::string native = paths_.ToNative(path);
    // A file that does not exist is an error here too.
    if (unlink(native.c_str()) != 0) {
      throw base::Error("cannot delete file \"" + path + "\" (" + native +
                        "): " + std::strerror(errno));
    }
  }

  Registry& CurrentUserRegistry() override { return registry_; }

 private:
  ProcessOutcome Launch(const std::string& commandLine, const std::string& workingDirectory,
                        bool wait) {
    return Launch(SplitCommandLine(commandLine), workingDirectory, wait);
  }

  // argv[0] names the program the Windows way.
  ProcessOutcome Launch(const std::vector<std::string>& argv,
                        const std::string& workingDirectory, bool wait) {
    ProcessOutcome outcome;
    // A line of blanks splits into no arguments at all, and one that is just "" into a single
    // empty program name; neither can be started.
    if (argv.empty() || argv[0].empty()) {
      outcome.error = "empty command line";
      return outcome;
    }
    // A path that cannot be mapped becomes an outcome with started still false, so callers find it
    // where they find other start failures.
    try {
      std::string program = paths_.ProgramToNative(argv[0]);
      std::string directory = workingDirectory.empty() ? "" : paths_.ToNative(workingDirectory);
      // The mapped path goes separately; argv[0] keeps the Windows spelling it was given.
      return posix::Spawn(program, argv, directory, wait);
    } catch (const base::Error& e) {
      outcome.error = e.what();
      return outcome;
    }
  }

  ProductPaths paths_;
  IniRegistry registry_;
};

}  // namespace

std::unique_ptr<Env> Env::Create(const Settings& settings) {
  return std::make_unique<PosixEnv>(ProductPaths(settings.productRoot), settings.registryFile);
}

}  // namespace platform
