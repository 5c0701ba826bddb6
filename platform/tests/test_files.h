#pragma once
// Small helpers of the platform tests around the shared temporary folder.
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace platform::testing {

using tessaron::test::TempDir;

// Creates the file (and its folders) inside `dir` with `content`; returns its path.
std::filesystem::path WriteFile(const TempDir& dir, const std::string& relative,
                                const std::string& content = "");

}  // namespace platform::testing
