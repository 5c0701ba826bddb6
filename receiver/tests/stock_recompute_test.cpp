// The stock updates of a document line and of a size/colour record over the local
// MFARSA00, MFARCO00 and MFARST00: what each position of the movement-sign text moves,
// the records added when missing, the dates of the last load and unload, the net values.
#include "receiver/stock_recompute.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/dates.h"
#include "receiver/tests/import_tables.h"
#include "xbase/error.h"
#include "xbase/table.h"

namespace receiver::test {
namespace {

using xbase::Currency;
constexpr Currency kUnit = xbase::kCurrencyScale;

constexpr std::string_view kStock = "MFARSA00";
constexpr std::string_view kCosts = "MFARCO00";
constexpr std::string_view kSizeColourStock = "MFARST00";

// Article 345 of group "A", deposit 1: the keys the updates build.
constexpr const char* kStockKey = " A00034501";
constexpr const char* kCostKey = " A0003450";
constexpr const char* kArticleKey = " A000345";

double Date(int year, int month, int day) {
  return common::DateFromYmd(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                             static_cast<std::uint16_t>(day));
}

// A line of 5 pieces of article 345, group "A", deposit 1, on 15 March 2004, at cost 10
// and price 20 without discounts: line value 50.
LineMovement Line(std::string signs) {
  LineMovement m;
  m.group = "A";
  m.signs = std::move(signs);
  m.date = Date(2004, 3, 15);
  m.article = 345;
  m.deposit = 1;
  m.cost = 10 * kUnit;
  m.price = 20 * kUnit;
  m.quantity = 5 * kUnit;
  return m;
}

class StockUpdate : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  // Empty tables in new folders (for each case of a table).
  void Fresh() {
    tables_.reset();
    tables_.emplace();
    for (std::string_view t : {kStock, kCosts, kSizeColourStock}) tables_->Create(t);
  }

  // Runs the updates over the three tables, each open on `key_u`.
  void Run(const std::vector<LineMovement>& lines,
           const std::vector<SizeColourMovement>& rows = {}) {
    xbase::Table stock, costs, sizeColour;
    for (auto [table, name] : {std::pair{&stock, kStock}, std::pair{&costs, kCosts},
                               std::pair{&sizeColour, kSizeColourStock}}) {
      table->SetDatabaseName("KRV6DITTA");
      table->SetTableName(std::string(name));
      table->SetIndexName("key_u");
      table->Open();
    }
    StockRecomputation recomputation(stock, costs, sizeColour);
    for (const LineMovement& line : lines) recomputation.UpdateForLine(line);
    for (const SizeColourMovement& row : rows) recomputation.UpdateForSizeColour(row);
  }

  std::optional<Values> StockRecord() const { return tables_->FindLocal(kStock, kStockKey); }
  std::optional<Values> CostRecord() const { return tables_->FindLocal(kCosts, kCostKey); }

  // An existing stock record of the article and deposit.
  void AddStock(const Values& values) {
    tables_->AddLocal(kStock, With(With(With(With(With(values, "sgrupp", "A"), "scodar", "345"),
                                                "scodde", "1"), "Key_U", kStockKey),
                                  "InvMag", kArticleKey));
  }

  std::optional<ImportTestTables> tables_;
};

void ExpectFields(const Values& record, const Values& expected) {
  for (const auto& [field, value] : expected) EXPECT_EQ(ValueOf(record, field), value) << field;
}

TEST_F(StockUpdate, LoadOnANewArticleAndDepositAddsItsStockRecord) {
  Run({Line("+01+C+")});
  const auto stock = StockRecord();
  ASSERT_TRUE(stock.has_value());
  ExpectFields(*stock, {{"sgrupp", "A"}, {"scodar", "345"}, {"scodde", "1"}, {"sesidi", "5"},
                        {"sqtd01", "5"}, {"sqtulc", "5"}, {"sdaent", "15/03/2004"},
                        {"stvacd", "50"}, {"stvasd", ""}, {"sqtd02", ""},
                        {"Key_U", kStockKey}, {"InvMag", kArticleKey}});
  EXPECT_EQ(tables_->LocalRecords(kStock).size(), 1u);
  EXPECT_FALSE(CostRecord().has_value()) << "position 8 is empty";
  EXPECT_EQ(tables_->CheckLocalIndex(kStock), std::vector<std::string>{});
}

// Each case starts from a stock record of the article and deposit with these balances,
// applies one line of 2 pieces and checks the balances after it.
TEST_F(StockUpdate, EachPositionMovesItsBalanceOnAnExistingRecord) {
  const Values before = {{"sesidi", "10"}, {"sqtd05", "7"}, {"sqtd18", "1"},
                         {"sqtulc", "3"}, {"sdaent", "01/03/2004"}, {"sqtuls", "4"},
                         {"sdausc", "01/03/2004"}, {"stvacd", "100"}, {"stvasd", "100"}};
  struct Case {
    const char* signs;
    double date;
    Values after;  // the fields of `before` that change
  } cases[] = {
      {"-05-S", Date(2004, 3, 15),
       {{"sesidi", "8"}, {"sqtd05", "5"}, {"sqtuls", "2"}, {"sdausc", "15/03/2004"}}},
      // An unload older than the one recorded: only the balances move.
      {"-05-S", Date(2004, 2, 1), {{"sesidi", "8"}, {"sqtd05", "5"}}},
      {"-05-S", Date(2004, 3, 1), {{"sesidi", "8"}, {"sqtd05", "5"}, {"sqtuls", "2"}}},
      // On the same day as the recorded one counts as on or after it.
      {"+18+C", Date(2004, 3, 1),
       {{"sesidi", "12"}, {"sqtd18", "3"}, {"sqtulc", "2"}, {"sdaent", "01/03/2004"}}},
      {"+18+C", Date(2004, 2, 28), {{"sesidi", "12"}, {"sqtd18", "3"}}},
      // Line value 2 x 10 = 20, on the value of loads and of unloads.
      {".....+-", Date(2004, 3, 15), {{"stvacd", "120"}, {"stvasd", "80"}}},
      {".....-+", Date(2004, 3, 15), {{"stvacd", "80"}, {"stvasd", "120"}}},
      // Slots outside 01 to 18, or a slot without its sign: no slot moves.
      {"+19+", Date(2004, 3, 15), {{"sesidi", "12"}}},
      {"+00-", Date(2004, 3, 15), {{"sesidi", "12"}}},
      {"+05", Date(2004, 3, 15), {{"sesidi", "12"}}},
      {"+ 5+", Date(2004, 3, 15), {{"sesidi", "12"}}},
      // Positions 9 and 10 are not read, other characters do nothing.
      {"*05*X**.++", Date(2004, 3, 15), {}},
      // Position 1 without a sign: steps 2 and 3 still act on the record.
      {" 05+C", Date(2004, 3, 15),
       {{"sqtd05", "9"}, {"sqtulc", "2"}, {"sdaent", "15/03/2004"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signs);
    Fresh();
    AddStock(before);
    LineMovement line = Line(c.signs);
    line.quantity = 2 * kUnit;
    line.date = c.date;
    Run({line});
    const auto stock = StockRecord();
    ASSERT_TRUE(stock.has_value());
    Values expected = before;
    for (const auto& [field, value] : c.after) expected = With(expected, field, value);
    ExpectFields(*stock, expected);
    EXPECT_EQ(tables_->LocalRecords(kStock).size(), 1u);
  }
}

TEST_F(StockUpdate, WithoutAStockRecordOnlyTheStepsThatAddOneChangeAnything) {
  struct Case {
    const char* signs;
    std::optional<Values> stock;  // nullopt: no stock record afterwards
  } cases[] = {
      // Last unload, values of loads and unloads: only on an existing record.
      {"....S", std::nullopt},
      {".....++", std::nullopt},
      {"", std::nullopt},
      // Steps 2 and 3 without a sign at position 1 add the record as step 1 would,
      // `sesidi` untouched.
      {".03+", Values{{"sqtd03", "5"}, {"sesidi", ""}, {"sgrupp", "A"}, {"scodde", "1"}}},
      {"....C", Values{{"sqtulc", "5"}, {"sdaent", "15/03/2004"}, {"sesidi", ""}}},
      // Steps 4 to 6 find the record that step 1 added.
      {"-...S--", Values{{"sesidi", "-5"}, {"sqtuls", "5"}, {"sdausc", "15/03/2004"},
                          {"stvacd", "-50"}, {"stvasd", "-50"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signs);
    Fresh();
    Run({Line(c.signs)});
    const auto stock = StockRecord();
    ASSERT_EQ(stock.has_value(), c.stock.has_value());
    if (stock) {
      ExpectFields(*stock, *c.stock);
      ExpectFields(*stock, {{"Key_U", kStockKey}, {"InvMag", kArticleKey}, {"scodar", "345"}});
    }
    EXPECT_EQ(tables_->LocalRecords(kStock).size(), c.stock ? 1u : 0u);
  }
}

TEST_F(StockUpdate, EmptyTextChangesNothing) {
  AddStock({{"sesidi", "10"}, {"sqtd01", "3"}});
  tables_->AddLocal(kCosts, {{"sgrupp", "A"}, {"scodar", "345"}, {"stipde", "0"},
                            {"sqtacd", "4"}, {"Key_U", kCostKey}});
  const auto stockBefore = tables_->LocalRecords(kStock);
  const auto costsBefore = tables_->LocalRecords(kCosts);
  Run({Line(""), Line("         ")});
  EXPECT_EQ(tables_->LocalRecords(kStock), stockBefore);
  EXPECT_EQ(tables_->LocalRecords(kCosts), costsBefore);
  EXPECT_TRUE(tables_->LocalRecords(kSizeColourStock).empty());
}

TEST_F(StockUpdate, PurchasesAddToTheCostRecordAndReturnsTakeFromIt) {
  // Net cost 10 - 1 = 9 less 10% = 8.1, net price 20 - 1 = 19 less 10% = 17.1; line
  // value 8.1 x 5 = 40.5.
  auto line = [](const char* signs) {
    LineMovement m = Line(signs);
    m.discountAmount = kUnit;
    m.lineDiscounts[0] = 10 * kUnit;
    return m;
  };
  const Values existing = {{"sgrupp", "A"}, {"scodar", "345"}, {"stipde", "0"},
                           {"sqtacd", "100"}, {"svalcd", "1000"}, {"scould", "7"},
                           {"spruld", "15"}, {"Key_U", kCostKey}, {"invmag", kArticleKey}};
  struct Case {
    const char* signs;
    bool existingRecord;
    Values after;
  } cases[] = {
      {".......+", true,
       {{"sqtacd", "105"}, {"svalcd", "1040.5"}, {"scould", "8.1"}, {"spruld", "17.1"}}},
      {".......-", true,
       {{"sqtacd", "95"}, {"svalcd", "959.5"}, {"scould", "7"}, {"spruld", "15"}}},
      {".......+", false,
       {{"sqtacd", "5"}, {"svalcd", "40.5"}, {"scould", "8.1"}, {"spruld", "17.1"},
        {"stipde", "0"}, {"sgrupp", "A"}, {"scodar", "345"}}},
      // A return without a cost record: negative totals, no last cost or price.
      {".......-", false,
       {{"sqtacd", "-5"}, {"svalcd", "-40.5"}, {"scould", ""}, {"spruld", ""},
        {"stipde", "0"}, {"sgrupp", "A"}, {"scodar", "345"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.signs) + (c.existingRecord ? " on a cost record" : " alone"));
    Fresh();
    if (c.existingRecord) tables_->AddLocal(kCosts, existing);
    Run({line(c.signs)});
    const auto cost = CostRecord();
    ASSERT_TRUE(cost.has_value());
    ExpectFields(*cost, c.after);
    ExpectFields(*cost, {{"Key_U", kCostKey}, {"invmag", kArticleKey}});
    EXPECT_EQ(tables_->LocalRecords(kCosts).size(), 1u);
    EXPECT_FALSE(StockRecord().has_value()) << "positions 1 to 7 are empty";
    EXPECT_EQ(tables_->CheckLocalIndex(kCosts), std::vector<std::string>{});
  }
}

TEST_F(StockUpdate, TwoLinesOfOneArticleMoveTheSameRecords) {
  Run({Line("+01+C+.+"), Line("-01-S.-+")});
  const auto stock = StockRecord();
  ASSERT_TRUE(stock.has_value());
  ExpectFields(*stock, {{"sesidi", "0"}, {"sqtd01", "0"}, {"sqtulc", "5"}, {"sqtuls", "5"},
                        {"stvacd", "50"}, {"stvasd", "-50"}});
  const auto cost = CostRecord();
  ASSERT_TRUE(cost.has_value());
  ExpectFields(*cost, {{"sqtacd", "10"}, {"svalcd", "100"}});
  EXPECT_EQ(tables_->LocalRecords(kStock).size(), 1u);
  EXPECT_EQ(tables_->LocalRecords(kCosts).size(), 1u);
}

TEST(NetValues, EveryDiscountStepRoundsToFourDecimalsHalvesToEven) {
  struct Case {
    const char* what;
    Currency price, cost, amount, quantity;
    std::array<Currency, 4> line;
    std::array<Currency, 2> header;
    Currency netPrice, netCost, value;
  } cases[] = {
      {"10% on the line, 5% on the header", 100 * kUnit, 60 * kUnit, 0, 2 * kUnit,
       {10 * kUnit, 0, 0, 0}, {5 * kUnit, 0}, 855000, 513000, 1026000},
      {"the discount amount comes off first", 100 * kUnit, 60 * kUnit, 10 * kUnit, kUnit,
       {50 * kUnit, 0, 0, 0}, {0, 0}, 450000, 250000, 250000},
      {"all six steps in order", 100 * kUnit, 100 * kUnit, 0, kUnit,
       {10 * kUnit, 10 * kUnit, 10 * kUnit, 10 * kUnit}, {10 * kUnit, 10 * kUnit},
       531441, 531441, 531441},
      // Price 0.0003 less 50% is 0.00015, a tie that goes to the even 0.0002; less 10%
      // 0.00018, so 0.0002 (rounding once at the end would give 0.000135, so 0.0001).
      // Cost 0.0005 less 50% is 0.00025, which stays at the even 0.0002; less 10% 0.0002.
      {"a tie rounds to even at its own step", 3, 5, 0, kUnit, {50 * kUnit, 10 * kUnit, 0, 0},
       {0, 0}, 2, 2, 2},
      // 1 less 33.3333% three times: 0.666667 -> 0.6667, 0.44446... -> 0.4445,
      // 0.29633... -> 0.2963.
      {"three equal discounts", kUnit, kUnit, 0, 3 * kUnit,
       {333333, 333333, 333333, 0}, {0, 0}, 2963, 2963, 8889},
      {"line value rounds halves to even", 0, 5, 0, 5000, {0, 0, 0, 0}, {0, 0}, 0, 5, 2},
      {"a return has a negative quantity", 10 * kUnit, 4 * kUnit, 0, -3 * kUnit, {0, 0, 0, 0},
       {0, 0}, 10 * kUnit, 4 * kUnit, -12 * kUnit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineMovement m = Line("");
    m.price = c.price;
    m.cost = c.cost;
    m.discountAmount = c.amount;
    m.quantity = c.quantity;
    m.lineDiscounts = c.line;
    m.headerDiscounts = c.header;
    const LineValues v = NetValues(m);
    EXPECT_EQ(v.netPrice, c.netPrice);
    EXPECT_EQ(v.netCost, c.netCost);
    EXPECT_EQ(v.value, c.value);
  }
}

TEST(NetValues, AValueBeyondTheFixedPointRangeIsAnErrorNamingTheArticle) {
  LineMovement m = Line("+");
  m.cost = 900000000000000 * kUnit;
  m.quantity = 900000000000000 * kUnit;
  try {
    NetValues(m);
    FAIL() << "no error";
  } catch (const xbase::Error& e) {
    EXPECT_NE(std::string(e.what()).find(kArticleKey), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("line value"), std::string::npos) << e.what();
  }
}

// Size/colour rows of article 345 group "A", deposit 1, grid row 2 and column 5.
class SizeColourUpdate : public StockUpdate {
 protected:
  static SizeColourMovement Row(std::string signs, Currency quantity = 3 * kUnit) {
    return {"A", std::move(signs), 345, 1, 2, 5, quantity};
  }
  static constexpr const char* kKey = " A000345010205";
};

TEST_F(SizeColourUpdate, PositionsOneElevenAndTwelveMoveTheBalances) {
  const Values before = {{"tesidi", "10"}, {"tacqdi", "10"}, {"tvendi", "10"}, {"tesini", "7"}};
  struct Case {
    const char* signs;
    Values after;
  } cases[] = {
      {"+", {{"tesidi", "13"}}},
      {"-", {{"tesidi", "7"}}},
      {"+.........A+", {{"tesidi", "13"}, {"tacqdi", "13"}}},
      {"-.........A-", {{"tesidi", "7"}, {"tacqdi", "7"}}},
      {"-.........V+", {{"tesidi", "7"}, {"tvendi", "13"}}},
      {"+.........V-", {{"tesidi", "13"}, {"tvendi", "7"}}},  // a sale returned
      {"..........V", {}},
      {"..........X+", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signs);
    Fresh();
    tables_->AddLocal(kSizeColourStock,
                     With(With(With(before, "tgrupp", "A"), "tcodar", "345"), "key_u", kKey));
    Run({}, {Row(c.signs)});
    const auto records = tables_->LocalRecords(kSizeColourStock);
    ASSERT_EQ(records.size(), 1u);
    Values expected = before;
    for (const auto& [field, value] : c.after) expected = With(expected, field, value);
    ExpectFields(records[0], expected);
    ExpectFields(records[0], {{"tcodde", "1"}, {"trifri", "2"}, {"trifco", "5"},
                              {"ttipde", "0"}, {"key_u", kKey}});
    EXPECT_TRUE(tables_->LocalRecords(kStock).empty()) << "the stock by deposit is the line's";
  }
}

TEST_F(SizeColourUpdate, ARowWithoutARecordAddsItEvenWhenNothingMoves) {
  Run({}, {Row(""), Row("-.........V-", 2 * kUnit)});
  // The second row is of another cell.
  SizeColourMovement other = Row("-.........V-", 2 * kUnit);
  other.column = 6;
  Run({}, {other});
  const auto first = tables_->FindLocal(kSizeColourStock, kKey);
  ASSERT_TRUE(first.has_value());
  ExpectFields(*first, {{"tgrupp", "A"}, {"tcodar", "345"}, {"tcodde", "1"}, {"trifri", "2"},
                        {"trifco", "5"}, {"ttipde", "0"}, {"tesidi", "-2"}, {"tvendi", "-2"},
                        {"tacqdi", ""}});
  const auto second = tables_->FindLocal(kSizeColourStock, " A000345010206");
  ASSERT_TRUE(second.has_value());
  ExpectFields(*second, {{"trifco", "6"}, {"tesidi", "-2"}, {"tvendi", "-2"}});
  EXPECT_EQ(tables_->LocalRecords(kSizeColourStock).size(), 2u);
  EXPECT_EQ(tables_->CheckLocalIndex(kSizeColourStock), std::vector<std::string>{});
}

TEST(MovementSigns, PositionsBeyondTheTextAreEmpty) {
  const MovementSigns signs("+01-");
  EXPECT_EQ(signs.At(1), '+');
  EXPECT_EQ(signs.At(4), '-');
  EXPECT_EQ(signs.At(5), '\0');
  EXPECT_EQ(signs.At(0), '\0');
  EXPECT_EQ(signs.Sign(1), 1);
  EXPECT_EQ(signs.Sign(4), -1);
  EXPECT_EQ(signs.Sign(2), 0);
  EXPECT_EQ(signs.Sign(12), 0);
  EXPECT_EQ(signs.Slot(), 1);
  EXPECT_EQ(MovementSigns("+18").Slot(), 18);
  EXPECT_EQ(MovementSigns("+1").Slot(), 0);
  EXPECT_EQ(MovementSigns("+1A").Slot(), 0);
}

}  // namespace
}  // namespace receiver::test
