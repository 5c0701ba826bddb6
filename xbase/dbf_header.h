#pragma once
// The header of a .DBF file: version byte, record count, last-update date, and the field
// descriptors (32 bytes each up to dBase IV, 48 bytes with 32-character names in level 7).
#include <cstdint>
#include <string>
#include <vector>

#include "xbase/layout.h"

namespace xbase {

enum class MemoFormat { kNone, kDBase3, kDBase4 };

struct DbfHeader {
  std::uint8_t version = 0;
  std::uint32_t recordCount = 0;
  std::uint16_t headerLength = 0;
  // Where the field list ends: the byte after its 0x0D end marker. Records start here in
  // dBase III and IV tables; level 7 headers carry the field properties after it.
  std::uint32_t fieldListEnd = 0;
  TableLayout layout;
  MemoFormat memo = MemoFormat::kNone;
  // Offset in the header of each field's descriptor (for the level 7 auto-increment value).
  std::vector<std::uint32_t> descriptorOffsets;
  std::vector<std::uint8_t> bytes;  // the whole header as stored
};

// Header byte offsets that writes keep current.
constexpr std::size_t kHeaderDateOffset = 1;   // YY-1900, MM, DD
constexpr std::size_t kHeaderCountOffset = 4;  // 32-bit little-endian record count
constexpr std::size_t kHeaderFixedLength = 32;
constexpr std::uint8_t kEndOfFile = 0x1A;
constexpr std::uint8_t kDeletedFlag = '*';
// Offset of the next auto-increment value inside a level 7 field descriptor.
constexpr std::size_t kAutoIncrementOffset = 40;

// Length of the whole header from its first 32 bytes; throws xbase::Error naming `path`
// for a file that is not a table of a level this layer reads.
std::uint16_t DbfHeaderLength(const std::uint8_t* first32, const std::string& path);
// Parses a whole header; throws xbase::Error naming `path` for a malformed one.
DbfHeader ParseDbfHeader(std::vector<std::uint8_t> bytes, const std::string& path);
// Throws xbase::Error naming `path` when a file of `fileSize` bytes cannot hold the
// records the header counts. It names the header's fault where the field descriptors
// show one (a record length other than the fields' widths, a header length other than
// where the field list ends) and the file would hold the records without it; else the
// missing records.
void CheckRecordsFit(const DbfHeader& header, std::uint64_t fileSize, const std::string& path);
// The header of a new, empty table with language driver `languageDriver` (see
// language_driver.h); checks the layout (names, types, widths) and throws xbase::Error
// naming the field at fault. Fills in the layout's offsets. A level 7 header ends with
// the empty field-properties structure that dBase 7 writes for a table without
// properties.
DbfHeader BuildDbfHeader(TableLayout layout, const std::string& path, std::uint8_t languageDriver);

// Writes today's date into the three date bytes.
void StampDate(std::uint8_t* header);

std::uint32_t LoadLE32(const std::uint8_t* p);
void StoreLE32(std::uint8_t* p, std::uint32_t v);

}  // namespace xbase
