#include <windows.h>

#include "linecoder/replace_file.h"

namespace linecoder {

std::string MoveReplacing(const std::string& finished, const std::string& target) {
  // The names are in the code page of the command line, as fopen takes them.
  if (MoveFileExA(finished.c_str(), target.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return {};
  const DWORD error = GetLastError();
  char text[256] = {0};
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           error, 0, text, sizeof text, nullptr);
  while (n > 0 &&
         (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ' || text[n - 1] == '.'))
    --n;
  return n > 0 ? std::string(text, n) : "Windows error " + std::to_string(error);
}

}  // namespace linecoder
