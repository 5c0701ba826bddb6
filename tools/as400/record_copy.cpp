/*
 * Chooses which fields a whole-record copy moves and through which accessor. WholeRecordCopier
 * takes the target's layout, RecordFields filters it and KindOf assigns each remaining field its
 * kind, so a source field unknown to the target is not copied.
 */
#include "tools/as400/record_copy.h"

#include <algorithm>

#include "xbase/table.h"

namespace as400 {
namespace {

common::Kind KindOf(const xbase::FieldDef& f) {
  using T = xbase::FieldType;
  switch (f.type) {
    // The decimals decide: a numeric field with 2 goes through fixed point, one with 5 through
    // floating point.
    case T::kNumeric:
      // More than four decimals would be rounded by the fixed-point accessor.
      return f.decimals <= 4 ? common::Kind::kCurrency : common::Kind::kFloat;
    case T::kFloat:
    case T::kDouble:
      return common::Kind::kFloat;
    case T::kDate:
    case T::kTimestamp:
      return common::Kind::kDate;
    case T::kLong:
    case T::kAutoInc:
      return common::Kind::kInteger;
    // Logical and memo fields travel as text like character fields. Binary and OLE fields never
    // get here from RecordFields, which skips them first.
    case T::kCharacter:
    case T::kLogical:
    case T::kMemo:
    case T::kBinary:
    case T::kOle:
      break;
  }
  return common::Kind::kText;
}

}  // namespace

std::vector<common::FieldUse> RecordFields(const xbase::TableLayout& layout,
                                           std::span<const std::string_view> leaveOut) {
  std::vector<common::FieldUse> fields;
  for (const xbase::FieldDef& f : layout.fields) {
    // An auto-increment field is the file's to fill; binary and OLE fields take no writes.
    using T = xbase::FieldType;
    if (f.type == T::kAutoInc || f.type == T::kBinary || f.type == T::kOle) continue;
    const bool left = std::any_of(leaveOut.begin(), leaveOut.end(),
                                  [&](std::string_view n) { return xbase::NameEquals(n, f.name); });
    if (!left) fields.push_back({f.name, KindOf(f)});
  }
  return fields;
}

common::FieldCopier WholeRecordCopier(xbase::Table& from, xbase::Table& to,
                                      std::span<const std::string_view> leaveOut) {
  return common::FieldCopier(from, to, RecordFields(to.Layout(), leaveOut));
}

}  // namespace as400
