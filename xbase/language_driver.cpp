/*
 * Translates between driver bytes and names through one table, and finds or stores the driver in
 * table headers. Lookups scan the table from the top, and the other functions build on them:
 * parsing a setting tries a name before a number, and reading a level 7 header falls back from the
 * name to the byte. The directory search goes through the table files in name order and stops at
 * the first nonzero driver.
 */
#include "xbase/language_driver.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <vector>

namespace xbase {

namespace {

struct Driver {
  std::uint8_t id;
  const char* name;
};

// The dBase drivers by byte and level 7 name. Where two bytes share a name, the first
// listed is the one a name stands for (0x1B is what dBase IV writes for DB437US0).
constexpr Driver kDrivers[] = {
    {0x1B, "DB437US0"}, {0x01, "DB437US0"}, {0x37, "DB850US0"}, {0x19, "DB437UK0"},
    {0x1A, "DB850UK0"}, {0x0F, "DB437DE0"}, {0x10, "DB850DE0"}, {0x0D, "DB437FR0"},
    {0x0E, "DB850FR0"}, {0x11, "DB437IT0"}, {0x12, "DB850IT1"}, {0x18, "DB437ES1"},
    {0x14, "DB850ES0"}, {0x09, "DB437NL0"}, {0x0A, "DB850NL0"}, {0x15, "DB437SV0"},
    {0x16, "DB850SV1"}, {0x0B, "DB437FI0"}, {0x08, "DB865DA0"}, {0x17, "DB865NO0"},
    {0x1C, "DB863CF1"}, {0x24, "DB860PT0"}, {0x25, "DB850PT0"}, {0x1F, "DB852CZ0"},
    {0x20, "DB867CZ0"}, {0x23, "DB852PO0"}, {0x87, "DB852SL0"}, {0x26, "DB866RU0"},
    {0x88, "DB857TR0"}, {0x13, "DB932JP0"}, {0x4D, "DB936CN0"}, {0x4E, "DB949KO0"},
    {0x4F, "DB950TW0"}, {0x50, "DB874TH0"}, {0x85, "DBHEBREW"}, {0x57, "DBWINUS0"},
    {0x58, "DBWINWE0"}, {0x59, "DBWINES0"},
};

// The low three bits decide, whatever is set above them: 0x8C & 0x07 is 4.
bool IsLevel7Version(std::uint8_t version) { return (version & 0x07) == 4; }

}  // namespace

std::string_view LanguageDriverName(std::uint8_t id) {
  for (const Driver& d : kDrivers)
    if (d.id == id) return d.name;
  return {};
}

std::optional<std::uint8_t> LanguageDriverId(std::string_view name) {
  for (const Driver& d : kDrivers)
    if (NameEquals(d.name, name)) return d.id;
  return std::nullopt;
}

std::optional<std::uint8_t> ParseLanguageDriver(std::string_view text) {
  if (auto id = LanguageDriverId(text)) return id;
  int base = 10;
  // "0x58" becomes "58" read in base 16, giving 88; a bare "0x" stays decimal and fails below, as
  // parsing stops at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  unsigned value = 0;
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, value, base);
  // The digits must fill the whole text and fit a byte: "88x" stops before the end, 256 is too
  // large.
  if (ec != std::errc() || at != end || text.empty() || value > 0xFF) return std::nullopt;
  const auto id = static_cast<std::uint8_t>(value);
  if (LanguageDriverName(id).empty()) return std::nullopt;
  return id;
}

std::uint8_t LanguageDriverOfHeader(const std::uint8_t* header, std::size_t size) {
  if (size < 32) return 0;
  if (!IsLevel7Version(header[0])) return header[kLanguageDriverOffset];
  if (size < kLanguageDriverNameOffset + kLanguageDriverNameLength) return header[kLanguageDriverOffset];
  const char* name = reinterpret_cast<const char*>(header + kLanguageDriverNameOffset);
  // A name filling all 32 bytes has no terminator; find then returns the end of the field, which
  // keeps the view inside it.
  const std::string_view text(name, std::find(name, name + kLanguageDriverNameLength, '\0') - name);
  if (auto id = LanguageDriverId(text)) return *id;
  return header[kLanguageDriverOffset];
}

void PutLanguageDriver(std::uint8_t* header, DbfLevel level, std::uint8_t id) {
  switch (level) {
    case DbfLevel::kDBase3:
      break;  // dBase III has no driver byte
    case DbfLevel::kDBase4:
      header[kLanguageDriverOffset] = id;
      break;
    case DbfLevel::kDBase7: {
      const std::string_view name = LanguageDriverName(id);
      // No terminator is written, so the rest of the field must already be zero for the name to
      // read back; an unknown id copies nothing.
      std::copy(name.begin(), name.end(), header + kLanguageDriverNameOffset);
      break;
    }
  }
}

std::uint8_t LanguageDriverOfDirectory(const std::string& directory) {
  namespace fs = std::filesystem;
  std::vector<fs::path> tables;
  std::error_code ec;
  // A directory that cannot be read sets ec and ends the loop with the tables found so far,
  // perhaps none.
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec))
    if (NameEquals(it->path().extension().string(), ".dbf")) tables.push_back(it->path());
  // Directory iteration has no fixed order; sorting makes the choice repeatable.
  std::sort(tables.begin(), tables.end(), [](const fs::path& a, const fs::path& b) {
    return UpperName(a.filename().string()) < UpperName(b.filename().string());
  });
  for (const fs::path& table : tables) {
    std::ifstream in(table, std::ios::binary);
    // Zeroed so that a file that is empty or fails to open shows level 0 and is skipped.
    std::uint8_t header[kLanguageDriverNameOffset + kLanguageDriverNameLength] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    const unsigned level = header[0] & 0x07;
    if (level != 3 && level != 4) continue;  // not a table this layer reads
    // Passing the count really read makes a header under 32 bytes yield 0, and the search moves
    // on.
    if (const std::uint8_t id = LanguageDriverOfHeader(header, static_cast<std::size_t>(in.gcount())))
      return id;
  }
  return 0;
}

}  // namespace xbase
