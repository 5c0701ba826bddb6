// Windows: memcardjni.dll from the program's own folder (where ASEMemory.dll lies too),
// its natives found under their standard-call decorated names.

#include <windows.h>

#include <stdexcept>
#include <string>

#include "memcard/tests/bridge_loader.h"

namespace memcard::testing {

void* FindExport(const NativeName& native) {
  static HMODULE library = [] {
    HMODULE handle = LoadLibraryA("memcardjni.dll");
    if (handle == nullptr) {
      throw std::runtime_error("LoadLibrary memcardjni.dll failed, error " +
                               std::to_string(GetLastError()));
    }
    return handle;
  }();
  std::string decorated(1, '_');
  decorated.append(native.name).append(1, '@').append(std::to_string(native.argumentBytes));
  return reinterpret_cast<void*>(GetProcAddress(library, decorated.c_str()));
}

}  // namespace memcard::testing
