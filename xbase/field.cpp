#include "xbase/field.h"

#include <cstring>

#include "xbase/error.h"
#include "xbase/field_codec.h"
#include "xbase/table.h"

namespace xbase {

namespace {

// Errors of the codec name the field; these add the table and, for a value read from
// the file, the record that holds it. Out of line and cold: the accessors that every
// read goes through stay small.
[[noreturn, gnu::noinline, gnu::cold]] void ThrowNamingTable(const Table& table, const Error& e, bool read) {
  const bool stored = read && table.state() == Table::State::kBrowse && table.RecNo() != 0;
  throw Error(table.Describe() + (stored ? ", record " + std::to_string(table.RecNo()) : std::string()) + ", " +
              e.what());
}

}  // namespace

template <typename Read>
auto Field::Get(Read read) const {
  const std::uint8_t* record = table_.RecordBuffer();
  try {
    return read(Def(), record);
  } catch (const Error& e) {
    ThrowNamingTable(table_, e, true);
  }
}

template <typename Write>
void Field::Set(Write write) {
  std::uint8_t* record = table_.EditBuffer(*this);
  try {
    write(Def(), record);
  } catch (const Error& e) {
    ThrowNamingTable(table_, e, false);
  }
}

std::string Field::AsString() const {
  // Character fields, most of what is read, cannot fail and take no detour.
  if (DataType() == FieldType::kCharacter) return std::string(ReadCharacterText(Def(), table_.RecordBuffer()));
  if (!InMemoFile(DataType())) return Get(ReadText);
  auto pending = table_.pendingMemos_.find(index_);
  if (pending != table_.pendingMemos_.end()) return pending->second;
  // B and G fields read as the bytes their memo block holds.
  return Get([this](const FieldDef& f, const std::uint8_t* r) { return table_.file_->ReadMemo(f, r); });
}

std::string_view Field::CharacterText() const {
  if (DataType() != FieldType::kCharacter)
    throw Error(table_.Describe() + ": field " + FieldName() + " is not a character field");
  return ReadCharacterText(Def(), table_.RecordBuffer());
}

Currency Field::AsCurrency() const { return Get(ReadCurrency); }
std::int32_t Field::AsInteger() const { return Get(ReadInteger); }
double Field::AsFloat() const { return Get(ReadFloat); }
double Field::AsDateTime() const { return Get(ReadDate); }

bool Field::IsNull() const {
  if (DataType() == FieldType::kMemo) return AsString().empty();
  return Get(IsBlank);
}

void Field::SetAsString(std::string_view value) {
  // A text that fits a character field, most of what is written, cannot fail.
  if (DataType() == FieldType::kCharacter && value.size() <= Def().length) {
    WriteFittingText(Def(), table_.EditBuffer(*this), value);
    return;
  }
  SetTextChecked(value);
}

void Field::SetTextChecked(std::string_view value) {
  if (DataType() == FieldType::kMemo) {
    table_.EditBuffer(*this);
    table_.pendingMemos_[index_] = std::string(value);
    return;
  }
  Set([value](const FieldDef& f, std::uint8_t* r) { WriteText(f, r, value); });
}

void Field::SetAsCurrency(Currency value) {
  Set([value](const FieldDef& f, std::uint8_t* r) { WriteCurrency(f, r, value); });
}

void Field::SetAsInteger(std::int32_t value) {
  Set([value](const FieldDef& f, std::uint8_t* r) { WriteInteger(f, r, value); });
}

void Field::SetAsFloat(double value) {
  Set([value](const FieldDef& f, std::uint8_t* r) { WriteFloat(f, r, value); });
}

void Field::SetAsDateTime(double serial) {
  Set([serial](const FieldDef& f, std::uint8_t* r) { WriteDate(f, r, serial); });
}

void Field::Clear() {
  if (InMemoFile(DataType())) {
    SetAsString("");  // B and G fields refuse it
    return;
  }
  Set([](const FieldDef& f, std::uint8_t* r) { WriteBlank(f, r); });
}

void Field::CopyFrom(const Field& source, Accessor accessor) {
  const FieldDef& from = source.Def();
  const FieldDef& to = Def();
  if (from.type == to.type && from.length == to.length && from.decimals == to.decimals) {
    const std::uint8_t* record = source.table_.RecordBuffer();
    if (CopyKeepsBytes(from, record, accessor)) {
      // Read before the write: the source may be this very record.
      const std::uint8_t* bytes = record + from.offset;
      std::memmove(table_.EditBuffer(*this) + to.offset, bytes, to.length);
      return;
    }
  }
  switch (accessor) {
    case Accessor::kString: SetAsString(source.AsString()); break;
    case Accessor::kCurrency: SetAsCurrency(source.AsCurrency()); break;
    case Accessor::kInteger: SetAsInteger(source.AsInteger()); break;
    case Accessor::kFloat: SetAsFloat(source.AsFloat()); break;
    case Accessor::kDateTime: SetAsDateTime(source.AsDateTime()); break;
  }
}

}  // namespace xbase
