// Version text on Linux: the version that tessaron_set_version compiled into the
// executable (version_embedded.cpp).
#include "common/version.h"

namespace common {
extern const char* const kEmbeddedFileVersion;

std::string VersionText() { return kEmbeddedFileVersion; }

}  // namespace common
