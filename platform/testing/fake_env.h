#pragma once
// An Env for the tests of the shells: it records every program start instead of starting
// anything and answers with a chosen outcome; files are the real ones, read through the
// product paths; the registry is an INI file the test names.
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "base/error.h"
#include "platform/command_line.h"
#include "platform/env.h"
#include "platform/ini_registry.h"
#include "platform/product_paths.h"

namespace platform::testing {

class FakeEnv : public Env {
 public:
  struct Launch {
    std::string commandLine;
    std::string workingDirectory;
    bool waited;
    // Program and arguments, for a program started by StartProgram; empty otherwise.
    std::vector<std::string> arguments = {};
  };

  explicit FakeEnv(ProductPaths paths = ProductPaths(),
                   std::string registryFile = "registry.ini")
      : paths_(std::move(paths)), registry_(std::move(registryFile)) {}

  // What the next starts answer (started, by default).
  ProcessOutcome nextOutcome{true, "", 0};
  // Called while a waited-for program "runs" (a test can look at the state then).
  std::function<void()> whileRunning;
  std::vector<Launch> launches;

  ProcessOutcome RunAndWait(const std::string& commandLine,
                            const std::string& workingDirectory) override {
    launches.push_back({commandLine, workingDirectory, true});
    if (nextOutcome.started && whileRunning) whileRunning();
    return nextOutcome;
  }
  ProcessOutcome Start(const std::string& commandLine,
                       const std::string& workingDirectory) override {
    launches.push_back({commandLine, workingDirectory, false});
    return nextOutcome;
  }
  ProcessOutcome StartProgram(const std::string& program,
                              const std::vector<std::string>& arguments,
                              const std::string& workingDirectory) override {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    launches.push_back({JoinCommandLine(program, arguments), workingDirectory, false, argv});
    return nextOutcome;
  }
  bool FileExists(const std::string& path) override {
    std::error_code ec;
    return std::filesystem::is_regular_file(paths_.ToNative(path), ec);
  }
  void RemoveFile(const std::string& path) override {
    std::error_code ec;
    if (!std::filesystem::remove(paths_.ToNative(path), ec)) {
      throw base::Error("cannot delete file \"" + path + "\"");
    }
    deleted.push_back(path);
  }
  Registry& CurrentUserRegistry() override { return registry_; }

  std::vector<std::string> deleted;

 private:
  ProductPaths paths_;
  IniRegistry registry_;
};

}  // namespace platform::testing
