// Operation 1 of the receiver (customers and suppliers, MFANCF00) on a large delivery,
// against the plain keyed merge (FindKey, Edit or Append, copy every field by kind, Post)
// of the index benchmark, run in the same process on copies of the same tables: the
// ratio is what the operation's own rules (field lists, crossed fields, flag, key built
// from the local record) cost on top of merging the records through the index.
// For scale, the plain merge also runs on the index benchmark's own 200-byte layout.
// Usage: bench_customers [scale]  (scale 1: 1,000,000 staging customers into a local
// table of 1,000,000, half of the staging keys existing locally).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "bench/keyed_merge.h"
#include "bench/operation_run.h"
#include "common/catalogue.h"
#include "common/keys.h"
#include "common/table_fields.h"
#include "receiver/ops_customers.h"
#include "schema/company_database.h"
#include "schema/layouts.h"
#include "tests/support/temp_dir.h"
#include "xbase/mdx/table_index.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace {

using tessaron::bench::Stopwatch;

// Customers and suppliers alternate by code, so that a staging customer and the local
// one with the same code have the same type.
const char* TypeOf(long code) { return (code / 2) % 2 ? "1" : "2"; }

// Writes the customers with the given codes (in a shuffled order) into a new MFANCF00 at
// `dir`, and then its production index, as the product keeps it. `full` fills every
// field of the import's lists, as a delivery from the AS/400 does; otherwise the fields a
// local customer typically carries.
void WriteCustomers(const std::string& dir, long count, long first, long step, unsigned seed,
                    bool full) {
  const schema::TableSchema& customers = schema::SchemaOf(common::tables::kCustomers);
  const std::string path = dir + "/" + schema::TableFileName(customers.name);
  xbase::Table::Create(path, customers.layout);

  std::vector<long> codes(static_cast<std::size_t>(count));
  for (long i = 0; i < count; ++i) codes[static_cast<std::size_t>(i)] = first + i * step;
  std::shuffle(codes.begin(), codes.end(), std::mt19937(seed));

  xbase::Table t;
  t.SetTableName(path);
  t.Open();
  const common::TableFields& lists = common::FieldsOf(common::tables::kCustomers);
  std::vector<std::pair<xbase::Field*, common::Kind>> fields;
  for (const common::FieldUse& f : lists.copied)
    fields.emplace_back(&t.FieldByName(f.name), f.kind);
  xbase::Field& type = t.FieldByName("atipcf");
  xbase::Field& code = t.FieldByName("acodcf");
  xbase::Field& name = t.FieldByName("aragso");
  xbase::Field& street = t.FieldByName("aindir");
  xbase::Field& town = t.FieldByName("alocal");
  xbase::Field& credit = t.FieldByName("fido");
  xbase::Field& flag = t.FieldByName("atrasf");
  xbase::Field& key = t.FieldByName("key_U");
  char text[48];
  for (long c : codes) {
    t.Append();
    if (full) {
      int i = 0;
      for (auto [field, kind] : fields) {
        ++i;
        if (kind == common::Kind::kText)
          field->SetAsString(std::string(static_cast<std::size_t>(std::min(field->Size(), 3)),
                                         static_cast<char>('A' + i % 26)));
        else
          field->SetAsCurrency((c % 97 + i) * 2500);
      }
      flag.SetAsString("A");
    } else {
      flag.SetAsString("X");
    }
    // The import builds its key from type and code; the plain merge reads it here.
    key.SetAsString(common::CustomerKey(TypeOf(c), std::to_string(c)));
    type.SetAsString(TypeOf(c));
    code.SetAsCurrency(static_cast<xbase::Currency>(c) * xbase::kCurrencyScale);
    std::snprintf(text, sizeof text, "Cliente %ld S.r.l.", c);
    name.SetAsString(text);
    street.SetAsString("Via Roma 1");
    town.SetAsString("MILANO");
    credit.SetAsCurrency((c % 1000) * 125000);
    t.Post();
  }
  t.Close();
  if (!full) {
    std::vector<xbase::mdx::TagSpec> tags;
    for (const schema::TagDef& tag : customers.tags) tags.push_back({tag.tag, tag.field, "", false, false});
    xbase::mdx::CreateProductionIndex(path, tags);
  }
}

// Operation 1 as a run executes it; returns its seconds.
double ImportCustomers(const std::string& localDir, const std::string& stagingDir) {
  xbase::Session session;
  session.SetAlias(common::AliasName(common::Alias::kDitta), localDir);
  session.SetAlias(common::AliasName(common::Alias::kFromAs400), stagingDir);
  tessaron::bench::OperationRun operation(session);
  const Stopwatch watch;
  receiver::RunKeyedMerge(operation.run, receiver::CustomerMerge());
  operation.data.Dati_FromAs400.mfancfas.Close();
  return watch.Seconds();
}

// Checks a merge's result: every record there, a sample of them right (with the
// operation's transfer flag when `imported`).
void Verify(const std::string& localDir, long records, bool imported = true) {
  xbase::Table t;
  t.SetTableName(localDir + "/" + schema::TableFileName(common::tables::kCustomers));
  t.SetIndexName("key_u");
  t.Open();
  const long expected = records + records / 2;
  if (static_cast<long>(t.RecordCount()) != expected) {
    std::fprintf(stderr, "local table holds %u customers, expected %ld\n", t.RecordCount(), expected);
    std::exit(1);
  }
  for (long c = records; c < 2 * records; c += std::max(1L, records / 1000)) {
    const std::string key = common::CustomerKey(TypeOf(c), std::to_string(c));
    if (!t.FindKey(key) || (imported && t.FieldByName("atrasf").AsString() != "X") ||
        t.FieldByName("key_U").AsString() != key) {
      std::fprintf(stderr, "customer %s not imported as expected\n", key.c_str());
      std::exit(1);
    }
  }
}

// The plain keyed merge over copies of the operation's tables.
double PlainKeyedMerge(const std::string& localDir, const std::string& stagingDir) {
  const std::string table = schema::TableFileName(common::tables::kCustomers);
  const Stopwatch watch;
  xbase::Table in, out;
  in.SetTableName(stagingDir + "/" + table);
  out.SetTableName(localDir + "/" + table);
  out.SetIndexName("key_u");
  in.Open();
  out.Open();
  tessaron::bench::KeyedMerge(in, out, "key_U");
  out.Close();
  in.Close();
  return watch.Seconds();
}

// The plain keyed merge on the index benchmark's own layout, same counts and key mix.
double PlainKeyedMergeOwnLayout(long records) {
  tessaron::test::TempDir dir;
  const std::string local = dir.File("LOCAL.DBF"), staging = dir.File("STAGING.DBF");
  tessaron::bench::WriteMergeTable(local, records, 0, 2, 1);
  tessaron::bench::WriteMergeTable(staging, records, records, 1, 2);
  xbase::mdx::CreateProductionIndex(local, {{"KEY_U", "KEY_U", "", false, false}});
  const Stopwatch watch;
  {
    xbase::Table in, out;
    in.SetTableName(staging);
    out.SetTableName(local);
    out.SetIndexName("key_u");
    in.Open();
    out.Open();
    tessaron::bench::KeyedMerge(in, out, "KEY_U");
  }
  return watch.Seconds();
}

}  // namespace

int main(int argc, char** argv) {
  const double scale = tessaron::bench::ScaleArgument(argc, argv);
  const long records = std::max(2L, static_cast<long>(1000000 * scale));

  tessaron::test::TempDir dir;
  const std::string localDir = dir.File("ditta"), stagingDir = dir.File("fromas400");
  std::filesystem::create_directories(localDir);
  std::filesystem::create_directories(stagingDir);
  // Local codes are the even numbers, staging codes every number from a half-way point:
  // half of the staging customers update a local one, half are new.
  const Stopwatch writing;
  WriteCustomers(localDir, records, 0, 2, 1, false);
  WriteCustomers(stagingDir, records, records, 1, 2, true);
  const auto& copied = common::FieldsOf(common::tables::kCustomers).copied;
  const auto fixedPoint = std::count_if(copied.begin(), copied.end(), [](const common::FieldUse& f) {
    return f.kind == common::Kind::kCurrency;
  });
  std::printf("MFANCF00: %u bytes a record, %zu fields copied (%ld as fixed-point); "
              "tables written in %.1f s\n",
              schema::SchemaOf(common::tables::kCustomers).layout.recordLength, copied.size(),
              static_cast<long>(fixedPoint), writing.Seconds());

  const std::string plainLocal = dir.File("plain_ditta"), plainStaging = dir.File("plain_in");
  for (const auto& [from, to] : {std::pair{localDir, plainLocal}, std::pair{stagingDir, plainStaging}})
    std::filesystem::copy(from, to);

  const double operation = ImportCustomers(localDir, stagingDir);
  Verify(localDir, records);
  const double plain = PlainKeyedMerge(plainLocal, plainStaging);
  Verify(plainLocal, records, false);
  const double plainOwn = PlainKeyedMergeOwnLayout(records);

  std::printf("operation 1: %ld staging customers into %ld local: %.3f s, %.0f records/s, "
              "%.2f us/record\n",
              records, records, operation, records / operation, 1e6 * operation / records);
  std::printf("plain keyed merge, same tables: %.3f s, %.0f records/s, %.2f us/record\n", plain,
              records / plain, 1e6 * plain / records);
  std::printf("plain keyed merge, index benchmark's %u-byte layout, same counts: %.3f s, "
              "%.0f records/s, %.2f us/record (operation 1 takes %.2f times as long)\n",
              tessaron::bench::MergeLayout().recordLength, plainOwn, records / plainOwn,
              1e6 * plainOwn / records, operation / plainOwn);
  tessaron::bench::PrintRatioResult("customers_import_vs_keyed_merge", operation, plain, 2);
  return 0;
}
