// Operation 9 of the receiver (warehouse and sales documents with the stock
// recomputation) on a large delivery into a local database of the same size, against one
// sequential read and write of every byte of the files the operation reads or writes,
// measured in the same run; and the same at a tenth of the size, for the growth of the
// time per document.
// Usage: bench_documents [scale]  (scale 1: 100,000 inbound documents with 1,000,000 lines
// and 300,000 size/colour rows into a local database holding as many, with 20,000
// articles; the growth figure runs a tenth of that first).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/document_workload.h"
#include "bench/harness.h"
#include "bench/operation_run.h"
#include "bench/plain_copy.h"
#include "common/catalogue.h"
#include "common/keys.h"
#include "receiver/ops_documents.h"
#include "schema/code_tables.h"
#include "schema/company_database.h"
#include "schema/company_model.h"
#include "schema/records.h"
#include "tests/support/temp_dir.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace {

using common::Alias;
using schema::gen::Copy;
using schema::gen::Writer;
using tessaron::bench::Stopwatch;

constexpr int kYear = 2024;
// One inbound sales document in fifty is one the company already has.
constexpr int kPresentSalesEvery = 50;

using tessaron::bench::DocumentOf;
using tessaron::bench::kLinesPerDocument;
using tessaron::bench::kSizeColourLineEvery;
using tessaron::bench::Size;

struct Database {
  std::string aliases;
  long expectedImported = 0;
  int warehouseNumber = 0, salesNumber = 0;
};

// An empty company database with the local data and the delivery of `size`.
Database Write(const std::string& root, const Size& size) {
  Database out;
  out.aliases = schema::CreateCompany(root);
  xbase::Session session;
  session.Load(out.aliases);
  schema::gen::Counts counts;
  schema::gen::WriteLocalCodeTables(session, counts);
  const schema::gen::Company c = tessaron::bench::DrawCompany(size, kYear);
  {
    Writer articles(session, Alias::kDitta, "MFARTI00", counts);
    Writer costs(session, Alias::kDitta, "MFARCO00", counts);
    Writer stock(session, Alias::kDitta, "MFARSA00", counts);
    Writer sizeColour(session, Alias::kDitta, "MFARST00", counts);
    // One article in twenty has no cost or stock record yet: the documents add them.
    for (std::size_t i = 0; i < c.articles.size(); ++i) {
      const schema::gen::Article& a = c.articles[i];
      schema::gen::ArticleRecord(articles, a, kYear, Copy::kLocal);
      if (i % 20 == 7) continue;
      schema::gen::CostRecord(costs, a, common::kCostDeposit, Copy::kLocal);
      for (int d = 1; d <= a.deposits; ++d) schema::gen::StockRecord(stock, a, d, kYear, Copy::kLocal);
      if (!a.sizeColourTable.empty())
        for (int row = 1; row <= schema::gen::kSizeRows; ++row)
          for (int col = 1; col <= schema::gen::kColourColumns; ++col)
            schema::gen::SizeColourStockRecord(sizeColour, a, 1, row, col, Copy::kLocal);
    }
  }
  std::vector<schema::gen::Document> localSales;
  {
    Writer headers(session, Alias::kDitta, "MFFBTE00", counts);
    Writer lines(session, Alias::kDitta, "MFFBDE00", counts);
    Writer rows(session, Alias::kDitta, "MFFBTC00", counts);
    for (long i = 0; i < size.documents; ++i) {
      const bool sale = i % 5 >= 2;
      const int number = sale ? ++out.salesNumber : ++out.warehouseNumber;
      schema::gen::Document d = DocumentOf(c, i, sale ? "4" : "3", number);
      schema::gen::DocumentRecords({headers, lines, rows}, c, d, kYear, number, Copy::kLocal);
      if (sale && localSales.size() * kPresentSalesEvery < static_cast<std::size_t>(size.documents))
        localSales.push_back(std::move(d));
    }
  }
  {
    Writer headers(session, Alias::kFromAs400, "MFFBTE00", counts);
    Writer lines(session, Alias::kFromAs400, "MFFBDE00", counts);
    Writer rows(session, Alias::kFromAs400, "MFFBTC00", counts);
    std::size_t present = 0;
    for (long i = 0; i < size.documents; ++i) {
      const bool sale = i % 5 < 3;
      schema::gen::Document d = DocumentOf(c, size.documents + i, sale ? "4" : "3",
                                           static_cast<int>(500000 + i));
      if (sale && i % kPresentSalesEvery == 0 && present < localSales.size()) {
        d.documentNumber = localSales[present].documentNumber;
        d.letter = localSales[present].letter;
        ++present;
      } else {
        ++out.expectedImported;
      }
      schema::gen::DocumentRecords({headers, lines, rows}, c, d, kYear, d.number, Copy::kInbound);
    }
  }
  // The counters end at the numbers the local documents carry.
  xbase::Table reg(session);
  reg.SetDatabaseName(std::string(common::AliasName(Alias::kDitta)));
  reg.SetTableName(std::string(common::tables::kRegistrationCounters));
  reg.Open();
  for (reg.First(); !reg.Eof(); reg.Next()) {
    reg.Edit();
    reg.FieldByName("prog").SetAsInteger(reg.FieldByName("ID").AsString() == common::kCounterWarehouse
                                             ? out.warehouseNumber
                                             : out.salesNumber);
    reg.Post();
  }
  return out;
}

// Every file of the tables the operation reads or writes, inbound and local.
std::vector<std::string> FilesInvolved(const std::string& root) {
  std::vector<std::string> files;
  auto add = [&](Alias alias, std::string_view table) {
    const std::filesystem::path dir =
        std::filesystem::path(root) / schema::AliasDirectoryName(alias);
    for (const std::string& name : {schema::TableFileName(table), schema::IndexFileName(table)})
      if (std::filesystem::exists(dir / name)) files.push_back((dir / name).string());
  };
  for (std::string_view t : {"MFFBTE00", "MFFBDE00", "MFFBTC00"}) add(Alias::kFromAs400, t);
  for (std::string_view t : {"MFFBTE00", "MFFBDE00", "MFFBTC00", "MFARSA00", "MFARCO00",
                             "MFARST00", "MFARTI00", "TAB_DOC", "TAB_MAG", "TAB_PAR", "id_reg"})
    add(Alias::kDitta, t);
  return files;
}

std::uint32_t Records(xbase::Session& session, std::string_view table) {
  xbase::Table t(session);
  t.SetDatabaseName(std::string(common::AliasName(Alias::kDitta)));
  t.SetTableName(std::string(table));
  t.Open();
  return t.RecordCount();
}

struct Result {
  double importSeconds = 0, copySeconds = 0;
  std::uint64_t bytes = 0;
  long documents = 0;
};

Result Measure(const Size& size) {
  tessaron::test::TempDir dir;
  const std::string root = (dir.path() / "co").string();
  const Stopwatch writing;
  const Database company = Write(root, size);
  std::printf("%ld documents: local and inbound tables written in %.1f s\n", size.documents,
              writing.Seconds());

  Result r;
  r.documents = size.documents;
  // Both timings start with nothing left to write back from the steps before them.
  ::sync();
  r.copySeconds = tessaron::bench::PlainCopySeconds(FilesInvolved(root), dir.path().string(), r.bytes);
  ::sync();

  xbase::Session session;
  session.Load(company.aliases);
  const std::uint32_t headersBefore = Records(session, "MFFBTE00");
  {
    tessaron::bench::OperationRun operation(session);
    const Stopwatch watch;
    receiver::ImportDocuments(operation.run);
    operation.data.Dati_FromAs400.mffbteas.Close();
    r.importSeconds = watch.Seconds();
  }
  const long imported = static_cast<long>(Records(session, "MFFBTE00") - headersBefore);
  if (imported != company.expectedImported) {
    std::fprintf(stderr, "%ld documents imported, expected %ld\n", imported, company.expectedImported);
    std::exit(1);
  }
  std::printf("  operation 9: %.3f s, %.0f documents/s (%.2f us per document, %ld imported, "
              "%ld already present)\n",
              r.importSeconds, size.documents / r.importSeconds,
              1e6 * r.importSeconds / size.documents, imported, size.documents - imported);
  std::printf("  one sequential read and write of the %.1f MB involved: %.3f s (the import "
              "takes %.2f times as long)\n",
              r.bytes / 1e6, r.copySeconds, r.importSeconds / r.copySeconds);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const double scale = tessaron::bench::ScaleArgument(argc, argv);
  const Size full{std::max(10L, static_cast<long>(100000 * scale)),
                  std::max(100L, static_cast<long>(20000 * scale))};
  const Size tenth{std::max(1L, full.documents / 10), std::max(100L, full.articles / 10)};
  std::printf("%d lines a document, one in %d by size and colour with %d rows each\n",
              kLinesPerDocument, kSizeColourLineEvery, schema::gen::kSizeRows);
  const Result small = Measure(tenth);
  const Result large = Measure(full);
  const double growth = (large.importSeconds / large.documents) / (small.importSeconds / small.documents);
  tessaron::bench::PrintRatioResult("documents_import_vs_copy", large.importSeconds, large.copySeconds, 5);
  tessaron::bench::PrintResult("documents_import_growth", growth, "x", 1.5);
  return 0;
}
