/*
 * Tests the copying of one row's fields from a table or query to a table. SetUp writes two DBF
 * files, posts one source row and leaves the destination in an append that is not yet posted. A
 * FieldCopier is built on open data sets, looks up its fields at that point, and Copy then moves
 * the values of the source's current row. The caller puts the destination into Append before Copy
 * and calls Post after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "common/field_copy.h"
#include "tests/support/temp_dir.h"
#include "xbase/layout.h"
#include "xbase/session.h"
#include "xbase/sql/query.h"
#include "xbase/table.h"

namespace common {
namespace {

using xbase::FieldType;

// The offsets follow from the field widths, so they are computed once all fields are in place.
xbase::TableLayout Layout(std::vector<xbase::FieldDef> fields) {
  xbase::TableLayout layout;
  layout.fields = std::move(fields);
  layout.ComputeOffsets();
  return layout;
}

// A source and a destination table whose layouts differ in widths and decimals, as a
// staging table and a local table of two programs may.
class FieldCopierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xbase::Table::Create(dir_.File("SRC.DBF"),
                         Layout({{"name", FieldType::kCharacter, 20, 0},
                                 {"amount", FieldType::kNumeric, 18, 6},
                                 {"count", FieldType::kNumeric, 9, 0},
                                 {"price", FieldType::kFloat, 20, 10},
                                 {"day", FieldType::kDate, 8, 0},
                                 {"other", FieldType::kCharacter, 5, 0}}));
    xbase::Table::Create(dir_.File("TO.DBF"),
                         Layout({{"NAME", FieldType::kCharacter, 30, 0},
                                 {"amount", FieldType::kNumeric, 14, 4},
                                 {"count", FieldType::kNumeric, 5, 0},
                                 {"price", FieldType::kFloat, 20, 10},
                                 {"day", FieldType::kDate, 8, 0},
                                 {"crossed", FieldType::kCharacter, 5, 0},
                                 {"kept", FieldType::kCharacter, 5, 0}}));
    // Both files must exist on disk before the tables are opened on them.
    from_.SetTableName(dir_.File("SRC.DBF"));
    to_.SetTableName(dir_.File("TO.DBF"));
    from_.Open();
    from_.Append();
    from_.FieldByName("name").SetAsString("  Rossi");
    // At four decimals 12.34565 lies exactly halfway between 12.3456 and 12.3457; half to even
    // picks 12.3456, which is 123456 as a currency value.
    from_.FieldByName("amount").SetAsString("12.345650");
    from_.FieldByName("count").SetAsInteger(42);
    // More than four decimals, so a float that passed through the currency type on its way would
    // come out changed.
    from_.FieldByName("price").SetAsFloat(12.3456789012);
    from_.FieldByName("day").SetAsDateTime(36955);  // 5 March 2001
    from_.FieldByName("other").SetAsString("Q");
    from_.Post();
    to_.Open();
    to_.Append();
    // No copy list names this field, so its value has to outlast the copy.
    to_.FieldByName("kept").SetAsString("K");
  }

  // Declared before the tables and therefore destroyed after them, so the directory outlives the
  // objects that use its files.
  tessaron::test::TempDir dir_;
  xbase::Table from_, to_;
};

TEST_F(FieldCopierTest, EveryKindReadAndWrittenWithItsOwnAccessor) {
  // The destination spells the first field NAME, so this list also shows that fields are matched
  // without regard to letter case.
  const std::vector<FieldUse> same = {{"name", Kind::kText},
                                      {"amount", Kind::kCurrency},
                                      {"count", Kind::kInteger},
                                      {"price", Kind::kFloat},
                                      {"day", Kind::kDate}};
  // The destination field comes first, then the source field: "crossed" is filled from "other".
  const std::vector<CrossedField> crossed = {{"crossed", "other", Kind::kText}};
  FieldCopier copier(from_, to_, same, crossed);
  EXPECT_EQ(copier.size(), 6u);
  copier.Copy();
  to_.Post();

  EXPECT_EQ(to_.FieldByName("name").AsString(), "  Rossi");  // leading blanks stay
  // Fixed-point keeps four decimals: the fifth rounds half to even.
  EXPECT_EQ(to_.FieldByName("amount").AsCurrency(), 123456);
  EXPECT_EQ(to_.FieldByName("count").AsInteger(), 42);
  // Compared with the source field and not with the literal, since storing the number may already
  // have rounded it to the field's ten decimals.
  EXPECT_EQ(to_.FieldByName("price").AsFloat(), from_.FieldByName("price").AsFloat());
  EXPECT_NE(to_.FieldByName("price").AsFloat(), 12.3457);  // not rounded to four
  EXPECT_EQ(to_.FieldByName("day").AsDateTime(), 36955);
  EXPECT_EQ(to_.FieldByName("crossed").AsString(), "Q");
  EXPECT_EQ(to_.FieldByName("kept").AsString(), "K");
}

TEST_F(FieldCopierTest, MissingFieldNamesTableAndField) {
  // The first name is in neither table. The error must come from the constructor, before any row
  // is touched.
  for (const std::vector<FieldUse>& same :
       {std::vector<FieldUse>{{"absent", Kind::kText}},
        std::vector<FieldUse>{{"other", Kind::kText}}}) {  // only the source has it
    try {
      FieldCopier copier(from_, to_, same);
      FAIL() << "built with " << same[0].name;
    } catch (const base::Error& e) {
      EXPECT_NE(std::string(e.what()).find(same[0].name), std::string::npos) << e.what();
    }
  }
}

TEST_F(FieldCopierTest, ValueTheDestinationCannotTakeIsAnErrorNamingTheField) {
  // The source field is nine wide and takes 1234567, but the destination has five places. Both
  // fields exist, so the constructor succeeds and the misfit can only show in Copy.
  from_.Edit();
  from_.FieldByName("count").SetAsInteger(1234567);
  from_.Post();
  FieldCopier copier(from_, to_, std::vector<FieldUse>{{"count", Kind::kInteger}});
  try {
    copier.Copy();
    FAIL() << "a seven-digit number went into a five-digit field";
  } catch (const base::Error& e) {
    EXPECT_NE(std::string(e.what()).find("count"), std::string::npos) << e.what();
  }
}

// The exports copy from their selection query's current row: the copier reads whichever
// row the query is on, so one copier serves the whole pass.
TEST_F(FieldCopierTest, FromAQueryReadsTheRowTheQueryIsOn) {
  from_.Append();
  from_.FieldByName("name").SetAsString("Bianchi");
  from_.FieldByName("amount").SetAsString("7");
  from_.Post();
  xbase::Session session;
  // The alias stands for the directory, so "src" in the SQL below finds SRC.DBF there.
  session.SetAlias("HERE", dir_.path().string());
  xbase::Query rows(session);
  rows.SetDatabaseName("HERE");
  rows.SetSQL("select * from src order by name");
  rows.Open();
  // Built once, ahead of the loop; Next moves the query and the copier follows without being
  // rebuilt.
  FieldCopier copier(rows, to_, std::vector<FieldUse>{{"name", Kind::kText}, {"amount", Kind::kCurrency}},
                     std::vector<CrossedField>{{"crossed", "other", Kind::kText}});
  // Currency values count ten-thousandths, so the amount 7 is expected as 70000.
  std::vector<std::pair<std::string, xbase::Currency>> copied;
  for (; !rows.Eof(); rows.Next()) {
    to_.Append();
    copier.Copy();
    to_.Post();
    copied.emplace_back(to_.FieldByName("name").AsString(), to_.FieldByName("amount").AsCurrency());
  }
  // Ordered by name, the blank-led "  Rossi" comes first.
  EXPECT_EQ(copied, (std::vector<std::pair<std::string, xbase::Currency>>{{"  Rossi", 123456},
                                                                         {"Bianchi", 70000}}));
  // With a query as the source, too, a missing field is reported at construction.
  EXPECT_THROW(FieldCopier(rows, to_, std::vector<FieldUse>{{"absent", Kind::kText}}),
               base::Error);
}

}  // namespace
}  // namespace common
