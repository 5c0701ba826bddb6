// The dialect parser: statement shapes, letter case and blanks, literals, parameters,
// and errors that name the fault and its position.
#include <gtest/gtest.h>

#include <string>

#include "xbase/error.h"
#include "xbase/sql/statement.h"

namespace xbase {
namespace {

// Joins the names with commas, so one string comparison checks the number, order and spelling of
// the columns: atipcf and acodcf give "atipcf,acodcf", and no columns give an empty string.
std::string Names(const std::vector<NamedColumn>& columns) {
  std::string out;
  for (const auto& c : columns) out += (out.empty() ? "" : ",") + c.name;
  return out;
}

// One accepted statement and the parts it must parse into. A missing WHERE is expected as TRUE, a
// missing ORDER BY as an empty string.
struct ParseCase {
  const char* text;
  StatementKind kind;
  const char* table;
  const char* where;    // Condition::Describe() of the WHERE clause
  const char* orderBy;  // comma-separated
};

class ParsesStatement : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsesStatement, IntoItsParts) {
  const ParseCase& c = GetParam();
  Statement st = ParseStatement(c.text);
  EXPECT_EQ(st.kind, c.kind);
  EXPECT_EQ(st.table.name, c.table);
  // Comparing the described text checks the whole condition tree at once: AND and OR are printed
  // with parentheses, so a wrong grouping shows up as a different string.
  EXPECT_EQ(st.where.Describe(), c.where);
  EXPECT_EQ(Names(st.orderBy), c.orderBy);
}

// The expected conditions are in the normal form that Describe prints, not as typed: chains of AND
// nest to the left, operators come out in capitals and .25 becomes 0.25. Table names keep their
// letter case, as T1 does. In the O'Brien case each doubled quote stands for one quote character,
// so the "or" inside the literal stays part of a single value.
INSTANTIATE_TEST_SUITE_P(
    Dialect, ParsesStatement,
    ::testing::Values(
        ParseCase{"select * from mfancf00 where (atrasf= 'A' and acodcf>0 and (atipcf='1' or "
                  "atipcf='2' )) order by  atipcf,acodcf",
                  StatementKind::kSelect, "mfancf00",
                  "((atrasf = 'A' AND acodcf > 0) AND (atipcf = '1' OR atipcf = '2'))",
                  "atipcf,acodcf"},
        ParseCase{"SELECT * FROM tadima00 ", StatementKind::kSelect, "tadima00", "TRUE", ""},
        ParseCase{"  SeLeCt*FrOm  T1   WhErE  a<>-1.5 oR NoT b>=.25;  ",
                  StatementKind::kSelect, "T1", "(a <> -1.5 OR NOT b >= 0.25)", ""},
        // AND binds tighter than OR; NOT applies to the next factor only.
        ParseCase{"select * from t where a=1 or b=2 and not c=3", StatementKind::kSelect, "t",
                  "(a = 1 OR (b = 2 AND NOT c = 3))", ""},
        // A value on the left is mirrored so the column stands first.
        ParseCase{"select * from t where 0 < acodcf and 'x' >= name", StatementKind::kSelect,
                  "t", "(acodcf > 0 AND name <= 'x')", ""},
        ParseCase{"select * from t where name = 'O''Brien'' or ''1''=''1'",
                  StatementKind::kSelect, "t", "name = 'O'Brien' or '1'='1'", ""},
        ParseCase{"select * from mfortc00 where mtipdo=:tipo and maareg=:anno and "
                  "mnumre=:num and mnumri=:riga",
                  StatementKind::kSelect, "mfortc00",
                  "(((mtipdo = :tipo AND maareg = :anno) AND mnumre = :num) AND mnumri = :riga)",
                  ""},
        ParseCase{"update tab_cla set trasf='X' where trasf='A'", StatementKind::kUpdate,
                  "tab_cla", "trasf = 'A'", ""},
        ParseCase{"delete from mfarli00 where lcodli<>0 and lcodli<>3 and lcodli<>7",
                  StatementKind::kDelete, "mfarli00",
                  "((lcodli <> 0 AND lcodli <> 3) AND lcodli <> 7)", ""},
        ParseCase{"DELETE FROM t", StatementKind::kDelete, "t", "TRUE", ""}));

TEST(SqlParser, UpdateKeepsAssignmentsAndParametersInOrder) {
  // Five parameter markers give four entries: Note comes first because SET precedes WHERE, and the
  // final :TIPO adds nothing since tipo is already listed. The spelling met first is the one kept.
  Statement st = ParseStatement(
      "update mforte00 set oktra = 'X', onote=:Note where otipdo=:tipo and oaareg=:anno and "
      "onumre=:num and otipdo<>:TIPO");
  // ASSERT ends the test on a wrong count, because the indexing below would run past the end.
  ASSERT_EQ(st.assignments.size(), 2u);
  EXPECT_EQ(st.assignments[0].column.name, "oktra");
  // A literal is read from the inner value; a parameter is identified by its name without the
  // colon.
  EXPECT_EQ(st.assignments[0].value.value.text(), "X");
  EXPECT_EQ(st.assignments[1].column.name, "onote");
  EXPECT_EQ(st.assignments[1].value.parameter, "Note");
  // Parameter names match in any letter case: :tipo and :TIPO are one parameter.
  EXPECT_EQ(st.parameters, (std::vector<std::string>{"Note", "tipo", "anno", "num"}));
}

TEST(SqlParser, NumbersAreExactFixedPoint) {
  Statement st = ParseStatement("select * from t where a = 12345678901.2345");
  // The number is held as an integer scaled by 10000, so all four decimals survive:
  // 12345678901.2345 becomes 123456789012345.
  EXPECT_EQ(st.where.operand().value.number(), 123456789012345);
  EXPECT_FALSE(st.where.operand().value.IsText());
}

TEST(SqlParser, PositionsPointIntoTheText) {
  Statement st = ParseStatement("select * from  mfancf00 order by  atipcf, acodcf");
  // Positions count from 1 and include repeated blanks: "select * from" takes 1 to 13 and two
  // blanks take 14 and 15, so the table name starts at 16.
  EXPECT_EQ(st.table.position, 16u);
  ASSERT_EQ(st.orderBy.size(), 2u);
  EXPECT_EQ(st.orderBy[0].position, 35u);
  EXPECT_EQ(st.orderBy[1].position, 43u);
}

struct ErrorCase {
  const char* text;
  std::size_t position;
  const char* fault;  // part of the message
};

class RejectsStatement : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(RejectsStatement, NamingFaultAndPosition) {
  const ErrorCase& c = GetParam();
  // Only Error counts as a proper refusal; an exception of another type passes this handler and
  // fails the test.
  try {
    ParseStatement(c.text);
    FAIL() << "accepted: " << c.text;
  } catch (const Error& e) {
    std::string message = e.what();
    // The colon closes the number, so an expected position 2 cannot match a message that says 29.
    EXPECT_NE(message.find("at position " + std::to_string(c.position) + ":"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find(c.fault), std::string::npos) << message;
    EXPECT_NE(message.find(c.text), std::string::npos) << "statement missing: " << message;
  }
}

// The position marks the offending token, or one past the end when something is missing: "where
// a=1 and" ends at 29, so the missing condition is reported at 30. An unterminated literal is
// reported at its opening quote, and 12abc at the first letter, 27, not at the start of the
// number.
INSTANTIATE_TEST_SUITE_P(
    Dialect, RejectsStatement,
    ::testing::Values(
        ErrorCase{"", 1, "expected SELECT, UPDATE or DELETE"},
        ErrorCase{"insert into t values (1)", 1, "expected SELECT, UPDATE or DELETE"},
        ErrorCase{"select a from t", 8, "only SELECT * is supported"},
        ErrorCase{"select * t", 10, "expected FROM"},
        ErrorCase{"select * from where a=1", 15, "expected a table name"},
        ErrorCase{"select * from t where trasf='A", 29, "unterminated string literal"},
        ErrorCase{"select * from t where trasf=='A'", 29, "expected a value"},
        ErrorCase{"select * from t where trasf 'A'", 29, "expected a comparison operator"},
        ErrorCase{"select * from t where (a=1 or b=2", 34, "expected ')'"},
        ErrorCase{"select * from t where a=1 and", 30, "expected a condition"},
        ErrorCase{"select * from t where a=b", 25, "not with another column"},
        ErrorCase{"select * from t where 1=2", 25, "needs a column on one side"},
        ErrorCase{"select * from t where a=: x", 25, "parameter name expected"},
        ErrorCase{"select * from t where a=1 order atipcf", 33, "expected BY"},
        ErrorCase{"select * from t where a=1 order by", 35, "expected a column name"},
        ErrorCase{"select * from t where a=1 b=2", 27, "unexpected text after the end"},
        ErrorCase{"select * from t where a=\"x\"", 25, "unexpected character '\"'"},
        ErrorCase{"select * from t where a=12abc", 27, "in a number"},
        ErrorCase{"select * from t where a=99999999999999999999", 25, "out of range"},
        ErrorCase{"update t set where a=1", 14, "expected a column name"},
        ErrorCase{"update t set a 'X'", 16, "expected '=' after the column name"},
        ErrorCase{"update t set a=", 16, "expected a value"},
        ErrorCase{"delete t where a=1", 8, "expected FROM"}));

}  // namespace
}  // namespace xbase
