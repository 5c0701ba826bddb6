#pragma once
// A fresh, empty folder for one test, removed with everything in it when the object goes.
#include <filesystem>
#include <string>

namespace tessaron::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Path of `name` inside the folder, as text.
  std::string File(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// Path of a file under tests/fixtures (TESSARON_FIXTURES, set by CTest).
std::string FixturePath(const std::string& relative);

// Copies a fixture file into `dir` and returns the copy's path.
std::string CopyFixture(const std::string& relative, const TempDir& dir);

}  // namespace tessaron::test
