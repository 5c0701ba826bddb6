// On Windows the bridge's allocator lives in the C runtime DLL, out of the stand-in's
// reach. Tests there need no help: a 32-bit process can never allocate 2 GiB in one
// piece, so a large enough request fails by itself.

#include "memcard/standin/allocation_fault.h"

namespace memcard::standin {

bool ArmAllocationFailure(std::size_t) { return false; }

}  // namespace memcard::standin
