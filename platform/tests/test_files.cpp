/*
 * Writes a test file below a TempDir, creating its parent folders first because ofstream makes
 * none; binary mode keeps line ends as given.
 */
#include "platform/tests/test_files.h"

#include <fstream>

namespace platform::testing {

std::filesystem::path WriteFile(const TempDir& dir, const std::string& relative,
                                const std::string& content) {
  std::filesystem::path p = dir.path() / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
  return p;
}

}  // namespace platform::testing
