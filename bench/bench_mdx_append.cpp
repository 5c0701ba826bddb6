// Appending records to a table whose production index has a tag on the key field: every
// record with the same key, against every record with a key of its own (ascending, so
// that both runs add each entry at the right end of the tree and differ only in how the
// place of the entry is found among equal keys). Equal keys are ordered by record
// number, so finding the place of a new record among n copies of its key must cost
// about log n, as finding the place of a new key does.
// Usage: bench_mdx_append [scale]  (scale 1: 200,000 records a run, and a run of a
// tenth of that to show the growth)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "xbase/mdx/table_index.h"
#include "xbase/table.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

xbase::TableLayout Layout() {
  xbase::TableLayout layout;
  layout.level = xbase::DbfLevel::kDBase4;
  layout.AddField("CODE", xbase::FieldType::kCharacter, 10);
  layout.AddField("NAME", xbase::FieldType::kCharacter, 30);
  return layout;
}

// Appends `records` records to a new table tagged on CODE and returns the seconds the
// appends took; `repeated`: every record's CODE is the same.
double AppendSeconds(const tessaron::test::TempDir& dir, const std::string& name, long records,
                     bool repeated) {
  const std::string path = dir.File(name + ".DBF");
  xbase::Table::Create(path, Layout());
  xbase::mdx::CreateProductionIndex(path, {{"CODE", "CODE"}});
  xbase::Table t;
  t.SetTableName(path);
  t.Open();
  xbase::Field& code = t.FieldByName("CODE");
  xbase::Field& text = t.FieldByName("NAME");
  char key[24];
  const auto start = Clock::now();
  for (long i = 0; i < records; ++i) {
    t.Append();
    std::snprintf(key, sizeof key, "C%08ld", repeated ? 0L : i);
    code.SetAsString(key);
    text.SetAsString("Customer and company name");
    t.Post();
  }
  const double seconds = Seconds(start);
  // Every record must be in the tag, in record order among equal keys.
  t.SetIndexName("CODE");
  long seen = 0;
  std::uint32_t last = 0;
  for (t.First(); !t.Eof(); t.Next(), ++seen) {
    if (t.RecNo() <= last) {
      std::fprintf(stderr, "%s: record %u follows record %u in the tag\n", name.c_str(), t.RecNo(), last);
      std::exit(1);
    }
    last = t.RecNo();
  }
  if (seen != records) {
    std::fprintf(stderr, "%s: the tag holds %ld entries, expected %ld\n", name.c_str(), seen, records);
    std::exit(1);
  }
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const double scale = argc > 1 && std::atof(argv[1]) > 0 ? std::atof(argv[1]) : 1.0;
  const long large = static_cast<long>(200000 * scale), small = large / 10;
  tessaron::test::TempDir dir;
  const double distinct = AppendSeconds(dir, "DISTINCT", large, false);
  const double repeated = AppendSeconds(dir, "REPEATED", large, true);
  const double repeatedSmall = AppendSeconds(dir, "SMALL", small, true);
  std::printf("%ld appends, distinct keys:   %.3f s (%.2f us/record)\n", large, distinct,
              1e6 * distinct / large);
  std::printf("%ld appends, one key:         %.3f s (%.2f us/record)\n", large, repeated,
              1e6 * repeated / large);
  std::printf("%ld appends, one key:          %.3f s (%.2f us/record)\n", small, repeatedSmall,
              1e6 * repeatedSmall / small);
  // About log n: the cost of one append grows little from a tenth of the records to all
  // of them; a search that visits every copy of the key makes it grow with n.
  const double growth = (repeated / large) / (repeatedSmall / small);
  std::printf("per-record cost growth with one key: %.2f (log n growth %.2f)\n", growth,
              std::log(static_cast<double>(large)) / std::log(static_cast<double>(small)));
  std::printf("RESULT mdx_repeated_key_append_vs_distinct value=%.2f unit=x goal=2\n",
              repeated / distinct);
  std::printf("RESULT mdx_repeated_key_append_growth value=%.2f unit=x goal=2\n", growth);
  return 0;
}
