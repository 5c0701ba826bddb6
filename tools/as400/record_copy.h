#pragma once
// Whole records copied between two tables of one layout: an outbound staging table and
// the central system's master file, or the master file and an inbound staging table.
// Every field is copied with the accessor kind its dBase type is read with, so amounts
// keep their four decimals and floating-point prices their full precision.
#include <span>
#include <string_view>
#include <vector>

#include "common/field_copy.h"
#include "common/table_fields.h"
#include "xbase/layout.h"

namespace as400 {

// Every field of `layout` except those named in `leaveOut` (any letter case), each with
// the kind its type is read with.
std::vector<common::FieldUse> RecordFields(const xbase::TableLayout& layout,
                                           std::span<const std::string_view> leaveOut = {});

// Copies every field of `to`'s layout except `leaveOut` from the field of the same name
// of `from`; throws xbase::Error naming the table and field when `from` lacks one.
common::FieldCopier WholeRecordCopier(xbase::Table& from, xbase::Table& to,
                                      std::span<const std::string_view> leaveOut = {});

}  // namespace as400
