/*
 * Scans the data modules' tables for one whose alias and table name both match, and returns a
 * reference to that object, not a copy.
 */
#include "receiver/module_tables.h"

#include <string>

#include "base/error.h"
#include "base/names.h"
#include "xbase/table.h"

namespace receiver {

xbase::Table& ModuleTable(DataModules& data, common::Alias alias, std::string_view table) {
  const std::string_view aliasName = common::AliasName(alias);
  // If two objects match, the first in AllTables order wins.
  for (xbase::Table* t : data.AllTables()) {
    if (base::NameEquals(t->DatabaseName(), aliasName) && base::NameEquals(t->TableName(), table))
      return *t;
  }
  throw base::Error("the data modules have no table " + std::string(table) + " in alias " +
                    std::string(aliasName));
}

}  // namespace receiver
