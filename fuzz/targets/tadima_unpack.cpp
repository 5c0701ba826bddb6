// The table-exchange record (TADIMA00) unpacking: the first input byte chooses one of
// the table codes the receiver reads, the next 16 bytes are TABKEY (its code replaced
// by the chosen one), the rest TABREC, cut to its width. Every slot of the code is
// converted on its own, then the whole record is unpacked into the code's staging
// table, as the receiver does for each record it reads.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/tadima_layout.h"
#include "common/tadima_unpack.h"
#include "fuzz/support/refusals.h"
#include "fuzz/support/scratch_dir.h"
#include "schema/company_database.h"
#include "schema/layouts.h"
#include "xbase/table.h"

namespace {

using common::tadima::TableCode;

constexpr std::size_t kMaxInput = 1 + common::tadima::kKeyWidth + common::tadima::kRecordWidth + 16;
// A staging table is emptied now and then, so that it stays small.
constexpr std::uint32_t kRowsKept = 2000;

std::vector<const TableCode*> ReadCodes() {
  std::vector<const TableCode*> codes;
  for (const TableCode& code : common::tadima::TableCodes())
    if (code.Read()) codes.push_back(&code);
  return codes;
}

// One staging table, open, with its unpacker; made on first use of its code.
struct Staging {
  xbase::Table table;
  std::unique_ptr<common::tadima::Unpacker> unpacker;
  explicit Staging(const TableCode& code) {
    schema::CreateTable(fuzz::ScratchDir(), schema::SchemaOf(code.staging));
    table.SetTableName(fuzz::ScratchPath(schema::TableFileName(code.staging)));
    table.Open();
    unpacker = std::make_unique<common::tadima::Unpacker>(code, table);
  }
};

Staging& StagingOf(const TableCode& code) {
  // Never destroyed: the table layer's registry of open files may go first at exit.
  static auto& open = *new std::map<std::string, std::unique_ptr<Staging>>;
  std::unique_ptr<Staging>& s = open[code.code];
  if (!s) s = std::make_unique<Staging>(code);
  return *s;
}

// The slot's characters as the unpacker gives them to ConvertSlot: exactly its width,
// blanks past the end of the record.
std::string SlotChars(const common::tadima::Slot& slot, std::string_view key, std::string_view rec) {
  const std::string_view area = slot.area == common::tadima::Area::kKey ? key : rec;
  std::string chars(slot.width, ' ');
  for (std::size_t i = 0; i < slot.width && slot.Offset() + i < area.size(); ++i)
    chars[i] = area[slot.Offset() + i];
  return chars;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > kMaxInput) return -1;
  static const std::vector<const TableCode*> codes = ReadCodes();
  const TableCode& code = *codes[data[0] % codes.size()];
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string key(rest.substr(0, common::tadima::kKeyWidth));
  if (key.size() < common::tadima::kCodeWidth) key.resize(common::tadima::kCodeWidth, ' ');
  key.replace(0, common::tadima::kCodeWidth, code.code);
  const std::string_view rec =
      rest.size() > common::tadima::kKeyWidth
          ? rest.substr(common::tadima::kKeyWidth, common::tadima::kRecordWidth)
          : std::string_view();

  for (const common::tadima::Slot& slot : code.slots) {
    if (slot.read == common::tadima::Read::kNotRead) continue;
    const std::string chars = SlotChars(slot, key, rec);
    fuzz::Refusable([&] { (void)common::tadima::ConvertSlot(slot, chars); });
  }
  Staging& staging = StagingOf(code);
  fuzz::Refusable([&] { staging.unpacker->Unpack(1, key, rec); });
  if (staging.table.RecordCount() > kRowsKept) staging.table.EmptyTable();
  return 0;
}
