#pragma once
// The small table the index, filter and query targets work on: a few dozen records of
// every common field type, at dBase IV or level 7, with a production index whose tags
// cover the kinds of key (text, number, date, expression, unique, descending, FOR filter).
// Its index is small enough to be a seed and deep enough (512-byte blocks) that the tree
// has inner nodes.
#include <string>
#include <vector>

#include "xbase/layout.h"
#include "xbase/mdx/mdx_file.h"

namespace fuzz {

enum class SampleLevel { kDBase4, kDBase7 };

xbase::TableLayout SampleLayout(SampleLevel level);
std::vector<xbase::mdx::TagSpec> SampleTags();
// Writes the table (NAME.DBF) and, with `withIndex`, its production index (NAME.MDX)
// into `directory`; returns the table's path.
std::string WriteSampleTable(const std::string& directory, const std::string& name,
                             SampleLevel level, bool withIndex);

// The memo sample: NAME.DBF with fields ID (N 4) and TEXT (M), at dBase III or IV, and
// its NAME.DBT, with kMemoRecords records whose texts start at blocks 1, 2, 3 and 5.
constexpr int kMemoRecords = 4;
std::string WriteMemoTable(const std::string& directory, const std::string& name, xbase::DbfLevel level);

}  // namespace fuzz
