/*
 * Finds fields by name and keeps their byte offsets in step with recordLength, one appended field
 * at a time or for the whole list at once.
 */
#include "xbase/layout.h"

namespace xbase {

int TableLayout::FindField(std::string_view name) const {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (NameEquals(fields[i].name, name)) return static_cast<int>(i);
  return -1;
}

FieldDef& TableLayout::AddField(std::string name, FieldType type, int length, int decimals) {
  FieldDef f;
  f.name = std::move(name);
  f.type = type;
  f.length = static_cast<std::uint16_t>(length);
  f.decimals = static_cast<std::uint8_t>(decimals);
  f.offset = recordLength;
  recordLength += f.length;
  fields.push_back(std::move(f));
  // The reference lasts until the next AddField, as a growing vector moves its elements.
  return fields.back();
}

void TableLayout::ComputeOffsets() {
  std::uint32_t offset = 1;  // byte 0 is the deletion flag
  for (FieldDef& f : fields) {
    f.offset = offset;
    offset += f.length;
  }
  recordLength = offset;
}

}  // namespace xbase
