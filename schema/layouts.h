#pragma once
// Layouts of the product database: for every table the exchange opens, its fields (names,
// dBase types, widths) and the tags of its production index (.MDX). The layout of a table
// is the same in every alias where it lives. Tests, benchmarks and the demo company are
// built from these layouts.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/layout.h"

namespace schema {

// One tag of a table's production index, keyed on one field.
struct TagDef {
  std::string tag;    // index name as the programs select it
  std::string field;  // the field the key is built on
};

struct TableSchema {
  std::string name;            // file name without .DBF, as the catalogue spells it
  xbase::TableLayout layout;   // fields with offsets; dBase IV, or level 7 for long names
  std::vector<TagDef> tags;    // empty: the table has no .MDX
};

// Every table of the catalogue.
std::span<const TableSchema> AllSchemas();
// The schema of one table (any letter case); throws xbase::Error for an unknown table.
const TableSchema& SchemaOf(std::string_view table);

}  // namespace schema
