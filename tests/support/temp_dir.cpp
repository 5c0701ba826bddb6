/*
 * Gives tests a folder of their own and copies of fixture files to work on, so that the fixtures
 * themselves stay unchanged.
 */
#include "tests/support/temp_dir.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <stdexcept>

namespace tessaron::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  // Shared by the whole process, so two objects made in the same instant still try different
  // names.
  static std::atomic<unsigned> counter{0};
  std::random_device device;
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() /
                         ("tessaron-test-" + std::to_string(device()) + "-" +
                          std::to_string(stamp % 1000000) + "-" + std::to_string(counter++));
    // False means that the name is taken: another is tried, and a folder already there is never
    // adopted.
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ignored);
}

std::string TempDir::File(const std::string& name) const { return (path_ / name).string(); }

std::string FixturePath(const std::string& relative) {
  const char* root = std::getenv("TESSARON_FIXTURES");
  if (root == nullptr || *root == '\0')
    throw std::runtime_error("TESSARON_FIXTURES is not set (run the tests through ctest)");
  return (fs::path(root) / relative).string();
}

std::string CopyFixture(const std::string& relative, const TempDir& dir) {
  const fs::path source = FixturePath(relative);
  // Only the file name is kept, so fixtures of the same name from different folders replace each
  // other in dir.
  const fs::path target = dir.path() / source.filename();
  // Removed first: the Windows build's copy_file refuses to overwrite a file.
  fs::remove(target);
  fs::copy_file(source, target);
  return target.string();
}

}  // namespace tessaron::test
