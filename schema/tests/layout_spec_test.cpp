/*
 * Checks how the compact text for fields and tags is turned into layouts, and that a faulty text
 * is refused with an error that names the table.
 */
#include <gtest/gtest.h>

#include <string>

#include "schema/layout_spec.h"
#include "xbase/error.h"

namespace schema {
namespace {

TEST(LayoutSpec, ParsesTypesRangesAndOffsets) {
  xbase::TableLayout l = ParseLayout("T", "a:C3 f1..3:C1 n:amt i:int d:D x:N5.2");
  ASSERT_EQ(l.fields.size(), 8u);
  EXPECT_EQ(l.fields[1].name, "f1");
  EXPECT_EQ(l.fields[3].name, "f3");
  EXPECT_EQ(l.fields[4].type, xbase::FieldType::kNumeric);
  EXPECT_EQ(l.fields[4].length, 18);
  EXPECT_EQ(l.fields[4].decimals, 4);
  EXPECT_EQ(l.fields[5].decimals, 0);
  EXPECT_EQ(l.fields[6].type, xbase::FieldType::kDate);
  EXPECT_EQ(l.fields[1].offset, 4u);  // after the deletion flag and a:C3
  // One byte for the deletion flag, then a, the three f fields, n, i, d and x: 47 in all.
  EXPECT_EQ(l.recordLength, 1u + 3 + 3 + 18 + 9 + 8 + 5);
  EXPECT_EQ(l.level, xbase::DbfLevel::kDBase4);
  EXPECT_EQ(ParseLayout("T", "TrasfPercRic:C10").level, xbase::DbfLevel::kDBase7);
}

TEST(LayoutSpec, RejectsFaultsNamingTableAndWord) {
  // Among them are a missing type, a zero width, a name repeated in another case, and ranges that
  // are incomplete or run backwards.
  for (const char* bad : {"a", "a:Q3", "a:C0", "a:C255", "a:N21.2", "a:N5", "a:C1 A:C2",
                          "a1..:C1", "f3..1:C1"}) {
    try {
      ParseLayout("TAB_X", bad);
      // Reached just when ParseLayout accepted the faulty text.
      ADD_FAILURE() << bad;
    } catch (const xbase::Error& e) {
      EXPECT_NE(std::string(e.what()).find("TAB_X"), std::string::npos) << e.what();
    }
  }
}

TEST(LayoutSpec, ParsesTags) {
  auto tags = ParseTags("T", "key_u=key_U codcla");
  ASSERT_EQ(tags.size(), 2u);
  EXPECT_EQ(tags[0].tag, "key_u");
  EXPECT_EQ(tags[0].field, "key_U");
  EXPECT_EQ(tags[1].field, "codcla");
}

}  // namespace
}  // namespace schema
