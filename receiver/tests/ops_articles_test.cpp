/*
 * Checks how operation 3 merges staging articles into the local MFARTI00 table. The tests share
 * one pattern: put local and staging rows in, run the operation once, then read the local records
 * back by their key text. Rows whose key exists locally are updated, the others are added, so most
 * tests mix both kinds in one run. The fixture creates the table before each test, so no rows
 * carry over from one test to the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/keys.h"
#include "common/table_fields.h"
#include "receiver/tests/import_tables.h"
#include "receiver/tests/run_operation.h"
#include "schema/layouts.h"

namespace receiver::test {
namespace {

constexpr std::string_view kArticles = "MFARTI00";

class ArticleImport : public ::testing::Test {
 protected:
  void SetUp() override { tables_.Create(kArticles); }
  ImportTestTables tables_;
};

// The key is the group filled with spaces on the left to two characters, then the code filled with
// zeros to six digits. Group "A" with code "7" gives " A000007", and an empty group leaves two
// spaces.
TEST_F(ArticleImport, GroupAndCodeMakeTheKeyInKeyAndInvMag) {
  struct Case {
    const char* group;
    const char* code;
    const char* key;
  };
  const Case cases[] = {
      {"A", "7", " A000007"},
      {"AB", "7", "AB000007"},
      {"", "12", "  000012"},
      {"A", "1234567", " A1234567"},  // a code of more than six digits is not shortened
  };
  // The description carries the expected key, so a local record can be traced back to the staging
  // row it came from.
  for (const Case& c : cases)
    tables_.AddStaging(kArticles, {{"agrupp", c.group}, {"acodar", c.code},
                                   {"adesar", std::string("Article ") + c.key}});
  RunOperation(3);
  // One record per case shows that no two cases fell on the same key and overwrote each other.
  ASSERT_EQ(tables_.LocalRecords(kArticles).size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const auto got = tables_.FindLocal(kArticles, c.key);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(ValueOf(*got, "key_U"), c.key);
    EXPECT_EQ(ValueOf(*got, "invmag"), c.key);
    EXPECT_EQ(ValueOf(*got, "adesar"), std::string("Article ") + c.key);
  }
  EXPECT_EQ(tables_.CheckLocalIndex(kArticles), std::vector<std::string>{});
}

// On a new and on an updated article: the second description and unit follow the first
// ones, both further flags are "A", whatever the staging record holds in them.
TEST_F(ArticleImport, SecondDescriptionUnitAndFurtherFlagsWhateverTheStagingHolds) {
  // Article 2 exists with old values in all four derived fields, so an update that skipped one of
  // them would show.
  tables_.AddLocal(kArticles, {{"agrupp", "A"}, {"acodar", "2"}, {"adesar2", "Old"},
                               {"aunmac", "KG"}, {"atraca", "X"}, {"atraca1", "X"},
                               {"key_U", " A000002"}, {"invmag", " A000002"}});
  // Article 1 is new, and its staging values "Other" and "MT" disagree with "Camicia" and "PZ";
  // copying them as they stand would fail the checks.
  tables_.AddStaging(kArticles, {{"agrupp", "A"}, {"acodar", "1"}, {"adesar", "Camicia"},
                                 {"adesar2", "Other"}, {"aunmve", "PZ"}, {"aunmac", "MT"},
                                 {"atraca", "X"}, {"atraca1", ""}});
  tables_.AddStaging(kArticles, {{"agrupp", "A"}, {"acodar", "2"}, {"adesar", "Giacca"},
                                 {"aunmve", "CP"}});
  tables_.AddStaging(kArticles, {{"agrupp", "A"}, {"acodar", "3"}});
  RunOperation(3);
  for (const auto& record : tables_.LocalRecords(kArticles)) {
    SCOPED_TRACE(ValueOf(record, "key_U"));
    EXPECT_EQ(ValueOf(record, "adesar2"), ValueOf(record, "adesar"));
    EXPECT_EQ(ValueOf(record, "aunmac"), ValueOf(record, "aunmve"));
    EXPECT_EQ(ValueOf(record, "atraca"), "A");
    EXPECT_EQ(ValueOf(record, "atraca1"), "A");
  }
  // The loop only compares fields with one another. These fixed values show which one is the
  // source: the unit is "PZ" and not the staged "MT", and an absent description gives an empty
  // second one.
  EXPECT_EQ(ValueOf(*tables_.FindLocal(kArticles, " A000001"), "aunmac"), "PZ");
  EXPECT_EQ(ValueOf(*tables_.FindLocal(kArticles, " A000002"), "adesar2"), "Giacca");
  EXPECT_EQ(ValueOf(*tables_.FindLocal(kArticles, " A000003"), "adesar2"), "");
}

TEST_F(ArticleImport, TransferFlagIsNeverWritten) {
  // Flagged "A" locally: the sender must still send it after the update.
  tables_.AddLocal(kArticles, {{"agrupp", "A"}, {"acodar", "1"}, {"atrasr", "A"},
                               {"adesar", "Before"}, {"key_U", " A000001"}});
  tables_.AddLocal(kArticles, {{"agrupp", "A"}, {"acodar", "2"}, {"atrasr", "X"},
                               {"key_U", " A000002"}});
  for (const char* code : {"1", "2", "3"})
    tables_.AddStaging(kArticles, {{"agrupp", "A"}, {"acodar", code}, {"atrasr", "X"},
                                   {"adesar", "After"}});
  RunOperation(3);
  const auto flagged = tables_.FindLocal(kArticles, " A000001");
  EXPECT_EQ(ValueOf(*flagged, "atrasr"), "A");
  // The new description proves that the record really was updated, so the "A" kept in the flag is
  // not the result of a skipped row.
  EXPECT_EQ(ValueOf(*flagged, "adesar"), "After");
  EXPECT_EQ(ValueOf(*tables_.FindLocal(kArticles, " A000002"), "atrasr"), "X");
  EXPECT_EQ(ValueOf(*tables_.FindLocal(kArticles, " A000003"), "atrasr"), "");
}

TEST_F(ArticleImport, UpdateTakesTheListsAndKeepsTheUnlistedDates) {
  // The distinct values come first and the key parts are set over them, so that the row meets the
  // local article " B000042".
  const Values staging = With(
      With(DistinctValues(kArticles, common::FieldsOf(kArticles).copied, 1), "agrupp", "B"),
      "acodar", "42");
  tables_.AddLocal(kArticles, {{"agrupp", "B"}, {"acodar", "42"}, {"ardtva", "05/03/2001"},
                               {"ardtcr", "31/12/1999"}, {"aflg07", "Z"}, {"key_U", " B000042"},
                               {"invmag", " B000042"}});
  tables_.AddStaging(kArticles, staging);
  // Article 43 has no local row, so it is added, and its staging row does hold a date that must
  // not arrive.
  tables_.AddStaging(kArticles, {{"agrupp", "B"}, {"acodar", "43"}, {"ardtva", "05/03/2001"}});
  RunOperation(3);

  const auto updated = tables_.FindLocal(kArticles, " B000042");
  ASSERT_TRUE(updated.has_value());
  for (const auto& [name, value] : staging) EXPECT_EQ(ValueOf(*updated, name), value) << name;
  // The staging row is built from the copied list, which has neither date, so a value here can
  // only be the one the local row had before the update.
  EXPECT_NE(ValueOf(*updated, "ardtva"), "");
  EXPECT_NE(ValueOf(*updated, "ardtcr"), "");
  // A new article: the dates are not in the lists and stay empty.
  const auto added = tables_.FindLocal(kArticles, " B000043");
  ASSERT_TRUE(added.has_value());
  EXPECT_EQ(ValueOf(*added, "ardtva"), "");
}

}  // namespace
}  // namespace receiver::test
