// The production index (.MDX) reader and writer: the first input byte chooses the table
// (even: dBase IV, odd: level 7; see sample_table.h), the rest is the table's .MDX. The
// table is opened with it, every tag walked in order and searched, then a record is
// appended, one rewritten under a new key and one deleted, each through every tag. The
// table itself is a fresh copy for every input; only the index comes from the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/refusals.h"
#include "fuzz/support/sample_table.h"
#include "fuzz/support/scratch_dir.h"
#include "xbase/mdx/mdx_file.h"
#include "xbase/mdx/table_index.h"
#include "xbase/table.h"

namespace {

constexpr std::size_t kMaxInput = 1 << 18;
constexpr int kMaxEntriesWalked = 500;

// The table as written with its own index (which marks it as having one), copied for
// each input; the input takes the index's place.
struct Pristine {
  std::string table;
};

const Pristine& PristineTable(fuzz::SampleLevel level) {
  static const Pristine iv{fuzz::WriteSampleTable(fuzz::ScratchDir(), "PRIS4", fuzz::SampleLevel::kDBase4, true)};
  static const Pristine vii{fuzz::WriteSampleTable(fuzz::ScratchDir(), "PRIS7", fuzz::SampleLevel::kDBase7, true)};
  return level == fuzz::SampleLevel::kDBase7 ? vii : iv;
}

void WalkAndSearch(xbase::Table& table, const std::string& tag) {
  table.SetIndexName(tag);
  int walked = 0;
  for (table.First(); !table.Eof() && walked < kMaxEntriesWalked; table.Next(), ++walked) {
    (void)table.Fields(0).AsString();
  }
  for (const char* key : {"C7", "c", "", "ZZZZZZZZZZ", "12.25", "20240105", "anAME3"})
    fuzz::Refusable([&] { (void)table.FindKey(key); });
}

template <typename Step>
void Write(xbase::Table& table, Step&& step) {
  if (!fuzz::Refusable(step)) fuzz::Refusable([&] { table.Cancel(); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > kMaxInput) return -1;
  const fuzz::SampleLevel level = data[0] % 2 ? fuzz::SampleLevel::kDBase7 : fuzz::SampleLevel::kDBase4;
  static const std::string dbf = fuzz::ScratchPath("T.DBF");
  static const std::string mdx = fuzz::ScratchPath("T.MDX");
  const Pristine& pristine = PristineTable(level);
  fuzz::CopyBytes(pristine.table, dbf);
  fuzz::WriteBytes(mdx, data + 1, size - 1);

  xbase::Table table;
  table.SetTableName(dbf);
  if (!fuzz::Refusable([&] { table.Open(); })) return 0;
  for (const xbase::mdx::TagSpec& tag : fuzz::SampleTags())
    fuzz::Refusable([&] { WalkAndSearch(table, tag.name); });
  fuzz::Refusable([&] { table.SetIndexName("CODE"); });
  // Keys no record holds, so that the level 7 distinct tag takes them; a write the index
  // refuses is dropped before the next one.
  Write(table, [&] {
    table.Append();
    table.FieldByName("CODE").SetAsString("C99");
    table.FieldByName("NAME").SetAsString("appended");
    table.FieldByName("QTY").SetAsString("1.5");
    table.Post();
  });
  Write(table, [&] {
    table.GoToRecord(2);
    table.Edit();
    table.FieldByName("CODE").SetAsString("C98");
    table.FieldByName("DAY").SetAsDateTime(46000);
    table.Post();
  });
  Write(table, [&] {
    table.GoToRecord(5);
    table.Delete();
  });
  fuzz::Refusable([&] { table.Close(); });
  return 0;
}
