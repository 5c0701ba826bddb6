#include "sender/tests/export_records.h"

#include <algorithm>

#include "common/names.h"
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

Values DistinctRecord(std::string_view table, int seed) {
  const common::TableFields& lists = common::FieldsOf(table);
  std::vector<common::FieldUse> fields;
  for (const auto* list : {&lists.copied, &lists.other}) {
    for (const common::FieldUse& f : *list) {
      const auto same = [&f](const common::FieldUse& g) { return common::SameName(g.name, f.name); };
      if (std::none_of(fields.begin(), fields.end(), same)) fields.push_back(f);
    }
  }
  return receiver::test::DistinctValues(table, fields, seed);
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
