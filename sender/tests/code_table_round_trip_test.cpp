// The code tables of one company sent by a whole send run of this build, TADIMA00 moved
// from its outbound alias to the inbound alias of a second company, and received there
// by a run of this build's receiver with TrasfPCPC "X": every value that goes out
// arrives as it left. Also: a row refused for an over-long value stops the send run
// through the error box, with what was staged before it left in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/name_ranges.h"
#include "platform/testing/fake_clock.h"
#include "schema/company_database.h"
#include "schema/layouts.h"
#include "sender/tests/send_receive.h"
#include "sender/tests/sender_company.h"
#include "sender/tests/table_rows.h"
#include "tests/support/temp_dir.h"
#include "ui/testing/fake_view.h"

namespace sender {
namespace {

using common::Alias;
using testing::AddRows;
using testing::Rows;
using testing::Values;

// The fields each received table carries through TADIMA00, its key first.
struct Exchanged {
  const char* table;
  std::vector<std::string> fields;
};
std::vector<std::string> Names(std::initializer_list<const char*> words) {
  std::vector<std::string> names;
  for (const char* w : words)
    for (std::string& n : common::ExpandNameRange(w)) names.push_back(std::move(n));
  return names;
}
const std::vector<Exchanged>& ExchangedTables() {
  static const std::vector<Exchanged> tables = {
      {"TAB_CLA", Names({"codcla", "descla"})},
      {"TAB_CAT", Names({"codcat", "descat"})},
      {"TAB_LIN", Names({"codlin", "deslin"})},
      {"TAB_STA", Names({"codsta", "desta"})},
      {"TAB_MAR", Names({"codmar", "desmar"})},
      {"TAB_COM", Names({"codcom", "descom"})},
      {"TAB_TEC", Names({"tccodi", "tcdesc", "tcco01..25", "TCRI01..90"})},
      {"TAB_GRU", Names({"codgr", "desgr", "umve", "umac", "codiva", "ultcod"})},
  };
  return tables;
}

Values Flagged(Values row, const char* flag) {
  row.emplace_back("trasf", flag);
  return row;
}

// A size/colour table with `groups` groups of sizes, every value as wide as its slot
// where `full`, otherwise short ones with gaps; each group's first value is there, as a
// group without it does not go out.
Values SizeColourTable(const std::string& code, int groups, bool full) {
  Values row = {{"tccodi", code}, {"tcdesc", full ? "Taglie e colori 2025" : " Taglie"}};
  const std::vector<std::string> colours = Names({"tcco01..25"});
  for (std::size_t i = 0; i < colours.size(); i += full ? 1 : 3)
    row.emplace_back(colours[i], full ? "COL" + std::to_string(100 + i) : "NERO");
  const std::vector<std::string> sizes = Names({"TCRI01..90"});
  for (std::size_t i = 0; i < static_cast<std::size_t>(30 * groups); ++i)
    if (full || i % 30 == 0 || i % 30 == 29) row.emplace_back(sizes[i], full ? "T" + std::to_string(100000 + i) : std::to_string(i));
  return Flagged(row, "A");
}

// The sending company's code tables: rows to send in every table, with the edge cases
// of the record format, and rows already sent.
void FillSendingCompany(xbase::Session& s) {
  AddRows(s, Alias::kDitta, "TAB_CLA",
          {Flagged({{"codcla", "7"}, {"descla", "Bimbo"}}, "A"),
           Flagged({{"codcla", "01"}, {"descla", "Uomo"}}, "X"),
           Flagged({{"codcla", "02"}, {"descla", "Donna e ragazza 8-14"}}, "A")});
  AddRows(s, Alias::kDitta, "TAB_CAT", {Flagged({{"codcat", "04"}, {"descat", " Intimo"}}, "A")});
  AddRows(s, Alias::kDitta, "TAB_LIN",
          {Flagged({{"codlin", "L3"}, {"deslin", "Cerimonia"}}, "A"),
           Flagged({{"codlin", "L004"}, {"deslin", "Sportiva outdoor per tutti"}}, "A")});
  AddRows(s, Alias::kDitta, "TAB_STA", {Flagged({{"codsta", "PE25"}, {"desta", "Primavera/Estate 2025"}}, "A")});
  AddRows(s, Alias::kDitta, "TAB_MAR",
          {Flagged({{"codmar", "TESS03"}, {"desmar", "Tessaron Junior"}}, "A"),
           Flagged({{"codmar", "T"}, {"desmar", "T"}}, "A")});
  AddRows(s, Alias::kDitta, "TAB_COM",
          {Flagged({{"codcom", "01"}, {"descom", "Cotone 60% poliestere 35% elastan 5% bio"}}, "A")});
  AddRows(s, Alias::kDitta, "TAB_TEC",
          {SizeColourTable("TG01", 1, false), SizeColourTable("TG02", 2, true),
           SizeColourTable("TG3", 3, true), SizeColourTable("TG04", 3, false)});
  AddRows(s, Alias::kDitta, "TAB_REP", {Flagged({{"codrep", "01"}, {"desrep", "Uomo"}}, "A")});
  AddRows(s, Alias::kDitta, "TAB_GRU",
          {Flagged({{"codgr", "A"}, {"desgr", "Abbigliamento uomo"}, {"UMVE", "PZ"}, {"UMAC", "PZ"},
                    {"Codiva", "4"}, {"UltCod", "45"}, {"artnf", "N"}, {"coeff", "1.5"}}, "A"),
           Flagged({{"codgr", "TS"}, {"desgr", "Tessuti a metraggio"}, {"UMVE", "MT"}, {"UMAC", "M2"},
                    {"Codiva", "22"}, {"UltCod", "999999"}}, "A"),
           Flagged({{"codgr", "Z"}, {"desgr", "Vari"}, {"Codiva", "0"}, {"UltCod", "0"}}, "A")});
}

// The rows of `table` sorted by their key (the first field).
std::vector<Values> ByKey(std::vector<Values> rows) {
  std::sort(rows.begin(), rows.end(), [](const Values& a, const Values& b) { return a[0].second < b[0].second; });
  return rows;
}

class CodeTableRoundTrip : public ::testing::Test {
 protected:
  int Send(testing::SenderCompany& from, ui::testing::FakeView& view) {
    return testing::Send(from, clock, view);
  }
  // The outbound TADIMA00 of `from` becomes the inbound one of `to`.
  static void Move(testing::SenderCompany& from, testing::SenderCompany& to) {
    testing::Move(from, to, "TADIMA00");
  }
  // A whole automatic receiver run of `to` that unpacks TADIMA00; every other staging
  // table of `to` is empty.
  void Receive(testing::SenderCompany& to, ui::testing::FakeView& view) {
    to.SetParameter("TrasfPCPC", "X");
    testing::Receive(to, clock, view);
  }

  tessaron::test::TempDir dir;
  platform::testing::FakeClock clock;
  testing::SenderCompany sending{dir.path() / "sending"};
  testing::SenderCompany receiving{dir.path() / "receiving"};
};

TEST_F(CodeTableRoundTrip, EveryCodeTableSentArrivesInTheSecondCompanyWithEqualValues) {
  FillSendingCompany(sending.session);
  // The receiving company knows class 02 under an older description, and nothing else.
  AddRows(receiving.session, Alias::kDitta, "TAB_CLA", {Flagged({{"codcla", "02"}, {"descla", "Donna"}}, "X")});

  ui::testing::FakeView sendView(clock);
  EXPECT_EQ(Send(sending, sendView), 0);
  ASSERT_EQ(sendView.Events("error"), std::vector<std::string>{});
  Move(sending, receiving);
  ui::testing::FakeView receiveView(clock);
  Receive(receiving, receiveView);
  ASSERT_EQ(receiveView.Events("error"), std::vector<std::string>{});

  for (const Exchanged& t : ExchangedTables()) {
    std::vector<std::string> withFlag = t.fields;
    withFlag.push_back("trasf");
    std::vector<Values> sent;
    for (Values row : Rows(sending.session, Alias::kDitta, t.table, withFlag)) {
      const std::string flag = row.back().second;
      row.pop_back();
      // Sent now, or sent before (class 01, which the receiving company never gets).
      if (flag == "X" && !(std::string_view(t.table) == "TAB_CLA" && row[0].second == "01")) sent.push_back(row);
    }
    ASSERT_FALSE(sent.empty()) << t.table;
    EXPECT_EQ(ByKey(Rows(receiving.session, Alias::kDitta, t.table, t.fields)), ByKey(sent)) << t.table;
    for (const Values& row : Rows(receiving.session, Alias::kDitta, t.table, {"trasf"}))
      EXPECT_EQ(row[0].second, "X") << t.table;
  }
  // What the group record does not carry arrives blank: no article flag, coefficient 0.
  for (const Values& row : Rows(receiving.session, Alias::kDitta, "TAB_GRU", {"codgr", "artnf", "coeff"}))
    EXPECT_EQ(row, (Values{{"codgr", row[0].second}, {"artnf", ""}, {"coeff", "0"}}));
  // Departments go out but are not received.
  EXPECT_EQ(Rows(receiving.session, Alias::kDitta, "TAB_REP", {"codrep"}), std::vector<Values>{});
  EXPECT_EQ(Rows(sending.session, Alias::kDitta, "TAB_REP", {"trasf"}), (std::vector<Values>{{{"trasf", "X"}}}));
}

TEST_F(CodeTableRoundTrip, ARowRefusedForAnOverLongValueStopsTheSendRunAndLeavesItsTableToSend) {
  FillSendingCompany(sending.session);
  // The product's size/colour table, its description wider than its slot; one row too long.
  schema::TableSchema wide = schema::SchemaOf("TAB_TEC");
  wide.layout.fields[static_cast<std::size_t>(wide.layout.FindField("tcdesc"))].length = 30;
  wide.layout.ComputeOffsets();
  schema::CreateTable(sending.session.AliasDirectory("KRV6DITTA"), wide);
  AddRows(sending.session, Alias::kDitta, "TAB_TEC",
          {SizeColourTable("TG01", 1, false),
           Flagged({{"tccodi", "TG09"}, {"tcdesc", "Taglie calibrate 2025 uomo"}}, "A")});

  ui::testing::FakeView view(clock);
  view.ErrorAnswers({false});  // nobody there to answer the box
  EXPECT_EQ(Send(sending, view), 1);
  ASSERT_EQ(view.Events("error").size(), 1u);
  EXPECT_EQ(view.Events("error")[0],
            "error TAB_TEC: the row with key \"TG09\" cannot be sent: tcdesc holds \"Taglie "
            "calibrate 2025 uomo\", 26 characters, more than the 20 of its slot TABREC 1-20 "
            "in a \"TC\" record; nothing of the row was written");
  EXPECT_FALSE(view.Closed());
  EXPECT_EQ(view.Events("note Totale"), std::vector<std::string>{});

  // The tables before it went out and are marked; its first row went out, unmarked;
  // the tables after it were not reached.
  std::vector<std::string> keys;
  for (const testing::ExchangeRecord& r : testing::TableExchange(sending.session, Alias::kToAs400))
    keys.push_back(r.tabkey.substr(0, 2));
  EXPECT_EQ(keys, (std::vector<std::string>{"CL", "CL", "CT", "PR", "PR", "ST", "MK", "MK", "CO", "TC", "T2"}));
  EXPECT_EQ(Rows(sending.session, Alias::kDitta, "TAB_COM", {"trasf"}), (std::vector<Values>{{{"trasf", "X"}}}));
  EXPECT_EQ(Rows(sending.session, Alias::kDitta, "TAB_TEC", {"trasf"}),
            (std::vector<Values>{{{"trasf", "A"}}, {{"trasf", "A"}}}));
  EXPECT_EQ(Rows(sending.session, Alias::kDitta, "TAB_REP", {"trasf"}), (std::vector<Values>{{{"trasf", "A"}}}));
  EXPECT_EQ(Rows(sending.session, Alias::kDitta, "TAB_GRU", {"trasf"}),
            (std::vector<Values>{{{"trasf", "A"}}, {{"trasf", "A"}}, {{"trasf", "A"}}}));
}

}  // namespace
}  // namespace sender
