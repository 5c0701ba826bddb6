#include "sender/tests/table_rows.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/names.h"
#include "schema/layouts.h"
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

Values DistinctValues(std::string_view table, const std::vector<common::FieldUse>& list) {
  const xbase::TableLayout& layout = schema::SchemaOf(table).layout;
  Values values;
  int i = 0;
  for (const common::FieldUse& f : list) {
    ++i;
    const int at = layout.FindField(f.name);
    EXPECT_GE(at, 0) << table << " has no field " << f.name;
    std::string v;
    switch (f.kind) {
      case common::Kind::kText:
        v.assign(1, static_cast<char>('B' + i % 20));
        v += std::to_string(i);
        if (at >= 0) v.resize(std::min<std::size_t>(v.size(), layout.fields[static_cast<std::size_t>(at)].length));
        break;
      case common::Kind::kCurrency: v = std::to_string(100 + i) + ".25"; break;
      case common::Kind::kInteger: v = std::to_string(100 + i); break;
      case common::Kind::kFloat: v = std::to_string(100 + i) + ".5"; break;
      case common::Kind::kDate: v = std::to_string(10 + i % 18) + "/04/2002"; break;
    }
    values.emplace_back(f.name, v);
  }
  return values;
}

}  // namespace sender::testing
