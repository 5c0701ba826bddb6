// Documents sent by one company and received by another: the staging tables the document
// export fills are the inbound tables of the receiver's document import. The second
// company's headers, lines and size/colour rows carry the first's values wherever both
// copy a field as it is, and its stock moves by exactly the lines that went.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/catalogue.h"
#include "common/keys.h"
#include "common/table_fields.h"
#include "sender/document_fields.h"
#include "sender/tests/export_records.h"
#include "sender/tests/run_phase.h"
#include "sender/tests/send_receive.h"
#include "sender/tests/table_rows.h"
#include "tests/support/temp_dir.h"
#include "ui/testing/fake_view.h"
#include "xbase/layout.h"

namespace sender {
namespace {

using common::Alias;
using common::CrossedField;
using common::Kind;
using testing::ValueOf;
using testing::Values;
namespace t = common::tables;

// `values` with each field of `more` set.
Values With(Values values, const Values& more) {
  for (const auto& [field, value] : more) values = testing::With(std::move(values), field, value);
  return values;
}

// The fields the export and the import both copy as they are, with the same kind.
std::vector<std::string> CopiedBothWays(const std::vector<CrossedField>& exported, std::string_view table) {
  std::vector<std::string> names;
  for (const CrossedField& e : exported)
    for (const common::FieldUse& i : common::FieldsOf(table).copied)
      if (xbase::NameEquals(e.to, e.from) && xbase::NameEquals(e.to, i.name) && e.kind == i.kind)
        names.push_back(e.to);
  return names;
}

// Each received record holds the values of the sent record at its place in every field
// that the export and the import both copy as they are.
void ExpectSameCopiedFields(const std::vector<Values>& received, const std::vector<Values>& sent,
                            const std::vector<CrossedField>& writes, std::string_view table) {
  ASSERT_LE(received.size(), sent.size());
  for (std::size_t i = 0; i < received.size(); ++i) {
    for (const std::string& field : CopiedBothWays(writes, table)) {
      EXPECT_EQ(ValueOf(received[i], field), ValueOf(sent[i], field)) << table << " " << i << " " << field;
    }
  }
}

Values Document(const std::string& type, const std::string& number, const std::string& flag,
                const Values& more = {}) {
  Values v = testing::DistinctRecord(t::kDocumentHeaders, 5);
  return With(v, With({{"ftipdo", type}, {"faareg", "2024"}, {"fnumre", number}, {"foktra", flag},
                       {"key_U", common::DocumentKey(type, "2024", number)}, {"fvalan", ""},
                       {"fdetra", "1"}, {"faadoc", "2024"}, {"fmmdoc", "5"}, {"fggdoc", "17"}},
                      more));
}
Values DocumentLine(const std::string& type, const std::string& number, const std::string& row,
                    const std::string& group, const std::string& article,
                    const std::string& quantity, const std::string& signs) {
  Values v = testing::DistinctRecord(t::kDocumentLines, 5);
  return With(v, {{"dtipdo", type}, {"daareg", "2024"}, {"dnumre", number}, {"dnumri", row},
                  {"dgrupp", group}, {"dcodar", article}, {"dcodde", "1"}, {"dqtamo", quantity},
                  {"dsegca", signs}, {"ddatdo", "17/05/2024"}, {"dscorl", "0"},
                  {"dscor1", "0"}, {"dscor2", "0"}, {"dscor3", "0"}, {"dscor4", "0"}});
}
Values SizeColourRow(const std::string& type, const std::string& number, const std::string& row,
                     const std::string& gridRow, const std::string& gridColumn,
                     const std::string& quantity) {
  return {{"mtipdo", type}, {"maareg", "2024"}, {"mnumre", number}, {"mnumri", row},
          {"mgrupp", "A"}, {"mcodar", "345"}, {"mcodde", "1"}, {"mrifri", gridRow},
          {"mrifco", gridColumn}, {"mqtamo", quantity}, {"datadoc", "17/05/2024"}};
}

TEST(DocumentsRoundTrip, TheSecondCompanyHoldsTheSentDocumentsAndItsStockMovesByTheirLines) {
  tessaron::test::TempDir dir;
  testing::SenderCompany sender(dir.path() / "sender");
  testing::SenderCompany receiver(dir.path() / "receiver");

  const std::vector<Values> articles = {
      {{"agrupp", "A"}, {"acodar", "345"}, {"atagco", "TG01"}, {"key_U", common::ArticleKey("A", "345")}},
      {{"agrupp", "B"}, {"acodar", "346"}, {"key_U", common::ArticleKey("B", "346")}}};
  testing::AddRows(sender.session, Alias::kDitta, t::kArticles, articles);
  testing::AddRows(receiver.session, Alias::kDitta, t::kArticles, articles);
  const std::vector<Values> headers = {
      Document("3", "1", "A"), Document("4", "2", "R"),
      Document("3", "3", "A", {{"fdetra", "0"}}),  // does not qualify: stays
      Document("3", "4", "X")};                    // sent before
  testing::AddRows(sender.session, Alias::kDitta, t::kDocumentHeaders, headers);
  testing::AddRows(sender.session, Alias::kDitta, t::kDocumentLines,
                   {DocumentLine("3", "1", "1", "A", "345", "5", "+01+C"),
                    DocumentLine("3", "1", "2", "B", "346", "4", "-05-S"),
                    DocumentLine("4", "2", "1", "B", "346", "1", "+01.C"),
                    DocumentLine("4", "2", "2", "A", "345", "2", "-"),
                    DocumentLine("3", "3", "1", "B", "346", "100", "+01+C"),
                    DocumentLine("3", "4", "1", "B", "346", "100", "+01+C")});
  testing::AddRows(sender.session, Alias::kDitta, t::kDocumentSizeColour,
                   {SizeColourRow("3", "1", "1", "1", "1", "2"), SizeColourRow("3", "1", "1", "2", "1", "3"),
                    SizeColourRow("4", "2", "2", "1", "1", "1"), SizeColourRow("3", "4", "1", "1", "1", "9")});

  {
    testing::ExportRun bench(sender);
    testing::RunPhase(bench, 3);
  }
  for (std::string_view table : {t::kDocumentHeaders, t::kDocumentLines, t::kDocumentSizeColour})
    testing::Move(sender, receiver, table);
  platform::testing::FakeClock clock;
  ui::testing::FakeView view(clock);
  testing::Receive(receiver, clock, view);

  const auto sent = testing::Rows(sender.session, Alias::kDitta, t::kDocumentHeaders);
  const auto received = testing::Rows(receiver.session, Alias::kDitta, t::kDocumentHeaders);
  ASSERT_EQ(received.size(), 2u);
  ExpectSameCopiedFields(received, sent, documents::Header().writes, t::kDocumentHeaders);
  // Both write `fsptrv` into `faccon`.
  for (std::size_t i = 0; i < received.size(); ++i)
    EXPECT_EQ(ValueOf(received[i], "faccon"), ValueOf(sent[i], "fsptrv"));

  const auto sentLines = testing::Rows(sender.session, Alias::kDitta, t::kDocumentLines);
  const auto receivedLines = testing::Rows(receiver.session, Alias::kDitta, t::kDocumentLines);
  ASSERT_EQ(receivedLines.size(), 4u);
  ExpectSameCopiedFields(receivedLines, sentLines, documents::Line().writes, t::kDocumentLines);
  // Both write `dordri` into `dcstme`; the signs arrive with their dots as blanks.
  for (std::size_t i = 0; i < receivedLines.size(); ++i)
    EXPECT_EQ(ValueOf(receivedLines[i], "dcstme"), ValueOf(sentLines[i], "dordri"));
  EXPECT_EQ(ValueOf(receivedLines[2], "dsegca"), "+01 C");

  const auto receivedRows = testing::Rows(receiver.session, Alias::kDitta, t::kDocumentSizeColour);
  ASSERT_EQ(receivedRows.size(), 3u);
  ExpectSameCopiedFields(receivedRows, testing::Rows(sender.session, Alias::kDitta, t::kDocumentSizeColour),
                         documents::SizeColourRow(), t::kDocumentSizeColour);

  // Stock: A 345 +5 -2, B 346 -4 +1 (the documents that stayed do not count); the
  // progressive slots of positions 2-4; the size/colour rows of A 345 by their line's sign.
  auto number = [](const Values& record, std::string_view field) {
    const std::string v = ValueOf(record, field);
    return v.empty() ? std::string("0") : v;  // a figure never moved is blank
  };
  const auto stock = testing::Rows(receiver.session, Alias::kDitta, t::kStock);
  std::vector<std::string> figures;
  for (const Values& s : stock)
    figures.push_back(ValueOf(s, "sgrupp") + ValueOf(s, "scodar") + " " + number(s, "sesidi") + " " +
                      number(s, "sqtd01") + " " + number(s, "sqtd05"));
  std::sort(figures.begin(), figures.end());
  EXPECT_EQ(figures, (std::vector<std::string>{"A345 3 5 0", "B346 -3 0 -4"}));
  const auto sizeColourStock = testing::Rows(receiver.session, Alias::kDitta, t::kSizeColourStock);
  std::vector<std::string> grid;
  for (const Values& s : sizeColourStock)
    grid.push_back(ValueOf(s, "tcodar") + " " + ValueOf(s, "trifri") + "/" + ValueOf(s, "trifco") + " " +
                   number(s, "tesidi"));
  std::sort(grid.begin(), grid.end());
  EXPECT_EQ(grid, (std::vector<std::string>{"345 1/1 1", "345 2/1 3"}));
}

}  // namespace
}  // namespace sender
