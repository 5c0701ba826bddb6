#pragma once
// A file system for tests whose files refuse to be opened for writing, as read-only files
// do for a user without the right to change them (tests may run as a user who can write
// any file).
#include <memory>
#include <string>
#include <utility>

#include "xbase/error.h"
#include "xbase/file_io.h"

namespace xbase::test {

class ReadOnlyFiles : public FileSystem {
 public:
  // Only files whose names end in `ending` (empty: every file).
  explicit ReadOnlyFiles(std::string ending = "") : ending_(std::move(ending)) {}
  std::unique_ptr<RandomAccessFile> Open(const std::string& path, RandomAccessFile::Mode mode) override {
    const bool chosen =
        path.size() >= ending_.size() && path.compare(path.size() - ending_.size(), ending_.size(), ending_) == 0;
    if (chosen && mode != RandomAccessFile::Mode::kReadOnly)
      throw Error("cannot open \"" + path + "\": Permission denied");
    return FileSystem::Os().Open(path, mode);
  }
  std::unique_ptr<FileLock> TryLock(const std::string& path, std::string& holder) override {
    return FileSystem::Os().TryLock(path, holder);
  }

 private:
  std::string ending_;
};

}  // namespace xbase::test
