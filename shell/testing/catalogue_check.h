#pragma once
// For the tests of the data modules: the table objects that name a table the exchange
// catalogue does not have, or an alias where the catalogue does not place that table, or
// that repeat a table of the same alias. Empty when every binding is sound.
#include <set>
#include <string>
#include <vector>

#include "common/catalogue.h"
#include "xbase/table.h"

namespace shell::testing {

inline std::vector<std::string> CatalogueMismatches(const std::vector<xbase::Table*>& tables) {
  std::vector<std::string> faults;
  std::set<std::string> seen;
  for (const xbase::Table* t : tables) {
    const std::string where = t->DatabaseName() + " " + t->TableName();
    const common::TableEntry* entry = common::FindTable(t->TableName());
    if (entry == nullptr) {
      faults.push_back(where + ": not in the catalogue");
      continue;
    }
    bool inAlias = false;
    for (common::Alias a : common::kAllAliases) {
      if (common::AliasName(a) == t->DatabaseName()) inAlias = entry->aliases.Has(a);
    }
    if (!inAlias) faults.push_back(where + ": the catalogue has no such table in this alias");
    if (!seen.insert(t->DatabaseName() + " " + std::string(entry->name)).second) {
      faults.push_back(where + ": bound twice");
    }
  }
  return faults;
}

}  // namespace shell::testing
