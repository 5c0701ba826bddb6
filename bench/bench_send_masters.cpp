// Phases 1 and 2 of the send run (the customer/supplier export and the article export) on
// a large company, against one sequential read and write of the local tables they read,
// made in the same run: the ratio is what selecting, copying field by field, flagging
// through the key index and picking each parent's dependent records out through equality
// filters cost on top of moving the bytes.
// Usage: bench_send_masters [scale]  (scale 1: 100,000 flagged customers and suppliers
// with 300,000 shipping addresses and 200,000 notes; 100,000 flagged articles with
// 300,000 barcodes, one in three of a type that stays home, and 300,000 price-list rows).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "bench/plain_copy.h"
#include "common/catalogue.h"
#include "common/keys.h"
#include "common/padding.h"
#include "common/table_fields.h"
#include "schema/company_database.h"
#include "schema/layouts.h"
#include "sender/tests/run_phase.h"
#include "sender/tests/sender_company.h"
#include "tests/support/temp_dir.h"
#include "xbase/mdx/table_index.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
namespace t = common::tables;
using tessaron::bench::Stopwatch;

// Derives the type from the code's parity, 7 giving "1" and 8 giving "2", so a dependent record
// can repeat its parent's type from the code alone, without reading the parent.
const char* TypeOf(long code) { return code % 2 ? "1" : "2"; }
// Every third article falls in group "BC" and the others in " A": article 6 is in "BC", article 7
// in " A". Both groups are two characters wide, the blank included, and go into the keys as they
// stand.
std::string Group(long article) { return article % 3 ? " A" : "BC"; }

// Writes `count` records into a new local `table` of the company, every field of the
// import's lists filled as a real record would be and `fill` setting the record's own
// fields (keys, flags, owner), then builds the table's production index.
void WriteTable(sender::testing::SenderCompany& company, std::string_view table, long count,
                const std::function<void(xbase::Table&, long)>& fill) {
  const schema::TableSchema& s = schema::SchemaOf(table);
  const fs::path dir = company.session.AliasDirectory(common::AliasName(common::Alias::kDitta));
  // The records are appended with no index beside the table, and the tags are built once after the
  // last one. Removing a file that does not exist is not an error here.
  fs::remove(dir / schema::IndexFileName(table));
  const std::string path = (dir / schema::TableFileName(table)).string();
  xbase::Table::Create(path, s.layout);
  xbase::Table out;
  out.SetTableName(path);
  out.Open();
  // The fields are looked up by name once, before the loop. The pointers refer into `out`, so they
  // must not be used beyond its life.
  std::vector<std::pair<xbase::Field*, common::Kind>> fields;
  for (const common::FieldUse& f : common::FieldsOf(table).copied)
    fields.emplace_back(&out.FieldByName(f.name), f.kind);
  for (long i = 0; i < count; ++i) {
    out.Append();
    // Counts the fields from 1, so that neighbouring fields of one record get different values.
    int n = 0;
    for (auto [field, kind] : fields) {
      ++n;
      switch (kind) {
        // Up to six copies of one letter, fewer in a narrower field. In record 0 the first field
        // gets B's and the second C's; the letters start again after 26.
        case common::Kind::kText:
          field->SetAsString(std::string(static_cast<std::size_t>(std::min(field->Size(), 6)),
                                         static_cast<char>('A' + (i + n) % 26)));
          break;
        // The values stay from 36000 to 40999, whatever the number of records.
        case common::Kind::kDate: field->SetAsDateTime(36000 + (i + n) % 5000); break;
        // Takes every kind other than text and date. As `n` starts at 1 the amount is never zero:
        // record 100, second field, gives (3 + 2) * 2500 = 12500.
        default: field->SetAsCurrency((i % 97 + n) * 2500); break;
      }
    }
    // Must come after the general values, which would otherwise overwrite the keys, flags and
    // owners set here, and before Post, which ends the record.
    fill(out, i);
    out.Post();
  }
  // The index is built from the path, not through `out`, so the table is closed first.
  out.Close();
  std::vector<xbase::mdx::TagSpec> tags;
  for (const schema::TagDef& tag : s.tags) tags.push_back({tag.tag, tag.field});
  // A table whose schema has no tags is left without an index.
  if (!tags.empty()) xbase::mdx::CreateProductionIndex(path, tags);
}

// Owners in a shuffled order, so that a parent's dependent records lie spread over the
// table as they do in a company's tables.
std::vector<long> Shuffled(long count, unsigned seed) {
  // Holds the codes 1 to `count`, each once, matching the parents' codes, which also start at 1.
  // The fixed seed repeats the same order from run to run, and each caller passes a different
  // seed.
  std::vector<long> owners(static_cast<std::size_t>(count));
  std::iota(owners.begin(), owners.end(), 1L);
  std::shuffle(owners.begin(), owners.end(), std::mt19937(seed));
  return owners;
}

// Records to write in each local table. Verify compares the staged records against the same
// numbers, so they must describe exactly what WriteCompany wrote.
struct Company {
  long parties, addresses, notes, articles, barcodes, prices;
};

// Parents get the codes 1 to n. Dependent record i belongs to the owner at position i % owners of
// a shuffled list, and i / owners tells how many full passes over the list came before it. Each
// pass visits each owner once, so owner and pass number together identify a record and the keys
// built from them do not repeat.
void WriteCompany(sender::testing::SenderCompany& company, const Company& n) {
  WriteTable(company, t::kCustomers, n.parties, [](xbase::Table& r, long i) {
    const long code = i + 1;
    r.FieldByName("atipcf").SetAsString(TypeOf(code));
    r.FieldByName("acodcf").SetAsInteger(static_cast<std::int32_t>(code));
    // "A" marks the record as waiting to be sent; Verify expects to find "X" in its place after
    // the export.
    r.FieldByName("atrasf").SetAsString("A");
    r.FieldByName("key_U").SetAsString(common::CustomerKey(TypeOf(code), std::to_string(code)));
  });
  const std::vector<long> addressOwners = Shuffled(n.parties, 1);
  WriteTable(company, t::kShippingAddresses, n.addresses, [&](xbase::Table& r, long i) {
    const long code = addressOwners[static_cast<std::size_t>(i) % addressOwners.size()];
    // Numbered from 1 for each owner. With 100,000 parties, record 250,000 goes to the owner at
    // position 50,000 as its address 3.
    const long spe = i / static_cast<long>(addressOwners.size()) + 1;
    r.FieldByName("itipcf").SetAsString(TypeOf(code));
    r.FieldByName("icodcf").SetAsInteger(static_cast<std::int32_t>(code));
    r.FieldByName("icospe").SetAsInteger(static_cast<std::int32_t>(spe));
    r.FieldByName("key_U").SetAsString(common::ShippingAddressKey(
        TypeOf(code), std::to_string(code), std::to_string(spe)));
  });
  const std::vector<long> noteOwners = Shuffled(n.parties, 2);
  WriteTable(company, t::kNotes, n.notes, [&](xbase::Table& r, long i) {
    const long code = noteOwners[static_cast<std::size_t>(i) % noteOwners.size()];
    // Unlike the addresses, notes are numbered from 0: with two notes for each party the values
    // are 0 and 1.
    const long spe = i / static_cast<long>(noteOwners.size());
    // The same padded type goes into the field and into the key, so the two agree.
    const std::string type = common::PadLeft(TypeOf(code), ' ', 2);
    r.FieldByName("iindco").SetAsString("C");
    r.FieldByName("itiacf").SetAsString(type);
    r.FieldByName("icodcf").SetAsInteger(static_cast<std::int32_t>(code));
    r.FieldByName("icospe").SetAsInteger(static_cast<std::int32_t>(spe));
    r.FieldByName("Key_U").SetAsString(
        common::NoteKey(type, std::to_string(code), std::to_string(spe)));
  });
  WriteTable(company, t::kArticles, n.articles, [](xbase::Table& r, long i) {
    const long code = i + 1;
    r.FieldByName("agrupp").SetAsString(Group(code));
    r.FieldByName("acodar").SetAsInteger(static_cast<std::int32_t>(code));
    r.FieldByName("atrasr").SetAsString("A");
    r.FieldByName("key_U").SetAsString(common::ArticleKey(Group(code), std::to_string(code)));
  });
  const std::vector<long> codeOwners = Shuffled(n.articles, 3);
  WriteTable(company, t::kBarcodes, n.barcodes, [&](xbase::Table& r, long i) {
    const long article = codeOwners[static_cast<std::size_t>(i) % codeOwners.size()];
    // Records 2, 5, 8 and so on are of type "U", which makes n / 3 of them, rounded down, the
    // number Verify subtracts. With 100,000 articles the one at position 5 owns records 5, 100,005
    // and 200,005, of types "U", "B" and "B".
    const std::string type = i % 3 == 2 ? "U" : "B";
    // Consecutive numbers make each barcode different: record 0 gets 801000000000 and record 1
    // gets 801000000001.
    const std::string barcode = "80" + std::to_string(1000000000 + i);
    r.FieldByName("bgrupp").SetAsString(Group(article));
    r.FieldByName("bcodar").SetAsInteger(static_cast<std::int32_t>(article));
    r.FieldByName("btipre").SetAsString(type);
    r.FieldByName("bbarco").SetAsString(barcode);
    r.FieldByName("blisti").SetAsFloat(12.345678 + static_cast<double>(i % 100));
    r.FieldByName("keyb").SetAsString(common::BarcodeKey(type, barcode));
  });
  const std::vector<long> priceOwners = Shuffled(n.articles, 4);
  WriteTable(company, t::kPriceLists, n.prices, [&](xbase::Table& r, long i) {
    const long article = priceOwners[static_cast<std::size_t>(i) % priceOwners.size()];
    const long list = i / static_cast<long>(priceOwners.size()) + 1;
    r.FieldByName("lgrupp").SetAsString(Group(article));
    r.FieldByName("lcodar").SetAsInteger(static_cast<std::int32_t>(article));
    r.FieldByName("lcodli").SetAsInteger(static_cast<std::int32_t>(list));
    r.FieldByName("llisti").SetAsFloat(9.87654321 + static_cast<double>(i % 50));
    // Two parts of the key are read back from the record itself, so the key agrees with whatever
    // those fields hold by now. The list number, from 1 upwards, keeps apart the rows of one
    // article.
    r.FieldByName("key_u").SetAsString(common::PriceListKey(
        Group(article), std::to_string(article), list, r.FieldByName("ltipcf").AsString(),
        r.FieldByName("lcftab").AsString()));
  });
}

// One sequential read and write of each local table the two phases read.
double PlainCopySeconds(sender::testing::SenderCompany& company, const fs::path& scratch,
                        std::uintmax_t* bytes) {
  // Adds up the time of one copy for each table and returns the bytes of the same files through
  // `bytes`. Only the table files count, not their indexes. The directory `scratch` must exist.
  const fs::path dir = company.session.AliasDirectory(common::AliasName(common::Alias::kDitta));
  double seconds = 0;
  *bytes = 0;
  for (std::string_view table : {t::kCustomers, t::kShippingAddresses, t::kNotes, t::kArticles,
                                 t::kBarcodes, t::kPriceLists}) {
    const fs::path from = dir / schema::TableFileName(table);
    *bytes += fs::file_size(from);
    seconds += tessaron::bench::PlainCopySeconds(from.string(),
                                                 (scratch / schema::TableFileName(table)).string());
  }
  return seconds;
}

long Count(sender::testing::SenderCompany& company, common::Alias alias, std::string_view table) {
  return company.Count(alias, table);
}

// Every sent record flagged at home, and as many staged as the company holds to send.
void Verify(sender::testing::SenderCompany& company, const Company& n) {
  using common::Alias;
  // Pairs of records found in the outgoing tables and records expected there. Only the barcodes
  // differ from what was written: of 300,000, the 100,000 of type "U" are not staged, leaving
  // 200,000.
  const long expected[][2] = {{Count(company, Alias::kToAs400, t::kCustomers), n.parties},
                              {Count(company, Alias::kToAs400, t::kShippingAddresses), n.addresses},
                              {Count(company, Alias::kToAs400, t::kNotes), n.notes},
                              {Count(company, Alias::kToAs400, t::kArticles), n.articles},
                              {Count(company, Alias::kToAs400, t::kBarcodes), n.barcodes - n.barcodes / 3},
                              {Count(company, Alias::kToAs400, t::kPriceLists), n.prices}};
  for (const auto& [got, want] : expected) {
    if (got != want) {
      std::fprintf(stderr, "staged %ld records where %ld were expected\n", got, want);
      std::exit(1);
    }
  }
  // Only customers and articles are checked for the flag, each under its own field name. One
  // record without "X" ends the program with status 1.
  for (auto [table, flag] : {std::pair{t::kCustomers, "atrasf"}, std::pair{t::kArticles, "atrasr"}}) {
    xbase::Table local(company.session);
    local.SetDatabaseName(std::string(common::AliasName(Alias::kDitta)));
    local.SetTableName(std::string(table));
    local.Open();
    xbase::Field& f = local.FieldByName(flag);
    for (local.First(); !local.Eof(); local.Next()) {
      if (f.AsString() != "X") {
        std::fprintf(stderr, "a sent record of %s is not flagged\n", std::string(table).c_str());
        std::exit(1);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const double scale = tessaron::bench::ScaleArgument(argc, argv);
  // At least 3 even at a tiny scale, so the owner lists are never empty and the remainder by their
  // size is always defined.
  auto scaled = [scale](long n) { return std::max(3L, static_cast<long>(n * scale)); };
  const long parties = scaled(100000), articles = scaled(100000);
  const Company n{parties, 3 * parties, 2 * parties, articles, 3 * articles, 3 * articles};

  tessaron::test::TempDir dir;
  sender::testing::SenderCompany company(dir.path() / "company");
  const Stopwatch writing;
  WriteCompany(company, n);
  std::printf("company: %ld customers/suppliers, %ld addresses, %ld notes, %ld articles, "
              "%ld barcodes, %ld price-list rows; written in %.1f s\n",
              n.parties, n.addresses, n.notes, n.articles, n.barcodes, n.prices, writing.Seconds());

  // The copies are written into this directory, so it is made before the timing starts.
  fs::create_directories(dir.path() / "copy");
  std::uintmax_t bytes = 0;
  // Timed before the export, while the local tables are still as WriteCompany left them.
  const double copySeconds = PlainCopySeconds(company, dir.path() / "copy", &bytes);

  double phaseSeconds[2];
  {
    // One export run serves both phases, in order. It is set up outside the timings, and its scope
    // ends before Verify opens the tables.
    sender::testing::ExportRun bench(company);
    for (int phase = 1; phase <= 2; ++phase)
      phaseSeconds[phase - 1] =
          tessaron::bench::TimeSeconds([&] { sender::testing::RunPhase(bench, phase); });
  }
  // Stops the program on a mismatch, so no export figures are printed for a run that staged the
  // wrong number of records.
  Verify(company, n);

  // Records staged (every one read from a local table) plus the flags written.
  const long phase1Records = n.parties + n.addresses + n.notes;
  // At scale 1 this is 100,000 + 200,000 + 300,000 = 600,000 records, as many as in phase 1.
  const long phase2Records = n.articles + (n.barcodes - n.barcodes / 3) + n.prices;
  const double exportSeconds = phaseSeconds[0] + phaseSeconds[1];
  std::printf("plain copy of the six local tables (%.1f MB): %.3f s\n", bytes / 1e6, copySeconds);
  std::printf("phase 1: %ld records staged, %ld flagged: %.3f s, %.0f records/s\n", phase1Records,
              n.parties, phaseSeconds[0], phase1Records / phaseSeconds[0]);
  std::printf("phase 2: %ld records staged, %ld flagged (%ld barcodes of type U kept home): "
              "%.3f s, %.0f records/s\n",
              phase2Records, n.articles, n.barcodes / 3, phaseSeconds[1],
              phase2Records / phaseSeconds[1]);
  std::printf("phases 1 and 2: %.3f s, %.2f times the plain copy\n", exportSeconds,
              exportSeconds / copySeconds);
  tessaron::bench::PrintRatioResult("send_masters_vs_copy", exportSeconds, copySeconds, 4);
  return 0;
}
