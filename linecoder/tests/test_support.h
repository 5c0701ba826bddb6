#pragma once
// Files and processes for the linecoder tests: a scratch folder, whole-file reads and
// writes, the paths of the built tool and of the test sources, and running a program with
// its standard output caught in a file.
#include <filesystem>
#include <string>
#include <vector>

namespace linecoder::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::filesystem::path File(const std::string& name) const { return path_ / name; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

// A path the build names (CMake writes them the POSIX way) as this host opens it: under
// Wine "/work/x" is "Z:\work\x".
std::filesystem::path HostPath(const std::string& buildPath);

// The built linecoder program and the folder of these tests.
std::filesystem::path LinecoderTool();
std::filesystem::path TestsSourceDir();

struct ProcessResult {
  int exitCode = -1;
  std::string output;  // standard output and standard error
};

// Runs `program` with `arguments` (no shell involved) and waits for it.
ProcessResult RunProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments);

// Splits text lines ended by "\n" or "\r\n" (the console's line end); for messages.
std::vector<std::string> SplitMessageLines(const std::string& text);

}  // namespace linecoder::testing
