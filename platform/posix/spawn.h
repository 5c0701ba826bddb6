#pragma once
// Starting a program directly (fork and exec, never a shell) in a given directory.
#include <string>
#include <vector>

#include "platform/env.h"

namespace platform::posix {

// Starts `program` with `argv` (argv[0] included) in `workingDirectory` (empty: ours).
// A program that cannot be run or a directory that cannot be entered makes the start
// fail, as the start of a Windows process does. With `wait`, waits for its end.
ProcessOutcome Spawn(const std::string& program, const std::vector<std::string>& argv,
                     const std::string& workingDirectory, bool wait);

}  // namespace platform::posix
