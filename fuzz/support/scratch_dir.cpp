/*
 * Keeps one folder per process, named by process id, in a function-local static; ScratchPath goes
 * through ScratchDir, so asking for a path is enough to create it.
 */
#include "fuzz/support/scratch_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fuzz {
namespace {

std::filesystem::path Base() {
  // Every input writes files: memory is much faster than a disk, and saves its wear.
  const std::filesystem::path shm = "/dev/shm";
  // With an error code, a machine without this folder falls through to the temporary directory
  // instead of throwing.
  std::error_code ec;
  if (std::filesystem::is_directory(shm, ec)) return shm;
  return std::filesystem::temp_directory_path();
}

struct Folder {
  std::filesystem::path path;
  Folder() {
    path = Base() / ("tessaron-fuzz-" + std::to_string(::getpid()));
    // Process ids are reused, so a folder left by a process that was killed may bear this name.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~Folder() {
    // A destructor must not throw, so a failed removal is ignored.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

const std::string& ScratchDir() {
  static const Folder folder;
  static const std::string text = folder.path.string();
  return text;
}

std::string ScratchPath(const std::string& name) {
  return (std::filesystem::path(ScratchDir()) / name).string();
}

void WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void CopyBytes(const std::string& from, const std::string& to) {
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace fuzz
