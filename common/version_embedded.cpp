// Compiled into each executable by tessaron_set_version, with that executable's
// TESSARON_FILE_VERSION definition.
#ifndef TESSARON_FILE_VERSION
#error "TESSARON_FILE_VERSION must be defined (use tessaron_set_version)"
#endif

namespace common {
extern const char* const kEmbeddedFileVersion;
const char* const kEmbeddedFileVersion = TESSARON_FILE_VERSION;
}  // namespace common
