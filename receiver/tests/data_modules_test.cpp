// Every table object of the four data modules names a table of the exchange catalogue in
// an alias where the catalogue has it, each table once per alias.
#include "receiver/data_modules.h"

#include <gtest/gtest.h>

#include "shell/testing/catalogue_check.h"

namespace receiver {
namespace {

TEST(DataModules, EveryTableLivesInItsModulesAliasByTheCatalogue) {
  xbase::Session session;
  DataModules data(session);
  EXPECT_EQ(shell::testing::CatalogueMismatches(data.AllTables()), std::vector<std::string>{});
}

}  // namespace
}  // namespace receiver
