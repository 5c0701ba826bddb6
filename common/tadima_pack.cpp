/*
 * Records start as blanks and are overwritten slot by slot; the sender's variant only chooses each
 * slot's text by its write kind and leaves placing and cutting to the general one.
 */
#include "common/tadima_pack.h"

#include "common/padding.h"

namespace common::tadima {

PackedRecord Pack(const TableCode& code,
                  const std::function<std::optional<std::string>(const Slot&)>& text) {
  PackedRecord out{std::string(kKeyWidth, ' '), std::string(kRecordWidth, ' '), {}};
  out.tabkey.replace(0, kCodeWidth, code.code);
  for (const Slot& slot : code.slots) {
    const std::optional<std::string> value = text(slot);
    if (!value) continue;
    // Points into `code.slots`, so `cut` is usable only while `code` lives unchanged.
    if (value->size() > slot.width) out.cut.push_back(&slot);
    std::string& area = slot.area == Area::kKey ? out.tabkey : out.tabrec;
    // Exactly `slot.width` characters replace as many, keeping the area's length: at width 2, "7"
    // becomes "7 " and "ABC" becomes "AB".
    area.replace(slot.Offset(), slot.width, PadRight(*value, ' ', slot.width), 0, slot.width);
  }
  return out;
}

PackedRecord PackForSender(const TableCode& code,
                           const std::function<std::string(std::string_view field)>& value) {
  return Pack(code, [&](const Slot& slot) -> std::optional<std::string> {
    switch (slot.write) {
      case Write::kNotWritten: return std::nullopt;
      case Write::kText: return value(slot.field);
      // At width 6, "42" becomes "000042".
      case Write::kZeroPadded: return PadLeft(value(slot.field), '0', slot.width);
      case Write::kFixed: return slot.fixed;
    }
    return std::nullopt;
  });
}

}  // namespace common::tadima
