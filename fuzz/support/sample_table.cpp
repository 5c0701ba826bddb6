/*
 * Builds the sample tables on disk through the table layer itself. The layout and the tag list are
 * separate functions, so a target can use either without writing a file. Record contents depend on
 * nothing but the loop index, so each run writes the same field values, and the seeds and targets
 * can count on them.
 */
#include "fuzz/support/sample_table.h"

#include <filesystem>

#include "xbase/mdx/table_index.h"
#include "xbase/table.h"

namespace fuzz {

using xbase::FieldType;

xbase::TableLayout SampleLayout(SampleLevel level) {
  xbase::TableLayout layout;
  layout.level = level == SampleLevel::kDBase7 ? xbase::DbfLevel::kDBase7 : xbase::DbfLevel::kDBase4;
  layout.AddField("CODE", FieldType::kCharacter, 10);
  layout.AddField("NAME", FieldType::kCharacter, 20);
  layout.AddField("QTY", FieldType::kNumeric, 8, 2);
  layout.AddField("DAY", FieldType::kDate, 8);
  layout.AddField("DONE", FieldType::kLogical, 1);
  layout.AddField("RATE", FieldType::kFloat, 10, 3);
  if (level == SampleLevel::kDBase7) {
    layout.AddField("COUNT", FieldType::kLong, 4);
    layout.AddField("PRICE", FieldType::kDouble, 8);
  }
  return layout;
}

// The expressions use just the fields that both levels have, so one list serves both; a tag on
// COUNT or PRICE would not fit the dBase IV table.
std::vector<xbase::mdx::TagSpec> SampleTags() {
  return {{"CODE", "CODE"},
          {"NAME", "UPPER(NAME)+CODE"},
          {"QTY", "QTY"},
          {"DAY", "DAY"},
          {"DAYCODE", "DTOS(DAY)+CODE"},
          {"UCODE", "CODE", "", true},
          {"DNAME", "NAME", "", false, true},
          {"OPEN", "CODE", ".NOT. DONE"}};
}

std::string WriteSampleTable(const std::string& directory, const std::string& name,
                             SampleLevel level, bool withIndex) {
  const std::string path = (std::filesystem::path(directory) / (name + ".DBF")).string();
  std::filesystem::remove(path);
  // An index left by an earlier call would otherwise stay beside the new table, even when
  // withIndex is false.
  std::filesystem::remove(std::filesystem::path(directory) / (name + ".MDX"));
  xbase::Table::Create(path, SampleLayout(level));
  {
    xbase::Table table;
    table.SetTableName(path);
    table.Open();
    for (int i = 0; i < 60; ++i) {
      table.Append();
      // Repeated codes and names, so that unique and equal keys occur.
      table.FieldByName("CODE").SetAsString(std::string("C").append(std::to_string(i % 45)));
      // For example, i = 30 gives "ename2": 30 % 26 = 4 picks 'e' and 30 % 7 = 2 is the last
      // digit.
      std::string name(1, static_cast<char>('a' + i % 26));
      name.append("name").append(std::to_string(i % 7));
      table.FieldByName("NAME").SetAsString(name);
      // Gives both signs: i = 0 is -300.25 and i = 10 is 70.25.
      table.FieldByName("QTY").SetAsString(std::to_string(i * 37 % 1000 - 300) + ".25");
      // Every fifth record leaves DAY unset, so the date tags also meet empty dates.
      if (i % 5 != 0) table.FieldByName("DAY").SetAsDateTime(45000 + i * 11 % 400);
      table.FieldByName("DONE").SetAsString(i % 3 == 0 ? "T" : "F");
      table.FieldByName("RATE").SetAsString(std::to_string(i % 13) + ".125");
      if (level == SampleLevel::kDBase7) {
        table.FieldByName("COUNT").SetAsInteger(i * 1000 - 20000);
        table.FieldByName("PRICE").SetAsString(std::to_string(i) + ".5");
      }
      table.Post();
      // Acts on the record just posted: i = 4, 13 and so on to 58, seven in all.
      if (i % 9 == 4) table.Delete();
    }
  }
  // The Table above is destroyed at its closing brace, before the index is built on the same path.
  if (withIndex) {
    xbase::mdx::CreateOptions options;
    options.blockSize = 512;
    xbase::mdx::CreateProductionIndex(path, SampleTags(), options);
  }
  return path;
}

std::string WriteMemoTable(const std::string& directory, const std::string& name, xbase::DbfLevel level) {
  const std::string path = (std::filesystem::path(directory) / (name + ".DBF")).string();
  xbase::TableLayout layout;
  layout.level = level;
  layout.AddField("ID", FieldType::kNumeric, 4);
  layout.AddField("TEXT", FieldType::kMemo, 10);
  xbase::Table::Create(path, layout);
  xbase::Table t;
  t.SetTableName(path);
  t.Open();
  for (int i = 0; i < kMemoRecords; ++i) {
    t.Append();
    t.FieldByName("ID").SetAsInteger(i);
    // Texts of 100, 400, 700 and 1000 characters take 1, 1, 2 and 2 blocks of 512 bytes, hence the
    // starts 1, 2, 3 and 5. MemoSeeds repeats those starts, so change both together.
    t.FieldByName("TEXT").SetAsString(std::string(static_cast<std::size_t>(100 + i * 300), 'a' + i));
    t.Post();
  }
  return path;
}

}  // namespace fuzz
