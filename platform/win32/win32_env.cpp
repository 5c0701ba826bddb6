// The Env of the Windows build: paths are used as written, programs are started by
// CreateProcess with the full command line, the registry is the real one.
#include <windows.h>

#include <memory>
#include <vector>

#include "base/error.h"
#include "platform/command_line.h"
#include "platform/env.h"
#include "platform/win32/win32_registry.h"

namespace platform {
namespace {

std::string LastErrorText() {
  DWORD code = GetLastError();
  char* text = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                     FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = text ? text : "error " + std::to_string(code);
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
    message.pop_back();
  }
  return message;
}

class Win32Env : public Env {
 public:
  ProcessOutcome RunAndWait(const std::string& commandLine,
                            const std::string& workingDirectory) override {
    return Named(Launch(commandLine, workingDirectory, true), commandLine);
  }
  ProcessOutcome Start(const std::string& commandLine,
                       const std::string& workingDirectory) override {
    return Named(Launch(commandLine, workingDirectory, false), commandLine);
  }

  // The caller of StartProgram names the program it started; the error is the reason.
  ProcessOutcome StartProgram(const std::string& program,
                              const std::vector<std::string>& arguments,
                              const std::string& workingDirectory) override {
    return Launch(JoinCommandLine(program, arguments), workingDirectory, false);
  }

  bool FileExists(const std::string& path) override {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }

  void RemoveFile(const std::string& path) override {
    if (!DeleteFileA(path.c_str())) {
      throw base::Error("cannot delete file \"" + path + "\": " + LastErrorText());
    }
  }

  Registry& CurrentUserRegistry() override { return registry_; }

 private:
  static ProcessOutcome Named(ProcessOutcome outcome, const std::string& commandLine) {
    if (!outcome.started) outcome.error = "cannot start \"" + commandLine + "\": " + outcome.error;
    return outcome;
  }

  // No separate program name, normal priority, no inherited handles, our environment and
  // a start-up block with only its size set.
  ProcessOutcome Launch(const std::string& commandLine, const std::string& workingDirectory,
                        bool wait) {
    ProcessOutcome outcome;
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');  // CreateProcessA may write into the command line
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                        nullptr, workingDirectory.empty() ? nullptr : workingDirectory.c_str(),
                        &startup, &process)) {
      outcome.error = LastErrorText();
      return outcome;
    }
    outcome.started = true;
    if (wait) {
      WaitForSingleObject(process.hProcess, INFINITE);
      DWORD code = 0;
      if (GetExitCodeProcess(process.hProcess, &code)) outcome.exitCode = static_cast<int>(code);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return outcome;
  }

  win32::Win32Registry registry_;
};

}  // namespace

std::unique_ptr<Env> Env::Create(const Settings&) { return std::make_unique<Win32Env>(); }

}  // namespace platform
