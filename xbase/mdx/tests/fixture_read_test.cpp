// The production indexes written by another dBase implementation: every tag read in
// exactly the order its expected-content file lists, and keyed search on each key type.
#include <gtest/gtest.h>

#include "xbase/check/index_check.h"
#include "xbase/error.h"
#include "xbase/mdx/mdx_file.h"
#include "xbase/mdx/tests/dbf_image.h"
#include "xbase/mdx/tests/json_lite.h"
#include "xbase/mdx/tests/test_paths.h"

namespace xbase::mdx::testing {
namespace {

using check::CheckMdx;
using check::CheckOptions;
using check::CheckResult;

// Follows the cursor from First until it turns invalid, so the numbers come out in index order,
// not record order.
std::vector<std::uint32_t> WalkRecnos(const MdxTag& tag) {
  std::vector<std::uint32_t> out;
  for (TagCursor c = tag.First(); c.Valid(); tag.Next(c)) out.push_back(c.Recno());
  return out;
}

struct FixtureCase {
  const char* table;
  bool strictAccounting;  // D4BLK512's writer left "pages used" at 1 and pages unused
};

// Each test gets a freshly opened index along with the table and the JSON expectations of the same
// base name. The table must be loaded first, because opening the index needs its layout.
class FixtureRead : public ::testing::TestWithParam<FixtureCase> {
 protected:
  void SetUp() override {
    std::string base = (FixtureDir() / GetParam().table).string();
    dbf = LoadDbf(base + ".DBF");
    json = ReadJsonFile(base + ".json");
    mdx = MdxFile::Open(base + ".MDX", dbf.layout, GetParam().table);
  }
  DbfImage dbf;
  Json json;
  std::unique_ptr<MdxFile> mdx;
};

TEST_P(FixtureRead, TagsAreDescribedAsWritten) {
  const Json& tags = json["tags"];
  // An assertion that stops the test, since the loop uses one index for both lists and would
  // otherwise run past the shorter one.
  ASSERT_EQ(mdx->TagCount(), tags.items.size());
  for (std::size_t i = 0; i < tags.items.size(); ++i) {
    const MdxTag& tag = mdx->Tag(i);
    const Json& want = tags[i];
    EXPECT_EQ(tag.Name(), want["name"].text);
    EXPECT_EQ(tag.Expression(), want["expression"].text);
    EXPECT_EQ(tag.Filter(), want["filter"].text);
    // The key type is a single character code, made into a one-letter string to compare with the
    // JSON text.
    EXPECT_EQ(std::string(1, static_cast<char>(tag.Type())), want["key_type"].text);
    EXPECT_EQ(tag.KeyLength(), want["key_len"].Int());
    EXPECT_EQ(tag.Unique(), want["unique"].boolean);
    EXPECT_EQ(tag.Descending(), want["descending"].boolean);
    EXPECT_EQ(tag.MaxKeys(), want["keys_per_block"].Int());
    EXPECT_EQ(tag.ItemLength(), want["key_item_len"].Int());
    EXPECT_TRUE(tag.Writable()) << tag.Problem();
  }
}

TEST_P(FixtureRead, EveryTagWalksInTheExpectedOrderWithTheRecordsKeys) {
  const Json& tags = json["tags"];
  for (std::size_t i = 0; i < tags.items.size(); ++i) {
    const MdxTag& tag = mdx->Tag(i);
    std::vector<std::uint32_t> expected;
    for (const Json& entry : tags[i]["entries"].items)
      expected.push_back(static_cast<std::uint32_t>(entry[0].Int()));
    // Checks the expectation file against itself: a cut-off entry list would show up here as a
    // mismatch with its own count.
    EXPECT_EQ(expected.size(), static_cast<std::size_t>(tags[i]["entry_count"].Int()));
    EXPECT_EQ(WalkRecnos(tag), expected) << "tag " << tag.Name();
    // The second walk compares the key stored in the index with one computed anew from the table
    // record. KeyOf may give no key, so that is ruled out before the result is dereferenced.
    for (TagCursor c = tag.First(); c.Valid(); tag.Next(c)) {
      auto key = tag.KeyOf(dbf.Record(c.Recno()));
      ASSERT_TRUE(key) << tag.Name() << " record " << c.Recno();
      ASSERT_EQ(*key, c.Key()) << tag.Name() << " record " << c.Recno();
    }
  }
}

TEST_P(FixtureRead, PassesTheStructuralCheck) {
  CheckOptions options;
  // Both accounting checks are switched together, so a table without strict accounting still has
  // the rest of its structure checked.
  options.strictPagesUsed = options.everyPageOwned = GetParam().strictAccounting;
  std::string path = (FixtureDir() / (std::string(GetParam().table) + ".MDX")).string();
  CheckResult result = CheckMdx(path, dbf.layout, dbf.recordCount, dbf.Reader(), options);
  EXPECT_EQ(result.Problems(), std::vector<std::string>{});
}

// The table name becomes the suffix of the test name, so it may hold only characters that
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureRead,
                         ::testing::Values(FixtureCase{"TINY", true}, FixtureCase{"D4MAIN", true},
                                           FixtureCase{"D4BLK512", false}),
                         [](const auto& info) { return std::string(info.param.table); });

class KeyedSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string base = (FixtureDir() / "D4MAIN").string();
    dbf = LoadDbf(base + ".DBF");
    json = ReadJsonFile(base + ".json");
    mdx = MdxFile::Open(base + ".MDX", dbf.layout, "D4MAIN");
  }
  // The record numbers whose field `column` (1-based in the JSON record) holds `value`.
  std::vector<std::uint32_t> RecordsWith(std::size_t column, const std::string& value) {
    std::vector<std::uint32_t> out;
    // Element 0 of a JSON record is its record number and column 1 sits at element 2, hence the
    // added one. Results keep the order of the JSON list, which the searches are compared against.
    for (const Json& r : json["records"].items)
      if (r[column + 1].text == value) out.push_back(static_cast<std::uint32_t>(r[0].Int()));
    return out;
  }
  // Collects the records of one key by starting at Find and stepping while the key still compares
  // equal, which works because equal keys are neighbours in the index. An empty result can mean
  // either that the text gives no key or that no entry matches; text that cannot be converted
  // throws out of here instead.
  std::vector<std::uint32_t> FindAll(const char* tagName, const std::string& text) {
    MdxTag* tag = mdx->FindTag(tagName);
    EXPECT_NE(tag, nullptr) << tagName;
    std::vector<std::uint32_t> out;
    if (!tag) return out;
    auto key = tag->KeyFromText(text);
    if (!key) return out;
    for (TagCursor c = tag->Find(*key); c.Valid() && tag->Compare(c.Key(), *key) == 0; tag->Next(c))
      out.push_back(c.Recno());
    return out;
  }
  DbfImage dbf;
  Json json;
  std::unique_ptr<MdxFile> mdx;
};

TEST_F(KeyedSearch, TextKeyFindsEqualKeysInRecordOrder) {
  // Record i and record i + 2711 share KEY_U.
  std::string key = json["records"][4][2].text;
  // Element 4 of the JSON list is record 5, and 5 + 2711 = 2716. Both must come back, lower record
  // number first.
  std::vector<std::uint32_t> want = {5, 2716};
  EXPECT_EQ(RecordsWith(1, key), want);
  EXPECT_EQ(FindAll("KEY_U", key), want);
  EXPECT_EQ(FindAll("KEY_U", key + "   "), want);  // trailing blanks do not count
  EXPECT_EQ(FindAll("KEY_U", "K9"), std::vector<std::uint32_t>{});
  EXPECT_EQ(FindAll("KEY_U", ""), std::vector<std::uint32_t>{});
}

TEST_F(KeyedSearch, TextLongerThanTheKeyFindsNothing) {
  std::string key = json["records"][4][2].text;
  // Blanks fill the text to 20 characters and the X lands at position 21. Being non-blank, it
  // cannot be dropped as trailing padding.
  std::string longer = key + std::string(20 - key.size(), ' ') + "X";
  EXPECT_EQ(FindAll("KEY_U", longer), std::vector<std::uint32_t>{});
  // Tells the two kinds of empty result apart: here no key is made at all, so no search takes
  // place.
  EXPECT_FALSE(mdx->FindTag("KEY_U")->KeyFromText(longer));
}

TEST_F(KeyedSearch, TagNamesMatchInAnyLetterCase) {
  // Comparing pointers shows that both spellings lead to the same tag object, not merely to equal
  // ones.
  EXPECT_EQ(mdx->FindTag("key_u"), mdx->FindTag("KEY_U"));
  EXPECT_EQ(mdx->FindTag("Key_U"), &mdx->Tag(0));
  EXPECT_EQ(mdx->FindTag("uname"), &mdx->Tag(5));
  // The beginning of a tag name is not enough; the whole name has to match.
  EXPECT_EQ(mdx->FindTag("KEY"), nullptr);
}

TEST_F(KeyedSearch, NumericTagConvertsTheText) {
  std::vector<std::uint32_t> want = RecordsWith(5, "777");
  // Without this, an empty expectation would agree with a search that finds nothing, and the
  // comparisons below would prove little.
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(FindAll("AGCODI", "777"), want);
  // Surrounding blanks and zero decimals do not alter the number, so this text must give the same
  // key as "777".
  EXPECT_EQ(FindAll("agcodi", " 777.00 "), want);
  EXPECT_EQ(FindAll("AGCODI", "-13"), RecordsWith(5, "-13"));
  // Element 7 of a JSON record is column 6, the number passed to RecordsWith below.
  std::string amount = json["records"][9][7].text;
  EXPECT_EQ(FindAll("AMOUNT_D", amount), RecordsWith(6, amount));
  // Text that is no number raises an error, unlike over-long text for a character key, which
  // quietly finds nothing.
  EXPECT_THROW(FindAll("AGCODI", "seven"), Error);
}

TEST_F(KeyedSearch, DateTagConvertsTheText) {
  std::string date = json["records"][0][8].text;  // YYYYMMDD
  std::vector<std::uint32_t> want = RecordsWith(7, date);
  EXPECT_EQ(FindAll("BDATE", date), want);
  // Rearranges the date to day/month/year, so 19991231 would become 31/12/1999; both spellings
  // must find the same records.
  std::string dmy = date.substr(6, 2) + "/" + date.substr(4, 2) + "/" + date.substr(0, 4);
  EXPECT_EQ(FindAll("BDATE", dmy), want);
  // A plain try block is used in place of EXPECT_THROW because the message is examined too: it has
  // to name the tag. February 2001 had 28 days, so day 31 must be refused rather than carried over
  // into March.
  try {
    FindAll("BDATE", "31/02/2001");
    ADD_FAILURE() << "an impossible date was accepted";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("BDATE"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace xbase::mdx::testing
