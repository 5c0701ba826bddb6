#pragma once
// The table-exchange record (TADIMA00): one row of a code table packed into fixed
// positions, the two-letter table code and the row's key in TABKEY, its other values in
// TABREC. Each table code has one layout, a list of slots, and both directions read the
// same list: the receiver unpacks a slot into the staging field of its name with the
// slot's conversion, the sender packs the local field of that name into the slot's
// positions. No position is described twice.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace common::tadima {

// Widths of the three text fields of TADIMA00 (TABAN stays blank).
inline constexpr std::size_t kTabanWidth = 1;
inline constexpr std::size_t kKeyWidth = 16;
inline constexpr std::size_t kRecordWidth = 239;
// TABKEY 1-2 hold the table code.
inline constexpr std::size_t kCodeWidth = 2;

// Which field of the record a slot lies in.
enum class Area : std::uint8_t { kKey, kRecord };  // TABKEY, TABREC

// How the receiver turns the slot's characters into the staging field.
enum class Read : std::uint8_t {
  kNotRead,       // the receiver passes over the slot
  kText,          // the characters as they stand
  kInteger,       // an optional sign and digits
  kDecimal,       // an integer part and a decimal part run together, no separator
  kDate,          // ddmmyy: year 81-99 is 19xx, 00-80 is 20xx; an impossible date is empty
  kDocumentFlag,  // "X", "Y" or a blank are kept; any other character leaves it empty
  kDdtKind,       // `tipoddt` from its flag positions: 1st "I", 2nd "C", 5th "O"
};

// What the receiver does before converting a number or a date.
enum class Guard : std::uint8_t {
  kNone,           // converted as it stands: a blank is not a number
  kTrim,           // surrounding blanks removed first; an all-blank slot is still no number
  kBlankZero,      // an all-blank slot gives 0, anything else converts as it stands
  kTrimBlankZero,  // surrounding blanks removed (per part of a decimal); blank gives 0
  kBlankEmpty,     // an all-blank slot leaves the field empty
};

// How the sender fills the slot from the local field of the slot's name.
enum class Write : std::uint8_t {
  kNotWritten,  // left blank
  kText,        // the field's text, left-aligned, blank-padded on the right
  kZeroPadded,  // the field's decimal digits, zero-padded on the left
  kFixed,       // the slot's fixed text, whatever the row holds
};

struct Slot {
  Area area;
  std::uint16_t position;  // first position, counted from 1
  std::uint16_t width;     // characters; for a decimal, integer part and decimal part
  std::uint16_t fraction;  // decimal slots: the characters of the decimal part
  std::string field;       // staging / local field; empty for a fixed slot
  Read read;
  Guard guard;
  Write write;
  std::string fixed;       // Write::kFixed: the text written

  std::size_t Offset() const { return position - 1u; }  // counted from 0
  // "TABREC 37-42" or "TABKEY 3", for messages.
  std::string Where() const;
};

// One table code with its layout.
struct TableCode {
  std::string code;     // "CL"
  std::string staging;  // inbound staging table the receiver unpacks into; empty: not read
  bool sent;            // the sender writes records of this code
  std::vector<Slot> slots;  // in slot order; ranges such as tcco01..25 are one slot each

  bool Read() const { return !staging.empty(); }
};

// Every table code: the sixteen the receiver reads, in the order it compares them, then
// the codes only the sender writes.
std::span<const TableCode> TableCodes();
// The layout of a table code (exactly two letters, upper case), or nullptr.
const TableCode* FindTableCode(std::string_view code);
// The layout of a code that must exist; throws base::Error otherwise.
const TableCode& TableCodeOf(std::string_view code);

}  // namespace common::tadima
