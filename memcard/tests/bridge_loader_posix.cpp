// Linux: the library the build made, opened by path with dlopen.

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "memcard/tests/bridge_loader.h"

namespace memcard::testing {

void* FindExport(const NativeName& native) {
  static void* library = [] {
    void* handle = dlopen(MEMCARD_BRIDGE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) throw std::runtime_error(std::string("dlopen: ") + dlerror());
    return handle;
  }();
  return dlsym(library, native.name);
}

}  // namespace memcard::testing
