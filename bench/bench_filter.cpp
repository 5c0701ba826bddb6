// Record filters set once per parent record, as the document import does: for each of
// P document headers, set a filter on the line table on three equal fields (year,
// number, type) and read the header's lines. Timed next to one full scan of the line
// table in the same run; the filter loop includes building the equality lookup.
//
// The headline figure uses lines stored document by document, as the staging tables
// deliver them. Two more figures are printed for information: lines of each document
// spread over the whole table (every line then costs a random read of the file layer),
// the line table closed and reopened for every header, and a query with parameters
// opened once per header instead of the filter.
// Usage: bench_filter [scale]  (scale 1 = 100,000 parents and 1,000,000 lines)
#include <cstdio>
#include <string>

#include "bench/harness.h"
#include "tests/support/temp_dir.h"
#include "xbase/sql/condition_filter.h"
#include "xbase/sql/query.h"
#include "xbase/table.h"

namespace {

using tessaron::bench::Stopwatch;
using T = xbase::FieldType;

constexpr long kLinesPerParent = 10;

xbase::TableLayout HeaderLayout() {
  xbase::TableLayout layout;
  layout.AddField("FAAREG", T::kNumeric, 4);
  layout.AddField("FNUMRE", T::kNumeric, 6);
  layout.AddField("FTIPDO", T::kCharacter, 1);
  return layout;
}

xbase::TableLayout LineLayout() {
  xbase::TableLayout layout;
  layout.AddField("DAAREG", T::kNumeric, 4);
  layout.AddField("DNUMRE", T::kNumeric, 6);
  layout.AddField("DTIPDO", T::kCharacter, 1);
  layout.AddField("DNUMRI", T::kNumeric, 4);
  layout.AddField("DCODAR", T::kNumeric, 6);
  layout.AddField("DQTAMO", T::kNumeric, 12, 4);
  layout.AddField("DDESART", T::kCharacter, 60);
  return layout;
}

// Parent i: year 2020 + i % 5, number i / 5 + 1, type "3" or "4" by i % 2.
struct ParentKey {
  int year;
  int number;
  const char* type;
};
ParentKey KeyOf(long i) {
  return {2020 + static_cast<int>(i % 5), static_cast<int>(i / 5 + 1), i % 2 ? "4" : "3"};
}

void CreateHeaders(const std::string& path, long parents) {
  xbase::Table::Create(path, HeaderLayout());
  xbase::Table t;
  t.SetTableName(path);
  t.Open();
  for (long i = 0; i < parents; ++i) {
    const ParentKey k = KeyOf(i);
    t.Append();
    t.FieldByName("FAAREG").SetAsInteger(k.year);
    t.FieldByName("FNUMRE").SetAsInteger(k.number);
    t.FieldByName("FTIPDO").SetAsString(k.type);
    t.Post();
  }
}

// Line n belongs to parent n / 10 (grouped) or to parent n * 7919 mod P (spread: 7919
// is prime, so every parent still gets ten lines).
void CreateLines(const std::string& path, long parents, bool spread) {
  xbase::Table::Create(path, LineLayout());
  xbase::Table t;
  t.SetTableName(path);
  t.Open();
  const long lines = parents * kLinesPerParent;
  for (long n = 0; n < lines; ++n) {
    const long parent = spread ? (n * 7919) % parents : n / kLinesPerParent;
    const ParentKey k = KeyOf(parent);
    t.Append();
    t.FieldByName("DAAREG").SetAsInteger(k.year);
    t.FieldByName("DNUMRE").SetAsInteger(k.number);
    t.FieldByName("DTIPDO").SetAsString(k.type);
    t.FieldByName("DNUMRI").SetAsInteger(static_cast<std::int32_t>(n % kLinesPerParent + 1));
    t.FieldByName("DCODAR").SetAsInteger(static_cast<std::int32_t>(n % 100000));
    t.FieldByName("DQTAMO").SetAsCurrency(n % 1000 * 10000);
    t.FieldByName("DDESART").SetAsString("Article description");
    t.Post();
  }
}

struct Pass {
  double seconds = 0;
  long records = 0;
  xbase::Currency total = 0;
};

// Reads every line a table or query shows, as the document import reads its lines.
template <typename Lines>
void ReadLines(Lines& lines, Pass& pass) {
  xbase::Field& qty = lines.FieldByName("DQTAMO");
  for (lines.First(); !lines.Eof(); lines.Next()) {
    ++pass.records;
    pass.total += qty.AsCurrency();
  }
}

// The header table open in natural order, with the three fields that select its lines.
struct Headers {
  explicit Headers(const std::string& path) {
    table.SetTableName(path);
    table.Open();
    year = &table.FieldByName("FAAREG");
    number = &table.FieldByName("FNUMRE");
    type = &table.FieldByName("FTIPDO");
  }
  xbase::Table table;
  xbase::Field* year;
  xbase::Field* number;
  xbase::Field* type;
};

Pass FullScan(const std::string& linePath) {
  Pass pass;
  const Stopwatch watch;
  xbase::Table t;
  t.SetTableName(linePath);
  t.Open();
  ReadLines(t, pass);
  pass.seconds = watch.Seconds();
  return pass;
}

// For each header: set the lines filter (replacing the last one), go to the first line
// and read every line that passes. With `reopen` the line table is closed and opened
// again around every filter.
Pass FilterPerParent(const std::string& headerPath, const std::string& linePath, bool reopen,
                     double* firstParentSeconds = nullptr) {
  Pass pass;
  const Stopwatch watch;
  Headers h(headerPath);
  xbase::Table& headers = h.table;
  xbase::Table lines;
  lines.SetTableName(linePath);
  lines.SetFiltered(true);
  for (headers.First(); !headers.Eof(); headers.Next()) {
    if (reopen) lines.Close();
    xbase::SetFilter(lines, xbase::Condition::Equal("daareg", xbase::Value::Number(h.year->AsCurrency())) &&
                                xbase::Condition::Equal("dnumre", xbase::Value::Number(h.number->AsCurrency())) &&
                                xbase::Condition::Equal("dtipdo", xbase::Value::Text(h.type->AsString())));
    lines.Open();
    ReadLines(lines, pass);
    if (firstParentSeconds && headers.RecNo() == 1) *firstParentSeconds = watch.Seconds();
  }
  pass.seconds = watch.Seconds();
  return pass;
}

// The same selection made by a query with parameters, opened once per header.
Pass QueryPerParent(const std::string& dir, const std::string& headerPath) {
  Pass pass;
  const Stopwatch watch;
  Headers h(headerPath);
  xbase::Table& headers = h.table;
  xbase::Query query;
  query.SetDatabaseName(dir);
  query.SetSQL("select * from mffbde00 where daareg=:year and dnumre=:number and dtipdo=:type");
  for (headers.First(); !headers.Eof(); headers.Next()) {
    query.ParamByName("year").SetAsCurrency(h.year->AsCurrency());
    query.ParamByName("number").SetAsCurrency(h.number->AsCurrency());
    query.ParamByName("type").SetAsString(h.type->AsString());
    query.Open();
    ReadLines(query, pass);
    query.Close();
  }
  pass.seconds = watch.Seconds();
  return pass;
}

bool Same(const Pass& a, const Pass& b, const char* what) {
  if (a.records == b.records && a.total == b.total) return true;
  std::fprintf(stderr, "%s: %ld lines seen, the full scan saw %ld\n", what, b.records, a.records);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const long parents = static_cast<long>(100000 * tessaron::bench::ScaleArgument(argc, argv));
  tessaron::test::TempDir dir;
  const std::string headerPath = dir.File("MFFBTE00.DBF");
  const std::string groupedPath = dir.File("MFFBDE00.DBF");
  const std::string spreadPath = dir.File("MFFBDE01.DBF");
  CreateHeaders(headerPath, parents);
  CreateLines(groupedPath, parents, false);
  CreateLines(spreadPath, parents, true);
  std::printf("parents: %ld, lines: %ld (%ld per parent, %u bytes each)\n", parents,
              parents * kLinesPerParent, kLinesPerParent, LineLayout().recordLength);

  const Pass scan = FullScan(groupedPath);
  double firstParent = 0;
  const Pass filtered = FilterPerParent(headerPath, groupedPath, false, &firstParent);
  const Pass reopened = FilterPerParent(headerPath, groupedPath, true);
  const Pass queried = QueryPerParent(dir.path().string(), headerPath);
  const Pass spreadScan = FullScan(spreadPath);
  const Pass spread = FilterPerParent(headerPath, spreadPath, false);
  if (!Same(scan, filtered, "filter per parent") || !Same(scan, reopened, "reopened") ||
      !Same(scan, queried, "queries") ||
      !Same(scan, spreadScan, "spread scan") || !Same(scan, spread, "spread filters")) {
    return 1;
  }

  std::printf("one full scan of the lines:             %.3f s\n", scan.seconds);
  std::printf("a filter per parent:                    %.3f s (%.2f us per parent; the first, "
              "which builds the lookup, %.3f s)\n",
              filtered.seconds, filtered.seconds * 1e6 / parents, firstParent);
  std::printf("  table closed and reopened per parent: %.3f s (%.1fx the scan)\n",
              reopened.seconds, reopened.seconds / scan.seconds);
  std::printf("  a query per parent instead:           %.3f s (%.1fx the scan)\n",
              queried.seconds, queried.seconds / scan.seconds);
  std::printf("  lines spread over the table:          %.3f s (%.1fx its scan of %.3f s)\n",
              spread.seconds, spread.seconds / spreadScan.seconds, spreadScan.seconds);
  tessaron::bench::PrintRatioResult("filter_per_parent_vs_full_scan", filtered.seconds, scan.seconds, 3, 3,
                                    "ratio");
  return 0;
}
