/*
 * Turns the rows of the inbound staging code tables into packed TADIMA00 records.
 * WriteTableExchange walks the table codes, opens the staging table of each readable one and
 * passes every row to PackDelivered, which has DeliveredSlotText supply the text slot by slot. The
 * rows are read back from disk tables, so those must be filled beforehand.
 */
#include "schema/delivery_code_tables.h"

#include <string>

#include "common/dates.h"
#include "common/padding.h"
#include "xbase/error.h"
#include "xbase/table.h"

namespace schema::gen {
namespace {

using common::tadima::Guard;
using common::tadima::Read;
using common::tadima::Slot;
using common::tadima::TableCode;

std::string Zeros(std::int64_t value, std::size_t width) {
  return common::PadLeft(std::to_string(value), '0', width);
}

// Two digits of a calendar part.
std::string Two(int value) { return Zeros(value, 2); }

}  // namespace

// An unread slot is settled before the field lookup, so it needs no field in the row.
std::optional<std::string> DeliveredSlotText(const Slot& slot, xbase::Table& row) {
  if (slot.read == Read::kNotRead)
    return slot.write == common::tadima::Write::kFixed ? std::optional(slot.fixed) : std::nullopt;
  xbase::Field& field = row.FieldByName(slot.field);
  switch (slot.read) {
    case Read::kNotRead:
      return std::nullopt;
    case Read::kText:
    case Read::kDocumentFlag:
      return field.AsString();
    case Read::kInteger:
      // Under this guard a null gives no text at all, which keeps it distinct from a stored 0,
      // sent as zeros.
      if (field.IsNull() && slot.guard == Guard::kBlankEmpty) return std::nullopt;
      return Zeros(field.AsInteger(), slot.width);
    case Read::kDecimal: {
      const xbase::Currency value = field.AsCurrency();
      // Tested before the split, since a negative remainder would put a minus sign among the
      // digits.
      if (value < 0) throw xbase::Error("the AS/400 sends no negative " + slot.field);
      std::string fraction = Zeros(value % xbase::kCurrencyScale, 4);
      // Extra decimals are cut, not rounded. With width 9 and fraction 2, 12.5 gives "5000", cut
      // to "50", after "0000012": "000001250".
      fraction.resize(slot.fraction, '0');  // four decimals to the slot's width
      return Zeros(value / xbase::kCurrencyScale, slot.width - slot.fraction) + fraction;
    }
    case Read::kDate: {
      const double serial = field.AsDateTime();
      if (serial == 0) return std::string("000000");
      int year = 0, month = 0, day = 0;
      common::DateParts(serial, year, month, day);
      // Day, month, then year without century: 5 March 2024 becomes "050324".
      return Two(day) + Two(month) + Two(year % 100);
    }
    case Read::kDdtKind: {
      // The column of the X carries the kind: first for I, second for C, fifth for O, so the
      // leading blanks matter.
      const std::string kind = field.AsString();
      if (kind == "I") return std::string("X");
      if (kind == "C") return std::string(" X");
      if (kind == "O") return std::string("    X");
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The callback reads the current record, so the caller must already have positioned `row`.
common::tadima::PackedRecord PackDelivered(const TableCode& code, xbase::Table& row) {
  return common::tadima::Pack(code, [&](const Slot& s) { return DeliveredSlotText(s, row); });
}

void WriteTableExchange(xbase::Session& session, Counts& counts) {
  Writer tadima(session, common::Alias::kFromAs400, "TADIMA00", counts);
  auto write = [&](const common::tadima::PackedRecord& r) {
    tadima.Begin().Text("TABAN", "").Text("TABKEY", r.tabkey).Text("TABREC", r.tabrec).Post();
  };
  for (const TableCode& code : common::tadima::TableCodes()) {
    if (!code.Read()) continue;
    xbase::Table staging(session);
    staging.SetDatabaseName(std::string(common::AliasName(common::Alias::kFromAs400)));
    staging.SetTableName(code.staging);
    staging.Open();
    for (staging.First(); !staging.Eof(); staging.Next()) write(PackDelivered(code, staging));
  }
  // This last record comes from literals, not from a staging row: "01" for codrep and "Uomo" for
  // any other field requested.
  write(common::tadima::PackForSender(common::tadima::TableCodeOf("RE"), [](std::string_view f) {
    return std::string(f == "codrep" ? "01" : "Uomo");
  }));
}

}  // namespace schema::gen
