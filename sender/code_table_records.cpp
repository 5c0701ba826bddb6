#include "sender/code_table_records.h"

#include <charconv>

#include "common/padding.h"
#include "xbase/error.h"
#include "xbase/layout.h"

namespace sender {
namespace {

namespace tadima = common::tadima;

// The head part of a size/colour table and its size rows.
constexpr std::string_view kSizeColourHead = "TC";
constexpr std::string_view kSizeRows = "T2";
// The size values of a size row, the local fields they come from, and how many a group
// holds.
constexpr std::string_view kSizeValuePrefix = "tcri";
constexpr std::string_view kLocalSizePrefix = "TCRI";
constexpr int kSizesPerGroup = 30;
// The slot of a size row that carries its sequence digit.
constexpr std::string_view kSequenceField = "tcpro";

// The row's key as the local table holds it: the field of the code's first key slot.
std::string RowKey(const tadima::TableCode& code, const RowText& text) {
  for (const tadima::Slot& slot : code.slots)
    if (slot.area == tadima::Area::kKey) return text(slot.field);
  return {};
}

// One record of `code`; `local` names the local field a slot's field is filled from, and
// a size row's `sequence` digit fills its sequence slot.
tadima::PackedRecord PackOne(std::string_view table, const tadima::TableCode& code,
                             const RowText& text,
                             const std::function<std::string(std::string_view)>& local,
                             std::string_view sequence = {}) {
  auto value = [&](std::string_view field) {
    if (!sequence.empty() && xbase::NameEquals(field, kSequenceField)) return std::string(sequence);
    return text(local(field));
  };
  tadima::PackedRecord record = tadima::PackForSender(code, value);
  if (record.cut.empty()) return record;
  const tadima::Slot& slot = *record.cut.front();
  const std::string field = local(slot.field);
  const std::string written = value(slot.field);
  throw xbase::Error(std::string(table) + ": the row with key \"" + RowKey(code, text) +
                     "\" cannot be sent: " + field + " holds \"" + written + "\", " +
                     std::to_string(written.size()) + " characters, more than the " +
                     std::to_string(slot.width) + " of its slot " + slot.Where() + " in a \"" +
                     code.code + "\" record; nothing of the row was written");
}

}  // namespace

std::string SizeRowField(std::string_view slotField, int sequence) {
  const std::size_t prefix = kSizeValuePrefix.size();
  int n = 0;
  if (slotField.size() <= prefix ||
      !xbase::NameEquals(slotField.substr(0, prefix), kSizeValuePrefix) ||
      std::from_chars(slotField.data() + prefix, slotField.data() + slotField.size(), n).ptr !=
          slotField.data() + slotField.size()) {
    return std::string(slotField);
  }
  return std::string(kLocalSizePrefix) + common::PadLeft(std::to_string(kSizesPerGroup * (sequence - 1) + n), '0', 2);
}

std::vector<tadima::PackedRecord> PackCodeTableRow(std::string_view table,
                                                   const tadima::TableCode& code,
                                                   const RowText& text) {
  auto same = [](std::string_view field) { return std::string(field); };
  std::vector<tadima::PackedRecord> records{PackOne(table, code, text, same)};
  if (code.code != kSizeColourHead) return records;

  const tadima::TableCode& sizeRows = tadima::TableCodeOf(kSizeRows);
  for (int sequence = 1; sequence <= kSizeRowGroups; ++sequence) {
    auto local = [sequence](std::string_view field) { return SizeRowField(field, sequence); };
    // A later group goes out only when its first value is there; its other values are
    // written whether empty or not.
    if (sequence > 1 && text(local("tcri01")).empty()) continue;
    records.push_back(PackOne(table, sizeRows, text, local, std::to_string(sequence)));
  }
  return records;
}

}  // namespace sender
