// The sender's document export (phase 3: sql_fbte and its after-open handler) on a
// company whose documents are all flagged for transfer, against one sequential read and
// write of every byte of the local files the export reads, measured in the same run.
// Usage: bench_send_documents [scale]  (scale 1: 100,000 flagged documents with
// 1,000,000 lines and 300,000 size/colour rows, 20,000 articles)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "bench/document_workload.h"
#include "bench/harness.h"
#include "bench/plain_copy.h"
#include "common/catalogue.h"
#include "schema/company_database.h"
#include "schema/records.h"
#include "sender/tests/run_phase.h"
#include "sender/tests/sender_company.h"
#include "tests/support/temp_dir.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace {

using common::Alias;
using schema::gen::Copy;
using schema::gen::Writer;
using tessaron::bench::Stopwatch;
namespace t = common::tables;

constexpr int kYear = 2024;

// Processor time of the program so far (user and system), for figures that a busy
// machine disturbs less than elapsed time.
double CpuSeconds() {
  struct rusage u;
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Counts {
  long headers = 0, lines = 0, rows = 0;
};

// A company whose local documents are all flagged "A" or "R" and qualify.
Counts Write(xbase::Session& session, const tessaron::bench::Size& size) {
  schema::gen::Counts written;
  const schema::gen::Company c = tessaron::bench::DrawCompany(size, kYear);
  {
    Writer articles(session, Alias::kDitta, t::kArticles, written);
    for (const schema::gen::Article& a : c.articles) schema::gen::ArticleRecord(articles, a, kYear, Copy::kLocal);
  }
  Counts counts;
  Writer headers(session, Alias::kDitta, t::kDocumentHeaders, written);
  Writer lines(session, Alias::kDitta, t::kDocumentLines, written);
  Writer rows(session, Alias::kDitta, t::kDocumentSizeColour, written);
  int warehouse = 0, sales = 0;
  for (long i = 0; i < size.documents; ++i) {
    const bool sale = i % 5 >= 2;
    const int number = sale ? ++sales : ++warehouse;
    schema::gen::Document d = tessaron::bench::DocumentOf(c, i, sale ? "4" : "3", number);
    d.flag = i % 3 == 0 ? "R" : "A";
    schema::gen::DocumentRecords({headers, lines, rows}, c, d, kYear, number, Copy::kLocal);
    ++counts.headers;
    for (const schema::gen::Line& l : d.lines) {
      ++counts.lines;
      if (!c.articles[l.article].sizeColourTable.empty()) counts.rows += schema::gen::kSizeRows;
    }
  }
  return counts;
}

// The local files of the tables the export reads: headers, lines, size/colour rows and
// articles, with their indexes.
std::vector<std::string> FilesRead(const std::string& root) {
  std::vector<std::string> files;
  const std::filesystem::path dir = std::filesystem::path(root) / schema::AliasDirectoryName(Alias::kDitta);
  for (std::string_view table : {t::kDocumentHeaders, t::kDocumentLines, t::kDocumentSizeColour, t::kArticles})
    for (const std::string& name : {schema::TableFileName(table), schema::IndexFileName(table)})
      if (std::filesystem::exists(dir / name)) files.push_back((dir / name).string());
  return files;
}

// Phase 3 as the send run makes it (sender/tests/run_phase.h). Returns the records
// staged in each table.
Counts SendDocuments(sender::testing::SenderCompany& company) {
  sender::testing::ExportRun bench(company);
  sender::testing::RunPhase(bench, 3);
  Counts staged{static_cast<long>(bench.dati.mffbtepc.RecordCount()),
                static_cast<long>(bench.dati.mffbdepc.RecordCount()),
                static_cast<long>(bench.dati.mffbtcpc.RecordCount())};
  for (xbase::Table* table : bench.dati.AllTables()) table->Close();
  return staged;
}

}  // namespace

int main(int argc, char** argv) {
  const double scale = tessaron::bench::ScaleArgument(argc, argv);
  const tessaron::bench::Size size{std::max(10L, static_cast<long>(100000 * scale)),
                                   std::max(100L, static_cast<long>(20000 * scale))};
  tessaron::test::TempDir dir;
  const std::string root = (dir.path() / "co").string();
  sender::testing::SenderCompany company(root);
  const Stopwatch writing;
  const Counts expected = Write(company.session, size);
  std::printf("%ld flagged documents with %ld lines and %ld size/colour rows, %ld articles: "
              "written in %.1f s\n",
              expected.headers, expected.lines, expected.rows, size.articles, writing.Seconds());

  // Both timings start with nothing left to write back from the steps before them.
  ::sync();
  std::uint64_t bytes = 0;
  const double copyCpuStart = CpuSeconds();
  const double copySeconds = tessaron::bench::PlainCopySeconds(FilesRead(root), dir.path().string(), bytes);
  const double copyCpu = CpuSeconds() - copyCpuStart;
  ::sync();

  const Stopwatch sending;
  const double sendCpuStart = CpuSeconds();
  const Counts staged = SendDocuments(company);
  const double sendSeconds = sending.Seconds();
  const double sendCpu = CpuSeconds() - sendCpuStart;
  if (staged.headers != expected.headers || staged.lines != expected.lines || staged.rows != expected.rows) {
    std::fprintf(stderr, "staged %ld headers, %ld lines, %ld size/colour rows; expected %ld, %ld, %ld\n",
                 staged.headers, staged.lines, staged.rows, expected.headers, expected.lines, expected.rows);
    return 1;
  }
  std::printf("  document export: %.3f s (%.3f s of processor time), %.0f documents/s (%.2f us "
              "per document)\n",
              sendSeconds, sendCpu, expected.headers / sendSeconds, 1e6 * sendSeconds / expected.headers);
  std::printf("  one sequential read and write of the %.1f MB read: %.3f s (%.3f s of processor "
              "time); the export takes %.2f times as long (%.2f in processor time)\n",
              bytes / 1e6, copySeconds, copyCpu, sendSeconds / copySeconds, sendCpu / copyCpu);
  tessaron::bench::PrintRatioResult("send_documents_vs_copy", sendSeconds, copySeconds, 5);
  return 0;
}
