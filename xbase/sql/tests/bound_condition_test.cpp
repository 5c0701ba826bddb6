// Conditions evaluated on raw records: text compares without trailing blanks, numbers
// exactly, values brought to the field's kind, unknown fields and bad values named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xbase/error.h"
#include "xbase/field_codec.h"
#include "xbase/sql/bound_condition.h"
#include "xbase/sql/statement.h"

namespace xbase {
namespace {

// Five records of a small table: code (C 6), kind (C 2), qty (N 10.3), year (N 4),
// when (D), note (M).
class RecordsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    layout_.level = DbfLevel::kDBase4;
    layout_.fields = {{"CODE", FieldType::kCharacter, 6, 0, 0},
                      {"KIND", FieldType::kCharacter, 2, 0, 0},
                      {"QTY", FieldType::kNumeric, 10, 3, 0},
                      {"YEAR", FieldType::kNumeric, 4, 0, 0},
                      {"WHEN", FieldType::kDate, 8, 0, 0},
                      {"NOTE", FieldType::kMemo, 10, 0, 0}};
    layout_.ComputeOffsets();
    Add("A", " 1", "1.5", 2024, DateSerial(2024, 3, 5));
    Add("B", "1", "-2", 2023, 0);
    Add("A  x", " 1", "0", 0, DateSerial(2001, 1, 31));
    Add("O'B", "2", "1.500", 2024, DateSerial(2024, 3, 6));
    Add("", "", "", 0, 0);
  }

  void Add(const char* code, const char* kind, const char* qty, int year, double when) {
    std::vector<std::uint8_t> r(layout_.recordLength, ' ');
    WriteText(layout_.fields[0], r.data(), code);
    WriteText(layout_.fields[1], r.data(), kind);
    if (*qty) WriteCurrency(layout_.fields[2], r.data(), *ParseCurrency(qty));
    if (year) WriteInteger(layout_.fields[3], r.data(), year);
    if (when) WriteDate(layout_.fields[4], r.data(), when);
    records_.push_back(std::move(r));
  }

  // Numbers (1-based) of the records that pass.
  std::vector<int> Passing(const Condition& c, const ParameterLookup* params = nullptr) {
    BoundCondition bound(c, layout_, "T", params);
    std::vector<int> out;
    for (std::size_t i = 0; i < records_.size(); ++i) {
      if (bound.Accepts(records_[i].data())) out.push_back(static_cast<int>(i + 1));
    }
    return out;
  }

  std::vector<int> Passing(const std::string& where) {
    return Passing(ParseStatement("select * from t where " + where).where);
  }

  TableLayout layout_;
  std::vector<std::vector<std::uint8_t>> records_;
};

TEST_F(RecordsFixture, ComparesByTheFieldsKind) {
  struct Case {
    const char* where;
    std::vector<int> passing;
  };
  const Case cases[] = {
      {"code='A'", {1}},
      {"code='A   '", {1}},          // trailing blanks of the value do not count
      {"code=' A'", {}},             // leading blanks do
      {"kind=' 1'", {1, 3}},         // a type without its leading blank is another value
      {"kind='1'", {2}},
      {"code=''", {5}},
      {"code<>''", {1, 2, 3, 4}},
      {"code<'B'", {1, 3, 5}},       // "A", "A  x", "" sort before "B"
      {"code>='A  x'", {2, 3, 4}},
      {"qty=1.5", {1, 4}},           // 1.500 equals 1.5
      {"qty='1.50'", {1, 4}},        // text given for a number is read as a number
      {"qty>0", {1, 4}},
      {"qty<0", {2}},
      {"qty=0", {3, 5}},             // an empty number reads 0
      {"qty<=-2", {2}},
      {"year>2023 and qty>1", {1, 4}},
      {"not (year=2024) and code<>''", {2, 3}},
      {"year=2023 or kind='2' or code='A'", {1, 2, 4}},
      {"when>0 and when<45000", {3}},
      {"year='2024'", {1, 4}},
      {"code=0", {}},                // a number given for text compares as its text "0"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Passing(c.where), c.passing) << c.where;
  }
}

TEST_F(RecordsFixture, ConditionsBuiltInCodeCompareValuesAsValues) {
  // A value holding quotes and SQL words is only ever compared, never parsed.
  EXPECT_EQ(Passing(Condition::Equal("code", Value::Text("O'B"))), (std::vector<int>{4}));
  EXPECT_EQ(Passing(Condition::Equal("code", Value::Text("A' or '1'='1"))), std::vector<int>{});
  EXPECT_EQ(Passing(Condition::Equal("Kind", Value::Text(" 1")) &&
                    Condition::Equal("qty", Value::Number(15000))),
            (std::vector<int>{1}));
  EXPECT_EQ(Passing(!Condition::Equal("year", Value::Integer(2024)) ||
                    Condition::Compare("qty", CompareOp::kLess, Value::Float(0.0))),
            (std::vector<int>{2, 3, 5}));
  EXPECT_EQ(Passing(Condition()), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(RecordsFixture, ParametersTakeTheirValuesWhenBound) {
  Condition c = ParseStatement("select * from t where code=:c and year=:Y").where;
  ParameterLookup params = [](const std::string& name) {
    if (name == "c") return Value::Text("A");
    if (name == "Y") return Value::Integer(2024);
    throw Error("no value for :" + name);
  };
  EXPECT_EQ(Passing(c, &params), (std::vector<int>{1}));
  EXPECT_THROW(Passing(c, nullptr), Error);
}

TEST_F(RecordsFixture, ErrorsNameTheFieldTableAndValue) {
  auto message = [&](const std::string& where) -> std::string {
    try {
      Passing(where);
    } catch (const Error& e) {
      return e.what();
    }
    return "no error";
  };
  EXPECT_EQ(message("code='A' and colour='red'"),
            "unknown field colour in table T (at position 36)");
  EXPECT_EQ(message("qty='many'"), "value 'many' is not a number, but field QTY of table T "
                                   "is numeric");
  EXPECT_EQ(message("note='x'"), "memo field NOTE of table T cannot be compared in a condition");
}

TEST_F(RecordsFixture, EqualityPartTakesTopLevelEqualitiesInLayoutOrder) {
  auto equality = [&](const std::string& where) {
    return BoundCondition(ParseStatement("select * from t where " + where).where, layout_, "T")
        .equality();
  };
  EXPECT_EQ(equality("year=2024 and qty>0 and code='A '").fields, (std::vector<int>{0, 3}));
  EXPECT_EQ(equality("code='A' or year=2024").fields, std::vector<int>{});
  EXPECT_EQ(equality("not code='A'").fields, std::vector<int>{});
  EXPECT_EQ(equality("qty<>1").fields, std::vector<int>{});
  // The same values written in another order give the same key.
  EXPECT_EQ(equality("code='A' and year=2024").key, equality("year=2024.0 and code='A'").key);
  EXPECT_NE(equality("code='A' and year=2024").key, equality("code='A' and year=2023").key);
  // Keys of separate fields cannot run into each other.
  EXPECT_NE(equality("code='AB' and kind='C'").key, equality("code='A' and kind='BC'").key);
}

// The fast reading of stored numbers gives exactly what the field codec reads, for every
// shape a numeric field may hold (the others go to the codec itself).
TEST(ComparableNumber, ReadsWhatTheFieldCodecReads) {
  FieldDef f{"N", FieldType::kNumeric, 20, 4, 1};
  for (const char* stored : {"            2020", "           -12.5", "                ",
                             "  0.0001        ", "-0", "99999999999999", "999999999999999",
                             "1.23456", "12345678901234.5678", "7.", ".5", "+5", " 1 "}) {
    std::vector<std::uint8_t> record(1 + f.length, ' ');
    std::string text(stored);
    ASSERT_LE(text.size(), f.length) << "'" << stored << "'";
    std::copy(text.begin(), text.end(), record.begin() + 1);
    Currency expected = 0;
    bool codecReads = true;
    try {
      expected = ReadCurrency(f, record.data());
    } catch (const Error&) {
      codecReads = false;
    }
    if (codecReads) {
      EXPECT_EQ(ReadComparableNumber(f, record.data()), expected) << "'" << stored << "'";
    } else {
      EXPECT_THROW(ReadComparableNumber(f, record.data()), Error) << "'" << stored << "'";
    }
  }
}

TEST_F(RecordsFixture, RebindingTakesNewValuesOfTheSameShapeOnly) {
  auto where = [](const std::string& text) {
    return ParseStatement("select * from t where " + text).where;
  };
  auto passing = [&](const BoundCondition& bound) {
    std::vector<int> out;
    for (std::size_t i = 0; i < records_.size(); ++i) {
      if (bound.Accepts(records_[i].data())) out.push_back(static_cast<int>(i + 1));
    }
    return out;
  };
  BoundCondition bound(where("kind=' 1' and qty>1"), layout_, "T");
  EXPECT_EQ(passing(bound), (std::vector<int>{1}));
  ASSERT_TRUE(bound.RebindValues(where("KIND='2' and qty>1"), "T"));
  EXPECT_EQ(passing(bound), (std::vector<int>{4}));
  EXPECT_EQ(bound.equality().key, BoundCondition(where("kind='2'"), layout_, "T").equality().key);
  // Another field, operator or structure is another shape.
  EXPECT_FALSE(BoundCondition(where("kind='2' and qty>1"), layout_, "T")
                   .RebindValues(where("code='2' and qty>1"), "T"));
  EXPECT_FALSE(BoundCondition(where("kind='2' and qty>1"), layout_, "T")
                   .RebindValues(where("kind='2' and qty<1"), "T"));
  EXPECT_FALSE(BoundCondition(where("kind='2' and qty>1"), layout_, "T")
                   .RebindValues(where("kind='2' or qty>1"), "T"));
  EXPECT_FALSE(BoundCondition(where("kind='2' and qty>1"), layout_, "T")
                   .RebindValues(where("kind='2' and qty>1 and year=1"), "T"));
}

}  // namespace
}  // namespace xbase
