/*
 * Names a table's alias and file, then lists its address, so the table must stay put.
 */
#include "shell/table_module.h"

#include <string>

namespace shell {

void TableModule::Bind(xbase::Table& table, common::Alias alias, std::string_view tableName) {
  table.SetDatabaseName(std::string(common::AliasName(alias)));
  table.SetTableName(std::string(tableName));
  tables_.push_back(&table);
}

}  // namespace shell
