#pragma once
// The fields of each exchanged table as the programs reach them: every field an import
// or export reads or writes, by name, with the accessor kind it is read and written with.
// `copied` lists, in the import's order, the fields an import copies from the staging
// field of the same name with the same kind (for the order tables, which are only
// exported, the export's order); `other` lists every further field a program reads or
// writes (fields written otherwise, composed keys, flags, fields only the other direction
// uses), with a field named again when another program reaches it with another kind.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// The five accessor kinds through which every field is read and written.
enum class Kind { kText, kCurrency, kInteger, kFloat, kDate };
std::string_view KindName(Kind kind);

struct FieldUse {
  std::string name;
  Kind kind;
};

// A field written from a field of another name of the other table's record (the
// customer import writes the staging `adipre` into the local `agepre`).
struct CrossedField {
  std::string to;
  std::string from;
  Kind kind;
};

struct TableFields {
  std::string table;
  std::vector<FieldUse> copied;
  std::vector<FieldUse> other;
  // The import's crossed fields (also named in `other`); the exports that cite a table's
  // lists write the same pairs, each as its Part says.
  std::vector<CrossedField> crossed;
};

// Every table of the catalogue, with its fields.
std::span<const TableFields> AllTableFields();
// The fields of one table (any letter case); throws base::Error for an unknown table.
const TableFields& FieldsOf(std::string_view table);

}  // namespace common
