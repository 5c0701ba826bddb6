// The order export (sql_ordini, with sql_ordetc per line): which orders go, what their
// staging headers, lines and size/colour rows hold, the UPDATE that flags them, and the
// orders-only send run.
#include <gtest/gtest.h>

#include "platform/testing/fake_clock.h"
#include "sender/exports.h"
#include "sender/tests/export_records.h"
#include "sender/tests/export_test.h"
#include "sender/tests/send_receive.h"

namespace sender {
namespace {

using common::Alias;
using testing::ValueOf;
using testing::Values;
using testing::With;
namespace t = common::tables;

constexpr std::string_view kPrefix = "Documenti Ordini Clienti/Fornitori ";

// An order's key: type, registration year and number.
struct Order {
  std::string type;
  int year;
  int registration;

  std::string Name() const {
    return type + "/" + std::to_string(year) + "/" + std::to_string(registration);
  }
};

std::vector<common::FieldUse> Without(std::vector<common::FieldUse> list, std::string_view name) {
  std::erase_if(list, [&](const common::FieldUse& f) { return f.name == name; });
  return list;
}

class OrderExportTest : public testing::ExportTest {
 protected:
  void AddOrder(const Order& o, std::string flag, int seed) {
    Values v = testing::DistinctRecord(t::kOrderHeaders, seed);
    v = With(v, "otipdo", o.type);
    v = With(v, "oaareg", std::to_string(o.year));
    v = With(v, "onumre", std::to_string(o.registration));
    v = With(v, "oktra", flag);
    Add(t::kOrderHeaders, v);
  }
  // A line of the order with its line number `row` and its `rtipom`.
  void AddLine(const Order& o, int row, std::string rtipom, int seed) {
    Values v = testing::DistinctRecord(t::kOrderLines, seed);
    v = With(v, "rtipdo", o.type);
    v = With(v, "raareg", std::to_string(o.year));
    v = With(v, "rnumre", std::to_string(o.registration));
    v = With(v, "rnumri", std::to_string(row));
    v = With(v, "rtipom", rtipom);
    Add(t::kOrderLines, v);
  }
  // A size/colour row of line `row` of the order; `column` tells the rows of a line apart.
  void AddSizeColour(const Order& o, int row, int column, int seed) {
    Values v = testing::DistinctRecord(t::kOrderSizeColour, seed);
    v = With(v, "mtipdo", o.type);
    v = With(v, "maareg", std::to_string(o.year));
    v = With(v, "mnumre", std::to_string(o.registration));
    v = With(v, "mnumri", std::to_string(row));
    v = With(v, "mrifco", std::to_string(column));
    Add(t::kOrderSizeColour, v);
  }
  void Add(std::string_view table, const Values& v) { AddLocal(table, {v}); }

  // Phase 6 as the send run runs it; what STATO and pbar2 showed, and whether sql_ordini
  // was still open afterwards.
  testing::ExportOutcome Export(bool* leftOpen = nullptr) {
    testing::ExportRun bench(company_);
    testing::RunPhase(bench, 6);
    if (leftOpen) *leftOpen = bench.form.sql_ordini.Active();
    return testing::Outcome(bench.view);
  }

  static std::vector<std::string> Keys(const std::vector<Values>& records, const char* type,
                                       const char* year, const char* number,
                                       const char* row = nullptr) {
    std::vector<std::string> out;
    for (const Values& v : records) {
      std::string key = ValueOf(v, type) + "/" + ValueOf(v, year) + "/" + ValueOf(v, number);
      if (row) key.append("#").append(ValueOf(v, row));
      out.push_back(key);
    }
    return out;
  }
  std::vector<std::string> LocalFlags() {
    std::vector<std::string> flags;
    for (const Values& v : Local(t::kOrderHeaders)) flags.push_back(ValueOf(v, "oktra"));
    return flags;
  }
};

TEST_F(OrderExportTest, OrdersFlaggedAOrRGoAndEveryLocalOrderOfTheirKeyBecomesX) {
  const Order a{"C", 2024, 1}, r{"F", 2024, 2}, sent{"C", 2024, 3}, blank{"C", 2024, 4};
  AddOrder(a, "A", 1);
  AddOrder(r, "R", 2);
  AddOrder(sent, "X", 3);
  AddOrder(blank, "", 4);
  AddOrder(a, "", 5);                     // another local order under the key of a
  AddOrder(Order{"F", 2024, 1}, "", 6);   // a's year and number, another type
  AddOrder(Order{"C", 2023, 1}, "", 7);   // a's type and number, another year
  AddOrder(Order{"C", 2024, 11}, "", 8);  // a's type and year, another number

  Export();

  const std::vector<Values> local = Local(t::kOrderHeaders);
  const std::vector<Values> staged = Staged(t::kOrderHeaders);
  ASSERT_EQ(staged.size(), 2u);
  const std::vector<common::FieldUse>& header = common::FieldsOf(t::kOrderHeaders).copied;
  EXPECT_EQ(header.size(), 67u);
  EXPECT_EQ(testing::Differences(local[0], staged[0], header), std::vector<std::string>{});
  EXPECT_EQ(testing::Differences(local[1], staged[1], header), std::vector<std::string>{});
  for (const Values& v : staged) EXPECT_EQ(ValueOf(v, "oktra"), "");  // the flag is not copied
  EXPECT_EQ(LocalFlags(), (std::vector<std::string>{"X", "X", "X", "", "X", "", "", ""}));
}

TEST_F(OrderExportTest, EachLineGoesFollowedByItsSizeColourRows) {
  const Order o{"C", 2024, 10}, next{"C", 2024, 11};
  AddOrder(o, "A", 1);
  AddOrder(next, "R", 2);
  AddLine(o, 1, "N", 11);
  AddLine(next, 1, "S", 12);
  AddLine(o, 2, "S", 13);
  AddLine(o, 3, "", 14);                      // no size/colour rows
  AddLine(Order{"F", 2024, 10}, 1, "N", 15);  // not an order of the selection
  AddLine(Order{"C", 2023, 10}, 1, "N", 16);
  AddSizeColour(o, 2, 1, 21);
  AddSizeColour(o, 1, 1, 22);
  AddSizeColour(next, 1, 1, 23);
  AddSizeColour(o, 2, 2, 24);
  AddSizeColour(Order{"F", 2024, 10}, 1, 1, 25);  // a line of another order's key
  AddSizeColour(o, 4, 1, 26);                     // no such line

  Export();

  const std::vector<Values> localLines = Local(t::kOrderLines);
  const std::vector<Values> lines = Staged(t::kOrderLines);
  EXPECT_EQ(Keys(lines, "rtipdo", "raareg", "rnumre", "rnumri"),
            (std::vector<std::string>{"C/2024/10#1", "C/2024/10#2", "C/2024/10#3", "C/2024/11#1"}));
  const std::vector<common::FieldUse> asIs =
      Without(common::FieldsOf(t::kOrderLines).copied, "rtipom");
  const std::size_t localOf[] = {0, 2, 3, 1};
  for (std::size_t i = 0; i < lines.size() && i < 4; ++i)
    EXPECT_EQ(testing::Differences(localLines[localOf[i]], lines[i], asIs),
              std::vector<std::string>{})
        << i;
  std::vector<std::string> kinds;
  for (const Values& v : lines) kinds.push_back(ValueOf(v, "rtipom"));
  EXPECT_EQ(kinds, (std::vector<std::string>{"", "S", "", "S"}));  // "N" goes out empty

  const std::vector<Values> localRows = Local(t::kOrderSizeColour);
  const std::vector<Values> rows = Staged(t::kOrderSizeColour);
  EXPECT_EQ(Keys(rows, "mtipdo", "maareg", "mnumre", "mnumri"),
            (std::vector<std::string>{"C/2024/10#1", "C/2024/10#2", "C/2024/10#2", "C/2024/11#1"}));
  const std::size_t rowOf[] = {1, 0, 3, 2};
  for (std::size_t i = 0; i < rows.size() && i < 4; ++i)
    EXPECT_EQ(testing::Differences(localRows[rowOf[i]], rows[i],
                                   common::FieldsOf(t::kOrderSizeColour).copied),
              std::vector<std::string>{})
        << i;
}

TEST_F(OrderExportTest, AnOrderWithoutLinesGoesAndIsFlagged) {
  AddOrder(Order{"C", 2024, 20}, "A", 1);
  AddLine(Order{"C", 2024, 21}, 1, "S", 2);
  Export();
  EXPECT_EQ(Keys(Staged(t::kOrderHeaders), "otipdo", "oaareg", "onumre"),
            std::vector<std::string>{"C/2024/20"});
  EXPECT_TRUE(Staged(t::kOrderLines).empty());
  EXPECT_TRUE(Staged(t::kOrderSizeColour).empty());
  EXPECT_EQ(LocalFlags(), std::vector<std::string>{"X"});
}

TEST_F(OrderExportTest, TheSelectionIsClosedAfterThePassWithRowsOrWithout) {
  const std::string p(kPrefix);
  bool leftOpen = true;
  AddOrder(Order{"C", 2024, 30}, "X", 1);
  testing::ExportOutcome shown = Export(&leftOpen);
  EXPECT_EQ(shown.statuses, std::vector<std::string>{p + "0"});
  EXPECT_EQ(shown.pbar2, std::vector<int>{});  // pbar2 stays where it was
  EXPECT_FALSE(leftOpen);

  AddOrder(Order{"C", 2024, 31}, "A", 2);
  AddOrder(Order{"C", 2024, 32}, "R", 3);
  leftOpen = true;
  shown = Export(&leftOpen);
  EXPECT_EQ(shown.statuses, (std::vector<std::string>{p + "2", p + "0/2", p + "1/2"}));
  EXPECT_EQ(shown.pbar2, (std::vector<int>{0, 50, 100}));
  EXPECT_FALSE(leftOpen);
}

// A whole send run through the form: with invordclifor "S" only the orders are staged,
// and they are staged exactly as a full run stages them.
TEST_F(OrderExportTest, AnOrdersOnlyRunStagesTheOrdersAsAFullRunDoes) {
  const auto fill = [this] {
    AddOrder(Order{"C", 2024, 40}, "A", 1);
    AddOrder(Order{"F", 2024, 41}, "R", 2);
    AddLine(Order{"C", 2024, 40}, 1, "N", 3);
    AddSizeColour(Order{"C", 2024, 40}, 1, 1, 4);
    // A summary ready to go in a full run, and a customer flagged for transfer.
    Values summary = testing::DistinctRecord(t::kInvoiceSummaries, 5);
    for (auto [field, value] :
         std::vector<std::pair<const char*, const char*>>{{"taareg", "2024"},
                                                          {"tnumdo", "1"},
                                                          {"tletdo", ""},
                                                          {"tidedo", ""},
                                                          {"toktra", "A"},
                                                          {"tvalan", "V"},
                                                          {"key_u", "2024000001"}})
      summary = With(summary, field, value);
    Add(t::kInvoiceSummaries, summary);
    Values header = testing::DistinctRecord(t::kDocumentHeaders, 6);
    for (auto [field, value] : std::vector<std::pair<const char*, const char*>>{
             {"faareg", "2024"}, {"fnumdo", "1"}, {"fletdo", ""}, {"fidedo", ""}, {"fdetra", "1"}})
      header = With(header, field, value);
    Add(t::kDocumentHeaders, header);
  };
  const auto run = [this](const char* invordclifor) {
    company_.SetParameter("invordclifor", invordclifor);
    platform::testing::FakeClock clock;
    ui::testing::FakeView view(clock);
    EXPECT_EQ(testing::Send(company_, clock, view), 0);
    EXPECT_EQ(view.Events("error"), std::vector<std::string>{});
  };
  const std::vector<std::string_view> orderTables = {t::kOrderHeaders, t::kOrderLines,
                                                     t::kOrderSizeColour};

  fill();
  run("N");
  std::vector<std::vector<Values>> fullRun;
  for (std::string_view table : orderTables) fullRun.push_back(Staged(table));
  EXPECT_EQ(Staged(t::kInvoiceSummaries).size(), 1u);

  const std::vector<Values> flaggedByFullRun = Local(t::kOrderHeaders);
  // The same local data again, flagged as before.
  for (std::string_view table : {t::kOrderHeaders, t::kOrderLines, t::kOrderSizeColour,
                                 t::kInvoiceSummaries, t::kDocumentHeaders})
    company_.SetRecords(Alias::kDitta, table, 0);
  fill();
  run("S");
  for (std::size_t i = 0; i < orderTables.size(); ++i)
    EXPECT_EQ(Staged(orderTables[i]), fullRun[i]) << orderTables[i];
  EXPECT_EQ(Local(t::kOrderHeaders), flaggedByFullRun);
  EXPECT_EQ(fullRun[0].size(), 2u);
  EXPECT_EQ(fullRun[1].size(), 1u);
  EXPECT_EQ(fullRun[2].size(), 1u);
  // The orders-only run sends nothing else: the summary stays behind, still "A".
  EXPECT_TRUE(Staged(t::kInvoiceSummaries).empty());
  EXPECT_EQ(ValueOf(Local(t::kInvoiceSummaries).at(0), "toktra"), "A");
}

}  // namespace
}  // namespace sender
