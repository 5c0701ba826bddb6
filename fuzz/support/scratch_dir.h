#pragma once
// Files for one fuzzing process: a folder of its own (in memory where the machine has a
// memory file system), made on first use and removed when the process ends normally.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The process's folder, created on first call.
const std::string& ScratchDir();
// Path of `name` inside the process's folder.
std::string ScratchPath(const std::string& name);
// Writes `size` bytes to `path`, replacing the file.
void WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size);
// Copies the file `from` to `to`, replacing `to`.
void CopyBytes(const std::string& from, const std::string& to);

}  // namespace fuzz
