#pragma once
// Unpacking table-exchange records: the characters of each slot of a record converted as
// its layout says and written into a new row of the code's staging table.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/tadima_layout.h"
#include "xbase/currency.h"

namespace xbase {
class Field;
class Table;
}  // namespace xbase

namespace common::tadima {

// What one slot gives the staging field.
struct SlotValue {
  enum class Kind : std::uint8_t { kEmpty, kText, kInteger, kCurrency, kDate };
  Kind kind = Kind::kEmpty;
  std::string_view text;  // kText: a view into the slot's characters or a constant
  std::int32_t integer = 0;
  xbase::Currency currency = 0;
  double date = 0;  // a date serial; 0 is the empty date
};

// Converts the characters of `slot` (exactly its width; blanks where the record ends
// early). Text keeps its leading blanks and loses its trailing ones, which the table
// layer drops anyway. Throws ConversionError saying which conversion the characters do
// not pass ('"A1" is not a valid integer').
SlotValue ConvertSlot(const Slot& slot, std::string_view chars);

// Unpacks records of one table code into its staging table.
class Unpacker {
 public:
  // `staging` is open; the fields of the slots the receiver reads are found once. Throws
  // base::Error naming the table and the field when one is missing.
  Unpacker(const TableCode& code, xbase::Table& staging);

  // Appends a row from the record's TABKEY and TABREC as read (trailing blanks may be
  // missing; positions past the end are blank), fills every read slot's field and posts
  // it. A slot that does not convert throws ConversionError naming record
  // `recordNumber` of TADIMA00, the table code, the slot, its field and its characters;
  // an error of the table layer is passed on with the same record named. Either way the
  // row is dropped and the staging table holds what it held before.
  void Unpack(std::uint32_t recordNumber, std::string_view tabkey, std::string_view tabrec);

 private:
  // What the unpacker does with a read slot, worked out once for the staging table's
  // layout: every record goes through the list.
  struct Step {
    const Slot* slot;  // the (first) slot, for the conversion and for messages
    xbase::Field* field;
    std::uint16_t offset, width;  // where the characters lie in their area
    bool inKey;                   // the slot lies in TABKEY, else in TABREC
    // A text slot no wider than its character field: its characters are copied as they
    // stand into the field's bytes (at `to`, `length` of them) and the rest is padded
    // with blanks, the bytes trimming them and writing the text would give. Text slots
    // that lie side by side in the record and fill fields lying side by side in the
    // staging record are one step.
    bool copy;
    // The step's fields are written by no other step: they are still the blanks of the
    // new record, and the padding need not be written again.
    bool blankBeforehand;
    std::uint32_t to, length;
  };
  // The characters the record holds of a slot: fewer than its width, or none, where the
  // record ends early.
  static std::string_view Held(const Step& s, std::string_view tabkey, std::string_view tabrec);
  // All of the slot's characters, blanks where the record ends early.
  std::string_view Chars(const Step& s, std::string_view tabkey, std::string_view tabrec);
  // A copy step into the staging record's bytes.
  static void Copy(const Step& s, std::uint8_t* record, std::string_view tabkey,
                   std::string_view tabrec);

  const TableCode& code_;
  xbase::Table& staging_;
  std::vector<Step> steps_;
  std::array<char, kRecordWidth> padded_{};  // a slot the record ends within
};

}  // namespace common::tadima
