// Reading and appending records of a 300-byte table, against a plain copy of the same
// bytes in the same run. Usage: bench_dbf [scale]  (scale 1 = 1,000,000 records)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "bench/plain_copy.h"
#include "tests/support/temp_dir.h"
#include "xbase/table.h"

namespace {

using tessaron::bench::Stopwatch;

// The nine field widths add up to 299 bytes, and the deletion mark that starts every DBF record
// brings it to 300.
xbase::TableLayout BenchLayout() {
  using T = xbase::FieldType;
  xbase::TableLayout layout;
  layout.level = xbase::DbfLevel::kDBase4;
  layout.AddField("KEY_U", T::kCharacter, 100);
  layout.AddField("ANOME", T::kCharacter, 80);
  layout.AddField("AIMPOR", T::kNumeric, 12, 2);
  layout.AddField("ACODCF", T::kNumeric, 10);
  layout.AddField("ADATA", T::kDate, 8);
  layout.AddField("AFLAG", T::kLogical, 1);
  layout.AddField("ACITTA", T::kCharacter, 50);
  layout.AddField("APREZZ", T::kNumeric, 15, 4);
  layout.AddField("ATRASF", T::kCharacter, 23);
  return layout;
}

}  // namespace

// Creates the table, appends the records, times a plain copy of the finished file, then reads the
// records back. The copy has to follow the append because it reads the file the append leaves, and
// its time is the base of both ratios.
int main(int argc, char** argv) {
  // The cast drops any fraction of a record: scale 0.5 gives 500,000.
  const long records = static_cast<long>(1000000 * tessaron::bench::ScaleArgument(argc, argv));
  tessaron::test::TempDir dir;
  const std::string path = dir.File("BENCH.DBF");
  const xbase::TableLayout layout = BenchLayout();
  xbase::Table::Create(path, layout);
  std::printf("records: %ld of %u bytes (%.1f MB)\n", records, layout.recordLength,
              records * static_cast<double>(layout.recordLength) / 1e6);

  // Append through the table object, every post leaving the file complete.
  Stopwatch watch;
  {
    // The table lives in its own block, so its destruction is part of the append time and is over
    // before the copy starts.
    xbase::Table t;
    t.SetTableName(path);
    t.Open();
    // Fields are looked up by name once, outside the loop, so the timing covers setting values and
    // not repeated lookups.
    xbase::Field& key = t.FieldByName("KEY_U");
    xbase::Field& name = t.FieldByName("ANOME");
    xbase::Field& amount = t.FieldByName("AIMPOR");
    xbase::Field& code = t.FieldByName("ACODCF");
    xbase::Field& date = t.FieldByName("ADATA");
    xbase::Field& flag = t.FieldByName("ATRASF");
    for (long i = 0; i < records; ++i) {
      t.Append();
      key.SetAsString(std::string("K").append(std::to_string(i)));
      name.SetAsString("Customer name");
      amount.SetAsCurrency(i * 125);
      // The remainder cycles from 0 to 99999, so the value fits both the cast and the 10-wide
      // field at any scale.
      code.SetAsInteger(static_cast<std::int32_t>(i % 100000));
      date.SetAsDateTime(36971 + i % 1000);
      // Exactly one character per record, which the check after the read pass relies on.
      flag.SetAsString("A");
      t.Post();
    }
  }
  const double appendSeconds = watch.Seconds();

  const double copySeconds = tessaron::bench::PlainCopySeconds(path, dir.File("COPY.DBF"));

  // Restarting here keeps the copy out of the read time.
  watch.Restart();
  long seen = 0;
  std::size_t checksum = 0;
  {
    xbase::Table t;
    t.SetTableName(path);
    t.Open();
    xbase::Field& flag = t.FieldByName("ATRASF");
    for (t.First(); !t.Eof(); t.Next()) {
      ++seen;
      // The field is 23 wide but holds "A", so a string without its padding adds 1, and 1,000,000
      // records must give 1,000,000.
      checksum += flag.AsString().size();
    }
  }
  const double readSeconds = watch.Seconds();
  // A wrong count or sum ends the run with status 1 before any timing is printed.
  if (seen != records || checksum != static_cast<std::size_t>(records)) {
    std::fprintf(stderr, "read %ld records, expected %ld\n", seen, records);
    return 1;
  }

  std::printf("plain copy: %.3f s (%.0f records/s)\n", copySeconds, records / copySeconds);
  std::printf("append:     %.3f s (%.0f records/s)\n", appendSeconds, records / appendSeconds);
  std::printf("read:       %.3f s (%.0f records/s)\n", readSeconds, records / readSeconds);
  tessaron::bench::PrintRatioResult("dbf_read_vs_copy", readSeconds, copySeconds, 3);
  tessaron::bench::PrintRatioResult("dbf_append_vs_copy", appendSeconds, copySeconds, 3);
  return 0;
}
