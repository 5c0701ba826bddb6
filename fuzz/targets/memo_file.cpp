// The memo (.DBT) reader: the first input byte chooses the memo sample table (even:
// dBase III, odd: dBase IV; see sample_table.h), the next 16 bytes are the block numbers
// its four records hold, the rest is its memo file. Every record's memo is read; then the
// first record's memo is replaced (the way a post does) and must read back as written
// once the table is opened again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/support/refusals.h"
#include "fuzz/support/sample_table.h"
#include "fuzz/support/scratch_dir.h"
#include "xbase/dbf_header.h"
#include "xbase/table.h"

namespace {

constexpr std::size_t kMaxInput = 1 << 16;
constexpr std::size_t kPrefix = 1 + 4 * fuzz::kMemoRecords;
constexpr std::size_t kPointerOffset = 1 + 4;  // TEXT follows the deletion flag and ID
constexpr std::size_t kPointerWidth = 10;

// The sample table's bytes as written, read once.
std::vector<std::uint8_t> Pristine(xbase::DbfLevel level) {
  const std::string path =
      fuzz::WriteMemoTable(fuzz::ScratchDir(), level == xbase::DbfLevel::kDBase4 ? "PRIS4" : "PRIS3", level);
  std::vector<std::uint8_t> bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
  std::fclose(f);
  return bytes;
}

// The table with each record's memo pointer replaced by the input's block number.
std::vector<std::uint8_t> TableWithBlocks(xbase::DbfLevel level, const std::uint8_t* blocks) {
  static const std::vector<std::uint8_t> three = Pristine(xbase::DbfLevel::kDBase3);
  static const std::vector<std::uint8_t> four = Pristine(xbase::DbfLevel::kDBase4);
  std::vector<std::uint8_t> table = level == xbase::DbfLevel::kDBase4 ? four : three;
  const std::size_t headerLength = table[8] | (table[9] << 8);
  const std::size_t recordLength = table[10] | (table[11] << 8);
  for (int i = 0; i < fuzz::kMemoRecords; ++i) {
    std::string pointer = std::to_string(xbase::LoadLE32(blocks + 4 * i));
    pointer.insert(0, kPointerWidth - pointer.size(), ' ');
    std::copy(pointer.begin(), pointer.end(), table.begin() + headerLength + i * recordLength + kPointerOffset);
  }
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kPrefix || size > kMaxInput) return -1;
  const xbase::DbfLevel level = data[0] % 2 ? xbase::DbfLevel::kDBase4 : xbase::DbfLevel::kDBase3;
  static const std::string dbf = fuzz::ScratchPath("T.DBF");
  static const std::string dbt = fuzz::ScratchPath("T.DBT");
  const std::vector<std::uint8_t> table = TableWithBlocks(level, data + 1);
  fuzz::WriteBytes(dbf, table.data(), table.size());
  fuzz::WriteBytes(dbt, data + kPrefix, size - kPrefix);

  xbase::Table t;
  t.SetTableName(dbf);
  if (!fuzz::Refusable([&] { t.Open(); })) return 0;
  for (std::uint32_t recno = 1; recno <= fuzz::kMemoRecords; ++recno)
    fuzz::Refusable([&] {
      t.GoToRecord(recno);
      (void)t.FieldByName("TEXT").AsString();
    });
  const std::string text(static_cast<std::size_t>(data[0]) * 7, 'm');
  if (fuzz::Refusable([&] {
        t.GoToRecord(1);
        t.Edit();
        t.FieldByName("TEXT").SetAsString(text);
        t.Post();
      })) {
    t.Close();
    t.Open();
    t.GoToRecord(1);
    if (t.FieldByName("TEXT").AsString() != text) std::abort();  // a memo written must read back
  } else {
    fuzz::Refusable([&] { t.Cancel(); });
  }
  return 0;
}
