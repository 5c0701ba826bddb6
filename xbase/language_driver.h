#pragma once
// dBase language drivers. A dBase IV table carries its driver's byte in header byte 29, a
// level 7 table the driver's name in header bytes 32-63 (byte 29 stays 0 there, as dBase 7
// writes it); a production index carries the byte in file header byte 31 and in byte 11
// of every tag header. This layer reads and writes text as bytes: the driver only has to
// be carried, so that dBase programs sort and convert the text as the company expects.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "xbase/layout.h"

namespace xbase {

// "'WEurope' ANSI" (DBWINWE0): the driver of a Windows installation of dBase in Western
// Europe, used for new tables when neither the directory nor a setting names another.
inline constexpr std::uint8_t kWesternEuropeanAnsi = 0x58;

// The level 7 name of a driver byte; empty for a byte that names no known dBase driver.
std::string_view LanguageDriverName(std::uint8_t id);
// The byte of a level 7 driver name (any letter case); nullopt for an unknown name.
std::optional<std::uint8_t> LanguageDriverId(std::string_view name);
// A driver as a setting gives it: its name (DBWINWE0) or its byte as a decimal or 0x hex
// number; nullopt unless it is a known dBase driver.
std::optional<std::uint8_t> ParseLanguageDriver(std::string_view text);

// Header bytes of a table that carry the driver.
inline constexpr std::size_t kLanguageDriverOffset = 29;
inline constexpr std::size_t kLanguageDriverNameOffset = 32;  // level 7, 32 bytes
inline constexpr std::size_t kLanguageDriverNameLength = 32;

// The driver a table header carries (level 7: by its name), 0 when it carries none.
// `header` holds at least the first 64 bytes of a level 7 header, 32 of another.
std::uint8_t LanguageDriverOfHeader(const std::uint8_t* header, std::size_t size);
// Writes `id` into a new header of `level` (dBase III tables carry no driver).
void PutLanguageDriver(std::uint8_t* header, DbfLevel level, std::uint8_t id);
// The driver of the first table (by name) in `directory` that carries one, 0 when none
// does: a table created there follows the tables already in its database.
std::uint8_t LanguageDriverOfDirectory(const std::string& directory);

}  // namespace xbase
