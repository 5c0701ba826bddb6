#pragma once
// Packing table-exchange records: values placed at their slots' positions in TABKEY and
// TABREC, after the two-letter table code.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/tadima_layout.h"

namespace common::tadima {

struct PackedRecord {
  std::string tabkey;  // kKeyWidth characters: the code, then the key slots
  std::string tabrec;  // kRecordWidth characters
  // Slots whose text was longer than the slot: it was cut at the slot's width, so that
  // every other slot stays in place. The caller decides whether such a row may go.
  std::vector<const Slot*> cut;
};

// Places the text `text` gives for each slot, blank-padded on the right to the slot's
// width; a slot it gives nullopt for stays blank, as does every position no slot covers.
PackedRecord Pack(const TableCode& code,
                  const std::function<std::optional<std::string>(const Slot&)>& text);

// The sender's packing of one local row: every slot the sender writes, from the text of
// the local field of the slot's name (`value`): left-aligned and blank-padded, or its
// digits zero-padded on the left, or the slot's fixed text.
PackedRecord PackForSender(const TableCode& code,
                           const std::function<std::string(std::string_view field)>& value);

}  // namespace common::tadima
