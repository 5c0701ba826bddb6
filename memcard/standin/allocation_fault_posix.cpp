// On Linux the stand-in library defines malloc itself and hands every request on to the C
// library's allocator, failing only the one it was armed for. Its malloc is the process's
// only when the library is found ahead of the C library: preloaded (LD_PRELOAD), or linked
// into the program itself. A library opened later (as the Java runtime opens the bridge)
// cannot take the allocator over, and arming then reports that.

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

#include "memcard/standin/allocation_fault.h"

extern "C" void* __libc_malloc(std::size_t size);

namespace {

// 0 when disarmed; otherwise the smallest request that is to fail.
std::atomic<std::size_t> failMinimum{0};

extern "C" void* StandinMalloc(std::size_t size) {
  std::size_t minimum = failMinimum.load(std::memory_order_relaxed);
  if (minimum != 0 && size >= minimum &&
      failMinimum.compare_exchange_strong(minimum, 0)) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}

}  // namespace

extern "C" __attribute__((visibility("default"), alias("StandinMalloc"))) void* malloc(
    std::size_t size) noexcept;

namespace memcard::standin {

bool ArmAllocationFailure(std::size_t minimum) {
  void* active = dlsym(RTLD_DEFAULT, "malloc");
  if (active != reinterpret_cast<void*>(&StandinMalloc) || minimum == 0) return false;
  failMinimum.store(minimum);
  return true;
}

}  // namespace memcard::standin
