#pragma once
// What a target accepts as the right answer to a bad input: the layer's own error, which
// names the file or text and what is wrong. Anything else that escapes (an out-of-range
// access, a failed allocation, a length error) is a fault and ends the fuzzing run.
#include <utility>

#include "base/error.h"

namespace fuzz {

// Runs `step`; returns false when it refused the input with a base::Error.
template <typename Step>
bool Refusable(Step&& step) {
  try {
    std::forward<Step>(step)();
    return true;
  } catch (const base::Error&) {
    return false;
  }
}

}  // namespace fuzz
