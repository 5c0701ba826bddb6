#pragma once
// Reading and writing one field's bytes inside a raw record buffer, for every field type
// but memo contents (a memo field's bytes hold its block number; Table reaches the memo
// file). Indexes, filters and queries use these to evaluate records without a Table.
//
// Reading rules: text loses its trailing blanks (leading blanks stay); a number read as
// text gives its shortest decimal text (123 -> "123", 12.50 -> "12.5"); an empty number
// reads 0; an empty date reads 0 (date serial: days since 30 December 1899). As text, a
// date reads "DD/MM/YYYY", a level 7 timestamp "DD/MM/YYYY HH:MM:SS", a logical "T" or
// "F", and a blank number, date or logical reads as empty text.
// Level 7 binary fields: I and + are 32-bit big-endian integers with the sign bit
// inverted, O and @ 64-bit big-endian doubles with the sign bit inverted (all bits for a
// negative value), @ counting milliseconds from 1 January 0001; all-zero bytes are blank.
// Writing rules: text is blank-padded to the field width; numbers round half to even to
// the field's decimals; a text into a numeric field must be a decimal number, into a
// date field "DD/MM/YYYY" or "YYYYMMDD"; a value that does not fit the width or the kind
// throws xbase::Error naming the field and the value, and leaves the field unchanged.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "xbase/currency.h"
#include "xbase/layout.h"

namespace xbase {

// The accessor through which a copy between two fields reads its value and writes it.
enum class Accessor { kString, kCurrency, kInteger, kFloat, kDateTime };

// True when writing the value that `accessor` reads from the field's bytes in `record`
// into a field of the same type, width and decimals stores these very bytes, so a copy
// between two such fields may move them as they are: any C field read as text, and a
// numeric (N or F) field read as fixed-point or integer (up to four decimals) or as a
// double whose bytes are a number as this layer writes it (right-aligned, no leading
// zero, every decimal, no "-0") that the accessor reads exactly (at most 13 whole digits
// as fixed-point, 9 as an integer with its decimals all zero, 15 digits in all as a
// double).
// A blank number is not: it reads 0, which is written as digits. A D field read as a
// date keeps its bytes when they are blanks or a valid YYYYMMDD date.
bool CopyKeepsBytes(const FieldDef& f, const std::uint8_t* record, Accessor accessor);
// The decimal digits that any double keeps: a number of no more read as a double and
// written back with as many decimals gives the same digits.
inline constexpr int kDoubleDigits = 15;

std::string ReadText(const FieldDef& f, const std::uint8_t* record);
// The text of a character field as stored, without its trailing blanks: a view into
// `record`, for readers that need no copy.
std::string_view ReadCharacterText(const FieldDef& f, const std::uint8_t* record);
Currency ReadCurrency(const FieldDef& f, const std::uint8_t* record);
std::int32_t ReadInteger(const FieldDef& f, const std::uint8_t* record);
double ReadFloat(const FieldDef& f, const std::uint8_t* record);
double ReadDate(const FieldDef& f, const std::uint8_t* record);
bool ReadLogical(const FieldDef& f, const std::uint8_t* record);
// True when the field's bytes are blank (an empty number, date or text).
bool IsBlank(const FieldDef& f, const std::uint8_t* record);

void WriteText(const FieldDef& f, std::uint8_t* record, std::string_view value);
// WriteText of a text that fits character field `f` (value.size() <= f.length): inline,
// since every text written to a table of any import goes through it.
inline void WriteFittingText(const FieldDef& f, std::uint8_t* record, std::string_view value) {
  std::uint8_t* p = record + f.offset;
  if (!value.empty()) std::memcpy(p, value.data(), value.size());  // an empty view may hold no address
  std::memset(p + value.size(), ' ', f.length - value.size());
}
void WriteCurrency(const FieldDef& f, std::uint8_t* record, Currency value);
void WriteInteger(const FieldDef& f, std::uint8_t* record, std::int32_t value);
void WriteFloat(const FieldDef& f, std::uint8_t* record, double value);
void WriteDate(const FieldDef& f, std::uint8_t* record, double serial);
void WriteBlank(const FieldDef& f, std::uint8_t* record);

// Date serial <-> calendar date. Serial 2 is 1 January 1900.
double DateSerial(int year, int month, int day);
void SerialToDate(double serial, int& year, int& month, int& day);

}  // namespace xbase
