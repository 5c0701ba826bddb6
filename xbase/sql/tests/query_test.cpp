// Query objects: every statement the transfer programs issue, run exactly as written
// against a small fixture; rows read like a table; live rows; UPDATE and DELETE counts;
// parameters that hold quotes or SQL words; the after-open handler; errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xbase/error.h"
#include "xbase/field_codec.h"
#include "xbase/mdx/table_index.h"
#include "xbase/sql/query.h"
#include "xbase/sql/tests/sql_fixture.h"

namespace xbase {
namespace {

using test::Row;
using T = FieldType;

// The local and inbound tables of the statements, a few records each.
class QueryTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for every test, so these tables are recreated each time and a
  // test may update or delete rows freely. Expected record numbers in the tests are positions in
  // these lists, counted from 1. Inserting a row in the middle shifts them, so new rows belong at
  // the end.
  void SetUp() override {
    // Each of the four rejected rows fails just one condition of the statement that reads this
    // table: type 3, code 0, flag X, blank flag. Dropping any single condition from the evaluation
    // would therefore let an extra row through.
    db_.CreateTable("KRV6DITTA", "MFANCF00",
                    {{"ATIPCF", T::kCharacter, 1}, {"ACODCF", T::kNumeric, 6},
                     {"ATRASF", T::kCharacter, 1}, {"ARAGSO", T::kCharacter, 20}},
                    {{"1", "42", "A", "one-42"},     // 1 selected
                     {"2", "5", "A", "two-5"},       // 2 selected
                     {"1", "7", "A", "one-7"},       // 3 selected
                     {"3", "9", "A", "three-9"},     // type 3
                     {"1", "0", "A", "one-0"},       // code 0
                     {"1", "8", "X", "sent"},        // already sent
                     {"2", "1", "A", "two-1"},       // 7 selected
                     {"1", "3", "", "blank"}});      // no flag
    // The last row carries a lower-case 'a'. The expected result for atrasr='A' is records 1 and 3
    // only, so text values must compare with case respected, unlike table and field names.
    db_.CreateTable("KRV6DITTA", "MFARTI00",
                    {{"AGRUPP", T::kCharacter, 2}, {"ACODAR", T::kNumeric, 6},
                     {"ATRASR", T::kCharacter, 1}},
                    {{"A", "1", "A"}, {"A", "2", "X"}, {"B", "1", "A"}, {"B", "2", ""},
                     {"C", "1", "a"}});
    // One name is given in upper case and one in lower, while the statements write both in lower
    // case. The rows are the same for both tables, with a lower-case 'r' that must not match 'R'.
    for (const char* name : {"MFFBTE00", "mffbte99"}) {
      db_.CreateTable("KRV6DITTA", name,
                      {{"FTIPDO", T::kCharacter, 1}, {"FAAREG", T::kNumeric, 4},
                       {"FNUMRE", T::kNumeric, 6}, {"FOKTRA", T::kCharacter, 1}},
                      {{"3", "2024", "1", "A"}, {"3", "2024", "2", "R"}, {"4", "2024", "3", "X"},
                       {"4", "2024", "4", ""}, {"4", "2024", "5", "r"}, {"3", "2024", "6", "R"}});
    }
    db_.CreateTable("KRV6DITTA", "MFRIFA00",
                    {{"TAAREG", T::kNumeric, 4}, {"TNUMDO", T::kNumeric, 6},
                     {"TOKTRA", T::kCharacter, 1}},
                    {{"2024", "1", "A"}, {"2024", "2", "R"}, {"2024", "3", "X"}, {"2024", "4", "A"}});
    // Numbers 1 and 2 occur under both types, so a row is identified only by type, year and number
    // together. The test that flags one order relies on this: leaving out the type would change
    // record 2 as well as record 5.
    db_.CreateTable("KRV6DITTA", "MFORTE00",
                    {{"OTIPDO", T::kCharacter, 1}, {"OAAREG", T::kNumeric, 4},
                     {"ONUMRE", T::kNumeric, 6}, {"OKTRA", T::kCharacter, 1}},
                    {{"O", "2024", "1", "A"}, {"O", "2024", "2", "R"}, {"O", "2024", "3", "X"},
                     {"P", "2024", "1", ""}, {"P", "2024", "2", "A"}});
    for (const char* name : {"TAB_CLA", "TAB_CAT", "TAB_LIN", "TAB_STA", "TAB_MAR", "TAB_COM",
                             "TAB_TEC", "TAB_REP", "TAB_GRU"}) {
      db_.CreateTable("KRV6DITTA", name, {{"COD", T::kCharacter, 4}, {"TRASF", T::kCharacter, 1}},
                      {{"c1", "A"}, {"c2", "X"}, {"c3", "R"}, {"c4", "A"}, {"c5", ""}});
    }
    // MOVMAG appears for two years, so a lookup that ignored the year would return two counters.
    // For 2024 it must return record 3, whose counter is 5.
    db_.CreateTable("KRV6DITTA", "ID_REG",
                    {{"ID", T::kCharacter, 10}, {"ANNO", T::kNumeric, 4}, {"PROG", T::kNumeric, 8}},
                    {{"MOVMAG", "2023", "17"}, {"DDTFATT", "2024", "40"}, {"MOVMAG", "2024", "5"}});
    db_.CreateTable("KRV6DITTAFROMAS400", "TADIMA00",
                    {{"TABAN", T::kCharacter, 1}, {"TABKEY", T::kCharacter, 16},
                     {"TABREC", T::kCharacter, 239}},
                    {{"", "CL001", "first"}, {"", "CT002", "second"}, {"", "XX003", "third"}});
    // The lists are 0, 3, 5, 7 and 3 in record order, and every expected DELETE count follows from
    // them. Sparing 0, 3 and 7 removes only the 5; removing 3 and 7 takes records 2, 4 and 5;
    // sparing 0 and 5 takes the same three.
    db_.CreateTable("KRV6DITTAFROMAS400", "MFARLI00",
                    {{"LGRUPP", T::kCharacter, 2}, {"LCODAR", T::kNumeric, 6},
                     {"LCODLI", T::kNumeric, 3}},
                    {{"A", "1", "0"}, {"A", "1", "3"}, {"A", "1", "5"}, {"A", "2", "7"},
                     {"A", "2", "3"}});
  }

  // The reference stays valid when later calls grow the vector, because the vector holds pointers
  // and only those move. A test can thus keep several queries at once. A malformed statement
  // already throws here, before any Open.
  Query& NewQuery(const std::string& alias, const std::string& sql) {
    queries_.push_back(std::make_unique<Query>(db_.session()));
    Query& q = *queries_.back();
    q.SetDatabaseName(alias);
    q.SetSQL(sql);
    return q;
  }

  // Walks the whole result and collects base record numbers, not positions within the result. It
  // leaves the query at Eof, so a caller that needs a current row afterwards must call First
  // again.
  static std::vector<std::uint32_t> Rows(Query& q) {
    std::vector<std::uint32_t> rows;
    for (q.First(); !q.Eof(); q.Next()) rows.push_back(q.RecNo());
    return rows;
  }

  // Declared before the queries because members are destroyed in reverse order: the queries go
  // first, while the session they were built on still exists.
  test::SqlFixture db_;
  std::vector<std::unique_ptr<Query>> queries_;
};

// Every constant statement of the transfer programs, exactly as they issue it.
struct StatementCase {
  const char* alias;
  const char* sql;
  std::vector<std::uint32_t> rows;  // SELECT: the base records, in query order
  int affected;                      // UPDATE and DELETE: records changed; -1 for SELECT
};

// Blanks and letter case are part of the input, so the texts should not be tidied: doubled blanks,
// a trailing blank, a blank after '=' and mixed-case keywords all have to parse.
const StatementCase kQuotedStatements[] = {
    {"KRV6DITTA",
     "select * from mfancf00 where (atrasf= 'A' and acodcf>0 and (atipcf='1' or atipcf='2' )) "
     "order by  atipcf,acodcf",
     {3, 1, 7, 2}, -1},  // type 1 before type 2, codes ascending as numbers (7 before 42)
    {"KRV6DITTA", "select * from mfarti00 where atrasr='A' ", {1, 3}, -1},
    {"KRV6DITTA", "select * from mffbte00 WHERE FOKTRA='A' or FOKTRA='R' ", {1, 2, 6}, -1},
    {"KRV6DITTA", "select * from mffbte99 WHERE FOKTRA='A' or FOKTRA='R' ", {1, 2, 6}, -1},
    {"KRV6DITTA", "select * from mfrifa00 where toktra= 'A' ", {1, 4}, -1},
    {"KRV6DITTA", "select * from mforte00 where oktra='A'  or oktra='R'", {1, 2, 5}, -1},
    {"KRV6DITTA", "select * from tab_cla where trasf='A'", {1, 4}, -1},
    {"KRV6DITTA", "select * from tab_cat where trasf='A'", {1, 4}, -1},
    {"KRV6DITTA", "select * from tab_lin where trasf='A'", {1, 4}, -1},
    {"KRV6DITTA", "select * from tab_sta where trasf='A'", {1, 4}, -1},
    {"KRV6DITTA", "select * from tab_mar where trasf='A'", {1, 4}, -1},
    {"KRV6DITTA", "select * from tab_com where trasf='A'", {1, 4}, -1},
    {"KRV6DITTA", "select * from tab_tec where trasf='A'", {1, 4}, -1},
    {"KRV6DITTA", "select * from tab_rep where trasf='A'", {1, 4}, -1},
    {"KRV6DITTA", "select * from tab_gru where trasf='A'", {1, 4}, -1},
    {"KRV6DITTA", "update tab_cla set trasf='X' where trasf='A'", {}, 2},
    {"KRV6DITTA", "update tab_cat set trasf='X' where trasf='A'", {}, 2},
    {"KRV6DITTA", "update tab_lin set trasf='X' where trasf='A'", {}, 2},
    {"KRV6DITTA", "update tab_sta set trasf='X' where trasf='A'", {}, 2},
    {"KRV6DITTA", "update tab_mar set trasf='X' where trasf='A'", {}, 2},
    {"KRV6DITTA", "update tab_com set trasf='X' where trasf='A'", {}, 2},
    {"KRV6DITTA", "update tab_tec set trasf='X' where trasf='A'", {}, 2},
    {"KRV6DITTA", "update tab_rep set trasf='X' where trasf='A'", {}, 2},
    {"KRV6DITTA", "update tab_gru set trasf='X' where trasf='A'", {}, 2},
    {"KRV6DITTAFROMAS400", "SELECT * FROM tadima00 ", {1, 2, 3}, -1},
    // The registration counter: the statement text followed by the business year.
    {"KRV6DITTA", "select * from id_reg where ID='MOVMAG' and anno=2024", {3}, -1},
    {"KRV6DITTA", "select * from id_reg where ID='DDTFATT' and anno=2024", {2}, -1},
    {"KRV6DITTA", "select * from id_reg where ID='DDTFATT' and anno=2023", {}, -1},
    // Price lists left out of the import: take only lists 3 and 7 ...
    {"KRV6DITTAFROMAS400", "delete from mfarli00 where lcodli<>0 and lcodli<>3 and lcodli<>7",
     {}, 1},
    // ... or leave lists 3 and 7 out; rows of list 0 are never deleted.
    {"KRV6DITTAFROMAS400", "delete from mfarli00 where lcodli<>0 and (lcodli=3 or lcodli=7)",
     {}, 3},
    {"KRV6DITTAFROMAS400", "delete from mfarli00 where lcodli<>0 and lcodli<>5", {}, 3},
};

// Deriving from the fixture gives each statement its own new set of tables. The marking updates
// and the three deletes on the same table therefore cannot influence one another's counts.
class QuotedStatement : public QueryTest,
                        public ::testing::WithParamInterface<StatementCase> {};

TEST_P(QuotedStatement, SelectsExactlyItsRows) {
  const StatementCase& c = GetParam();
  Query& q = NewQuery(c.alias, c.sql);
  // The sign tells the two kinds apart, since 0 would be a legitimate count for an UPDATE or
  // DELETE that matches nothing.
  if (c.affected < 0) {
    q.Open();
    // The count is checked before the walk, so it has to be right without the rows having been
    // visited. The walk then checks the order as well as the membership.
    EXPECT_EQ(q.RecordCount(), c.rows.size());
    EXPECT_EQ(Rows(q), c.rows);
  } else {
    // The count is both returned by the call and kept on the query for a later reader, and the two
    // must agree.
    EXPECT_EQ(q.ExecSQL(), static_cast<std::size_t>(c.affected));
    EXPECT_EQ(q.RowsAffected(), static_cast<std::size_t>(c.affected));
  }
}

// Without a name generator the cases are numbered by their place in the array, so inserting a
// statement in the middle renames the tests after it.
INSTANTIATE_TEST_SUITE_P(AsWritten, QuotedStatement, ::testing::ValuesIn(kQuotedStatements));

// The flags start as A, X, R, A and blank. Only records 1 and 4 change, so the R and the blank
// must survive, and the row that was X already is not counted.
TEST_F(QueryTest, MarkingStatementChangesOnlyTheRowsFlaggedA) {
  EXPECT_EQ(NewQuery("KRV6DITTA", "update tab_cla set trasf='X' where trasf='A'").ExecSQL(), 2u);
  EXPECT_EQ(db_.Column("KRV6DITTA", "TAB_CLA", "trasf"),
            (std::vector<std::string>{"X", "X", "R", "X", ""}));
  // Run again, nothing is left to mark.
  EXPECT_EQ(NewQuery("KRV6DITTA", "update tab_cla set trasf='X' where trasf='A'").ExecSQL(), 0u);
}

TEST_F(QueryTest, DeleteMarksRecordsDeletedAndTheyAreGone) {
  Query& del = NewQuery("KRV6DITTAFROMAS400",
                        "delete from mfarli00 where lcodli<>0 and (lcodli=3 or lcodli=7)");
  EXPECT_EQ(del.ExecSQL(), 3u);
  EXPECT_EQ(db_.Column("KRV6DITTAFROMAS400", "MFARLI00", "lcodli"),
            (std::vector<std::string>{"0", "5"}));
  Query& all = NewQuery("KRV6DITTAFROMAS400", "select * from mfarli00");
  all.Open();
  EXPECT_EQ(all.RecordCount(), 2u);
  // Deleting does not renumber: the survivors keep record numbers 1 and 3, with a gap where record
  // 2 was.
  EXPECT_EQ(Rows(all), (std::vector<std::uint32_t>{1, 3}));
  // Deleted rows are not found again through an equality either.
  Query& three = NewQuery("KRV6DITTAFROMAS400", "select * from mfarli00 where lcodli=3");
  three.Open();
  EXPECT_EQ(three.RecordCount(), 0u);
}

TEST_F(QueryTest, RowsAreReadWithEveryAccessorKind) {
  db_.CreateTable("KRV6DITTA", "KINDS",
                  {{"CODE", T::kCharacter, 4}, {"AMOUNT", T::kNumeric, 12, 4},
                   {"WHEN", T::kDate, 8}, {"COUNT", T::kNumeric, 5}},
                  {{"k1", "1234.5678", "", "12"}});
  {
    // The date was left blank when the row was created and is filled in here through a table. The
    // block ends the table's lifetime before the query opens the same file.
    Table t(db_.session());
    t.SetDatabaseName("KRV6DITTA");
    t.SetTableName("kinds");
    t.Open();
    t.Edit();
    t.FieldByName("when").SetAsDateTime(DateSerial(2001, 1, 31));
    t.Post();
  }
  Query& q = NewQuery("KRV6DITTA", "select * from kinds where code='k1'");
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("code").AsString(), "k1");
  // Currency is an integer count of ten-thousandths, so 1234.5678 reads as 12345678 with no
  // rounding. The field's four decimals match that scale exactly.
  EXPECT_EQ(q.FieldByName("AMOUNT").AsCurrency(), 12345678);
  EXPECT_EQ(q.FieldByName("amount").AsString(), "1234.5678");
  EXPECT_DOUBLE_EQ(q.FieldByName("Amount").AsFloat(), 1234.5678);
  EXPECT_EQ(q.FieldByName("count").AsInteger(), 12);
  EXPECT_EQ(q.FieldByName("when").AsDateTime(), DateSerial(2001, 1, 31));
  // An unknown field name throws at the lookup itself, so a misspelt name cannot pass as an empty
  // value.
  EXPECT_THROW(q.FieldByName("missing"), Error);
}

// A walk that reads the rows in place: from the current row on, in query order, each
// with its record's bytes; it ends at Eof, or on the row whose visit threw.
TEST_F(QueryTest, VisitedRowsAreTheQueryRowsWithTheirRecordBytes) {
  Query& q = NewQuery("KRV6DITTA", "select * from mfancf00 where atipcf='1' order by acodcf");
  q.Open();
  const std::vector<std::uint32_t> expected = Rows(q);
  // The type 1 rows have codes 42, 7, 0, 8 and 3 in records 1, 3, 5, 6 and 8. Sorted by code as
  // numbers, that gives records 5, 8, 3, 6, 1.
  ASSERT_EQ(expected, (std::vector<std::uint32_t>{5, 8, 3, 6, 1}));
  const FieldDef& name = q.FieldByName("ARAGSO").Def();
  // Decodes the field from the raw bytes handed to the visitor, not through the query's current
  // row, so a wrong record pointer would show up as a wrong name.
  auto text = [&name](const std::uint8_t* record) { return ReadText(name, record); };

  std::vector<std::uint32_t> visited;
  std::vector<std::string> names;
  // Needed because Rows left the query at Eof, and VisitRows starts from the current row; without
  // it nothing would be visited.
  q.First();
  q.VisitRows([&](std::uint32_t recno, const std::uint8_t* record) {
    visited.push_back(recno);
    names.push_back(text(record));
  });
  EXPECT_EQ(visited, expected);
  EXPECT_EQ(names, (std::vector<std::string>{"one-0", "blank", "one-7", "sent", "one-42"}));
  EXPECT_TRUE(q.Eof());

  // From the second row; the visit of the fourth throws and the query stays on it.
  q.First();
  q.Next();
  visited.clear();
  EXPECT_THROW(q.VisitRows([&](std::uint32_t recno, const std::uint8_t*) {
                 visited.push_back(recno);
                 // The walk starts at the second row, so the third visit is the fourth row, record
                 // 6. Throwing there must leave that row current, not the one before or after, and
                 // Next must still go on to record 1.
                 if (visited.size() == 3) throw Error("stop");
               }),
               Error);
  EXPECT_EQ(visited, (std::vector<std::uint32_t>{8, 3, 6}));
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.RecNo(), 6u);
  EXPECT_EQ(q.FieldByName("ARAGSO").AsString(), "sent");
  q.Next();
  EXPECT_EQ(q.RecNo(), 1u);
}

TEST_F(QueryTest, LiveRowPostsBackToItsBaseRecord) {
  // The registration counter: take prog + 1 and write it back.
  Query& q = NewQuery("KRV6DITTA", "select * from id_reg where ID='MOVMAG' and anno=2024");
  // Requested before Open. Without it Edit throws, as the next test shows.
  q.SetRequestLive(true);
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1u);
  const std::int32_t next = q.FieldByName("prog").AsInteger() + 1;
  // Edit, assignment and Post go in this order; the Post is what puts the new value into the base
  // record. The counter goes from 5 to 6 in record 3, and the other two rows keep 17 and 40.
  q.Edit();
  q.FieldByName("prog").SetAsInteger(next);
  q.Post();
  q.Close();
  EXPECT_EQ(db_.Column("KRV6DITTA", "ID_REG", "prog"), (std::vector<std::string>{"17", "40", "6"}));

  // A table open on the same file sees the post at once, and so does a later equality.
  Table t(db_.session());
  t.SetDatabaseName("KRV6DITTA");
  t.SetTableName("id_reg");
  t.Open();
  Query& again = NewQuery("KRV6DITTA", "select * from id_reg where prog=6");
  again.Open();
  EXPECT_EQ(Rows(again), (std::vector<std::uint32_t>{3}));
  again.Close();
  // The live request outlasts Close: Edit works again after this Open without being asked for a
  // second time.
  q.Open();
  q.Edit();
  q.FieldByName("prog").SetAsInteger(7);
  q.Post();
  // This table was opened before the second post, so reading 7 here proves it does not serve an
  // older copy of the record.
  t.GoToRecord(3);
  EXPECT_EQ(t.FieldByName("prog").AsInteger(), 7);
  // Opening again evaluates the condition afresh. The record now holds 7, so the result for prog=6
  // that had one row before is empty.
  again.Open();
  EXPECT_EQ(again.RecordCount(), 0u);
}

TEST_F(QueryTest, RowsOfAQueryWithoutRequestLiveCannotChange) {
  Query& q = NewQuery("KRV6DITTA", "select * from id_reg");
  q.Open();
  EXPECT_THROW(q.Edit(), Error);
  // Assigning to a field is refused on its own, not only as a consequence of the failed Edit.
  EXPECT_THROW(q.FieldByName("prog").SetAsInteger(1), Error);
  q.Close();
  EXPECT_EQ(db_.Column("KRV6DITTA", "ID_REG", "prog"), (std::vector<std::string>{"17", "40", "5"}));
}

TEST_F(QueryTest, ParametersAreOnlyEverValues) {
  // Records whose values are themselves hostile texts, among ordinary ones.
  db_.CreateTable("KRV6DITTAFROMAS400", "T200",
                  {{"TCCODI", T::kCharacter, 30}, {"TCPRO", T::kNumeric, 2}},
                  {{"T1", "1"},
                   {"x' or '1'='1", "2"},
                   {"'; delete from t200 --", "3"},
                   {"T1", "4"},
                   {"a'' or tcpro>0", "5"}});
  Query& q = NewQuery("KRV6DITTAFROMAS400", "select * from t200 where tccodi=:tccodi");
  struct Case {
    const char* value;
    std::vector<std::uint32_t> rows;
  };
  // Several values would widen the result if pasted between quotes: "' or ''='" would turn the
  // condition into one that holds for every row, yet it must match none. The two quotes in "a''"
  // stay two characters and are not folded into one as in an SQL literal.
  const Case cases[] = {{"T1", {1, 4}},
                        {"x' or '1'='1", {2}},
                        {"' or ''='", {}},
                        {"'; delete from t200 --", {3}},
                        {"a'' or tcpro>0", {5}},
                        {"T1' or tccodi<>'", {}},
                        {":tccodi", {}}};
  for (const Case& c : cases) {
    // The same query is reused: closing it, giving a new value and opening it again selects by the
    // new value without setting the statement again.
    q.ParamByName("tccodi").SetAsString(c.value);
    q.Open();
    EXPECT_EQ(Rows(q), c.rows) << c.value;
    q.Close();
  }
  // A hostile value in an UPDATE changes only the record holding exactly that value.
  Query& u = NewQuery("KRV6DITTAFROMAS400", "update t200 set tccodi=:new where tccodi=:old");
  u.ParamByName("old").SetAsString("x' or '1'='1");
  // The statement writes :new and the call says NEW, so parameter names ignore case. The WHERE
  // inside the value is stored as plain text and only record 2 changes.
  u.ParamByName("NEW").SetAsString("' where 1=1 --");
  EXPECT_EQ(u.ExecSQL(), 1u);
  EXPECT_EQ(db_.Column("KRV6DITTAFROMAS400", "T200", "tccodi"),
            (std::vector<std::string>{"T1", "' where 1=1 --", "'; delete from t200 --", "T1",
                                      "a'' or tcpro>0"}));
}

TEST_F(QueryTest, ParametersOfEveryKindSelectByValue) {
  // The size/colour selection of a document line, the values passed as parameters.
  Query& q = NewQuery("KRV6DITTA",
                      "select * from mffbte00 where ftipdo=:t and faareg=:a and fnumre=:n");
  q.ParamByName("t").SetAsString("3");
  q.ParamByName("a").SetAsInteger(2024);
  // Currency values carry the scale, so twice the scale means the number 2 and must match a
  // numeric field holding 2, which is record 2.
  q.ParamByName("n").SetAsCurrency(2 * kCurrencyScale);
  q.Open();
  EXPECT_EQ(Rows(q), (std::vector<std::uint32_t>{2}));
  q.Close();
  // Only this parameter is replaced; the type and the year set earlier stay in force through Close
  // and Open.
  q.ParamByName("n").SetAsFloat(6.0);
  q.Open();
  EXPECT_EQ(Rows(q), (std::vector<std::uint32_t>{6}));
  q.Close();
  q.ParamByName("n").SetAsString("1");  // text for a numeric field is read as a number
  q.Open();
  EXPECT_EQ(Rows(q), (std::vector<std::uint32_t>{1}));
  q.Close();

  // Flagging an order by its key.
  Query& flag = NewQuery("KRV6DITTA",
                         "update mforte00 set oktra='X' where otipdo=:otipdo and oaareg=:oaareg "
                         "and onumre=:onumre");
  flag.ParamByName("otipdo").SetAsString("P");
  flag.ParamByName("oaareg").SetAsInteger(2024);
  flag.ParamByName("onumre").SetAsInteger(2);
  EXPECT_EQ(flag.ExecSQL(), 1u);
  // The other two key parts are kept from the first run. No order has number 99, and a match of no
  // rows is reported as 0, not as an error.
  flag.ParamByName("onumre").SetAsInteger(99);
  EXPECT_EQ(flag.ExecSQL(), 0u);
  EXPECT_EQ(db_.Column("KRV6DITTA", "MFORTE00", "oktra"),
            (std::vector<std::string>{"A", "R", "X", "", "X"}));
}

TEST_F(QueryTest, AfterOpenHandlerRunsInsideOpenAndMayReuseTheQuery) {
  // The code-table export: pack the rows, then replace the statement with the marking one.
  Query& q = NewQuery("KRV6DITTA", "select * from tab_cla where trasf='A'");
  std::vector<std::string> packed;
  std::size_t marked = 0;
  // The handler gets the query that is being opened and leaves it closed with a different
  // statement. Open must therefore not rely on its rows or its old statement once the handler
  // returns.
  q.SetAfterOpen([&](Query& query) {
    EXPECT_TRUE(query.Active());
    // The rows have to be collected before the marking runs: afterwards no row has flag A and the
    // original selection would be empty.
    for (query.First(); !query.Eof(); query.Next()) packed.push_back(query.FieldByName("cod").AsString());
    query.Close();
    query.SetSQL("update tab_cla set trasf='X' where trasf='A'");
    marked = query.ExecSQL();
    query.Close();
  });
  q.Open();
  EXPECT_EQ(packed, (std::vector<std::string>{"c1", "c4"}));
  EXPECT_EQ(marked, 2u);
  EXPECT_FALSE(q.Active());
  EXPECT_EQ(q.SQL(), "update tab_cla set trasf='X' where trasf='A'");
  EXPECT_EQ(db_.Column("KRV6DITTA", "TAB_CLA", "trasf"),
            (std::vector<std::string>{"X", "X", "R", "X", ""}));
}

TEST_F(QueryTest, AfterOpenHandlerSeesAnEmptyResult) {
  Query& q = NewQuery("KRV6DITTA", "select * from id_reg where anno=1999");
  int calls = 0;
  // The handler runs for an empty result too, so one that reads a row must test Eof first. It runs
  // once for each real opening: the second Open below finds the query active and does not call it.
  q.SetAfterOpen([&](Query& query) {
    ++calls;
    EXPECT_TRUE(query.Eof());
    EXPECT_EQ(query.RecordCount(), 0u);
  });
  q.Open();
  q.Open();  // already open: nothing happens
  EXPECT_EQ(calls, 1);
  q.Close();
  q.Open();
  EXPECT_EQ(calls, 2);
}

// Orders with a production index on their key: every change made through a query keeps
// the index right, as a table searching that index sees at once.
TEST_F(QueryTest, LiveRowsUpdateAndDeleteKeepTheIndexesRight) {
  db_.CreateTable("KRV6DITTA", "ORDKEYS",
                  {{"KEY_U", T::kCharacter, 12}, {"OKTRA", T::kCharacter, 1}},
                  {{"O2024-1", "A"}, {"O2024-2", "R"}, {"O2024-3", "A"}, {"P2024-1", "X"}});
  mdx::CreateProductionIndex(db_.Folder("KRV6DITTA") + "/ORDKEYS.DBF", {{"KEY_U", "KEY_U"}});
  // Stays open on the index during all the changes below, so each search shows whether a change
  // made through a query reaches a table that was already open.
  Table byKey(db_.session());
  byKey.SetDatabaseName("KRV6DITTA");
  byKey.SetTableName("ordkeys");
  byKey.SetIndexName("key_u");
  byKey.Open();
  // With the index selected, First and Next follow key order, not record order. The walk ends at
  // Eof; FindKey positions the table by itself, so the two can be mixed.
  auto keysInIndexOrder = [&] {
    std::vector<std::string> keys;
    for (byKey.First(); !byKey.Eof(); byKey.Next()) keys.push_back(byKey.FieldByName("key_u").AsString());
    return keys;
  };

  Query& live = NewQuery("KRV6DITTA", "select * from ordkeys where key_u=:k");
  live.SetRequestLive(true);
  live.ParamByName("k").SetAsString("O2024-2");
  live.Open();
  ASSERT_EQ(live.RecordCount(), 1u);
  live.Edit();
  // Changes the very field the query selects by. In the index the entry moves from second place to
  // first while the record number stays 2, and the old key must disappear, or both keys would lead
  // to the same record.
  live.FieldByName("key_u").SetAsString("A2024-9");
  live.Post();
  live.Close();
  EXPECT_TRUE(byKey.FindKey("A2024-9"));
  EXPECT_EQ(byKey.RecNo(), 2u);
  EXPECT_FALSE(byKey.FindKey("O2024-2"));
  EXPECT_EQ(keysInIndexOrder(), (std::vector<std::string>{"A2024-9", "O2024-1", "O2024-3", "P2024-1"}));

  Query& update = NewQuery("KRV6DITTA", "update ordkeys set key_u=:new where key_u=:old");
  update.ParamByName("old").SetAsString("O2024-3");
  update.ParamByName("new").SetAsString("B2024-5");
  EXPECT_EQ(update.ExecSQL(), 1u);
  EXPECT_TRUE(byKey.FindKey("B2024-5"));
  EXPECT_EQ(byKey.RecNo(), 3u);
  EXPECT_FALSE(byKey.FindKey("O2024-3"));

  // A deleted record must be out of reach through the index as well: neither the search nor the
  // walk may return P2024-1, whose flag was X.
  EXPECT_EQ(NewQuery("KRV6DITTA", "delete from ordkeys where oktra='X'").ExecSQL(), 1u);
  EXPECT_FALSE(byKey.FindKey("P2024-1"));
  EXPECT_EQ(keysInIndexOrder(), (std::vector<std::string>{"A2024-9", "B2024-5", "O2024-1"}));
}

TEST_F(QueryTest, UpdateRefusedByADistinctIndexLeavesThatRecordAsItWas) {
  // A unique tag of a level 7 table is a distinct index, which refuses a duplicate.
  db_.CreateTable("KRV6DITTA", "UNIQKEYS", {{"KEY_U", T::kCharacter, 8}, {"NOTE", T::kCharacter, 8}},
                  {{"K1", "a"}, {"K2", "b"}}, DbfLevel::kDBase7);
  mdx::CreateProductionIndex(db_.Folder("KRV6DITTA") + "/UNIQKEYS.DBF",
                             {mdx::TagSpec("KEY_U", "KEY_U", "", /*unique=*/true)});
  // The new key K1 already belongs to record 1, so record 2 is refused. The second assignment is
  // there to show that the refusal covers the whole record: the note must stay 'b' although it
  // breaks no rule itself.
  Query& update = NewQuery("KRV6DITTA", "update uniqkeys set key_u='K1', note='changed' where key_u='K2'");
  EXPECT_THROW(update.ExecSQL(), KeyViolation);
  EXPECT_EQ(db_.Column("KRV6DITTA", "UNIQKEYS", "key_u"), (std::vector<std::string>{"K1", "K2"}));
  EXPECT_EQ(db_.Column("KRV6DITTA", "UNIQKEYS", "note"), (std::vector<std::string>{"a", "b"}));
}

// Returns the message as a string of its own because the exception ends with the handler. Only
// Error and types derived from it are caught; anything else escapes and fails the test. The text
// for no exception contains none of the expected parts, so a missing error fails too.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  }
  return "no error";
}

TEST_F(QueryTest, ErrorsNameWhatWasWrong) {
  auto contains = [](const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  };
  std::string e = ErrorOf([&] { NewQuery("KRV6DITTA", "select * from nosuch where a=1").Open(); });
  EXPECT_TRUE(contains(e, "nosuch") && contains(e, "KRV6DITTA")) << e;

  // Positions count characters from 1: "select * from mfancf00 " takes 23, "where atrasf='A' and "
  // another 21, so colour starts at 45. The message gives the field as typed but the table name in
  // upper case.
  e = ErrorOf([&] { NewQuery("KRV6DITTA", "select * from mfancf00 where atrasf='A' and colour=1").Open(); });
  EXPECT_TRUE(contains(e, "unknown field colour in table MFANCF00 of alias KRV6DITTA (at position 45)"))
      << e;

  e = ErrorOf([&] { NewQuery("KRV6DITTA", "select * from mfancf00 order by atipcf, nome").Open(); });
  EXPECT_TRUE(contains(e, "unknown field nome") && contains(e, "position 41")) << e;

  e = ErrorOf([&] { NewQuery("KRV6DITTA", "update tab_cla set trasfx='X' where trasf='A'").ExecSQL(); });
  EXPECT_TRUE(contains(e, "unknown field trasfx")) << e;
  // Record 1 matches the condition, so it would be the first to change if the field names were
  // checked only while writing.
  EXPECT_EQ(db_.Column("KRV6DITTA", "TAB_CLA", "trasf")[0], "A");  // nothing changed

  // Text compared with a numeric field is converted to a number, which works for '1' but not for
  // 'abc'. The failure is reported instead of giving an empty result.
  e = ErrorOf([&] { NewQuery("KRV6DITTA", "select * from mfancf00 where acodcf='abc'").Open(); });
  EXPECT_TRUE(contains(e, "value 'abc' is not a number") && contains(e, "ACODCF")) << e;

  // A value that was not set is an error and does not stand for blank or zero, which could
  // otherwise select the row with code 0.
  e = ErrorOf([&] { NewQuery("KRV6DITTA", "select * from mfancf00 where acodcf=:code").Open(); });
  EXPECT_TRUE(contains(e, "parameter :code has no value")) << e;

  // A parameter name that the statement lacks is refused when it is asked for, so a misspelling
  // shows up at the assignment and not as a wrong selection later.
  e = ErrorOf([&] { NewQuery("KRV6DITTA", "select * from mfancf00").ParamByName("code"); });
  EXPECT_TRUE(contains(e, "parameter :code does not occur")) << e;

  e = ErrorOf([&] { NewQuery("KRV6DITTA", "update tab_cla set trasf='X'").Open(); });
  EXPECT_TRUE(contains(e, "Open runs a SELECT")) << e;

  e = ErrorOf([&] { NewQuery("KRV6DITTA", "select * from tab_cla").ExecSQL(); });
  EXPECT_TRUE(contains(e, "ExecSQL runs UPDATE and DELETE")) << e;

  // There is no Open here: the syntax is checked as the statement is set, and the position points
  // at the word found in place of FROM.
  e = ErrorOf([&] { NewQuery("KRV6DITTA", "select * fro tab_cla"); });
  EXPECT_TRUE(contains(e, "SQL error at position 10: expected FROM")) << e;

  e = ErrorOf([&] { NewQuery("NOALIAS", "select * from tab_cla").Open(); });
  EXPECT_TRUE(contains(e, "NOALIAS")) << e;
}

}  // namespace
}  // namespace xbase
