/*
 * Builds padded copies; the size test guards each subtraction, since std::size_t would wrap to a
 * huge count for longer text.
 */
#include "common/padding.h"

namespace common {

std::string PadLeft(std::string_view text, char fill, std::size_t width) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), fill);
  out.append(text);
  return out;
}

std::string PadRight(std::string_view text, char fill, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), fill);
  return out;
}

}  // namespace common
