/*
 * Times plain file copies made through the C library. The list overload calls the single-file one
 * for each path and adds up the seconds and sizes.
 */
#include "bench/plain_copy.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench/harness.h"

namespace tessaron::bench {

double PlainCopySeconds(const std::string& from, const std::string& to) {
  // Started before the files are opened and read after both are closed, so the time includes
  // flushing the stream buffers.
  const Stopwatch watch;
  std::FILE* in = std::fopen(from.c_str(), "rb");
  std::FILE* out = std::fopen(to.c_str(), "wb");
  if (!in || !out) {
    std::fprintf(stderr, "cannot copy %s\n", from.c_str());
    std::exit(1);
  }
  std::vector<char> buffer(1 << 20);
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) std::fwrite(buffer.data(), 1, n, out);
  std::fclose(in);
  std::fclose(out);
  return watch.Seconds();
}

double PlainCopySeconds(const std::vector<std::string>& files, const std::string& dir,
                        std::uint64_t& bytes) {
  double seconds = 0;
  bytes = 0;
  int n = 0;
  for (const std::string& path : files) {
    std::string copy = dir;
    copy += "/copy";
    copy += std::to_string(++n);
    // Only the copy is timed; sizing and removing files stay outside the sum.
    seconds += PlainCopySeconds(path, copy);
    bytes += std::filesystem::file_size(path);
    std::filesystem::remove(copy);
  }
  return seconds;
}

}  // namespace tessaron::bench
