// The check of xbtool on a large table with three tags, against one sequential read of
// the same .DBF and .MDX bytes in the same run (both from the file cache, best of five).
// Usage: bench_xbtool [scale]  (scale 1 = 1,000,000 records)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "tests/support/temp_dir.h"
#include "xbase/check/table_check.h"
#include "xbase/field_codec.h"
#include "xbase/mdx/table_index.h"
#include "xbase/table.h"

namespace {

using tessaron::bench::Stopwatch;
using tessaron::bench::TimeSeconds;

// Every byte of the files, read front to back in large blocks; a byte of each block is
// summed so that the reads cannot be left out.
double ReadSeconds(const std::vector<std::string>& paths, unsigned long& sum) {
  const Stopwatch watch;
  std::vector<char> buffer(1 << 20);
  for (const std::string& path : paths) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      std::exit(1);
    }
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) sum += static_cast<unsigned char>(buffer[n / 2]);
    std::fclose(in);
  }
  return watch.Seconds();
}

void WriteTable(const std::string& path, long records) {
  using T = xbase::FieldType;
  xbase::TableLayout layout;
  layout.AddField("CODE", T::kCharacter, 10);
  layout.AddField("NAME", T::kCharacter, 30);
  layout.AddField("CITY", T::kCharacter, 15);
  layout.AddField("AMOUNT", T::kNumeric, 12, 2);
  layout.AddField("BDATE", T::kDate, 8);
  xbase::Table::Create(path, layout);
  const char* cities[] = {"ROMA", "MILANO", "NAPOLI", "TORINO", "PALERMO", "GENOVA", "BOLOGNA", "FIRENZE"};
  std::mt19937 rng(29);
  xbase::Table t;
  t.SetTableName(path);
  t.Open();
  xbase::Field& code = t.FieldByName("CODE");
  xbase::Field& name = t.FieldByName("NAME");
  xbase::Field& city = t.FieldByName("CITY");
  xbase::Field& amount = t.FieldByName("AMOUNT");
  xbase::Field& date = t.FieldByName("BDATE");
  char text[32];
  for (long i = 0; i < records; ++i) {
    t.Append();
    std::snprintf(text, sizeof text, "C%08ld", i);
    code.SetAsString(text);
    std::snprintf(text, sizeof text, "Customer %08u", static_cast<unsigned>(rng() % 100000000));
    name.SetAsString(text);
    city.SetAsString(cities[rng() % 8]);
    amount.SetAsCurrency(static_cast<xbase::Currency>(rng() % 20000000) * 100 - 500000000);
    date.SetAsDateTime(xbase::DateSerial(1950 + static_cast<int>(rng() % 70), 1 + static_cast<int>(rng() % 12),
                                         1 + static_cast<int>(rng() % 28)));
    t.Post();
  }
  t.Close();
  // Built in one pass, as a reindex would: the same trees the check walks.
  xbase::mdx::CreateProductionIndex(path, {{"CODE", "CODE"}, {"NAME", "NAME"}, {"AMOUNT", "AMOUNT"}});
}

}  // namespace

int main(int argc, char** argv) {
  const long records = static_cast<long>(1000000 * tessaron::bench::ScaleArgument(argc, argv));
  tessaron::test::TempDir dir;
  const std::string dbf = dir.File("BENCH.DBF"), mdx = dir.File("BENCH.MDX");
  const double made = TimeSeconds([&] { WriteTable(dbf, records); });
  const double dbfMb = std::filesystem::file_size(dbf) / 1e6, mdxMb = std::filesystem::file_size(mdx) / 1e6;
  std::printf("records: %ld; BENCH.DBF %.1f MB, BENCH.MDX %.1f MB with tags CODE, NAME, AMOUNT (made in %.2f s)\n",
              records, dbfMb, mdxMb, made);

  unsigned long sum = 0;
  double read = 1e9, check = 1e9;
  std::size_t problems = 0, findings = 0;
  for (int round = 0; round < 5; ++round) {
    read = std::min(read, ReadSeconds({dbf, mdx}, sum));
    xbase::check::TableCheck result;
    check = std::min(check, TimeSeconds([&] { result = xbase::check::CheckTable(dbf); }));
    problems = result.problems;
    findings = result.findings.size();
  }
  std::printf("sequential read of both files: %.3f s (%.0f MB/s, byte sum %lu)\n", read, (dbfMb + mdxMb) / read, sum);
  std::printf("xbtool check: %.3f s, %zu problems, %zu findings\n", check, problems, findings);
  if (problems != 0) {
    std::fprintf(stderr, "the check found problems in a sound table\n");
    return 1;
  }
  tessaron::bench::PrintRatioResult("xbtool_check_vs_read", check, read, 3);
  return 0;
}
