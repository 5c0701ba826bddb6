#pragma once
// Where the running program lies: the programs look for their aliases file beside it.
#include <string>

namespace platform {

// Directory of the running executable, empty when the system does not tell.
std::string ExecutableDirectory();

}  // namespace platform
