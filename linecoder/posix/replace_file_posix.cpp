/*
 * Renames the finished file over the target and returns errno's text when that fails.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "linecoder/replace_file.h"

namespace linecoder {

std::string MoveReplacing(const std::string& finished, const std::string& target) {
  errno = 0;
  if (std::rename(finished.c_str(), target.c_str()) == 0) return {};
  return std::strerror(errno);
}

}  // namespace linecoder
