#include <windows.h>

#include "xbase/check/record_table.h"

namespace xbase::check {

std::shared_ptr<void> AllocateZeroed(std::size_t bytes) {
  if (bytes == 0) bytes = 1;
  // Committed pages of VirtualAlloc are zero.
  void* p = VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (!p) return nullptr;
  return std::shared_ptr<void>(p, [](void* q) { VirtualFree(q, 0, MEM_RELEASE); });
}

}  // namespace xbase::check
