/*
 * Reads a table straight from its bytes and edits record images in memory. LoadDbf takes the sizes
 * from the file header, walks the field descriptors to build the layout, then copies out the
 * records. SetField relies on the offsets and lengths found there, while BlankRecord needs just
 * the record length.
 */
#include "xbase/mdx/tests/dbf_image.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace xbase::mdx::testing {

DbfImage LoadDbf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  DbfImage image;
  // Header numbers are little-endian: bytes 34 12 (hex) give 0x1234, and two such halves make the
  // 32-bit record count.
  auto u16 = [&](std::size_t at) { return std::uint32_t(bytes[at] | bytes[at + 1] << 8); };
  image.recordCount = u16(4) | u16(6) << 16;
  image.headerLength = u16(8);
  std::uint32_t recordLength = u16(10);
  bool level7 = (bytes[0] & 0x07) == 4;
  image.layout.level = level7 ? DbfLevel::kDBase7 : DbfLevel::kDBase4;
  // A level 7 descriptor is 48 bytes from offset 68, with a 32-byte name and the length at 33;
  // otherwise it is 32 bytes from offset 32, with an 11-byte name and the length at 16.
  std::size_t at = level7 ? 68 : 32;
  std::size_t size = level7 ? 48 : 32;
  // Byte 0 of a record holds the deletion mark, so the first field starts at 1; after a field of
  // length 8 the next starts at 9.
  std::uint32_t offset = 1;
  // The byte 0x0D ends the descriptor list.
  while (at < bytes.size() && bytes[at] != 0x0D) {
    FieldDef f;
    std::size_t nameLength = level7 ? 32 : 11;
    for (std::size_t i = 0; i < nameLength && bytes[at + i]; ++i) f.name += static_cast<char>(bytes[at + i]);
    f.type = static_cast<FieldType>(bytes[at + nameLength]);
    f.length = bytes[at + nameLength + (level7 ? 1 : 5)];
    f.decimals = bytes[at + nameLength + (level7 ? 2 : 6)];
    f.offset = offset;
    offset += f.length;
    image.layout.fields.push_back(f);
    at += size;
  }
  image.layout.recordLength = recordLength;
  for (std::uint32_t r = 0; r < image.recordCount; ++r) {
    std::size_t start = image.headerLength + std::size_t(r) * recordLength;
    image.records.emplace_back(bytes.begin() + start, bytes.begin() + start + recordLength);
  }
  return image;
}

std::vector<std::uint8_t> DbfImage::BlankRecord() const {
  return std::vector<std::uint8_t>(layout.recordLength, ' ');
}

void DbfImage::SetField(std::vector<std::uint8_t>& record, const std::string& field,
                        const std::string& value) const {
  for (const FieldDef& f : layout.fields) {
    std::string a = f.name, b = field;
    for (char& c : a) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : b) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (a != b) continue;
    // Cutting to the field length first keeps the blank count below from wrapping under zero. In a
    // numeric field of length 8, "-7.25" gets three blanks before it.
    std::string text = value.substr(0, f.length);
    bool right = f.type == FieldType::kNumeric || f.type == FieldType::kFloat;
    std::string padded = right ? std::string(f.length - text.size(), ' ') + text
                               : text + std::string(f.length - text.size(), ' ');
    std::copy(padded.begin(), padded.end(), record.begin() + f.offset);
    return;
  }
  throw std::runtime_error("no field " + field);
}

}  // namespace xbase::mdx::testing
