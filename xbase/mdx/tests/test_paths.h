#pragma once
// Test support: where the fixtures are, and scratch folders for files the tests write.
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace xbase::mdx::testing {

inline std::filesystem::path FixtureDir() {
  const char* root = std::getenv("TESSARON_FIXTURES");
  return std::filesystem::path(root ? root : "tests/fixtures") / "mdx";
}

// A fresh folder, removed with its files when the object goes.
class ScratchDir {
 public:
  ScratchDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("mdx_test_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }
  // Copies fixture `name` (a file of tests/fixtures/mdx) here and returns the copy's path.
  std::string CopyFixture(const std::string& name) const {
    auto target = path_ / name;
    // Removed first: the Windows build's copy_file refuses to overwrite a file.
    std::filesystem::remove(target);
    std::filesystem::copy_file(FixtureDir() / name, target);
    return target.string();
  }

 private:
  std::filesystem::path path_;
};

}  // namespace xbase::mdx::testing
