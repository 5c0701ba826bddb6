/*
 * Builds throwaway tables on disk and moves records in and out of them as name and text pairs, so
 * a test can compare what an operation left behind. Tables are reached through aliases registered
 * in the default session, which the constructor sets before anything else can run. Create must
 * come before records are added, because Add opens an existing table. Reads, key searches and
 * index checks each open their own table object, so they see what is stored rather than state kept
 * here. The free functions at the end build and query the record values.
 */
#include "receiver/tests/import_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "common/catalogue.h"
#include "schema/company_database.h"
#include "schema/company_generator.h"
#include "schema/layout_spec.h"
#include "xbase/check/index_check.h"
#include "xbase/layout.h"
#include "xbase/session.h"
#include "xbase/table.h"
#include "xbase/table_file.h"

namespace receiver::test {
namespace {

std::string Local() { return std::string(common::AliasName(common::Alias::kDitta)); }
std::string Staging() { return std::string(common::AliasName(common::Alias::kFromAs400)); }
// The alias of a table's local copy: KRV6DITTA, or the common aliases of the shared code
// tables.
std::string LocalAlias(std::string_view table) {
  const common::TableEntry* entry = common::FindTable(table);
  // A table the catalogue does not list is treated as living in the local alias instead of
  // failing.
  return entry ? std::string(common::AliasName(entry->home)) : Local();
}

// Reads the record the table is positioned on; the caller moves there first with First, Next or a
// successful FindKey.
Values ReadRecord(xbase::Table& table) {
  Values record;
  for (int i = 0; i < table.FieldCount(); ++i)
    record.emplace_back(table.Fields(i).FieldName(), table.Fields(i).AsString());
  return record;
}

}  // namespace

// dir_ is declared ahead of the two path members, so it already exists when their initialisers
// call File. The aliases go into the shared default session, so constructing another object points
// the same names at its own folders.
ImportTestTables::ImportTestTables()
    : localDir_(dir_.File("ditta")), stagingDir_(dir_.File("fromas400")) {
  std::filesystem::create_directories(localDir_);
  std::filesystem::create_directories(stagingDir_);
  xbase::Session::Default().SetAlias(Local(), localDir_);
  xbase::Session::Default().SetAlias(Staging(), stagingDir_);
  for (common::Alias shared : {common::Alias::kTabComuni, common::Alias::kDitteComuni}) {
    const std::string dir = dir_.File(std::string(schema::AliasDirectoryName(shared)));
    std::filesystem::create_directories(dir);
    xbase::Session::Default().SetAlias(std::string(common::AliasName(shared)), dir);
  }
}

// Asks the session instead of returning localDir_, because a shared code table lives under another
// alias.
std::string ImportTestTables::LocalDirOf(std::string_view table) const {
  return xbase::Session::Default().AliasDirectory(LocalAlias(table));
}

void ImportTestTables::CreateGeneratedCompany() {
  const std::string company = dir_.File("company");
  // The aliases must be loaded before FillCompany, which is handed the same session to work
  // through.
  xbase::Session::Default().Load(schema::CreateCompany(company));
  schema::FillCompany(xbase::Session::Default(), {});
  // The loaded aliases name other folders than the constructor made. Without rereading them,
  // Create would put staging tables in the old folder while Add opened them through the alias in
  // the new one.
  localDir_ = xbase::Session::Default().AliasDirectory(Local());
  stagingDir_ = xbase::Session::Default().AliasDirectory(Staging());
}

std::string ImportTestTables::CreateDemoCompany() {
  const std::string company = dir_.File("demo");
  xbase::Session::Default().Load(schema::MakeDemoCompany(company));
  localDir_ = xbase::Session::Default().AliasDirectory(Local());
  stagingDir_ = xbase::Session::Default().AliasDirectory(Staging());
  return company;
}

void ImportTestTables::Create(std::string_view table, std::string_view extraLocal,
                          std::string_view stagingOverrides) {
  schema::TableSchema local = schema::SchemaOf(table);
  if (!extraLocal.empty()) {
    for (const xbase::FieldDef& f : schema::ParseLayout(table, extraLocal).fields)
      local.layout.fields.push_back(f);
    // Added fields lengthen the record, so the offsets are computed again before the table is
    // created from this layout.
    local.layout.ComputeOffsets();
  }
  schema::CreateTable(LocalDirOf(table), local);  // with its .MDX
  schema::TableSchema staging = schema::SchemaOf(table);
  staging.tags.clear();  // the staging tables are only read in their natural order
  if (!stagingOverrides.empty()) {
    // Each override takes the position of the field it replaces, keeping the field order. A new
    // length, such as 60 for aragso, shifts the fields behind it, hence the recomputed offsets.
    for (const xbase::FieldDef& f : schema::ParseLayout(table, stagingOverrides).fields)
      staging.layout.fields.at(staging.layout.FindField(f.name)) = f;
    staging.layout.ComputeOffsets();
  }
  schema::CreateTable(stagingDir_, staging);
}

void ImportTestTables::CreateParameters(const Values& values) {
  // Created in localDir_ but filled through LocalAlias, so this relies on the catalogue not giving
  // the parameter table a shared alias as its home.
  schema::CreateTable(localDir_, schema::SchemaOf(common::tables::kParameters));
  AddLocal(common::tables::kParameters, values);
}

void ImportTestTables::Add(const std::string& alias, std::string_view table,
                           const std::vector<Values>& records) {
  xbase::Table t;
  t.SetDatabaseName(alias);
  t.SetTableName(std::string(table));
  t.Open();
  for (const Values& values : records) {
    // Each record is posted before the next is appended; a field missing from its values is never
    // assigned here.
    t.Append();
    for (const auto& [name, value] : values) t.FieldByName(name).SetAsString(value);
    t.Post();
  }
  t.Close();
}

void ImportTestTables::AddLocal(std::string_view table, const Values& values) {
  Add(LocalAlias(table), table, std::vector<Values>{values});
}
void ImportTestTables::AddStaging(std::string_view table, const Values& values) {
  Add(Staging(), table, std::vector<Values>{values});
}
void ImportTestTables::AddLocalRecords(std::string_view table, const std::vector<Values>& records) {
  Add(LocalAlias(table), table, records);
}
void ImportTestTables::AddStagingRecords(std::string_view table, const std::vector<Values>& records) {
  Add(Staging(), table, records);
}

std::vector<Values> ImportTestTables::Records(const std::string& alias,
                                              std::string_view table) const {
  xbase::Table t;
  t.SetDatabaseName(alias);
  t.SetTableName(std::string(table));
  t.Open();
  std::vector<Values> records;
  // No index is selected, so the walk follows the file order that the replacement tests compare
  // against.
  for (t.First(); !t.Eof(); t.Next()) records.push_back(ReadRecord(t));
  return records;
}

std::vector<Values> ImportTestTables::LocalRecords(std::string_view table) const {
  return Records(LocalAlias(table), table);
}
std::vector<Values> ImportTestTables::StagingRecords(std::string_view table) const {
  return Records(Staging(), table);
}

std::optional<Values> ImportTestTables::FindLocal(std::string_view table,
                                                  std::string_view key) const {
  // One key yields exactly one entry, found or not, so front() always has an element.
  return FindLocalKeys(table, {std::string(key)}).front();
}

std::vector<std::optional<Values>> ImportTestTables::FindLocalKeys(
    std::string_view table, const std::vector<std::string>& keys) const {
  xbase::Table t;
  t.SetDatabaseName(LocalAlias(table));
  t.SetTableName(std::string(table));
  // The index comes from the catalogue because tables differ in the one they are searched by; it
  // is chosen before Open.
  t.SetIndexName(std::string(common::Table(table).index));
  t.Open();
  std::vector<std::optional<Values>> found;
  for (const std::string& key : keys)
    found.push_back(t.FindKey(key) ? std::optional<Values>(ReadRecord(t)) : std::nullopt);
  return found;
}

std::vector<std::string> ImportTestTables::CheckLocalIndex(std::string_view table) const {
  xbase::Table t;
  t.SetDatabaseName(LocalAlias(table));
  t.SetTableName(std::string(table));
  t.Open();
  xbase::TableFile& file = t.File();
  const std::string mdx = (std::filesystem::path(LocalDirOf(table)) / schema::IndexFileName(table)).string();
  auto result = xbase::check::CheckMdx(
      mdx, file.Layout(), file.RecordCount(),
      [&file](std::uint32_t recno) { return file.Record(recno); });
  return result.Problems();
}

std::vector<std::string> ImportTestTables::CheckIndexesOf(common::Alias alias) const {
  const std::string aliasName(common::AliasName(alias));
  std::vector<std::string> problems;
  for (const auto& entry :
       std::filesystem::directory_iterator(xbase::Session::Default().AliasDirectory(aliasName))) {
    const std::filesystem::path& path = entry.path();
    std::string extension = path.extension().string();
    // toupper is undefined for negative char values, hence the cast; folding the case accepts .mdx
    // as well as .MDX.
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (extension != ".MDX") continue;
    xbase::Table t;
    t.SetDatabaseName(aliasName);
    // The table name is taken from the index file, so MFARTI00.MDX opens MFARTI00.
    t.SetTableName(path.stem().string());
    t.Open();
    xbase::TableFile& file = t.File();
    auto result = xbase::check::CheckMdx(
        path.string(), file.Layout(), file.RecordCount(),
        [&file](std::uint32_t recno) { return file.Record(recno); });
    for (const std::string& p : result.Problems())
      problems.push_back(path.filename().string() + ": " + p);
  }
  return problems;
}

std::string ValueOf(const Values& record, std::string_view field) {
  for (const auto& [name, value] : record)
    if (xbase::NameEquals(name, field)) return value;
  // A non-fatal failure: the test is marked failed but carries on with an empty value.
  ADD_FAILURE() << "no field " << field << " in the record";
  return {};
}

// Works on its own copy, leaving the caller's record unchanged. A replaced field keeps its
// position and the spelling of its name.
Values With(Values values, std::string_view field, std::string value) {
  for (auto& [name, v] : values)
    if (xbase::NameEquals(name, field)) {
      v = std::move(value);
      return values;
    }
  values.emplace_back(std::string(field), std::move(value));
  return values;
}

Values DistinctValues(std::string_view table, const std::vector<common::FieldUse>& list,
                      int seed) {
  const xbase::TableLayout& layout = schema::SchemaOf(table).layout;
  Values values;
  int i = 0;
  for (const common::FieldUse& f : list) {
    // Counts every field whatever its kind, starting at 1, so a value depends on the field's
    // position in the list.
    ++i;
    std::string value;
    switch (f.kind) {
      case common::Kind::kText:
        // The letter comes first so that a field cut to one character still varies: seed 1 and
        // field 3 give E1003, or just E, while seed 2 gives F.
        value += static_cast<char>('A' + (i + seed) % 26);
        value += std::to_string(seed * 1000 + i);
        value.resize(std::min<std::size_t>(value.size(),
                                           layout.fields.at(layout.FindField(f.name)).length));
        break;
      // Seed 2 and field 5 give 205.25. Seeds stay apart for lists of up to 100 fields; field 101
      // of seed 1 would equal field 1 of seed 2.
      case common::Kind::kCurrency: value = std::to_string(seed * 100 + i) + ".25"; break;
      case common::Kind::kInteger: value = std::to_string(seed * 100 + i); break;
      case common::Kind::kFloat: value = std::to_string(seed * 100 + i) + ".123456"; break;
      case common::Kind::kDate: {
        char text[16];
        // Days stay within 1 to 28, so the date exists in every month: seed 2 and field 5 give
        // 20/08/2002.
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", 1 + (seed * 7 + i) % 28,
                      1 + (seed + i) % 12, 2000 + seed % 50);
        value = text;
        break;
      }
    }
    values.emplace_back(f.name, std::move(value));
  }
  return values;
}

}  // namespace receiver::test
