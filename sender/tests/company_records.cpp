/*
 * Fills and reads a test company's tables through a short-lived xbase::Table, so that tests can
 * state records as field and value texts. Both directions share Open, which must name the alias
 * and the table before opening.
 */
#include "sender/tests/company_records.h"

#include "xbase/table.h"

namespace sender::testing {
namespace {

void Open(xbase::Table& t, common::Alias alias, std::string_view table) {
  t.SetDatabaseName(std::string(common::AliasName(alias)));
  t.SetTableName(std::string(table));
  t.Open();
}

}  // namespace

void AddRecords(SenderCompany& company, common::Alias alias, std::string_view table,
                const std::vector<Values>& records) {
  xbase::Table t(company.session);
  Open(t, alias, table);
  for (const Values& record : records) {
    t.Append();
    // Fields the record does not name keep what Append gave them.
    for (const auto& [field, value] : record) t.FieldByName(field).SetAsString(value);
    t.Post();
  }
}

std::vector<Values> Records(SenderCompany& company, common::Alias alias, std::string_view table) {
  xbase::Table t(company.session);
  Open(t, alias, table);
  std::vector<Values> records;
  for (t.First(); !t.Eof(); t.Next()) {
    Values record;
    // Takes the fields in layout order, so a record read back can hold more pairs than the one
    // written.
    for (int i = 0; i < t.FieldCount(); ++i)
      record.emplace_back(t.Fields(i).FieldName(), t.Fields(i).AsString());
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace sender::testing
