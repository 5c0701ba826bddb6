/*
 * Runs one statement at a time against a single base table and holds the result of a SELECT as a
 * list of record numbers, not as copied rows. SetSQL parses; Open or ExecSQL then opens the base
 * table, gathers the matching record numbers, and sorts and shows them or writes to them. Fields
 * are read and edited through base_, so First and Next move row_ and then let ShowRow place the
 * table on the same record. Close drops the list but leaves the table open for the next run.
 */
#include "xbase/sql/query.h"

#include <algorithm>
#include <numeric>

#include "xbase/error.h"
#include "xbase/sql/bound_condition.h"
#include "xbase/sql/equality_lookups.h"
#include "xbase/sql/sort_key.h"

namespace xbase {

Query::Query() = default;
Query::Query(Session& session) : session_(&session), base_(session) {}
Query::~Query() = default;

std::string Query::Describe() const {
  return "query on alias \"" + databaseName_ + "\": " + sql_;
}

void Query::SetDatabaseName(std::string alias) {
  Close();
  // An alias that differs only in letter case keeps the base table open.
  if (!NameEquals(alias, databaseName_)) CloseBaseTable();
  databaseName_ = std::move(alias);
}

void Query::SetSQL(std::string_view text) {
  Close();
  sql_ = std::string(text);
  // The old statement is taken out before parsing, so a parse that throws leaves none and
  // RequireStatement refuses to run, while sql_ still holds the rejected text for messages. With
  // no previous statement, the next successful SetSQL closes the base table even if it names the
  // same one.
  std::unique_ptr<Statement> previous = std::move(statement_);
  params_.Reset({});
  auto parsed = std::make_unique<Statement>(ParseStatement(sql_));
  if (!previous || !NameEquals(previous->table.name, parsed->table.name)) CloseBaseTable();
  params_.Reset(parsed->parameters);
  statement_ = std::move(parsed);
}

Param& Query::ParamByName(std::string_view name) { return params_.ByName(name, sql_); }

void Query::CloseBaseTable() { base_.Close(); }

void Query::RequireStatement(const char* operation) const {
  if (!statement_) {
    throw Error(std::string(operation) + " needs a valid statement; " + Describe());
  }
}

void Query::RequireActive(const char* operation) const {
  if (!active_) throw Error(std::string(operation) + " needs an open query; " + Describe());
}

ParameterLookup Query::ParameterValues() const {
  // Values are looked up when the function is called, not when it is made, and it must not outlive
  // this query.
  return [this](const std::string& name) -> Value {
    const Param& p = params_.ByName(name, sql_);
    if (!p.IsSet()) throw Error("parameter :" + p.Name() + " has no value; " + Describe());
    return p.value();
  };
}

void Query::OpenBaseTable() {
  if (base_.Active()) return;  // still open from the last run of a statement on it
  base_.SetDatabaseName(databaseName_);
  base_.SetTableName(statement_->table.name);
  base_.Open();
}

std::vector<std::uint32_t> Query::MatchingRecords() {
  TableFile& file = base_.File();
  const ParameterLookup params = ParameterValues();
  const std::string table = TableNameOf(file) + " of alias " + databaseName_;
  BoundCondition where(statement_->where, file.Layout(), table, &params);

  std::vector<std::uint32_t> rows;
  auto test = [&](std::uint32_t recno) {
    const std::uint8_t* record = file.Record(recno);
    // Deleted records are still in the file and are skipped here. Lookup candidates also take the
    // full test, because the equality part may be only one piece of the condition.
    if (!IsDeletedRecord(record) && where.Accepts(record)) rows.push_back(recno);
  };
  const EqualityPart& equality = where.equality();
  if (!equality.fields.empty()) {
    // Copied first: the test reads records, and nothing may move the list meanwhile.
    const RecordList found = EqualityLookups::Of(file).On(equality.fields).Find(equality.key);
    const std::vector<std::uint32_t> candidates(found.begin(), found.end());
    for (std::uint32_t recno : candidates) test(recno);
  } else {
    // A pass over every record takes them a run of neighbours at a time.
    const std::uint32_t count = file.RecordCount();
    const std::size_t length = file.Layout().recordLength;
    const bool all = where.AcceptsAll();
    rows.reserve(count);
    for (std::uint32_t recno = 1; recno <= count;) {
      // A run may hold fewer records than remain. If the run at 1 holds 40, the inner loop leaves
      // recno at 41 and the next run is asked for from there.
      const RecordRun run = file.Records(recno);
      const std::uint8_t* record = run.data;
      for (std::uint32_t end = recno + run.count; recno < end; ++recno, record += length)
        if (!IsDeletedRecord(record) && (all || where.Accepts(record))) rows.push_back(recno);
    }
  }
  return rows;
}

void Query::SortRows(std::vector<std::uint32_t>& rows) {
  if (statement_->orderBy.empty() || rows.size() < 2) return;
  TableFile& file = base_.File();
  const TableLayout& layout = file.Layout();
  const std::string table = TableNameOf(file) + " of alias " + databaseName_;
  std::vector<SortColumn> columns;
  for (const NamedColumn& c : statement_->orderBy) {
    const FieldDef& def = layout.fields[ResolveField(layout, c.name, table, c.position)];
    columns.push_back(SortColumn{def, CompareDomainOf(def, table)});
  }
  // Each key is encoded once, not at every comparison, and positions are sorted in place of the
  // keys. Rows {4, 7, 9} with keys b, a, b give the order {1, 0, 2} and so the rows {7, 4, 9}.
  std::vector<std::string> keys(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    keys[i] = SortKeyOf(columns, file.Record(rows[i]));
  }
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  // Stable: rows with equal keys keep their natural order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<std::uint32_t> sorted;
  sorted.reserve(rows.size());
  for (std::size_t i : order) sorted.push_back(rows[i]);
  rows = std::move(sorted);
}

void Query::Open() {
  if (active_) return;
  RequireStatement("Open");
  if (statement_->kind != StatementKind::kSelect) {
    throw Error("Open runs a SELECT; UPDATE and DELETE run with ExecSQL; " + Describe());
  }
  OpenBaseTable();
  rows_ = MatchingRecords();
  SortRows(rows_);
  // Set only after matching and sorting, so an error in either leaves the query closed.
  active_ = true;
  row_ = 0;
  ShowRow();
  if (afterOpen_) {
    // Nothing in the query is touched after the handler returns, since it may have closed or
    // reused it.
    Handler handler = afterOpen_;  // the handler may replace itself
    handler(*this);
  }
}

void Query::Close() {
  if (!active_) return;
  // Cleared before the post, so the query is closed even if posting throws.
  active_ = false;
  rows_.clear();
  row_ = 0;
  // A pending edit is posted, as closing a table posts it; the base table stays open.
  if (base_.Active()) base_.Post();
}

void Query::ShowRow() {
  // Past the last row the base table stays where it was; Eof tells the caller that there is no
  // current row.
  if (row_ < rows_.size()) base_.GoToRecord(rows_[row_]);
}

void Query::First() {
  RequireActive("First");
  if (base_.state() == Table::State::kEdit) base_.Post();
  row_ = 0;
  ShowRow();
}

void Query::Next() {
  RequireActive("Next");
  if (base_.state() == Table::State::kEdit) base_.Post();
  // Stops at rows_.size(), which is the Eof position, so further calls change nothing.
  if (row_ < rows_.size()) ++row_;
  ShowRow();
}

void Query::VisitRows(const RowVisitor& visit) {
  RequireActive("VisitRows");
  if (base_.state() == Table::State::kEdit) base_.Post();
  TableFile& file = base_.File();
  try {
    // Only row_ advances here; the base table is not moved for each row. If a visit throws, row_
    // still names that row and ShowRow brings the table to it.
    for (; row_ < rows_.size(); ++row_) visit(rows_[row_], file.Record(rows_[row_]));
  } catch (...) {
    ShowRow();
    throw;
  }
}

bool Query::Eof() const { return !active_ || row_ >= rows_.size(); }

std::uint32_t Query::RecordCount() const {
  RequireActive("RecordCount");
  return static_cast<std::uint32_t>(rows_.size());
}

// Record numbers start at 1, so 0 can stand for no current row.
std::uint32_t Query::RecNo() const { return Eof() ? 0 : rows_[row_]; }

Field& Query::FieldByName(std::string_view name) {
  RequireActive("FieldByName");
  return base_.FieldByName(name);
}

Field* Query::FindField(std::string_view name) {
  RequireActive("FindField");
  return base_.FindField(name);
}

void Query::Edit() {
  RequireActive("Edit");
  if (!requestLive_) {
    throw Error("the rows of a query without RequestLive cannot be changed; " + Describe());
  }
  if (Eof()) throw Error("Edit needs a current row; " + Describe());
  base_.Edit();
}

void Query::Post() {
  RequireActive("Post");
  base_.Post();
}

void Query::Cancel() {
  RequireActive("Cancel");
  base_.Cancel();
}

std::size_t Query::ExecSQL() {
  RequireStatement("ExecSQL");
  if (statement_->kind == StatementKind::kSelect) {
    throw Error("ExecSQL runs UPDATE and DELETE; a SELECT runs with Open; " + Describe());
  }
  // Posts a pending edit first, so the search below sees the edited values.
  Close();
  rowsAffected_ = 0;
  OpenBaseTable();
  // The list is complete before the first write. UPDATE t SET a = 2 WHERE a = 1 changes the very
  // values it searches by, and must not disturb its own search.
  const std::vector<std::uint32_t> rows = MatchingRecords();
  rowsAffected_ = statement_->kind == StatementKind::kUpdate ? RunUpdate(rows) : RunDelete(rows);
  return rowsAffected_;
}

std::size_t Query::RunUpdate(const std::vector<std::uint32_t>& rows) {
  // Every column and value is checked before the first record changes.
  struct Change {
    int field;
    Value value;
  };
  const TableLayout& layout = base_.Layout();
  const std::string table = TableNameOf(base_.File()) + " of alias " + databaseName_;
  const ParameterLookup params = ParameterValues();
  std::vector<Change> changes;
  for (const Assignment& a : statement_->assignments) {
    changes.push_back(Change{ResolveField(layout, a.column.name, table, a.column.position),
                             OperandValue(a.value, &params)});
  }
  std::size_t count = 0;
  for (std::uint32_t recno : rows) {
    base_.GoToRecord(recno);
    base_.Edit();
    try {
      for (const Change& c : changes) {
        Field& field = base_.Fields(c.field);
        if (c.value.IsText()) {
          field.SetAsString(c.value.text());
        } else {
          field.SetAsCurrency(c.value.number());
        }
      }
      base_.Post();
    } catch (...) {
      // Drops the half-made edit of this record only; records posted before it keep their new
      // values.
      base_.Cancel();
      throw;
    }
    ++count;
  }
  return count;
}

std::size_t Query::RunDelete(const std::vector<std::uint32_t>& rows) {
  for (std::uint32_t recno : rows) {
    base_.GoToRecord(recno);
    base_.Delete();
  }
  return rows.size();
}

}  // namespace xbase
