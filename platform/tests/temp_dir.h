#pragma once
// A fresh directory for one test, removed with everything in it at the end.
#include <filesystem>
#include <string>

namespace platform::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  // Creates the file (and its folders) with `content`; returns its path.
  std::filesystem::path Write(const std::string& relative, const std::string& content = "");

 private:
  std::filesystem::path path_;
};

// The directory of the running test executable.
std::filesystem::path ExecutableDirectory();

}  // namespace platform::testing
