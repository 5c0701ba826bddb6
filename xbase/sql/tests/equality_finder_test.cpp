// Searches by equal values of several fields: rows that share a key told apart by a
// number, the first match in natural order, records written after the lookup was
// built, deleted records, and the errors of a search that cannot be made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xbase/error.h"
#include "xbase/sql/equality_finder.h"
#include "xbase/sql/tests/sql_fixture.h"

namespace xbase {
namespace {

using T = FieldType;

class EqualityFinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Rows of invoices: a key shared by the rows of one invoice, the row number, a tag.
    db_.CreateTable("KRV6DITTA", "ROWS",
                    {{"TAG", T::kCharacter, 8}, {"KEY_U", T::kCharacter, 12},
                     {"INUMRI", T::kNumeric, 6, 2}},
                    {{"a1", "2004000123A", "1"}, {"a2", "2004000123A", "2"},
                     {"b1", "2004000124", "1"}, {"a2bis", "2004000123A", "2.00"},
                     {"a3", "2004000123A", "3"}});
    table_.SetDatabaseName("KRV6DITTA");
    table_.SetTableName("ROWS");
    table_.Open();
  }

  void Append(const char* tag, const char* key, const char* row) {
    table_.Append();
    table_.FieldByName("TAG").SetAsString(tag);
    table_.FieldByName("KEY_U").SetAsString(key);
    table_.FieldByName("INUMRI").SetAsString(row);
    table_.Post();
  }

  // The tag of the record found, or "none" (the table then stays where it was).
  std::string Found(EqualityFinder& finder, const std::string& key, const std::string& row) {
    return finder.Find({Value::Text(key), Value::Text(row)}) ? table_.FieldByName("TAG").AsString()
                                                             : "none";
  }

  test::SqlFixture db_;
  Table table_{db_.session()};
};

TEST_F(EqualityFinderTest, FindsTheFirstRecordHoldingEveryValue) {
  // Fields given in another order than the layout's: values follow the order given.
  EqualityFinder finder(table_, {"inumri", "Key_U"});
  const struct {
    const char* row;
    const char* key;
    const char* tag;
  } cases[] = {
      {"1", "2004000123A", "a1"},
      {"2", "2004000123A", "a2"},     // a2bis holds the same values later on
      {"3", "2004000123A", "a3"},
      {"1", "2004000124", "b1"},
      {"2", "2004000124", "none"},    // the key exists, the row does not
      {"1", "2004000123", "none"},    // a prefix of a key is another key
      {"1", "2004000123A  ", "a1"},   // trailing blanks do not count in text
      {"1.0000", "2004000123A", "a1"},  // numbers compare as numbers
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " row " + c.row);
    const std::uint32_t before = table_.RecNo();
    EXPECT_EQ(finder.Find({Value::Text(c.row), Value::Text(c.key)})
                  ? table_.FieldByName("TAG").AsString()
                  : "none",
              c.tag);
    if (std::string(c.tag) == "none") {
      EXPECT_EQ(table_.RecNo(), before);
    }
  }
}

TEST_F(EqualityFinderTest, FindsEveryRecordHoldingEveryValueInNaturalOrder) {
  EqualityFinder finder(table_, {"Key_U", "inumri"});
  table_.GoToRecord(3);
  // The record list given is emptied first.
  std::vector<std::uint32_t> found = {99};
  finder.FindAll({Value::Text("2004000123A"), Value::Text("2")}, found);
  EXPECT_EQ(found, (std::vector<std::uint32_t>{2, 4}));  // "2" and "2.00" alike
  EXPECT_EQ(table_.RecNo(), 3u) << "the table does not move";
  finder.FindAll({Value::Text("2004000124"), Value::Number(xbase::kCurrencyScale)}, found);
  EXPECT_EQ(found, (std::vector<std::uint32_t>{3}));
  finder.FindAll({Value::Text("2004000124"), Value::Text("2")}, found);
  EXPECT_TRUE(found.empty());
  // A deleted record is left out.
  table_.GoToRecord(2);
  table_.Delete();
  finder.FindAll({Value::Text("2004000123A"), Value::Text("2")}, found);
  EXPECT_EQ(found, (std::vector<std::uint32_t>{4}));
}

TEST_F(EqualityFinderTest, SeesRecordsAppendedChangedAndDeletedAfterTheFirstSearch) {
  EqualityFinder finder(table_, {"key_u", "inumri"});
  ASSERT_EQ(Found(finder, "2004000123A", "4"), "none");  // the lookup is built now

  Append("a4", "2004000123A", "4");
  EXPECT_EQ(Found(finder, "2004000123A", "4"), "a4");

  // Row 1 becomes row 5: found under its new number only.
  ASSERT_EQ(Found(finder, "2004000123A", "1"), "a1");
  table_.Edit();
  table_.FieldByName("INUMRI").SetAsString("5");
  table_.Post();
  EXPECT_EQ(Found(finder, "2004000123A", "1"), "none");
  EXPECT_EQ(Found(finder, "2004000123A", "5"), "a1");

  // The first of two equal rows deleted: the second one is found.
  ASSERT_EQ(Found(finder, "2004000123A", "2"), "a2");
  table_.Delete();
  EXPECT_EQ(Found(finder, "2004000123A", "2"), "a2bis");

  // Emptied: nothing is found, and what is appended then is.
  table_.EmptyTable();
  EXPECT_EQ(Found(finder, "2004000123A", "3"), "none");
  Append("new", "2004000123A", "3");
  EXPECT_EQ(Found(finder, "2004000123A", "3"), "new");
}

TEST_F(EqualityFinderTest, ReportsWhatCannotBeSearched) {
  try {
    EqualityFinder finder(table_, {"key_u", "inumra"});
    FAIL() << "an unknown field was accepted";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("inumra"), std::string::npos) << e.what();
  }
  EqualityFinder finder(table_, {"key_u", "inumri"});
  try {
    finder.Find({Value::Text("2004000123A"), Value::Text("two")});
    FAIL() << "a text that is no number was compared with a number";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("two"), std::string::npos) << e.what();
  }
  EXPECT_THROW(finder.Find({Value::Text("2004000123A")}), Error);
}

}  // namespace
}  // namespace xbase
