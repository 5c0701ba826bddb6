#pragma once
// A FileSystem for tests that makes chosen calls of the system fail or come up short: the
// nth write, read, size change, mapping or opening of the files whose names end in a
// given way. Every other call goes to the real files. Put it in place with
// xbase::ScopedFileSystem.
//
// A file written through a mapped view changes without a call, so only its mapping can
// fail; files the layer writes with positioned writes (small index files, memo files,
// records of small tables outside the append window) fail on the write itself.
//
// Not for use from several threads at once.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xbase/file_io.h"

namespace xbase::testing {

enum class FileCall { kOpen, kRead, kWrite, kResize, kMap };

struct Fault {
  FileCall call = FileCall::kWrite;
  // The nth such call from the moment the fault is added (1: the next one).
  int nth = 1;
  // Only calls on files whose names end so count (".MDX", any letter case); empty: all.
  std::string fileEnding;
  // Unset: the call fails and changes nothing. Set: a read returns only this many bytes,
  // without an error (a short read); a write puts this many bytes into the file and then
  // fails (a torn write). Other calls fail as when unset.
  std::optional<std::size_t> bytesDone;
  // Set: the process ends at the call, before it is made, as a killed process does (no
  // destructor runs, nothing is closed): the files keep what was written until then.
  bool endsProcess = false;
};

// The exit status of a process that a fault ended.
inline constexpr int kEndedByFault = 137;

class FaultyFileSystem : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& real = FileSystem::Os()) : real_(real) {}

  void Add(Fault fault);
  // Drops the faults that have not happened yet.
  void Clear() { pending_.clear(); }
  // How many faults have happened.
  int FaultsHappened() const { return happened_; }
  // The calls of this kind made so far (faulty ones included) on the files whose names
  // end in `fileEnding` (any letter case; empty: every file).
  int Calls(FileCall call, std::string_view fileEnding = "") const;

  std::unique_ptr<RandomAccessFile> Open(const std::string& path, RandomAccessFile::Mode mode) override;
  // Locks are the real file system's.
  std::unique_ptr<FileLock> TryLock(const std::string& path, std::string& holder) override {
    return real_.TryLock(path, holder);
  }

  // Counts a call on the file at `path` and returns the fault it meets, if any (the
  // files opened here ask before each call).
  std::optional<Fault> Meet(FileCall call, const std::string& path);

 private:
  struct Pending {
    Fault fault;
    int remaining;  // matching calls still to come before the faulty one
  };

  FileSystem& real_;
  std::vector<Pending> pending_;
  std::map<std::pair<FileCall, std::string>, int> calls_;  // by call and path
  int happened_ = 0;
};

}  // namespace xbase::testing
