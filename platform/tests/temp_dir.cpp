/*
 * Makes a folder with a random, unused name under the system's temporary directory, writes files
 * into it on request and deletes the whole tree in the destructor. The folder of the running
 * executable comes from the module name on Windows and from /proc elsewhere.
 */
#include "platform/tests/temp_dir.h"

#include <fstream>
#include <random>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform::testing {

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  do {
    path_ = base / ("tessaron-test-" + std::to_string(rd()));
  } while (std::filesystem::exists(path_));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error_code a failed removal, such as a file still open on Windows, does not throw out
  // of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(const std::string& relative, const std::string& content) {
  std::filesystem::path p = path_ / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
  return p;
}

std::filesystem::path ExecutableDirectory() {
#ifdef _WIN32
  char buffer[MAX_PATH];
  GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  return std::filesystem::path(buffer).parent_path();
#else
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
#endif
}

}  // namespace platform::testing
