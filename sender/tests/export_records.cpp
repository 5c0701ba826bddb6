#include "sender/tests/export_records.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "common/names.h"
#include "schema/layouts.h"
#include "xbase/table.h"

namespace sender::testing {
namespace {

void OpenTable(xbase::Table& t, common::Alias alias, std::string_view table) {
  t.SetDatabaseName(std::string(common::AliasName(alias)));
  t.SetTableName(std::string(table));
  t.Open();
}

}  // namespace

void AddRecords(xbase::Session& session, common::Alias alias, std::string_view table,
                const std::vector<Values>& records) {
  xbase::Table t(session);
  OpenTable(t, alias, table);
  for (const Values& record : records) {
    t.Append();
    for (const auto& [field, value] : record) t.FieldByName(field).SetAsString(value);
    t.Post();
  }
}

std::vector<Values> Records(xbase::Session& session, common::Alias alias, std::string_view table) {
  xbase::Table t(session);
  OpenTable(t, alias, table);
  std::vector<Values> records;
  for (t.First(); !t.Eof(); t.Next()) {
    Values record;
    for (int i = 0; i < t.FieldCount(); ++i)
      record.emplace_back(t.Fields(i).FieldName(), t.Fields(i).AsString());
    records.push_back(std::move(record));
  }
  return records;
}

std::string ValueOf(const Values& record, std::string_view field) {
  for (const auto& [name, value] : record)
    if (common::SameName(name, field)) return value;
  ADD_FAILURE() << "no field " << field << " in the record";
  return {};
}

Values With(Values values, std::string_view field, std::string value) {
  for (auto& [name, old] : values) {
    if (common::SameName(name, field)) {
      old = std::move(value);
      return values;
    }
  }
  values.emplace_back(std::string(field), std::move(value));
  return values;
}

Values DistinctRecord(std::string_view table, int seed) {
  Values values;
  int i = 0;
  for (const xbase::FieldDef& f : schema::SchemaOf(table).layout.fields) {
    ++i;
    std::string value;
    switch (f.type) {
      case xbase::FieldType::kCharacter:
        value = static_cast<char>('A' + (i + seed) % 26) + std::to_string(seed * 1000 + i);
        value.resize(std::min<std::size_t>(value.size(), static_cast<std::size_t>(f.length)));
        break;
      case xbase::FieldType::kDate: {
        char text[16];
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", 1 + (seed * 7 + i) % 28,
                      1 + (seed + i) % 12, 2000 + seed % 50);
        value = text;
        break;
      }
      default:
        value = std::to_string(seed * 100 + i) + (f.decimals >= 2 ? ".25" : "");
        break;
    }
    values.emplace_back(f.name, std::move(value));
  }
  return values;
}

std::vector<std::string> Differences(const Values& local, const Values& staged,
                                     const std::vector<common::FieldUse>& list) {
  std::vector<std::string> out;
  for (const common::FieldUse& f : list) {
    const std::string a = ValueOf(local, f.name), b = ValueOf(staged, f.name);
    if (a != b) out.push_back(f.name + ": local " + a + " staged " + b);
  }
  return out;
}

}  // namespace sender::testing
