/*
 * Gives the tests throwaway folders, byte-exact file access and a way to run a program and collect
 * what it prints. RunProgram has a Win32 and a POSIX form; both send the child's two output
 * streams to a file in a ScratchDir of their own, wait for the child, and read the file back
 * before the folder is removed. Paths fixed at build time go through HostPath first.
 */
#include "linecoder/tests/test_support.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace linecoder::testing {
namespace fs = std::filesystem;

namespace {

// Built by appending: GCC 12 warns falsely about `"text " + string` in this file.
std::runtime_error Problem(const char* what, const fs::path& path) {
  std::string message = what;
  message += ' ';
  message += path.string();
  return std::runtime_error(message);
}

}  // namespace

ScratchDir::ScratchDir() {
  // The atomic counter keeps names apart within one process, even across threads; the clock stamp
  // helps keep separate processes apart.
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (;;) {
    path_ = fs::temp_directory_path() /
            ("linecoder-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    // An existing folder makes create_directory return false, so the loop tries the next number;
    // other errors throw and end it.
    if (fs::create_directory(path_)) return;
  }
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor, which
  // would terminate the test program.
  fs::remove_all(path_, ignored);
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Problem("cannot read", file);
  std::ostringstream bytes;
  // An empty file sets the fail bit on `bytes`, yet str() still returns the empty string wanted
  // here.
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // One check covers opening too, since writing to a stream that failed to open leaves it failed.
  if (!out) throw Problem("cannot write", file);
}

fs::path HostPath(const std::string& buildPath) {
#ifdef _WIN32
  if (!buildPath.empty() && buildPath[0] == '/') {
    std::string windows = "Z:" + buildPath;
    for (char& c : windows) {
      if (c == '/') c = '\\';
    }
    return windows;
  }
#endif
  return buildPath;
}

fs::path LinecoderTool() { return HostPath(LINECODER_TOOL_PATH); }
fs::path TestsSourceDir() { return HostPath(LINECODER_TESTS_DIR); }

std::vector<std::string> SplitMessageLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

#ifdef _WIN32

namespace {

// One argument quoted by the rules the C runtime uses to split a command line.
std::string QuoteArgument(const std::string& argument) {
  std::string quoted = "\"";
  // Backslashes are held back until the next character shows whether they precede a quote, where
  // they must be doubled and one more added: a\"b becomes "a\\\"b".
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') backslashes = backslashes * 2 + 1;
    quoted.append(backslashes, '\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

}  // namespace

ProcessResult RunProgram(const fs::path& program, const std::vector<std::string>& arguments) {
  ScratchDir scratch;
  const fs::path capture = scratch.File("output.txt");
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE out = CreateFileA(capture.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) throw Problem("cannot create", capture);

  std::string commandLine = QuoteArgument(program.string());
  for (const std::string& argument : arguments) {
    commandLine += ' ';
    commandLine += QuoteArgument(argument);
  }

  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessA(program.string().c_str(), commandLine.data(), nullptr,
                                      nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  // The child has its own inherited handle; leaving this one open would block deletion of the
  // scratch file, also when the start failed.
  CloseHandle(out);
  if (!started) throw Problem("cannot start", program);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 0;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return {static_cast<int>(exitCode), ReadBytes(capture)};
}

#else

ProcessResult RunProgram(const fs::path& program, const std::vector<std::string>& arguments) {
  ScratchDir scratch;
  const fs::path capture = scratch.File("output.txt");
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers refer to the strings inside `words`, which must not change from here on.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot fork");
  if (child == 0) {
    const int fd = open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) _exit(126);
    // Both streams share one file offset, so neither overwrites the other's text.
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    execvp(argv[0], argv.data());
    // Reached only if execvp fails, so a program that cannot start gives exit code 127 here, while
    // the Windows form throws. _exit skips the parent's exit handlers and buffered output copied
    // by fork.
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) < 0) throw Problem("cannot wait for", words[0]);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(capture)};
}

#endif

}  // namespace linecoder::testing
