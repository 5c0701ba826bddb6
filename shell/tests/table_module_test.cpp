// A data module binds each table object to its file in an alias, leaves it closed and
// lists it; a dropped unposted record is neither written nor kept in the table's buffer.
#include "shell/table_module.h"

#include <gtest/gtest.h>

#include "shell/testing/catalogue_check.h"
#include "shell/unposted_changes.h"
#include "tests/support/temp_dir.h"

namespace shell {
namespace {

// Binds one catalogue table through both forms of Bind: staging takes the alias handed to the
// base, local names its own. The calls stand in the constructor body because the two members are
// built from the base's session() and exist only by then.
class TwoAliasModule : public TableModule {
 public:
  explicit TwoAliasModule(xbase::Session& session) : TableModule(session, common::Alias::kToAs400) {
    Bind(staging, common::tables::kCustomers);
    Bind(local, common::Alias::kDitta, common::tables::kCustomers);
  }
  xbase::Table staging{session()};
  xbase::Table local{session()};
};

TEST(TableModule, BindsEachTableInItsAliasClosedAndInOrder) {
  xbase::Session session;
  TwoAliasModule module(session);
  // Comparing vectors checks the order as well as the members: staging was bound first, so it must
  // come first.
  ASSERT_EQ(module.AllTables(), (std::vector<xbase::Table*>{&module.staging, &module.local}));
  EXPECT_EQ(module.staging.DatabaseName(), "KRV6DITTATOAS400");
  EXPECT_EQ(module.local.DatabaseName(), "KRV6DITTA");
  for (const xbase::Table* t : module.AllTables()) {
    EXPECT_EQ(t->TableName(), "MFANCF00");
    EXPECT_FALSE(t->Active());
  }
}

TEST(CatalogueMismatches, NamesTablesOutsideTheCatalogueOrOutsideTheirAlias) {
  xbase::Session session;
  xbase::Table unknown(session), wrongAlias(session), twice(session), sound(session);
  unknown.SetDatabaseName("KRV6DITTA");
  unknown.SetTableName("NOPE00");
  wrongAlias.SetDatabaseName("KRV6DITTATOAS400");
  wrongAlias.SetTableName("MFARCO00");  // costs are never sent
  sound.SetDatabaseName("KRV6DITTATOAS400");
  sound.SetTableName("MFANCF00");
  // The same table as sound, spelt in lower case: the duplicate must be found whatever the case of
  // the name.
  twice.SetDatabaseName("KRV6DITTATOAS400");
  twice.SetTableName("mfancf00");
  // The messages are expected in the order of this list, not of the declarations. As sound stands
  // before twice, the second binding is the one reported, with its own spelling.
  EXPECT_EQ(testing::CatalogueMismatches({&unknown, &wrongAlias, &sound, &twice}),
            (std::vector<std::string>{
                "KRV6DITTA NOPE00: not in the catalogue",
                "KRV6DITTATOAS400 MFARCO00: the catalogue has no such table in this alias",
                "KRV6DITTATOAS400 mfancf00: bound twice"}));
  EXPECT_TRUE(testing::CatalogueMismatches({&sound}).empty());
}

TEST(DropUnpostedChanges, DropsAppendedAndEditedRecordsAndKeepsTheTablesOpen) {
  tessaron::test::TempDir dir;
  xbase::Session session;
  // Both aliases lead to one folder, so the module's two table objects work on the same MFANCF00
  // file.
  session.SetAlias("KRV6DITTA", dir.path().string());
  session.SetAlias("KRV6DITTATOAS400", dir.path().string());
  xbase::TableLayout layout;
  layout.level = xbase::DbfLevel::kDBase4;
  layout.fields = {{"aragso", xbase::FieldType::kCharacter, 20, 0, 0}};
  layout.ComputeOffsets();
  xbase::Table::Create(session.TablePath("KRV6DITTA", "MFANCF00"), layout);

  TwoAliasModule module(session);
  module.local.Open();
  // One record is posted first, so that the edit begun next has stored content that must survive
  // it.
  module.local.Append();
  module.local.FieldByName("aragso").SetAsString("kept");
  module.local.Post();
  module.local.Edit();
  module.local.FieldByName("aragso").SetAsString("half edited");
  module.staging.Open();  // the same file, a second record begun
  module.staging.Append();
  module.staging.FieldByName("aragso").SetAsString("half appended");

  DropUnpostedChanges(module.AllTables(), {});
  for (xbase::Table* t : module.AllTables()) {
    EXPECT_TRUE(t->Active());
    EXPECT_EQ(t->state(), xbase::Table::State::kBrowse);
    t->Close();  // a close after the failure writes nothing
  }
  // Reopened to look at what was stored: a count of 1 shows that the append left no record, and
  // "kept" that the half edit never reached the posted one.
  module.local.Open();
  EXPECT_EQ(module.local.RecordCount(), 1u);
  EXPECT_EQ(module.local.FieldByName("aragso").AsString(), "kept");
}

}  // namespace
}  // namespace shell
