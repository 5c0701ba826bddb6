// The import of the table-exchange records (tadiAfterOpen) on a large TADIMA00: the
// sixteen staging tables emptied, every record unpacked into its code's table, against
// one sequential read and write of the same TADIMA00 file in the same run.
// The records repeat the generated delivery's own TADIMA00 (every code the receiver
// reads, and a department record it passes over), so the mix of codes is the delivery's
// and each staging table receives its few keys many times over.
// Two runs: the staging tables as the tests keep them (no production index), which is
// the headline, and as the company database has them (with their .MDX), for scale.
// Usage: bench_tadima [scale]  (scale 1: 1,000,000 records)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "bench/operation_run.h"
#include "bench/plain_copy.h"
#include "common/catalogue.h"
#include "receiver/table_exchange_import.h"
#include "schema/company_database.h"
#include "schema/company_generator.h"
#include "schema/layouts.h"
#include "tests/support/temp_dir.h"
#include "xbase/session.h"
#include "xbase/sql/query.h"
#include "xbase/table.h"

namespace {

using tessaron::bench::Stopwatch;

const std::string kInbound(common::AliasName(common::Alias::kFromAs400));

struct Record {
  std::string tabkey, tabrec;
};

// The delivery's TADIMA00 records, then the table refilled with `count` of them in turn.
std::vector<Record> FillTableExchange(xbase::Session& session, long count) {
  xbase::Table t(session);
  t.SetDatabaseName(kInbound);
  t.SetTableName("TADIMA00");
  t.Open();
  std::vector<Record> sample;
  xbase::Field& key = t.FieldByName("TABKEY");
  xbase::Field& rec = t.FieldByName("TABREC");
  for (t.First(); !t.Eof(); t.Next()) sample.push_back({key.AsString(), rec.AsString()});
  t.EmptyTable();
  for (long i = 0; i < count; ++i) {
    const Record& r = sample[static_cast<std::size_t>(i) % sample.size()];
    t.Append();
    key.SetAsString(r.tabkey);
    rec.SetAsString(r.tabrec);
    t.Post();
  }
  return sample;
}

// The staging tables the import refills.
constexpr const char* kRefilled[] = {"TAB_AGE", "TAB_GRU", "TAB_IDE", "TAB_MAG", "TAB_CLA", "TAB_COM",
                                     "TAB_CAT", "TAB_MAR", "TAB_LIN", "TAB_STA", "TAB_DDT", "TAB_VEN",
                                     "TAB_DOC", "TAB_VET", "t200",    "tc00"};

// Replaces the refilled staging tables by empty ones without a production index.
void DropStagingIndexes(xbase::Session& session) {
  for (const char* t : kRefilled) {
    schema::TableSchema s = schema::SchemaOf(t);
    s.tags.clear();
    std::filesystem::remove(std::filesystem::path(session.AliasDirectory(kInbound)) /
                            schema::IndexFileName(t));
    schema::CreateTable(session.AliasDirectory(kInbound), s);
  }
}

// Runs the import as a run does, through the query `tadi`; the seconds it took, after
// checking that every record of a read code became a staging row.
double ImportSeconds(xbase::Session& session, long expectedRows) {
  tessaron::bench::OperationRun operation(session);
  xbase::Query& tadi = operation.tadi;
  tadi.SetDatabaseName(kInbound);
  tadi.SetSQL("SELECT * FROM tadima00 ");
  tadi.SetAfterOpen([&](xbase::Query&) { receiver::tadiAfterOpen(operation.run); });
  const Stopwatch watch;
  tadi.Open();
  const double seconds = watch.Seconds();

  long rows = 0;
  for (const char* name : kRefilled) {
    xbase::Table t(session);
    t.SetDatabaseName(kInbound);
    t.SetTableName(name);
    t.Open();
    rows += t.RecordCount();
  }
  if (rows != expectedRows) {
    std::fprintf(stderr, "unpacked %ld rows, expected %ld\n", rows, expectedRows);
    std::exit(1);
  }
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const long records = static_cast<long>(1000000 * tessaron::bench::ScaleArgument(argc, argv));
  tessaron::test::TempDir dir;
  xbase::Session session;
  session.Load(schema::CreateCompany((dir.path() / "co").string()));
  schema::FillInbound(session, {});
  const std::vector<Record> sample = FillTableExchange(session, records);
  long skipped = 0;  // records of codes the receiver does not read
  for (long i = 0; i < records; ++i)
    skipped += sample[static_cast<std::size_t>(i) % sample.size()].tabkey.rfind("RE", 0) == 0;
  const std::string file = session.TablePath(kInbound, "TADIMA00");
  std::printf("records: %ld (%zu kinds, %ld passed over), %.1f MB\n", records, sample.size(),
              skipped, static_cast<double>(std::filesystem::file_size(file)) / 1e6);

  const double copySeconds = tessaron::bench::PlainCopySeconds(file, dir.File("COPY.DBF"));

  // For scale: the walk of the query's rows alone, both fields read, nothing written.
  const Stopwatch walk;
  std::size_t characters = 0;
  {
    xbase::Query walk(session);
    walk.SetDatabaseName(kInbound);
    walk.SetSQL("SELECT * FROM tadima00 ");
    walk.Open();
    xbase::Field& key = walk.FieldByName("TABKEY");
    xbase::Field& rec = walk.FieldByName("TABREC");
    for (walk.First(); !walk.Eof(); walk.Next()) characters += key.AsString().size() + rec.AsString().size();
  }
  const double walkSeconds = walk.Seconds();

  const double indexedSeconds = ImportSeconds(session, records - skipped);
  DropStagingIndexes(session);
  const double unpackSeconds = ImportSeconds(session, records - skipped);

  std::printf("plain copy:          %.3f s (%.0f records/s)\n", copySeconds, records / copySeconds);
  std::printf("query walk only:     %.3f s (%.0f records/s, %zu characters read)\n", walkSeconds,
              records / walkSeconds, characters);
  std::printf("unpacking:           %.3f s (%.0f records/s)\n", unpackSeconds, records / unpackSeconds);
  std::printf("unpacking, indexed:  %.3f s (%.0f records/s)\n", indexedSeconds,
              records / indexedSeconds);
  tessaron::bench::PrintRatioResult("tadima_unpack_vs_copy", unpackSeconds, copySeconds, 3);
  tessaron::bench::PrintRatioResult("tadima_unpack_indexed_vs_copy", indexedSeconds, copySeconds, 3);
  return 0;
}
