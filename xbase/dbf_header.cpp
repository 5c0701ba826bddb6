/*
 * Converts table headers between their stored bytes and DbfHeader, for all three dBase levels.
 * When reading, DbfHeaderLength needs just the first 32 bytes and tells how many make up the
 * header; ParseDbfHeader then decodes them, and CheckRecordsFit compares the result with the file
 * size. BuildDbfHeader goes the other way, from a layout to bytes, and is stricter: it refuses
 * types and widths that the parser accepts from other programs' tables. Bad input ends in an Error
 * naming the path. The one state kept between calls is the per-thread date in StampDate.
 */
#include "xbase/dbf_header.h"

#include <algorithm>
#include <ctime>
#include <set>

#include "xbase/error.h"
#include "xbase/language_driver.h"

namespace xbase {

namespace {

constexpr std::size_t kLevel7FixedLength = 68;  // 32 + language driver name (32) + 4
constexpr std::size_t kDescriptorLength = 32;
constexpr std::size_t kLevel7DescriptorLength = 48;
constexpr std::uint8_t kDescriptorEnd = 0x0D;
// Level 7: the field-properties structure after the descriptors. Its 16-byte head holds
// the counts and offsets (from the structure's start) of the standard, custom and
// referential-integrity property arrays, the offset of their data and the structure's
// size; with no properties every array and the data start right after the head.
constexpr std::size_t kPropertiesHeadLength = 16;
constexpr std::size_t kPropertiesStandardStart = 2, kPropertiesCustomStart = 6,
                      kPropertiesIntegrityStart = 10, kPropertiesDataStart = 12,
                      kPropertiesSize = 14;

// Built from single bytes, so neither the host's byte order nor the alignment of p matters: 0x41
// 0x01 gives 0x0141, or 321.
std::uint16_t LoadLE16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
void StoreLE16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// The low three bits hold the level and the memo bits lie above them, so 0x04 and 0x8C both match
// while 0x8B gives 3.
bool IsLevel7(std::uint8_t version) { return (version & 0x07) == 4; }

[[noreturn]] void Malformed(const std::string& path, const std::string& what) {
  throw Error("table file \"" + path + "\" is damaged or not a dBase table: " + what);
}

// Types a table this layer creates may have.
bool KnownType(char t, bool level7) {
  switch (t) {
    case 'C': case 'N': case 'F': case 'D': case 'L': case 'M':
      return true;
    case 'I': case 'O': case '@': case '+':
      return level7;
    default:
      return false;
  }
}

// Types of a table this layer reads: B and G fields, which other programs write, open
// with the table and are refused only when their value is used.
bool ReadableType(char t, bool level7) { return KnownType(t, level7) || t == 'B' || t == 'G'; }

// The width a field of a fixed-size type must have, or 0 when the width is free.
unsigned FixedWidth(FieldType t) {
  // Both directions use these widths: the parser refuses a field that differs, with an exception
  // for memo pointers, and the builder overwrites the caller's width. Types left to the default
  // get their range checks in BuildDbfHeader.
  switch (t) {
    case FieldType::kDate: return 8;
    case FieldType::kLogical: return 1;
    case FieldType::kMemo: case FieldType::kBinary: case FieldType::kOle: return 10;
    case FieldType::kLong: case FieldType::kAutoInc: return 4;
    case FieldType::kDouble: case FieldType::kTimestamp: return 8;
    default: return 0;
  }
}

}  // namespace

std::uint32_t LoadLE32(const std::uint8_t* p) {
  // The casts come before the shifts because a byte of 0x80 or more shifted by 24 would not fit a
  // signed int.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void StoreLE32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

void StampDate(std::uint8_t* header) {
  // Every post stamps the date; the local calendar date is looked up at most once a
  // second, since the lookup may read the time zone files.
  thread_local std::time_t checked = 0;
  // Stands until a lookup succeeds: 1 January 1900. If localtime fails later, the last good date
  // is kept.
  thread_local std::uint8_t today[3] = {0, 1, 1};
  const std::time_t now = std::time(nullptr);
  if (now != checked) {
    // Set before the lookup, so that a failing one is not repeated within the same second.
    checked = now;
    if (const std::tm* local = std::localtime(&now)) {
      today[0] = static_cast<std::uint8_t>(local->tm_year);  // years since 1900
      today[1] = static_cast<std::uint8_t>(local->tm_mon + 1);
      today[2] = static_cast<std::uint8_t>(local->tm_mday);
    }
  }
  header[kHeaderDateOffset] = today[0];
  header[kHeaderDateOffset + 1] = today[1];
  header[kHeaderDateOffset + 2] = today[2];
}

std::uint16_t DbfHeaderLength(const std::uint8_t* first32, const std::string& path) {
  const std::uint8_t version = first32[0];
  const unsigned level = version & 0x07;
  // The memo bits don't matter here: 0x03, 0x83 and 0x8B give level 3, 0x04 and 0x8C give level 4.
  if (level != 3 && level != 4)
    Malformed(path, "unsupported version byte 0x" + std::string{"0123456789ABCDEF"[version >> 4]} +
                        "0123456789ABCDEF"[version & 15]);
  const std::uint16_t length = LoadLE16(first32 + 8);
  // Room for the fixed part and the end marker, 33 bytes or 69 in level 7. A header of exactly
  // that length has no fields and is accepted.
  const std::size_t minimum = (IsLevel7(version) ? kLevel7FixedLength : kHeaderFixedLength) + 1;
  if (length < minimum) Malformed(path, "header length " + std::to_string(length) + " is too small");
  return length;
}

DbfHeader ParseDbfHeader(std::vector<std::uint8_t> bytes, const std::string& path) {
  DbfHeader h;
  // Must come before DbfHeaderLength, which reads within the first 32 bytes unchecked. The second
  // size check has to wait for the length found there.
  if (bytes.size() < kHeaderFixedLength) Malformed(path, "the header is cut short");
  h.version = bytes[0];
  h.headerLength = DbfHeaderLength(bytes.data(), path);
  if (bytes.size() < h.headerLength) Malformed(path, "the header is cut short");
  h.recordCount = LoadLE32(&bytes[kHeaderCountOffset]);
  const std::uint16_t recordLength = LoadLE16(&bytes[10]);
  if (recordLength < 1) Malformed(path, "record length 0");

  const bool level7 = IsLevel7(h.version);
  // 0x83 is the one version read as dBase III. A table without memos has 0x03 in either level and
  // is reported as kDBase4.
  h.layout.level = level7 ? DbfLevel::kDBase7 : (h.version == 0x83 ? DbfLevel::kDBase3 : DbfLevel::kDBase4);
  // Bit 0x80 says that there is a memo file and bit 0x08 tells its format: 0x83 gives kDBase3,
  // 0x8B gives kDBase4.
  if (h.version & 0x80) h.memo = (h.version & 0x08) || level7 ? MemoFormat::kDBase4 : MemoFormat::kDBase3;

  const std::size_t descriptorLength = level7 ? kLevel7DescriptorLength : kDescriptorLength;
  const std::size_t nameLength = level7 ? 32 : 11;
  std::size_t pos = level7 ? kLevel7FixedLength : kHeaderFixedLength;
  // Byte 0 of a record is the deleted flag, so the first field starts at 1.
  std::uint32_t offset = 1;
  bool ended = false;
  while (pos < h.headerLength) {
    if (bytes[pos] == kDescriptorEnd) {
      ended = true;
      h.fieldListEnd = static_cast<std::uint32_t>(pos + 1);
      break;
    }
    // A descriptor running past the header leaves `ended` false, so it is reported below as a
    // missing end marker. This check also keeps the reads through `d` inside `bytes`.
    if (pos + descriptorLength > h.headerLength) break;
    const std::uint8_t* d = &bytes[pos];
    FieldDef f;
    std::size_t n = 0;
    while (n < nameLength && d[n] != 0) ++n;
    // The length is passed because a name may fill its whole slot without a terminating zero.
    f.name.assign(reinterpret_cast<const char*>(d), n);
    while (!f.name.empty() && f.name.back() == ' ') f.name.pop_back();
    const char type = static_cast<char>(level7 ? d[32] : d[11]);
    f.length = level7 ? d[33] : d[16];
    f.decimals = level7 ? d[34] : d[17];
    if (f.name.empty()) Malformed(path, "field " + std::to_string(h.layout.fields.size() + 1) + " has no name");
    if (!ReadableType(type, level7))
      Malformed(path, "field \"" + f.name + "\" has unsupported type '" + std::string(1, type) + "'");
    f.type = static_cast<FieldType>(type);
    if (f.type == FieldType::kCharacter && !level7 && f.decimals != 0) {
      // Character fields wider than 255 keep the high byte of their width here.
      f.length = static_cast<std::uint16_t>(f.length | (f.decimals << 8));
      f.decimals = 0;
    }
    const unsigned fixed = FixedWidth(f.type);
    // Fields for which InMemoFile holds may be 4 bytes wide as well as 10. Width 0 is refused for
    // every type.
    if (f.length == 0 || (fixed != 0 && f.length != fixed && !(InMemoFile(f.type) && f.length == 4)))
      Malformed(path, "field \"" + f.name + "\" has width " + std::to_string(f.length));
    // Two fields of one name (other programs write such tables) are both read; a lookup
    // by name finds the first.
    f.offset = offset;
    // Cannot wrap: a header of at most 65535 bytes has room for fewer than 2048 descriptors, each
    // adding at most 65535.
    offset += f.length;
    // Pushed together with the field, so that one index serves both vectors.
    h.descriptorOffsets.push_back(static_cast<std::uint32_t>(pos));
    h.layout.fields.push_back(std::move(f));
    pos += descriptorLength;
  }
  if (!ended)
    Malformed(path,
              "the field list has no end marker within the header's " + std::to_string(h.headerLength) + " bytes");
  // A header without fields is a table without columns: its records read as empty.
  if (offset > recordLength)
    Malformed(path, "the header gives records of " + std::to_string(recordLength) + " bytes but its fields take " +
                        std::to_string(offset) + " (the deleted flag and the field widths)");
  // The stored length is kept even when it exceeds the sum of the fields, because it is the
  // distance from one record to the next.
  h.layout.recordLength = recordLength;
  for (const FieldDef& f : h.layout.fields)
    if (InMemoFile(f.type) && h.memo == MemoFormat::kNone)
      h.memo = level7 || h.layout.level == DbfLevel::kDBase4 ? MemoFormat::kDBase4 : MemoFormat::kDBase3;
  // Moved last, since everything above reads from `bytes`. The caller may pass more than the
  // header; the resize drops the surplus.
  h.bytes = std::move(bytes);
  h.bytes.resize(h.headerLength);
  return h;
}

void CheckRecordsFit(const DbfHeader& h, std::uint64_t fileSize, const std::string& path) {
  // Widened to 64 bits because the count times the record length can exceed 32 bits.
  const std::uint64_t count = h.recordCount;
  auto holds = [&](std::uint64_t headerLength, std::uint64_t recordLength) {
    return headerLength + count * recordLength <= fileSize;
  };
  // The end-of-file marker is not demanded: a file that stops right after its last record passes,
  // and so does one with bytes to spare.
  if (holds(h.headerLength, h.layout.recordLength)) return;
  const TableLayout& layout = h.layout;
  // Offsets ascend, so the last field's end is the whole width: fields of 10 and 5 bytes end at 11
  // + 5 = 16. Without fields just the deleted flag remains.
  const std::uint64_t fieldsTake =
      layout.fields.empty() ? 1 : layout.fields.back().offset + std::uint64_t{layout.fields.back().length};
  // Say a 97-byte header counts 100 records of 20 bytes over fields that take 16. That needs 2097
  // bytes; a file of 1698 is too short for it but holds 97 + 1600, so the record length gets the
  // blame.
  if (fieldsTake != layout.recordLength && holds(h.headerLength, fieldsTake))
    Malformed(path, "the header gives records of " + std::to_string(layout.recordLength) +
                        " bytes but its fields take " + std::to_string(fieldsTake) +
                        " (the deleted flag and the field widths)");
  // Level 7 is left out because its field properties follow the list, so there the two lengths
  // differ in a sound header.
  if (!IsLevel7(h.version) && h.fieldListEnd != h.headerLength && holds(h.fieldListEnd, layout.recordLength))
    Malformed(path, "the header length is " + std::to_string(h.headerLength) +
                        " bytes but its field list ends at byte " + std::to_string(h.fieldListEnd));
  throw Error("table file \"" + path + "\" is damaged: the header counts " + std::to_string(count) +
              " records but the file holds only " +
              std::to_string((fileSize - std::min<std::uint64_t>(fileSize, h.headerLength)) / layout.recordLength));
}

// Works on its own copy of the layout, because widths and decimals are adjusted on the way;
// callers find the final values in the returned header's layout.
DbfHeader BuildDbfHeader(TableLayout layout, const std::string& path, std::uint8_t languageDriver) {
  const bool level7 = layout.level == DbfLevel::kDBase7;
  auto bad = [&](const FieldDef& f, const std::string& what) {
    throw Error("cannot create table \"" + path + "\": field \"" + f.name + "\" " + what);
  };
  if (layout.fields.empty()) throw Error("cannot create table \"" + path + "\": it has no fields");
  std::set<std::string> names;
  bool hasMemo = false;
  for (FieldDef& f : layout.fields) {
    // One less than the descriptor's name slot of 32 or 11 bytes, so that a zero always ends the
    // name.
    const std::size_t maxName = level7 ? 31 : 10;
    if (f.name.empty() || f.name.size() > maxName)
      bad(f, "needs a name of 1 to " + std::to_string(maxName) + " characters at this table level");
    for (char c : f.name)
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
        bad(f, "has a character other than letters, digits and _ in its name");
    if (!names.insert(UpperName(f.name)).second) bad(f, "appears twice");
    const char type = static_cast<char>(f.type);
    if (!KnownType(type, level7)) bad(f, "has a type this table level does not have");
    const unsigned fixed = FixedWidth(f.type);
    if (fixed != 0) {
      f.length = static_cast<std::uint16_t>(fixed);
      f.decimals = 0;
    } else if (f.type == FieldType::kCharacter) {
      // Keeps the width within its single descriptor byte. Decimals must be 0 here, as the parser
      // takes them for the width's high byte.
      if (f.length < 1 || f.length > 254) bad(f, "needs a width of 1 to 254");
      f.decimals = 0;
    } else {  // N, F
      if (f.length < 1 || f.length > 20) bad(f, "needs a width of 1 to 20");
      // Leaves room for the point and one digit before it: width 5 allows 3 decimals, as in 9.999,
      // but not 4.
      if (f.decimals > 0 && f.decimals + 2 > f.length) bad(f, "has too many decimals for its width");
    }
    hasMemo = hasMemo || f.type == FieldType::kMemo;
  }
  // Has to follow the loop, which settles the final widths.
  layout.ComputeOffsets();
  if (layout.recordLength > 65535) throw Error("cannot create table \"" + path + "\": records longer than 65535 bytes");

  DbfHeader h;
  const std::size_t fixedLength = level7 ? kLevel7FixedLength : kHeaderFixedLength;
  const std::size_t descriptorLength = level7 ? kLevel7DescriptorLength : kDescriptorLength;
  const std::size_t properties = level7 ? kPropertiesHeadLength : 0;
  h.headerLength =
      static_cast<std::uint16_t>(fixedLength + descriptorLength * layout.fields.size() + 1 + properties);
  // The zeros matter: they are the record count of an empty table, the padding that ends names and
  // the bytes not set below.
  h.bytes.assign(h.headerLength, 0);
  switch (layout.level) {
    case DbfLevel::kDBase3: h.version = hasMemo ? 0x83 : 0x03; break;
    case DbfLevel::kDBase4: h.version = hasMemo ? 0x8B : 0x03; break;
    case DbfLevel::kDBase7: h.version = hasMemo ? 0x8C : 0x04; break;
  }
  h.memo = !hasMemo ? MemoFormat::kNone : layout.level == DbfLevel::kDBase3 ? MemoFormat::kDBase3 : MemoFormat::kDBase4;
  h.bytes[0] = h.version;
  StampDate(h.bytes.data());
  StoreLE16(&h.bytes[8], h.headerLength);
  StoreLE16(&h.bytes[10], static_cast<std::uint16_t>(layout.recordLength));
  PutLanguageDriver(h.bytes.data(), layout.level, languageDriver);
  std::size_t pos = fixedLength;
  for (const FieldDef& f : layout.fields) {
    std::uint8_t* d = &h.bytes[pos];
    for (std::size_t i = 0; i < f.name.size(); ++i) d[i] = static_cast<std::uint8_t>(f.name[i]);
    if (level7) {
      d[32] = static_cast<std::uint8_t>(f.type);
      d[33] = static_cast<std::uint8_t>(f.length);
      d[34] = f.decimals;
      // The first record appended gets the value 1.
      if (f.type == FieldType::kAutoInc) StoreLE32(d + kAutoIncrementOffset, 1);
    } else {
      d[11] = static_cast<std::uint8_t>(f.type);
      d[16] = static_cast<std::uint8_t>(f.length);
      d[17] = f.decimals;
    }
    h.descriptorOffsets.push_back(static_cast<std::uint32_t>(pos));
    pos += descriptorLength;
  }
  h.bytes[pos] = kDescriptorEnd;
  if (level7) {
    std::uint8_t* props = &h.bytes[pos + 1];
    for (std::size_t at : {kPropertiesStandardStart, kPropertiesCustomStart, kPropertiesIntegrityStart,
                           kPropertiesDataStart, kPropertiesSize})
      StoreLE16(props + at, static_cast<std::uint16_t>(kPropertiesHeadLength));
  }
  // Moved last, since the steps above still read `layout`.
  h.layout = std::move(layout);
  return h;
}

}  // namespace xbase
