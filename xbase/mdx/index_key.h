#pragma once
// Index keys as a production index stores them, and their order.
//   C: the text bytes, blank-padded to the key length, compared byte by byte (unsigned).
//   N: 12 bytes of packed decimal: byte 0 is 52 plus the decimal exponent, byte 1 holds
//      the digit count (<< 2), the flag 0x01 and 0x80 for a negative value, bytes 2..11
//      the significant digits, two a byte, high nibble first. Zero is 34 01 00 ...
//   D: the Julian day number as a little-endian IEEE double; a blank date is 0.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace xbase::mdx {

enum class KeyType : char { kCharacter = 'C', kNumeric = 'N', kDate = 'D' };

inline constexpr int kNumericKeyLength = 12;
inline constexpr int kDateKeyLength = 8;
// Julian day number of the date serial 0 (30 December 1899).
inline constexpr double kJulianDayOfSerialZero = 2415019.0;

// Three-way comparison of two keys of the same type and length, in ascending order.
int CompareKeys(KeyType type, std::string_view a, std::string_view b);

// Packed decimal key of a decimal text ("-12.50", " 7", "0"). nullopt when the text is
// not a plain decimal number. Digits beyond the twentieth significant one are dropped.
std::optional<std::string> NumericKeyFromText(std::string_view text);
// The same into the 12 bytes at `key`; false (and `key` undefined) when the text is not a
// plain decimal number.
bool NumericKeyFromText(std::string_view text, std::uint8_t* key);
std::string NumericKeyFromDouble(double value);
// The decimal text of a packed decimal key ("-12.5", "0").
std::string NumericKeyToText(std::string_view key);

// Date key of a Julian day number (0 for a blank date).
std::string DateKeyFromJulian(double julianDay);
double DateKeyToJulian(std::string_view key);
// Julian day number of a calendar date; 0 when the date does not exist.
double JulianDay(int year, int month, int day);
// Julian day of dBase date bytes "YYYYMMDD"; 0 for blank or malformed bytes.
double JulianDayFromDbfDate(std::string_view yyyymmdd);
// "YYYYMMDD" of a Julian day number; eight blanks for 0 and for any value that is no day
// of years 1 to 9999 (NaN, a huge count).
std::string DbfDateFromJulianDay(double julianDay);

// A C key: `text` blank-padded or cut to `length` bytes.
std::string CharacterKey(std::string_view text, int length);

}  // namespace xbase::mdx
