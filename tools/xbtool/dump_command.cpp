// xbtool dump TABLE [--fields A,B] [--where CONDITION]: the table's records (deleted ones
// left out) as CSV, read through the table layer's fields as text, filtered with the
// local SQL's condition syntax. The condition is parsed as a condition, never pasted into
// a statement, so whatever it holds it can only select records.
#include <filesystem>
#include <string_view>

#include "base/text.h"
#include "tools/xbtool/command_line.h"
#include "tools/xbtool/commands.h"
#include "tools/xbtool/csv.h"
#include "tools/xbtool/table_argument.h"
#include "tools/xbtool/xbtool.h"
#include "xbase/error.h"
#include "xbase/sql/condition_filter.h"
#include "xbase/sql/statement.h"
#include "xbase/table.h"

namespace xbtool {
namespace {

constexpr std::string_view kHelp =
    "usage: xbtool dump TABLE [--fields A,B,...] [--where CONDITION]\n"
    "\n"
    "Prints the table's records, deleted ones left out, as CSV (RFC 4180): a first line\n"
    "with the field names, then one line a record, in the table's record order. Text\n"
    "loses its trailing blanks; numbers read as their shortest decimal text, dates as\n"
    "DD/MM/YYYY, logical fields as T or F, memo fields as their text.\n"
    "\n"
    "  --fields A,B   only these fields, in this order (names in any letter case)\n"
    "  --where COND   only the records for which COND holds, written as the WHERE clause\n"
    "                 of the local SQL: comparisons (=, <>, <, >, <=, >=) of a field with\n"
    "                 a 'text' or a number, joined by AND, OR, NOT and parentheses, e.g.\n"
    "                 --where \"atipcf = '1' and acodcf > 100\"\n"
    "Exit status: 0 printed, 1 the table could not be read, 2 bad usage.\n";

std::string TableNameOf(const xbase::Table& table) {
  return std::filesystem::path(table.TableName()).stem().string();
}

std::string Trim(std::string_view s) { return std::string(base::Trim(s)); }

// Without --fields, returns every field in the table's order. Otherwise the list is cut at its
// commas and each name looked up, keeping the order given and any repeated name. The pointers come
// from the table, which therefore has to outlive them.
std::vector<xbase::Field*> SelectedFields(xbase::Table& table, const Arguments& parsed) {
  std::vector<xbase::Field*> fields;
  auto option = parsed.options.find("fields");
  if (option == parsed.options.end()) {
    for (int i = 0; i < table.FieldCount(); ++i) fields.push_back(&table.Fields(i));
    return fields;
  }
  std::string_view list = option->second;
  while (true) {
    const std::size_t comma = list.find(',');
    // For "A, B" the first pass takes "A" and leaves " B", which the second pass trims to "B".
    // With no comma left, substr takes the whole rest.
    const std::string name = Trim(list.substr(0, comma));
    // Reached by "A,,B", by a trailing comma and by an empty option value.
    if (name.empty()) throw UsageError("--fields: an empty field name in \"" + option->second + "\"");
    xbase::Field* field = table.FindField(name);
    if (!field) throw UsageError("--fields: table " + TableNameOf(table) + " has no field \"" + name + "\"");
    fields.push_back(field);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return fields;
}

// Every field the condition names must be the table's: a misspelt name is bad usage.
void RequireFields(const xbase::Condition& condition, const xbase::Table& table) {
  using Kind = xbase::Condition::Kind;
  // Walks the condition tree down to its comparisons, the only nodes that name a field. AND and OR
  // have two branches to follow; NOT keeps its single operand on the left.
  switch (condition.kind()) {
    case Kind::kAll:
      return;
    case Kind::kCompare:
      if (table.Layout().FindField(condition.field()) < 0)
        throw UsageError("--where: table " + TableNameOf(table) + " has no field \"" + condition.field() + "\"");
      return;
    case Kind::kAnd:
    case Kind::kOr:
      RequireFields(condition.left(), table);
      RequireFields(condition.right(), table);
      return;
    case Kind::kNot:
      RequireFields(condition.left(), table);
      return;
  }
}

}  // namespace

int RunDump(const std::vector<std::string>& arguments, Console& console) {
  const std::optional<Arguments> parsed = CommandArguments(arguments, {"fields", "where"}, 1, 1, kHelp, console.out);
  if (!parsed) return kSound;
  const std::string path = ResolveTable(parsed->words[0]);
  std::optional<xbase::Condition> where;
  // The condition is parsed before the table is opened, so a syntax error is reported even when
  // the table cannot be read.
  if (auto option = parsed->options.find("where"); option != parsed->options.end()) {
    try {
      where = xbase::ParseFilter(option->second);
    } catch (const xbase::Error& e) {
      // Rethrown as a UsageError because a table layer error would end the run with status 1, and
      // a malformed condition is bad usage, status 2.
      throw UsageError(std::string("--where: ") + e.what());
    }
  }

  xbase::Table table;
  table.SetTableName(path);
  table.Open();
  // The lookup needs the open table. It also comes before the first CSV line, so a wrong field
  // name leaves no partial output.
  const std::vector<xbase::Field*> fields = SelectedFields(table, *parsed);
  if (where) {
    // Checked before the filter is set, so that a misspelt name is reported as bad usage before
    // any record is read.
    RequireFields(*where, table);
    xbase::SetFilter(table, *where);
    table.SetFiltered(true);
  }
  // Empties the buffer before the mode changes, so that earlier text is still written under the
  // mode it was meant for.
  console.out.flush();
  if (console.binaryOut) console.binaryOut();
  std::vector<std::string> values;
  // The names form the first CSV line, which is printed even when no record follows.
  for (const xbase::Field* field : fields) values.push_back(field->FieldName());
  WriteCsvRecord(console.out, values);
  // Next moves the table's current record and the same field pointers then read the new one, so
  // they are looked up just once, before the loop. Records the filter rejects are skipped by the
  // table itself.
  for (table.First(); !table.Eof(); table.Next()) {
    values.clear();
    for (const xbase::Field* field : fields) values.push_back(field->AsString());
    WriteCsvRecord(console.out, values);
  }
  console.out.flush();
  return kSound;
}

}  // namespace xbtool
