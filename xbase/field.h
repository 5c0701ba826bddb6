#pragma once
// One field of an open Table, read and written by accessor kind. Reads see the table's
// current record (or the record being edited); writes need the table in edit or insert
// mode. Memo fields read and write their text through AsString/SetAsString.
#include <cstdint>
#include <string>
#include <string_view>

#include "xbase/currency.h"
#include "xbase/field_codec.h"
#include "xbase/layout.h"

namespace xbase {

class Table;

// Not for use from several threads at once: it reads and writes its table's current
// record.
class Field {
 public:
  // `def` is the field's entry in the open file's layout, which stays as long as the
  // table stays open (and the Field with it).
  Field(Table& table, int index, const FieldDef& def) : table_(table), index_(index), def_(def) {}
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  const FieldDef& Def() const { return def_; }
  const std::string& FieldName() const { return Def().name; }
  FieldType DataType() const { return Def().type; }
  int Size() const { return Def().length; }
  int Index() const { return index_; }

  std::string AsString() const;
  // A character field's text as AsString gives it, viewed in the current record instead
  // of copied: valid until the table moves or its record changes. Throws xbase::Error for
  // a field of another type.
  std::string_view CharacterText() const;
  Currency AsCurrency() const;
  std::int32_t AsInteger() const;
  double AsFloat() const;
  double AsDateTime() const;  // date serial, 0 for an empty date
  bool IsNull() const;        // the field is blank

  void SetAsString(std::string_view value);
  void SetAsCurrency(Currency value);
  void SetAsInteger(std::int32_t value);
  void SetAsFloat(double value);
  void SetAsDateTime(double serial);
  void Clear();  // blanks the field

  // Writes `source`'s value as `accessor` reads it (a field of another open table, or of
  // this one). When both fields have the same type, width and decimals and the bytes are
  // already what the write would store (CopyKeepsBytes), they are moved as they are,
  // which is what a table-to-table copy of many fields spends most of its time on.
  void CopyFrom(const Field& source, Accessor accessor);

 private:
  friend class FieldCopyPlan;

  // SetAsString for every case but a text that fits a character field.
  void SetTextChecked(std::string_view value);
  template <typename Read>
  auto Get(Read read) const;
  template <typename Write>
  void Set(Write write);

  Table& table_;
  int index_;
  const FieldDef& def_;
};

}  // namespace xbase
