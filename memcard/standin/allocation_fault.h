// Forced allocation failures for tests of the bridge's "no memory" paths: the next heap
// allocation of at least a given size fails, once. Each platform has its own source.
#pragma once

#include <cstddef>

namespace memcard::standin {

// False where the stand-in cannot reach the process's allocator.
bool ArmAllocationFailure(std::size_t minimum);

}  // namespace memcard::standin
