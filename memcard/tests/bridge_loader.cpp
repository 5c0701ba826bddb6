/*
 * Resolves the natives listed in kNatives through FindExport on first use and keeps them as typed
 * function pointers for later calls.
 */
#include "memcard/tests/bridge_loader.h"

#include <stdexcept>

namespace memcard::testing {

const Bridge& LoadBridge() {
  // If the lambda throws, the static stays uninitialised and the next call tries again.
  static const Bridge bridge = [] {
    void* found[8];
    for (int i = 0; i < 8; ++i) {
      found[i] = FindExport(kNatives[i]);
      if (found[i] == nullptr) {
        throw std::runtime_error(std::string("memcardjni exports no ") + kNatives[i].name);
      }
    }
    Bridge b;
    // The casts hide a mismatch from the compiler, so these indexes must follow the order of
    // kNatives.
    b.listReaders = reinterpret_cast<decltype(b.listReaders)>(found[0]);
    b.connect = reinterpret_cast<decltype(b.connect)>(found[1]);
    b.disconnect = reinterpret_cast<decltype(b.disconnect)>(found[2]);
    b.waitForCardEvent = reinterpret_cast<decltype(b.waitForCardEvent)>(found[3]);
    b.verifyPassword = reinterpret_cast<decltype(b.verifyPassword)>(found[4]);
    b.changePassword = reinterpret_cast<decltype(b.changePassword)>(found[5]);
    b.write = reinterpret_cast<decltype(b.write)>(found[6]);
    b.read = reinterpret_cast<decltype(b.read)>(found[7]);
    return b;
  }();
  return bridge;
}

}  // namespace memcard::testing
