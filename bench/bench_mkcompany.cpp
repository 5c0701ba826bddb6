// Creating a company database and filling it with the generated company and its inbound
// delivery. Usage: bench_mkcompany [scale]  (default 100; scale 1 is measured too, and
// its time is the headline figure against its one-second goal)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "schema/company_database.h"
#include "schema/company_generator.h"
#include "tests/support/temp_dir.h"
#include "xbase/session.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
  double createSeconds = 0, fillSeconds = 0;
  std::uint64_t records = 0;
};

Run Measure(int scale) {
  tessaron::test::TempDir dir;
  Run run;
  auto start = Clock::now();
  const std::string aliases = schema::CreateCompany((dir.path() / "co").string());
  run.createSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  xbase::Session session;
  session.Load(aliases);
  start = Clock::now();
  schema::GeneratorOptions options;
  options.scale = scale;
  for (const auto& [table, n] : schema::FillCompany(session, options)) run.records += n;
  run.fillSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  return run;
}

void Print(const char* what, int scale, const Run& run) {
  std::printf("%s: scale %d, %llu records: create %.3f s, fill %.3f s (%.0f records/s)\n", what,
              scale, static_cast<unsigned long long>(run.records), run.createSeconds,
              run.fillSeconds, run.records / (run.fillSeconds > 0 ? run.fillSeconds : 1e-9));
}

}  // namespace

int main(int argc, char** argv) {
  int scale = 100;
  if (argc > 1) scale = std::atoi(argv[1]);
  if (scale < 1) {
    std::fprintf(stderr, "usage: bench_mkcompany [scale]\n");
    return 2;
  }
  const Run one = Measure(1);
  Print("small", 1, one);
  const Run big = Measure(scale);
  Print("large", scale, big);
  std::printf("RESULT mkcompany_scale1_seconds value=%.3f unit=s goal=1\n",
              one.createSeconds + one.fillSeconds);
  // Per-record cost at the large scale must stay near the small one: no quadratic growth.
  const double perRecordSmall = one.fillSeconds / static_cast<double>(one.records);
  const double perRecordLarge = big.fillSeconds / static_cast<double>(big.records);
  // About 1,250 records per scale unit: a tenth of a second per unit is a generous bound.
  std::printf("RESULT mkcompany_scale%d_seconds value=%.3f unit=s goal=%d\n", scale,
              big.createSeconds + big.fillSeconds, scale < 10 ? 1 : scale / 10);
  std::printf("RESULT mkcompany_per_record_growth value=%.2f unit=ratio goal=3\n",
              perRecordLarge / perRecordSmall);
  return 0;
}
