// Creating a company database and filling it with the generated company and its inbound
// delivery. Usage: bench_mkcompany [scale]  (default 100; scale 1 is measured too, and
// its time is the headline figure against its one-second goal)
#include <cstdio>
#include <string>

#include "bench/harness.h"
#include "schema/company_database.h"
#include "schema/company_generator.h"
#include "tests/support/temp_dir.h"
#include "xbase/session.h"

namespace {

using tessaron::bench::Stopwatch;

struct Run {
  double createSeconds = 0, fillSeconds = 0;
  std::uint64_t records = 0;
};

Run Measure(int scale) {
  tessaron::test::TempDir dir;
  Run run;
  Stopwatch watch;
  const std::string aliases = schema::CreateCompany((dir.path() / "co").string());
  run.createSeconds = watch.Seconds();
  xbase::Session session;
  session.Load(aliases);
  watch.Restart();
  schema::GeneratorOptions options;
  options.scale = scale;
  for (const auto& [table, n] : schema::FillCompany(session, options)) run.records += n;
  run.fillSeconds = watch.Seconds();
  return run;
}

void Print(const char* what, int scale, const Run& run) {
  std::printf("%s: scale %d, %llu records: create %.3f s, fill %.3f s (%.0f records/s)\n", what,
              scale, static_cast<unsigned long long>(run.records), run.createSeconds,
              run.fillSeconds, run.records / (run.fillSeconds > 0 ? run.fillSeconds : 1e-9));
}

}  // namespace

int main(int argc, char** argv) {
  const int scale = static_cast<int>(tessaron::bench::ScaleArgument(argc, argv, 100));
  if (scale < 1) {
    std::fprintf(stderr, "usage: bench_mkcompany [scale]  (a whole number from 1)\n");
    return 2;
  }
  const Run one = Measure(1);
  Print("small", 1, one);
  const Run big = Measure(scale);
  Print("large", scale, big);
  tessaron::bench::PrintResult("mkcompany_scale1_seconds", one.createSeconds + one.fillSeconds, "s", 1, 3);
  // Per-record cost at the large scale must stay near the small one: no quadratic growth.
  const double perRecordSmall = one.fillSeconds / static_cast<double>(one.records);
  const double perRecordLarge = big.fillSeconds / static_cast<double>(big.records);
  // About 1,250 records per scale unit: a tenth of a second per unit is a generous bound.
  const std::string largeName = std::string("mkcompany_scale").append(std::to_string(scale)).append("_seconds");
  tessaron::bench::PrintResult(largeName, big.createSeconds + big.fillSeconds, "s", scale < 10 ? 1 : scale / 10, 3);
  tessaron::bench::PrintRatioResult("mkcompany_per_record_growth", perRecordLarge, perRecordSmall, 3, 2, "ratio");
  return 0;
}
