// The running executable on Windows: the file of the process's main module.
#include <windows.h>

#include <filesystem>

#include "platform/executable.h"

namespace platform {

std::string ExecutableDirectory() {
  char buffer[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  if (n == 0 || n >= sizeof buffer) return {};
  return std::filesystem::path(std::string(buffer, n)).parent_path().string();
}

}  // namespace platform
