/*
 * Routes file opening through one process-wide pointer, where null stands for the operating
 * system's files; scoped replacements save and restore it, so nested ones must end in reverse
 * order.
 */
#include "xbase/file_io.h"

namespace xbase {
namespace {

FileSystem*& Current() {
  static FileSystem* current = nullptr;
  return current;
}

}  // namespace

FileSystem& CurrentFileSystem() {
  FileSystem* files = Current();
  return files ? *files : FileSystem::Os();
}

std::unique_ptr<RandomAccessFile> RandomAccessFile::Open(const std::string& path, Mode mode) {
  return CurrentFileSystem().Open(path, mode);
}

ScopedFileSystem::ScopedFileSystem(FileSystem& files) : previous_(Current()) { Current() = &files; }

ScopedFileSystem::~ScopedFileSystem() { Current() = previous_; }

}  // namespace xbase
