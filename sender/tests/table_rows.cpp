#include "sender/tests/table_rows.h"

#include <gtest/gtest.h>

#include "common/names.h"
#include "xbase/table.h"

namespace sender::testing {

void AddRows(xbase::Session& session, common::Alias alias, std::string_view table,
             const std::vector<Values>& rows) {
  xbase::Table t(session);
  t.SetDatabaseName(std::string(common::AliasName(alias)));
  t.SetTableName(std::string(table));
  t.Open();
  for (const Values& row : rows) {
    t.Append();
    for (const auto& [field, value] : row) t.FieldByName(field).SetAsString(value);
    t.Post();
  }
}

std::vector<Values> Rows(xbase::Session& session, common::Alias alias, std::string_view table) {
  xbase::Table t(session);
  t.SetDatabaseName(std::string(common::AliasName(alias)));
  t.SetTableName(std::string(table));
  t.Open();
  std::vector<Values> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    Values row;
    for (int i = 0; i < t.FieldCount(); ++i)
      row.emplace_back(t.Fields(i).FieldName(), t.Fields(i).AsString());
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string ValueOf(const Values& record, std::string_view field) {
  for (const auto& [name, value] : record)
    if (common::SameName(name, field)) return value;
  ADD_FAILURE() << "no field " << field;
  return {};
}

Values With(Values values, const Values& more) {
  for (const auto& [field, value] : more) {
    bool replaced = false;
    for (auto& [name, v] : values)
      if (common::SameName(name, field)) {
        v = value;
        replaced = true;
      }
    if (!replaced) values.emplace_back(field, value);
  }
  return values;
}

}  // namespace sender::testing
