#pragma once
// Consecutive records of a table file side by side in memory: record k of the run at
// data + k * record length.
#include <cstdint>

namespace xbase {

struct RecordRun {
  const std::uint8_t* data = nullptr;
  std::uint32_t count = 0;
};

}  // namespace xbase
