#pragma once
// The version text: the four parts of the running program's own file version (major,
// minor, release, build) in decimal, joined by "." ("7.0.1.6"). On Windows it is read
// from the executable's VERSIONINFO resource; elsewhere it is the version the build
// embedded in the executable. Give a program its version with the CMake function
// tessaron_set_version(<target> <major> <minor> <release> <build>).
#include <string>

namespace common {

// Empty when the executable carries no version resource.
std::string VersionText();

}  // namespace common
