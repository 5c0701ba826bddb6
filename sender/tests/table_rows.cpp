/*
 * The table helpers each open the table on the given session for one call and close it before they
 * return, so a test's steps share only what lies in the files. Rows are plain name and text pairs
 * both ways. The reader of exchange records builds on the general row reader and pads each value
 * to its fixed width, so that two records can be compared whole.
 */
#include "sender/tests/table_rows.h"

#include "common/padding.h"
#include "common/tadima_layout.h"
#include "xbase/table.h"

namespace sender::testing {
namespace {

// The table of the alias, open.
class OpenTable {
 public:
  OpenTable(xbase::Session& session, common::Alias alias, std::string_view table) : t(session) {
    t.SetDatabaseName(std::string(common::AliasName(alias)));
    t.SetTableName(std::string(table));
    t.Open();
  }
  // Runs on a throw as well, so a field error halfway through a row still closes the table.
  ~OpenTable() { t.Close(); }
  xbase::Table t;
};

}  // namespace

void AddRows(xbase::Session& session, common::Alias alias, std::string_view table,
             const std::vector<Values>& rows) {
  OpenTable open(session, alias, table);
  for (const Values& row : rows) {
    open.t.Append();
    // Fields that the row does not name are left as Append made them.
    for (const auto& [field, value] : row) open.t.FieldByName(field).SetAsString(value);
    open.t.Post();
  }
}

void EmptyLocal(xbase::Session& session, std::string_view table) {
  // The temporary lives to the end of this statement, so the table is closed as soon as it is
  // emptied.
  OpenTable(session, common::Alias::kDitta, table).t.EmptyTable();
}

std::vector<Values> Rows(xbase::Session& session, common::Alias alias, std::string_view table,
                         const std::vector<std::string>& fields) {
  OpenTable open(session, alias, table);
  std::vector<Values> rows;
  for (open.t.First(); !open.t.Eof(); open.t.Next()) {
    Values row;
    for (const std::string& field : fields) row.emplace_back(field, open.t.FieldByName(field).AsString());
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<Values> Rows(xbase::Session& session, common::Alias alias, std::string_view table) {
  OpenTable open(session, alias, table);
  std::vector<Values> rows;
  for (open.t.First(); !open.t.Eof(); open.t.Next()) {
    Values row;
    // Takes names and order from the table itself, where the overload above keeps the caller's.
    for (int i = 0; i < open.t.FieldCount(); ++i)
      row.emplace_back(open.t.Fields(i).FieldName(), open.t.Fields(i).AsString());
    rows.push_back(std::move(row));
  }
  return rows;
}

// GoogleTest finds this through the argument's namespace when a comparison fails; the bars and
// brackets make trailing blanks visible.
void PrintTo(const ExchangeRecord& r, std::ostream* out) {
  *out << "[" << r.taban << "|" << r.tabkey << "|" << r.tabrec << "]";
}

std::vector<ExchangeRecord> TableExchange(xbase::Session& session, common::Alias alias) {
  namespace tadima = common::tadima;
  std::vector<ExchangeRecord> records;
  // The order of these names is what row[0], row[1] and row[2] below rely on. A key read as "AB"
  // comes out as "AB" and 14 blanks, so the expected records must be padded too.
  for (const Values& row : Rows(session, alias, common::tables::kTableExchange, {"TABAN", "TABKEY", "TABREC"}))
    records.push_back({common::PadRight(row[0].second, ' ', tadima::kTabanWidth),
                       common::PadRight(row[1].second, ' ', tadima::kKeyWidth),
                       common::PadRight(row[2].second, ' ', tadima::kRecordWidth)});
  return records;
}

}  // namespace sender::testing
