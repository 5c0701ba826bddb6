// The article export (phase 2): which articles the selection sends, the flag on the local
// article, the staging copies of articles, barcodes and price lists with the kinds they
// go out with, and what the export shows while it runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/keys.h"
#include "common/table_fields.h"
#include "receiver/tests/import_tables.h"
#include "sender/tests/export_test.h"

namespace sender {
namespace {

using common::Alias;
using receiver::test::DistinctValues;
using receiver::test::ValueOf;
using receiver::test::With;
using testing::Values;

constexpr std::string_view kArticles = "MFARTI00";
constexpr std::string_view kBarcodes = "MFARBC00";
constexpr std::string_view kPriceLists = "MFARLI00";

// A local article as the product keeps it: its key field holds its key.
Values Article(const std::string& group, const std::string& code, const std::string& flag = "A") {
  return {{"agrupp", group}, {"acodar", code}, {"atrasr", flag},
          {"key_U", common::ArticleKey(group, code)}};
}

class ArticleExport : public testing::ExportTest {
 protected:
  // The values of `field` in the records, in order.
  static std::vector<std::string> Column(const std::vector<Values>& records, std::string_view field) {
    std::vector<std::string> out;
    for (const Values& r : records) out.push_back(ValueOf(r, field));
    return out;
  }
};

TEST_F(ArticleExport, SendsTheArticlesFlaggedAWhateverTheirOtherFlags) {
  struct Case {
    const char* code;
    const char* atrasr;
    const char* atraca;
    bool sent;
  };
  const Case cases[] = {
      {"1", "A", "", true},   {"2", "X", "A", false}, {"3", "", "A", false},
      {"4", "A", "X", true},  {"5", "R", "A", false},
  };
  std::vector<Values> articles;
  for (const Case& c : cases)
    articles.push_back(With(With(Article(" A", c.code, c.atrasr), "atraca", c.atraca),
                            "atraca1", c.atraca));
  AddLocal(kArticles, articles);

  Export(2);

  std::vector<std::string> sent;
  for (const Case& c : cases)
    if (c.sent) sent.push_back(c.code);
  EXPECT_EQ(Column(Staged(kArticles), "acodar"), sent);
  const auto local = Local(kArticles);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(ValueOf(local[i], "atrasr"), cases[i].sent ? "X" : cases[i].atrasr) << cases[i].code;
    EXPECT_EQ(ValueOf(local[i], "atraca"), cases[i].atraca) << cases[i].code;
  }
}

// The local article is found through its article key: the group blank-padded to two,
// then the code zero-padded to six. One whose key field holds another text is sent but
// keeps its flag.
TEST_F(ArticleExport, FlagsTheArticleFoundUnderTheArticleKeyAndSendsTheOthersUnflagged) {
  struct Case {
    const char* group;
    const char* code;
    const char* keyField;
    const char* flagAfter;
  };
  const Case cases[] = {
      {"A", "7", " A000007", "X"},
      {"B", "8", "B000008", "A"},  // the group without its blank is another key
      {"C", "9", "", "A"},
      {"DE", "1234567", "DE1234567", "X"},
  };
  std::vector<Values> articles;
  for (const Case& c : cases) articles.push_back(With(Article(c.group, c.code), "key_U", c.keyField));
  AddLocal(kArticles, articles);

  Export(2);

  EXPECT_EQ(Staged(kArticles).size(), std::size(cases));
  const auto local = Local(kArticles);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(ValueOf(local[i], "atrasr"), cases[i].flagAfter) << cases[i].code;
}

TEST_F(ArticleExport, StagingArticleCarriesTheListedFieldsTheSalesUnitTwiceAndItsDates) {
  const common::TableFields& lists = common::FieldsOf(kArticles);
  Values local = DistinctValues(kArticles, lists.copied, 4);
  for (const auto& [field, value] : Article(" A", "7")) local = With(local, field, value);
  local = With(With(With(With(local, "adesar2", "Second description"), "aunmac", "PZ"),
                    "ardtva", "05/03/2001"),
               "ardtcr", "31/12/1999");
  local = With(With(With(local, "atraca", "A"), "atraca1", "A"), "invmag", " A000007");
  AddLocal(kArticles, {local});

  Export(2);

  const auto staged = Staged(kArticles);
  ASSERT_EQ(staged.size(), 1u);
  for (const common::FieldUse& f : lists.copied)
    EXPECT_EQ(ValueOf(staged[0], f.name), ValueOf(local, f.name)) << f.name;
  EXPECT_EQ(ValueOf(staged[0], "aunmac"), ValueOf(local, "aunmve"));
  EXPECT_EQ(ValueOf(staged[0], "ardtva"), "05/03/2001");
  EXPECT_EQ(ValueOf(staged[0], "ardtcr"), "31/12/1999");
  for (const char* unwritten : {"adesar2", "atraca", "atraca1", "key_U", "invmag", "atrasr"})
    EXPECT_EQ(ValueOf(staged[0], unwritten), "") << unwritten;
}

// Article " A"/7 has five codes, three of them of the types that stay home; the code of
// article "B"/7 (another group, the same number) is not its own.
TEST_F(ArticleExport, BarcodesGoOutButTheTypesUERWithTheirPriceAsFixedPoint) {
  AddLocal(kArticles, {Article(" A", "7")});
  const common::TableFields& lists = common::FieldsOf(kBarcodes);
  auto code = [&](const char* group, const char* type, const char* barcode, int seed) {
    Values v = DistinctValues(kBarcodes, lists.copied, seed);
    return With(With(With(With(With(v, "bgrupp", group), "bcodar", "7"), "btipre", type),
                     "bbarco", barcode),
                "blisti", "12.345678");
  };
  const std::vector<Values> codes = {code(" A", "U", "u1", 1), code(" A", "B", "b1", 2),
                                     code(" A", "E", "e1", 3), code(" A", "", "blank", 4),
                                     code(" A", "R", "r1", 5), code("B", "B", "other", 6)};
  AddLocal(kBarcodes, codes);

  Export(2);

  const auto staged = Staged(kBarcodes);
  EXPECT_EQ(Column(staged, "bbarco"), (std::vector<std::string>{"b1", "blank"}));
  ASSERT_EQ(staged.size(), 2u);
  for (const common::FieldUse& f : lists.copied) {
    if (f.name == "blisti") continue;
    EXPECT_EQ(ValueOf(staged[0], f.name), ValueOf(codes[1], f.name)) << f.name;
  }
  EXPECT_EQ(ValueOf(staged[0], "blisti"), "12.3457");
  EXPECT_EQ(ValueOf(staged[0], "key_u"), "");
  EXPECT_EQ(ValueOf(staged[0], "keyb"), "");
}

TEST_F(ArticleExport, EveryPriceListGoesOutWithItsSixPricesRoundedToFourDecimals) {
  // Parameters that would leave lists out of an import play no part here.
  company_.SetParameter("tiporiclis", "1");
  company_.SetParameter("lis1", "2");
  AddLocal(kArticles, {Article(" A", "7"), Article(" A", "8")});
  const common::TableFields& lists = common::FieldsOf(kPriceLists);
  const char* kPrices[] = {"llisti", "lcosto", "llifve", "llistg", "lcostg", "llifvg"};
  auto list = [&](const char* article, const char* number, int seed) {
    Values v = DistinctValues(kPriceLists, lists.copied, seed);
    v = With(With(With(v, "lgrupp", " A"), "lcodar", article), "lcodli", number);
    for (const char* price : kPrices) v = With(v, price, "12.345678");
    return v;
  };
  const std::vector<Values> prices = {list("7", "1", 1), list("8", "1", 2), list("7", "2", 3),
                                      list("7", "9", 4)};
  AddLocal(kPriceLists, prices);

  Export(2);

  const auto staged = Staged(kPriceLists);
  // Article 7's lists follow it, then article 8's.
  EXPECT_EQ(Column(staged, "lcodar"), (std::vector<std::string>{"7", "7", "7", "8"}));
  EXPECT_EQ(Column(staged, "lcodli"), (std::vector<std::string>{"1", "2", "9", "1"}));
  ASSERT_EQ(staged.size(), 4u);
  for (const common::FieldUse& f : lists.copied) {
    const bool price = std::find(std::begin(kPrices), std::end(kPrices), f.name) != std::end(kPrices);
    EXPECT_EQ(ValueOf(staged[0], f.name), price ? "12.3457" : ValueOf(prices[0], f.name)) << f.name;
  }
  for (const char* composed : {"invmag", "key_u", "keyforart", "keyart"})
    EXPECT_EQ(ValueOf(staged[0], composed), "") << composed;
}

}  // namespace
}  // namespace sender
