#pragma once
// A query object: a statement of the local SQL dialect run against the tables of one
// alias (DatabaseName). Open runs a SELECT; its rows are then read like a table (First,
// Next, Eof, RecordCount, FieldByName with every accessor kind), each row being a record
// of the base table. With RequestLive a row can be edited and posted, which writes the
// base record through the shared table file, so the base table's indexes and lookups stay
// current. ExecSQL runs UPDATE and DELETE and reports the records affected. The after-open
// handler runs inside Open, once the rows are ready; it may read, close and even reuse
// the query for another statement.
//
// Values from records go in as parameters (:name, set through ParamByName), never as
// statement text. An equality WHERE finds its rows through the base file's equality
// lookup, so one query per parent record costs the matches, not a pass over the table.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/sql/bound_condition.h"
#include "xbase/sql/parameters.h"
#include "xbase/sql/statement.h"
#include "xbase/table.h"

namespace xbase {

class Session;

// Not for use from several threads at once, nor together with a Table on the same file in
// another thread: like a Table it shares the file's TableFile.
class Query {
 public:
  using Handler = std::function<void(Query&)>;

  Query();
  explicit Query(Session& session);
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // Changing the alias or the statement closes the query.
  void SetDatabaseName(std::string alias);
  const std::string& DatabaseName() const { return databaseName_; }
  // Parses the statement; throws xbase::Error naming the fault and its position. Its
  // parameters start without values.
  void SetSQL(std::string_view text);
  const std::string& SQL() const { return sql_; }
  // Throws xbase::Error when the statement has no parameter of that name.
  Param& ParamByName(std::string_view name);
  std::size_t ParamCount() const { return params_.Count(); }

  void SetRequestLive(bool live) { requestLive_ = live; }
  bool RequestLive() const { return requestLive_; }
  void SetAfterOpen(Handler handler) { afterOpen_ = std::move(handler); }

  // Runs the SELECT and positions on its first row, then calls the after-open handler.
  // Does nothing when the query is already open.
  void Open();
  // Posts a pending edit, then drops the rows.
  void Close();
  void SetActive(bool active) { active ? Open() : Close(); }
  bool Active() const { return active_; }
  // Runs an UPDATE or DELETE; returns the number of records changed or deleted.
  std::size_t ExecSQL();
  std::size_t RowsAffected() const { return rowsAffected_; }

  void First();
  void Next();
  bool Eof() const;
  std::uint32_t RecordCount() const;
  // The current row's record number in the base table.
  std::uint32_t RecNo() const;
  Field& FieldByName(std::string_view name);
  Field* FindField(std::string_view name);

  // A walk that copies no record: `visit(recno, record)` for the current row and every
  // row after it in order, `record` being the row's bytes read in place in the base
  // table's file, valid during that call only (the visitor must not use that file). The
  // query moves along: it ends at Eof, or on the row whose visit threw, that row's
  // fields readable again.
  using RowVisitor = std::function<void(std::uint32_t recno, const std::uint8_t* record)>;
  void VisitRows(const RowVisitor& visit);

  // Live queries only: change the current row and write it back to its base record.
  void Edit();
  void Post();
  void Cancel();

  // For messages: "query on alias "X": <statement>".
  std::string Describe() const;

 private:
  void RequireStatement(const char* operation) const;
  void RequireActive(const char* operation) const;
  void OpenBaseTable();
  ParameterLookup ParameterValues() const;
  std::vector<std::uint32_t> MatchingRecords();
  void SortRows(std::vector<std::uint32_t>& rows);
  void ShowRow();
  std::size_t RunUpdate(const std::vector<std::uint32_t>& rows);
  std::size_t RunDelete(const std::vector<std::uint32_t>& rows);
  void CloseBaseTable();

  Session* session_;
  std::string databaseName_;
  std::string sql_;
  std::unique_ptr<Statement> statement_;
  Params params_;
  bool requestLive_ = false;
  Handler afterOpen_;

  // The base table stays open between runs of statements on the same table (it closes
  // when the statement names another table, the alias changes or the query goes), so a
  // query opened once per parent record keeps its file and equality lookups and pays
  // nothing for opening.
  Table base_;
  bool active_ = false;
  std::vector<std::uint32_t> rows_;
  std::size_t row_ = 0;
  std::size_t rowsAffected_ = 0;
};

}  // namespace xbase
