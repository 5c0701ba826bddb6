// Record filters on tables: First/Next/Eof visit only passing records in natural order,
// Filtered switches the filter on and off, a filter replaced per parent record sees
// appends and posts, and a filter may be set while the table is closed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "xbase/error.h"
#include "xbase/record_filter.h"
#include "xbase/sql/condition_filter.h"
#include "xbase/sql/statement.h"
#include "xbase/sql/tests/sql_fixture.h"

namespace xbase {
namespace {

using T = FieldType;

class TableFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Shipping addresses and notes of customers: owner type, owner code, a tag.
    db_.CreateTable("KRV6DITTA", "MFINSP00",
                    {{"ITIPCF", T::kCharacter, 1}, {"ICODCF", T::kNumeric, 6},
                     {"ICOSPE", T::kNumeric, 6}, {"TAG", T::kCharacter, 10}},
                    {{"1", "42", "1", "a1"}, {"2", "42", "1", "b1"}, {"1", "42", "2", "a2"},
                     {"1", "7", "1", "c1"}, {"1", "42", "3", "a3"}});
    db_.CreateTable("KRV6DITTA", "MFANNO00",
                    {{"IINDCO", T::kCharacter, 1}, {"ITIACF", T::kCharacter, 2},
                     {"ICODCF", T::kNumeric, 6}, {"INOTES", T::kCharacter, 20}},
                    {{"C", " 1", "42", "n1"}, {"D", " 1", "42", "other kind"},
                     {"C", "1", "42", "no leading blank"}, {"C", " 1", "42", "n2"}});
    table_.SetDatabaseName("KRV6DITTA");
    table_.SetTableName("MFINSP00");
  }

  std::vector<std::string> Visit(Table& t, const char* field = "TAG") {
    std::vector<std::string> seen;
    for (t.First(); !t.Eof(); t.Next()) seen.push_back(t.FieldByName(field).AsString());
    return seen;
  }

  static Condition AddressesOf(const std::string& type, std::int64_t code) {
    return Condition::Equal("itipcf", Value::Text(type)) &&
           Condition::Equal("icodcf", Value::Integer(code));
  }

  test::SqlFixture db_;
  Table table_{db_.session()};
};

using Tags = std::vector<std::string>;

TEST_F(TableFilterTest, VisitsOnlyPassingRecordsInNaturalOrder) {
  table_.Open();
  SetFilter(table_, AddressesOf("1", 42));
  EXPECT_EQ(Visit(table_), Tags({"a1", "b1", "a2", "c1", "a3"}));  // not filtered yet
  table_.SetFiltered(true);
  EXPECT_EQ(Visit(table_), Tags({"a1", "a2", "a3"}));
  SetFilter(table_, AddressesOf("1", 42) && Condition::Compare("icospe", CompareOp::kGreater,
                                                              Value::Integer(1)));
  EXPECT_EQ(Visit(table_), Tags({"a2", "a3"}));
  SetFilter(table_, Condition::Equal("itipcf", Value::Text("1")) ||
                        Condition::Equal("tag", Value::Text("b1")));
  EXPECT_EQ(Visit(table_), Tags({"a1", "b1", "a2", "c1", "a3"}));
  SetFilter(table_, AddressesOf("3", 42));
  EXPECT_EQ(Visit(table_), Tags{});
  // The same shape on other fields: each field is found by its own name.
  SetFilter(table_, Condition::Equal("tag", Value::Text("a3")) &&
                        Condition::Equal("icodcf", Value::Integer(42)));
  EXPECT_EQ(Visit(table_), Tags({"a3"}));
  SetFilter(table_, Condition::Equal("icospe", Value::Integer(1)) &&
                        Condition::Equal("itipcf", Value::Text("1")));
  EXPECT_EQ(Visit(table_), Tags({"a1", "c1"}));
  EXPECT_TRUE(table_.Eof());
  table_.SetFiltered(false);
  EXPECT_EQ(Visit(table_), Tags({"a1", "b1", "a2", "c1", "a3"}));
}

TEST_F(TableFilterTest, FilterReplacedPerParentSeesAppendsPostsAndDeletes) {
  table_.Open();
  table_.SetFiltered(true);
  SetFilter(table_, AddressesOf("1", 42));
  EXPECT_EQ(Visit(table_), Tags({"a1", "a2", "a3"}));
  SetFilter(table_, AddressesOf("1", 7));
  EXPECT_EQ(Visit(table_), Tags({"c1"}));

  // Another table object on the same file appends, moves and deletes records.
  db_.AppendRows("KRV6DITTA", "MFINSP00", {{"1", "7", "2", "c2"}, {"1", "42", "4", "a4"}});
  {
    Table other(db_.session());
    other.SetDatabaseName("KRV6DITTA");
    other.SetTableName("mfinsp00");
    other.Open();
    other.GoToRecord(2);  // b1 moves to customer 1/7
    other.Edit();
    other.FieldByName("itipcf").SetAsString("1");
    other.FieldByName("icodcf").SetAsInteger(7);
    other.Post();
    other.GoToRecord(3);  // a2 goes
    other.Delete();
  }
  SetFilter(table_, AddressesOf("1", 7));
  EXPECT_EQ(Visit(table_), Tags({"b1", "c1", "c2"}));
  SetFilter(table_, AddressesOf("1", 42));
  EXPECT_EQ(Visit(table_), Tags({"a1", "a3", "a4"}));
  SetFilter(table_, AddressesOf("2", 42));
  EXPECT_EQ(Visit(table_), Tags{});

  // Edits through the filtered table itself count as well.
  SetFilter(table_, AddressesOf("1", 42));
  table_.First();
  table_.Edit();
  table_.FieldByName("icodcf").SetAsInteger(8);
  table_.Post();
  EXPECT_EQ(Visit(table_), Tags({"a3", "a4"}));
  SetFilter(table_, AddressesOf("1", 8));
  EXPECT_EQ(Visit(table_), Tags({"a1"}));
}

// A filter of equalities only is answered by the lookup alone while nothing changes; a
// change made during a pass, through another table object, is still seen at once.
// A replaced filter that someone else still holds keeps its own condition and passes
// the same records as before: the table's new filter does not change it.
TEST_F(TableFilterTest, ReplacedFilterStillHeldElsewhereKeepsItsCondition) {
  table_.Open();
  table_.SetFiltered(true);
  SetFilter(table_, AddressesOf("1", 42));
  const std::shared_ptr<const RecordFilter> held = table_.RecordFilterObject();
  const auto* heldCondition = dynamic_cast<const ConditionFilter*>(held.get());
  ASSERT_NE(heldCondition, nullptr);
  SetFilter(table_, AddressesOf("2", 42));
  EXPECT_EQ(Visit(table_), Tags({"b1"}));
  EXPECT_EQ(heldCondition->condition().Describe(), AddressesOf("1", 42).Describe());
  EXPECT_NE(table_.RecordFilterObject(), held);
  // Once nobody else holds it, the table's filter takes new conditions in place.
  const RecordFilter* own = table_.RecordFilterObject().get();
  for (const char* type : {"1", "2", "1"}) {
    SetFilter(table_, AddressesOf(type, 42));
    EXPECT_EQ(table_.RecordFilterObject().get(), own);
  }
  EXPECT_EQ(Visit(table_), Tags({"a1", "a2", "a3"}));
}

// One table object moved from one file to another of a different layout, its filter
// replaced while closed and while open on either: every filter is tied to the fields of
// the file it is used on.
TEST_F(TableFilterTest, FilterFollowsTheTableToAnotherFile) {
  table_.SetFiltered(true);
  table_.Open();
  SetFilter(table_, Condition::Equal("icodcf", Value::Integer(42)));
  EXPECT_EQ(Visit(table_), Tags({"a1", "b1", "a2", "a3"}));
  table_.Close();
  SetFilter(table_, Condition::Equal("icodcf", Value::Integer(7)));
  table_.SetTableName("MFANNO00");
  table_.Open();
  EXPECT_EQ(Visit(table_, "INOTES"), Tags{});
  SetFilter(table_, Condition::Equal("icodcf", Value::Integer(42)) &&
                        Condition::Equal("iindco", Value::Text("C")));
  EXPECT_EQ(Visit(table_, "INOTES"), Tags({"n1", "no leading blank", "n2"}));
  SetFilter(table_, Condition::Equal("icodcf", Value::Integer(42)) &&
                        Condition::Equal("iindco", Value::Text("D")));
  EXPECT_EQ(Visit(table_, "INOTES"), Tags({"other kind"}));
  table_.Close();
  table_.SetTableName("MFINSP00");
  SetFilter(table_, Condition::Equal("icodcf", Value::Integer(42)) &&
                        Condition::Equal("itipcf", Value::Text("2")));
  table_.Open();
  EXPECT_EQ(Visit(table_), Tags({"b1"}));
}

// Filters replaced one after another, naming their fields in other letter cases or
// naming other fields at the same places, each select by their own fields and values.
TEST_F(TableFilterTest, ReplacedFiltersNameTheirFieldsInAnyCase) {
  table_.Open();
  table_.SetFiltered(true);
  struct Case {
    const char* type;
    const char* code;
    const char* typeValue;
    std::int64_t codeValue;
    Tags expected;
  };
  const Case cases[] = {{"itipcf", "icodcf", "1", 42, {"a1", "a2", "a3"}},
                        {"ITIPCF", "ICODCF", "2", 42, {"b1"}},
                        {"ItIpCf", "icodCF", "1", 7, {"c1"}},
                        {"tag", "icospe", "a2", 2, {"a2"}},
                        {"itipcf", "icospe", "1", 1, {"a1", "c1"}},
                        {"ITIPCF", "icodcf", "1", 42, {"a1", "a2", "a3"}}};
  for (const Case& c : cases) {
    SetFilter(table_, Condition::Equal(c.type, Value::Text(c.typeValue)) &&
                          Condition::Equal(c.code, Value::Integer(c.codeValue)));
    EXPECT_EQ(Visit(table_), c.expected) << c.type << "=" << c.typeValue << " " << c.code;
  }
  // A name that matches no field is still refused after names that matched.
  EXPECT_THROW(SetFilter(table_, Condition::Equal("itipcg", Value::Text("1")) &&
                                     Condition::Equal("icodcf", Value::Integer(42))),
               Error);
}

TEST_F(TableFilterTest, ExactCandidatesStillSeeChangesMadeDuringAPass) {
  table_.Open();
  table_.SetFiltered(true);
  SetFilter(table_, AddressesOf("1", 42));
  table_.First();
  EXPECT_EQ(table_.FieldByName("TAG").AsString(), "a1");
  {
    Table other(db_.session());
    other.SetDatabaseName("KRV6DITTA");
    other.SetTableName("MFINSP00");
    other.Open();
    other.GoToRecord(3);  // a2 moves to customer 1/7 while the pass is on a1
    other.Edit();
    other.FieldByName("icodcf").SetAsInteger(7);
    other.Post();
  }
  table_.Next();
  ASSERT_FALSE(table_.Eof());
  EXPECT_EQ(table_.FieldByName("TAG").AsString(), "a3");
  table_.Next();
  EXPECT_TRUE(table_.Eof());
  EXPECT_EQ(Visit(table_), Tags({"a1", "a3"}));
}

// Only a condition that is nothing but one equality per field is taken as exact: two
// values for one field, or a further test, still decide record by record.
TEST_F(TableFilterTest, ConditionsBeyondEqualitiesAreStillTested) {
  table_.Open();
  table_.SetFiltered(true);
  struct Case {
    Condition condition;
    Tags tags;
  };
  const std::vector<Case> cases = {
      {AddressesOf("1", 42), {"a1", "a2", "a3"}},
      {AddressesOf("1", 42) && Condition::Equal("itipcf", Value::Text("2")), {}},
      {AddressesOf("1", 42) && Condition::Equal("icodcf", Value::Integer(7)), {}},
      {AddressesOf("1", 42) && Condition::Compare("icospe", CompareOp::kNotEqual,
                                                  Value::Integer(2)),
       {"a1", "a3"}},
      {AddressesOf("1", 42) && !Condition::Equal("tag", Value::Text("a3")), {"a1", "a2"}},
      {AddressesOf("1", 42) && (Condition::Equal("tag", Value::Text("a2")) ||
                                Condition::Equal("tag", Value::Text("c1"))),
       {"a2"}},
  };
  for (const Case& c : cases) {
    SetFilter(table_, c.condition);
    EXPECT_EQ(Visit(table_), c.tags);
  }
}

// With an index selected, a filter's candidates are visited in index order (equal keys
// in natural order), and a post that changes the key goes on from the record's new place.
TEST_F(TableFilterTest, FilteredTableReadThroughAnIndexKeepsIndexOrder) {
  db_.AppendRows("KRV6DITTA", "MFINSP00", {{"1", "42", "0", "a0"}, {"1", "7", "0", "c0"}});
  table_.Open();
  table_.SetFiltered(true);
  SetFilter(table_, AddressesOf("1", 42));
  EXPECT_EQ(Visit(table_), Tags({"a1", "a2", "a3", "a0"}));
  table_.SetIndexName("ICOSPE");
  EXPECT_EQ(Visit(table_), Tags({"a0", "a1", "a2", "a3"}));
  SetFilter(table_, AddressesOf("1", 42) && Condition::Compare("icospe", CompareOp::kGreater,
                                                              Value::Integer(1)));
  EXPECT_EQ(Visit(table_), Tags({"a2", "a3"}));
  table_.SetIndexName("ICODCF");  // every candidate has the same key
  SetFilter(table_, AddressesOf("1", 42));
  EXPECT_EQ(Visit(table_), Tags({"a1", "a2", "a3", "a0"}));

  table_.SetIndexName("ICOSPE");
  table_.First();  // a0
  table_.Next();   // a1 moves behind a3
  table_.Edit();
  table_.FieldByName("icospe").SetAsInteger(9);
  table_.Post();
  table_.Next();
  EXPECT_TRUE(table_.Eof());
  EXPECT_EQ(Visit(table_), Tags({"a0", "a2", "a3", "a1"}));
}

// A filter with candidates, read through an index, is asked about its candidates only,
// not about every entry of the index.
TEST_F(TableFilterTest, IndexOrderVisitsOnlyTheCandidates) {
  struct CountingFilter : RecordFilter {
    mutable int tests = 0;
    bool Accepts(TableFile&, const std::uint8_t* record) const override {
      ++tests;
      return record[1] == '1';  // ITIPCF
    }
    bool Candidates(TableFile&, std::vector<std::uint32_t>& into) const override {
      into = {2, 4, 5};
      return true;
    }
  };
  auto filter = std::make_shared<CountingFilter>();
  table_.SetIndexName("TAG");
  table_.Open();
  table_.SetRecordFilter(filter);
  table_.SetFiltered(true);
  filter->tests = 0;
  EXPECT_EQ(Visit(table_), Tags({"a3", "c1"}));
  EXPECT_EQ(filter->tests, 3);
}

TEST_F(TableFilterTest, FilterSetWhileClosedAppliesWhenOpened) {
  // Notes: close, filtering off, set the filter, filtering on, open -- once per customer.
  Table notes(db_.session());
  notes.SetDatabaseName("KRV6DITTA");
  notes.SetTableName("MFANNO00");
  auto notesOf = [](const std::string& type, std::int64_t code) {
    return Condition::Equal("iindco", Value::Text("C")) &&
           Condition::Equal("itiacf", Value::Text(type)) &&
           Condition::Equal("icodcf", Value::Integer(code));
  };
  for (int round = 0; round < 2; ++round) {
    notes.Close();
    notes.SetFiltered(false);
    SetFilter(notes, notesOf(" 1", 42));
    notes.SetFiltered(true);
    notes.Open();
    EXPECT_EQ(Visit(notes, "INOTES"), Tags({"n1", "n2"}));
  }
  notes.Close();
  SetFilter(notes, notesOf("1", 42));
  notes.Open();
  EXPECT_EQ(Visit(notes, "INOTES"), Tags({"no leading blank"}));
}

TEST_F(TableFilterTest, FilterTextIsAConditionWithQuotedValues) {
  table_.Open();
  table_.SetFilter("itipcf='1' and icodcf=42 and icospe<>2");
  table_.SetFiltered(true);
  EXPECT_EQ(Visit(table_), Tags({"a1", "a3"}));
  // A value quoted with QuoteSqlText stays one value, whatever it holds.
  table_.SetFilter("tag=" + QuoteSqlText("x' or tag<>'"));
  EXPECT_EQ(Visit(table_), Tags{});
  table_.SetFilter("tag=" + QuoteSqlText("a3"));
  EXPECT_EQ(Visit(table_), Tags({"a3"}));
  EXPECT_THROW(table_.SetFilter("tag='a3' or"), Error);
  EXPECT_THROW(table_.SetFilter("tag=:tag"), Error);
}

TEST_F(TableFilterTest, UnknownFieldIsNamedWhenTheFilterIsUsed) {
  table_.Open();
  SetFilter(table_, Condition::Equal("colour", Value::Text("red")));
  try {
    table_.SetFiltered(true);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("unknown field colour in table MFINSP00"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace xbase
