#pragma once
// Finds a table object of the data modules by its alias and table name, so that data
// (an operation's row) can name the tables it works on instead of reaching for members.
#include <string_view>

#include "common/catalogue.h"
#include "receiver/data_modules.h"

namespace receiver {

// The data modules' table object for `table` in `alias` (any letter case); throws
// base::Error naming both when the modules have none.
xbase::Table& ModuleTable(DataModules& data, common::Alias alias, std::string_view table);

}  // namespace receiver
