#pragma once
// The layout of a .DBF table: its level and its fields with their byte offsets.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/names.h"

namespace xbase {

// The header levels the layer reads and writes.
enum class DbfLevel { kDBase3, kDBase4, kDBase7 };

// dBase field types. I, O, @ and + exist only in level 7 tables. B (binary) and G (OLE)
// hold a memo block number like M; this layer reads their bytes and never writes them.
enum class FieldType : char {
  kCharacter = 'C',
  kNumeric = 'N',
  kFloat = 'F',
  kDate = 'D',
  kLogical = 'L',
  kMemo = 'M',
  kLong = 'I',       // level 7: 4-byte integer
  kDouble = 'O',     // level 7: 8-byte double
  kTimestamp = '@',  // level 7: 8-byte date and time
  kAutoInc = '+',    // level 7: 4-byte auto-increment
  kBinary = 'B',     // binary data in the memo file
  kOle = 'G',        // OLE object in the memo file
};

// Types whose record bytes hold a block number of the memo file.
inline bool InMemoFile(FieldType t) {
  return t == FieldType::kMemo || t == FieldType::kBinary || t == FieldType::kOle;
}

struct FieldDef {
  std::string name;        // as stored in the header (match names with NameEquals)
  FieldType type = FieldType::kCharacter;
  std::uint16_t length = 0;
  std::uint8_t decimals = 0;
  std::uint32_t offset = 0;  // from the start of the record; byte 0 is the deletion flag
};

struct TableLayout {
  DbfLevel level = DbfLevel::kDBase4;
  std::vector<FieldDef> fields;
  std::uint32_t recordLength = 1;  // deletion flag plus every field

  // Index of the field named `name` (any letter case), or -1.
  int FindField(std::string_view name) const;
  // Appends a field after the last one, with its offset, and grows recordLength.
  FieldDef& AddField(std::string name, FieldType type, int length, int decimals = 0);
  // Fills in the offsets and recordLength from the field lengths.
  void ComputeOffsets();
};

// Names of tables, fields and indexes match without regard to letter case (ASCII).
using base::NameEquals;
using base::UpperName;

}  // namespace xbase
