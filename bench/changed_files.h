#pragma once
// What a run read and wrote, told by the files' content before and after it (the table
// layer may touch a file it only read), and the baseline the run is measured against:
// one sequential read and write of every file it changed, and one read of the files it
// only read.
#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

namespace tessaron::bench {

// A file's size and a hash of its bytes.
struct FileState {
  std::uintmax_t size = 0;
  std::uint64_t hash = 0;
  bool operator==(const FileState&) const = default;
};
using Files = std::map<std::filesystem::path, FileState>;

// Every regular file of `dirs`; ends the program with a message when one cannot be read.
Files FilesIn(const std::vector<std::filesystem::path>& dirs);

struct ChangedFiles {
  std::vector<std::filesystem::path> readOnly, changed;
  std::uintmax_t readBytes = 0, writtenBytes = 0;
};

// The files that differ between `before` and `after` (read as they were, written as they
// are), and those of `after` that `onlyRead` picks among the unchanged ones.
template <typename OnlyRead>
ChangedFiles Compare(const Files& before, const Files& after, OnlyRead onlyRead) {
  ChangedFiles c;
  for (const auto& [path, state] : after) {
    const auto was = before.find(path);
    if (was == before.end() || !(was->second == state)) {
      c.changed.push_back(path);
      c.readBytes += was != before.end() ? was->second.size : 0;
      c.writtenBytes += state.size;
    } else if (onlyRead(path)) {
      c.readOnly.push_back(path);
      c.readBytes += state.size;
    }
  }
  return c;
}

// The best of `tries` sequential passes (the machine may be busy meanwhile): every file
// read only is read, every changed file read and written to a copy in `scratch`. Prints
// each pass's seconds.
double CopySeconds(const ChangedFiles& files, const std::filesystem::path& scratch, int tries = 3);

}  // namespace tessaron::bench
