// The running executable on Linux: the link /proc/self/exe names it.
#include <limits.h>
#include <unistd.h>

#include <filesystem>

#include "platform/executable.h"

namespace platform {

std::string ExecutableDirectory() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::filesystem::path(std::string(buffer, static_cast<std::size_t>(n)))
      .parent_path()
      .string();
}

}  // namespace platform
