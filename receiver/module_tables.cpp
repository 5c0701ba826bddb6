#include "receiver/module_tables.h"

#include <string>

#include "common/names.h"
#include "xbase/error.h"
#include "xbase/table.h"

namespace receiver {

xbase::Table& ModuleTable(DataModules& data, common::Alias alias, std::string_view table) {
  const std::string_view aliasName = common::AliasName(alias);
  for (xbase::Table* t : data.AllTables()) {
    if (common::SameName(t->DatabaseName(), aliasName) && common::SameName(t->TableName(), table))
      return *t;
  }
  throw xbase::Error("the data modules have no table " + std::string(table) + " in alias " +
                     std::string(aliasName));
}

}  // namespace receiver
