/*
 * Builds real table files on disk for tests and reads them back through Table. The constructor
 * makes one folder per alias and registers it with the session, so the other methods can name
 * tables by alias. CreateTable writes an empty file and leaves the rows to AppendRows, which opens
 * a Table of its own, as Column does.
 */
#include "xbase/sql/tests/sql_fixture.h"

#include <filesystem>

namespace xbase::test {

SqlFixture::SqlFixture() {
  for (const char* alias : {"KRV6DITTA", "KRV6DITTAFROMAS400"}) {
    std::filesystem::create_directories(dir_.path() / alias);
    session_.SetAlias(alias, (dir_.path() / alias).string());
  }
}

std::string SqlFixture::Folder(const std::string& alias) const {
  return (dir_.path() / alias).string();
}

void SqlFixture::CreateTable(const std::string& alias, const std::string& name,
                             const std::vector<test::Column>& columns,
                             const std::vector<Row>& rows, DbfLevel level) {
  TableLayout layout;
  layout.level = level;
  for (const test::Column& c : columns) layout.AddField(c.name, c.type, c.length, c.decimals);
  // Create takes a path and knows no aliases, so the folder is resolved here.
  Table::Create(Folder(alias) + "/" + name + ".DBF", layout);
  AppendRows(alias, name, rows);
}

void SqlFixture::AppendRows(const std::string& alias, const std::string& name,
                            const std::vector<Row>& rows) {
  Table table(session_);
  table.SetDatabaseName(alias);
  table.SetTableName(name);
  table.Open();
  for (const Row& row : rows) {
    table.Append();
    // Values go in by position; a row shorter than the layout leaves its remaining fields blank.
    for (std::size_t i = 0; i < row.size(); ++i) table.Fields(static_cast<int>(i)).SetAsString(row[i]);
    table.Post();
  }
  table.Close();
}

std::vector<std::string> SqlFixture::Column(const std::string& alias, const std::string& name,
                                            const std::string& field) {
  Table table(session_);
  table.SetDatabaseName(alias);
  table.SetTableName(name);
  table.Open();
  std::vector<std::string> values;
  for (table.First(); !table.Eof(); table.Next()) values.push_back(table.FieldByName(field).AsString());
  return values;
}

}  // namespace xbase::test
