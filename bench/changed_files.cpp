/*
 * Takes a snapshot of the regular files directly inside the given directories, as size and content
 * hash, and times sequential passes over the files a run read or changed. Each call allocates one
 * 1 MiB buffer and reuses it for every file it reads. A file that cannot be opened ends the
 * program with status 1.
 */
#include "bench/changed_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/harness.h"

namespace tessaron::bench {
namespace {

namespace fs = std::filesystem;

FileState StateOf(const fs::path& path, std::vector<char>& buffer) {
  FileState state;
  const int in = open(path.c_str(), O_RDONLY);
  if (in < 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::uint64_t h = 0x243F6A8885A308D3ull;
  for (ssize_t n; (n = read(in, buffer.data(), buffer.size())) > 0;) {
    state.size += static_cast<std::uintmax_t>(n);
    // Bytes are folded in one at a time and in order, so the hash does not depend on how many
    // bytes each read returns.
    for (ssize_t i = 0; i < n; ++i)
      h = (h ^ static_cast<unsigned char>(buffer[i])) * 0x100000001B3ull;
  }
  close(in);
  state.hash = h;
  return state;
}

// Reads `path` from start to end; with `copyTo`, writes every byte read there.
void ReadAndMaybeWrite(const fs::path& path, const fs::path* copyTo, std::vector<char>& buffer) {
  const int in = open(path.c_str(), O_RDONLY);
  const int out = copyTo ? open(copyTo->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
  if (in < 0 || (copyTo && out < 0)) {
    std::perror(path.c_str());
    std::exit(1);
  }
  for (ssize_t n; (n = read(in, buffer.data(), buffer.size())) > 0;) {
    // A short write counts as a failure, as the pass must write every byte it read.
    if (out >= 0 && write(out, buffer.data(), static_cast<std::size_t>(n)) != n) {
      std::perror(copyTo->c_str());
      std::exit(1);
    }
  }
  close(in);
  if (out >= 0) close(out);
}

}  // namespace

Files FilesIn(const std::vector<fs::path>& dirs) {
  std::vector<char> buffer(1 << 20);
  Files files;
  for (const fs::path& dir : dirs)
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.is_regular_file()) files[entry.path()] = StateOf(entry.path(), buffer);
  return files;
}

double CopySeconds(const ChangedFiles& files, const fs::path& scratch, int tries) {
  fs::create_directories(scratch);
  std::vector<char> buffer(1 << 20);
  double best = 0;
  for (int i = 0; i < tries; ++i) {
    const Stopwatch copying;
    for (const fs::path& path : files.readOnly) ReadAndMaybeWrite(path, nullptr, buffer);
    int n = 0;
    for (const fs::path& path : files.changed) {
      // The number keeps changed files of the same name from different directories apart, as in
      // 1-A.DBF and 2-A.DBF. It restarts with each pass, so later passes overwrite the same
      // copies.
      const fs::path copy = scratch / (std::to_string(++n) + "-" + path.filename().string());
      ReadAndMaybeWrite(path, &copy, buffer);
    }
    const double seconds = copying.Seconds();
    std::printf(" %.3f s", seconds);
    if (i == 0 || seconds < best) best = seconds;
  }
  std::printf("\n");
  return best;
}

}  // namespace tessaron::bench
