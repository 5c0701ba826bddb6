#pragma once
// The compact text in which the layouts are written: fields separated by blanks, each
// "name:TYPE" where TYPE is C<width>, N<width>.<decimals>, F<width>.<decimals>, D, L,
// or one of the field kinds of the product:
//   amt  N18.4  amounts, quantities, prices and percentages (fixed-point)
//   num  N14.4  codes, numbers, years, months and days read as fixed-point (9 digits)
//   int  N9.0   codes and counters read as integers (9 digits)
//   flt  F20.10 values read as floating point at full precision
// A name may be a range ("aflg01..20:C1"). Tags are "tag" (keyed on the field of the same
// name) or "tag=field", separated by blanks.
#include <string_view>
#include <vector>

#include "schema/layouts.h"

namespace schema {

// Throws xbase::Error naming the table and the faulty word.
xbase::TableLayout ParseLayout(std::string_view table, std::string_view fields);
std::vector<TagDef> ParseTags(std::string_view table, std::string_view tags);

}  // namespace schema
