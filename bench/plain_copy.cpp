#include "bench/plain_copy.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/harness.h"

namespace tessaron::bench {

double PlainCopySeconds(const std::string& from, const std::string& to) {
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

}  // namespace tessaron::bench
