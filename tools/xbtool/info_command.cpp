// xbtool info TABLE: the table's header, fields and production index tags, as the table
// layer reads them.
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "tools/xbtool/command_line.h"
#include "tools/xbtool/commands.h"
#include "tools/xbtool/table_argument.h"
#include "tools/xbtool/xbtool.h"
#include "xbase/dbf_header.h"
#include "xbase/mdx/table_index.h"
#include "xbase/table.h"
#include "xbase/table_file.h"

namespace xbtool {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHelp =
    "usage: xbtool info TABLE\n"
    "\n"
    "Prints the table's header (level, last-update date, records, header and record\n"
    "length, memo file), its fields (name, type, width, decimals, offset in the record)\n"
    "and the tags of its production index (key type and length, unique, descending, key\n"
    "expression and condition). A table the layer cannot open is reported with the\n"
    "layer's message; \"xbtool check\" then tells what is damaged.\n"
    "Exit status: 0 printed, 1 the table could not be read, 2 bad usage.\n";

// The wording follows the level the header reader worked out, not the version byte, which is only
// shown beside it. Any level other than 7 or III is called dBase IV.
std::string LevelOf(const xbase::DbfHeader& header) {
  char version[8];
  std::snprintf(version, sizeof version, "0x%02X", header.version);
  const char* level = header.layout.level == xbase::DbfLevel::kDBase7   ? "dBase level 7"
                      : header.layout.level == xbase::DbfLevel::kDBase3 ? "dBase III"
                                                                         : "dBase IV";
  return std::string(level) + " (version byte " + version + ")";
}

// Reads three raw header bytes: the year counted from 1900, the month and the day. The bytes 124,
// 2, 9 give "2024-02-09". They are printed as stored, without a check that they form a real date.
std::string DateOf(const xbase::DbfHeader& header) {
  char date[16];
  const std::uint8_t* d = header.bytes.data() + xbase::kHeaderDateOffset;
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", 1900 + d[0], d[1], d[2]);
  return date;
}

// `text` left-aligned in `width` columns (longer text is kept whole).
std::string Column(const std::string& text, std::size_t width) {
  // At least one blank always follows the text, so neighbouring columns never touch: "ab" in width
  // 5 gets three blanks, while "abcde" gets one and so takes six places.
  return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}
// Takes width + 1 places, the last a separating blank: "7" in width 3 becomes two blanks, the
// digit and a blank. Text that fills the width exactly still lines up; longer text pushes the rest
// of its row to the right.
std::string RightColumn(const std::string& text, std::size_t width) {
  return text.size() >= width ? text + " " : std::string(width - text.size(), ' ') + text + " ";
}

void PrintFields(const xbase::TableLayout& layout, std::ostream& out) {
  // Starts at 4, the length of the heading "Name", and grows to the longest field name. Callers of
  // Column add 1 so that this longest name keeps its separating blank without shifting its row.
  std::size_t nameWidth = 4;
  for (const xbase::FieldDef& f : layout.fields) nameWidth = std::max(nameWidth, f.name.size());
  // The headings go through the same helpers and widths as the rows below; a width changed in one
  // place must be changed in the other. "Type " is written out at the 5 places its column takes.
  out << "Fields:\n  " << RightColumn("#", 3) << Column("Name", nameWidth + 1) << "Type " << RightColumn("Width", 5)
      << RightColumn("Dec", 3) << "Offset\n";
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    const xbase::FieldDef& f = layout.fields[i];
    // Fields are numbered from 1. The type's value is its letter code, so the cast prints that
    // letter.
    out << "  " << RightColumn(std::to_string(i + 1), 3) << Column(f.name, nameWidth + 1)
        << Column(std::string(1, static_cast<char>(f.type)), 5) << RightColumn(std::to_string(f.length), 5)
        << RightColumn(std::to_string(f.decimals), 3) << f.offset << "\n";
  }
}

void PrintTags(xbase::mdx::MdxFile& mdx, std::ostream& out) {
  out << "Index:        " << fs::path(mdx.Path()).filename().string() << ", version " << mdx.Version()
      << ", blocks of " << mdx.BlockSize() << " bytes, " << mdx.TagCount()
      << (mdx.TagCount() == 1 ? " tag" : " tags") << "\n";
  // A first pass over the tags finds the name column's width, as the headings are printed before
  // any row.
  std::size_t nameWidth = 4;
  for (std::size_t i = 0; i < mdx.TagCount(); ++i) nameWidth = std::max(nameWidth, mdx.Tag(i).Name().size());
  out << "Tags:\n  " << Column("Name", nameWidth + 1) << "Type " << RightColumn("Length", 6)
      << Column("Order", 20) << "Key (condition)\n";
  for (std::size_t i = 0; i < mdx.TagCount(); ++i) {
    const xbase::mdx::MdxTag& tag = mdx.Tag(i);
    // The longest text, "descending, unique", has 18 characters and so fits the column of 20.
    std::string order = tag.Descending() ? "descending" : "ascending";
    if (tag.Unique()) order += ", unique";
    std::string key = tag.Expression();
    // A tag without a condition shows its key alone; key NAME with condition AGE > 18 reads "NAME
    // (FOR AGE > 18)".
    if (!tag.Filter().empty()) key += " (FOR " + tag.Filter() + ")";
    out << "  " << Column(tag.Name(), nameWidth + 1) << Column(std::string(1, static_cast<char>(tag.Type())), 5)
        << RightColumn(std::to_string(tag.KeyLength()), 6) << Column(order, 20) << key << "\n";
  }
}

}  // namespace

int RunInfo(const std::vector<std::string>& arguments, Console& console) {
  const std::optional<Arguments> parsed = CommandArguments(arguments, {}, 1, 1, kHelp, console.out);
  if (!parsed) return kSound;
  const std::string path = ResolveTable(parsed->words[0]);
  xbase::Table table;
  table.SetTableName(path);
  // A table that cannot be opened ends the command here, before anything is printed; the exception
  // passes through to the caller.
  table.Open();
  // Both references lead into the open table, so it has to stay alive until the last line is
  // printed.
  xbase::TableFile& file = table.File();
  const xbase::DbfHeader& header = file.Header();
  std::ostream& out = console.out;
  // The difference between the two counts is the number of deleted records: 120 in all and 117
  // live print as "120 (3 deleted)".
  const std::uint32_t all = file.RecordCount(), live = file.LiveRecordCount();
  out << "Table:        " << fs::path(path).stem().string() << " (" << path << ")\n"
      << "Level:        " << LevelOf(header) << "\n"
      << "Last update:  " << DateOf(header) << "\n"
      << "Records:      " << all << " (" << all - live << " deleted)\n"
      << "Header:       " << header.headerLength << " bytes, records of " << header.layout.recordLength << " bytes\n";
  // The memo file's name is worked out from the table's path, and only when the header says that
  // the table has one.
  if (header.memo != xbase::MemoFormat::kNone)
    out << "Memo file:    " << fs::path(xbase::MemoPathFor(path)).filename().string()
        << (header.memo == xbase::MemoFormat::kDBase3 ? " (dBase III)" : " (dBase IV)") << "\n";
  PrintFields(header.layout, out);
  // A null pointer means the table has no production index, so PrintTags is called only with a
  // real one.
  if (xbase::mdx::MdxFile* mdx = xbase::mdx::ProductionIndexOf(file))
    PrintTags(*mdx, out);
  else
    out << "Index:        none\n";
  return kSound;
}

}  // namespace xbtool
