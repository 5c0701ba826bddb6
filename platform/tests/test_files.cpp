#include "platform/tests/test_files.h"

#include <fstream>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform::testing {

std::filesystem::path WriteFile(const TempDir& dir, const std::string& relative,
                                const std::string& content) {
  std::filesystem::path p = dir.path() / relative;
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
