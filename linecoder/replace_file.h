#pragma once
// Puts a finished file in the place of another in one step, so that a reader of `target`
// finds either the file as it was or the finished one, never a part of it: rename(2) on
// POSIX; MoveFileEx with MOVEFILE_REPLACE_EXISTING on Windows, where a plain rename
// refuses an existing target. One implementation per platform (posix/, win32/).
#include <string>

namespace linecoder {

// Moves `finished` to `target`, replacing `target` when it exists. Returns an empty text
// on success, else the system's reason.
std::string MoveReplacing(const std::string& finished, const std::string& target);

}  // namespace linecoder
