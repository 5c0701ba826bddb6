// The .DBF reader: the input is a table file. It is opened, every record walked with
// every field read as text (a field that does not convert is refused on its own and the
// walk goes on), then a record is appended and the first record rewritten, so that the
// header and the append window are written on a file with whatever header the input has.
// An appended record must read back as posted once the table is opened again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/refusals.h"
#include "fuzz/support/scratch_dir.h"
#include "xbase/table.h"

namespace {

constexpr std::size_t kMaxInput = 1 << 16;
constexpr int kMaxRecordsWalked = 2000;

void ReadEveryField(xbase::Table& table) {
  for (int i = 0; i < table.FieldCount(); ++i) {
    xbase::Field& field = table.Fields(i);
    fuzz::Refusable([&] { (void)field.AsString(); });
    fuzz::Refusable([&] { (void)field.IsNull(); });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return -1;
  static const std::string path = fuzz::ScratchPath("T.DBF");
  fuzz::WriteBytes(path, data, size);
  xbase::Table table;
  table.SetTableName(path);
  if (!fuzz::Refusable([&] { table.Open(); })) return 0;
  fuzz::Refusable([&] {
    (void)table.RecordCount();
    int walked = 0;
    for (table.First(); !table.Eof() && walked < kMaxRecordsWalked; table.Next(), ++walked)
      ReadEveryField(table);
  });
  // A record appended must be there, as posted, when the table is opened again.
  std::uint32_t countBefore = 0;
  std::string posted;
  if (fuzz::Refusable([&] {
        countBefore = table.File().RecordCount();
        table.Append();
        if (table.FieldCount() > 0) table.Fields(0).SetAsString("1");
        table.Post();
        if (table.FieldCount() > 0) posted = table.Fields(0).AsString();
      })) {
    table.Close();
    table.Open();
    if (table.File().RecordCount() != countBefore + 1) std::abort();
    table.GoToRecord(countBefore + 1);
    if (table.FieldCount() > 0 && table.Fields(0).AsString() != posted) std::abort();
  } else {
    fuzz::Refusable([&] { table.Cancel(); });
  }
  fuzz::Refusable([&] {
    table.GoToRecord(1);
    table.Edit();
    if (table.FieldCount() > 0) table.Fields(0).SetAsString("2");
    table.Post();
  });
  fuzz::Refusable([&] { table.Close(); });
  return 0;
}
