#pragma once
// A data module: table objects that a program's operations reach by component name, each
// bound to its file (the catalogue's name) in an alias, all closed at start. The module
// lists them for what applies to all of them: dropping unposted changes after a failed
// run, or closing the tables of an alias before a send run.
#include <string_view>
#include <vector>

#include "common/catalogue.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace shell {

class TableModule {
 public:
  TableModule(const TableModule&) = delete;
  TableModule& operator=(const TableModule&) = delete;

  const std::vector<xbase::Table*>& AllTables() const { return tables_; }

 protected:
  // `alias`: where Bind places a table unless told otherwise.
  TableModule(xbase::Session& session, common::Alias alias) : session_(session), alias_(alias) {}
  xbase::Session& session() { return session_; }
  // Names the table's file in the module's alias, or in `alias`.
  void Bind(xbase::Table& table, std::string_view tableName) { Bind(table, alias_, tableName); }
  void Bind(xbase::Table& table, common::Alias alias, std::string_view tableName);

 private:
  xbase::Session& session_;
  common::Alias alias_;
  std::vector<xbase::Table*> tables_;
};

}  // namespace shell
