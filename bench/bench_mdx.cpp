// Merging staging records into a local table through a maintained production index tag:
// FindKey, then Edit or Append, then Post, against a plain sequential read and write of
// the same bytes in the same run, at two sizes to show the growth.
// Usage: bench_mdx [scale]  (scale 1: 100,000 and 1,000,000 staging records, each into a
// local table of as many records; half of the staging keys exist locally). With the
// environment variable NO_MDX set, the local table gets no production index and the same
// merge runs on the in-memory index of the KEY_U field: the difference is the share of
// the .MDX upkeep.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "bench/keyed_merge.h"
#include "tests/support/temp_dir.h"
#include "xbase/mdx/table_index.h"
#include "xbase/table.h"

namespace {

using tessaron::bench::Stopwatch;

// The same bytes without a table layer: read the staging records one by one and write
// each one out, then read the local table's records one by one and write them too.
double PlainSeconds(const std::string& staging, const std::string& local, const std::string& out,
                    std::size_t recordLength) {
  const Stopwatch watch;
  std::FILE* o = std::fopen(out.c_str(), "wb");
  std::vector<char> record(recordLength);
  for (const std::string* path : {&staging, &local}) {
    std::FILE* in = std::fopen(path->c_str(), "rb");
    if (!in || !o) {
      std::fprintf(stderr, "cannot read %s\n", path->c_str());
      std::exit(1);
    }
    while (std::fread(record.data(), 1, record.size(), in) == record.size())
      std::fwrite(record.data(), 1, record.size(), o);
    std::fclose(in);
  }
  std::fclose(o);
  return watch.Seconds();
}

struct Run {
  long records;
  double mergeSeconds;
  double plainSeconds;
};

Run Measure(long records) {
  tessaron::test::TempDir dir;
  const std::string local = dir.File("LOCAL.DBF"), staging = dir.File("STAGING.DBF");
  // Local keys are the even numbers, staging keys every number from a half-way point:
  // half of the staging records update a local record, half are new.
  tessaron::bench::WriteMergeTable(local, records, 0, 2, 1);
  tessaron::bench::WriteMergeTable(staging, records, records, 1, 2);
  if (!std::getenv("NO_MDX"))
    xbase::mdx::CreateProductionIndex(local, {{"KEY_U", "KEY_U", "", true}});

  const Stopwatch watch;
  tessaron::bench::MergeCounts counts;
  {
    xbase::Table in, out;
    in.SetTableName(staging);
    out.SetTableName(local);
    out.SetIndexName("key_u");
    in.Open();
    out.Open();
    counts = tessaron::bench::KeyedMerge(in, out, "KEY_U");
  }
  const double mergeSeconds = watch.Seconds();
  if (counts.updated + counts.appended != records || counts.updated != records / 2) {
    std::fprintf(stderr, "merged %ld + %ld records, expected %ld + %ld\n", counts.updated,
                 counts.appended, records / 2, records - records / 2);
    std::exit(1);
  }
  const double plain = PlainSeconds(staging, local, dir.File("PLAIN.OUT"),
                                    tessaron::bench::MergeLayout().recordLength);
  return {records, mergeSeconds, plain};
}

}  // namespace

int main(int argc, char** argv) {
  const double scale = tessaron::bench::ScaleArgument(argc, argv);
  const long small = static_cast<long>(100000 * scale), large = static_cast<long>(1000000 * scale);
  std::printf("record: %u bytes; one unique tag (KEY_U) maintained; half updates, half appends\n",
              tessaron::bench::MergeLayout().recordLength);
  std::vector<Run> runs = {Measure(small), Measure(large)};
  for (const Run& r : runs) {
    std::printf("%8ld staging into %8ld local: keyed merge %.3f s (%.0f records/s, %.2f us/record); "
                "plain read+write %.3f s (%.0f records/s)\n",
                r.records, r.records, r.mergeSeconds, r.records / r.mergeSeconds,
                1e6 * r.mergeSeconds / r.records, r.plainSeconds, r.records / r.plainSeconds);
  }
  const Run& big = runs.back();
  const Run& little = runs.front();
  // N log N: the cost of one record grows with log N, about 1.2 times from 100,000 to
  // 1,000,000; N squared would make it 10 times.
  const double perRecordGrowth = (big.mergeSeconds / big.records) / (little.mergeSeconds / little.records);
  const double logGrowth = std::log(static_cast<double>(big.records)) / std::log(static_cast<double>(little.records));
  std::printf("per-record cost growth %.2f (log N growth %.2f)\n", perRecordGrowth, logGrowth);
  tessaron::bench::PrintRatioResult("mdx_keyed_merge_vs_plain", big.mergeSeconds, big.plainSeconds, 4);
  tessaron::bench::PrintResult("mdx_keyed_merge_us_per_record", 1e6 * big.mergeSeconds / big.records, "us", 10);
  tessaron::bench::PrintResult("mdx_keyed_merge_growth", perRecordGrowth, "x", 2);
  return 0;
}
