// Named indexes on Table: a tag of the production index or the index on a field, keyed
// search, navigation in index order, posts that keep the .MDX valid, key violations.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "xbase/check/index_check.h"
#include "xbase/error.h"
#include "xbase/mdx/table_index.h"
#include "xbase/mdx/tests/dbf_image.h"
#include "xbase/mdx/tests/json_lite.h"
#include "xbase/mdx/tests/test_paths.h"
#include "xbase/table.h"
#include "xbase/tests/table_test_util.h"

namespace xbase::mdx::testing {
namespace {

using check::CheckMdx;

using T = FieldType;

// Reads the table and index back from disk, not through a Table, and returns what the checker
// finds. The tests close the table before they call it, and they expect an empty list.
std::vector<std::string> Problems(const std::string& table, const std::string& mdx) {
  DbfImage image = LoadDbf(table);
  return CheckMdx(mdx, image.layout, image.recordCount, image.Reader()).Problems();
}

class MainTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests change these copies in the scratch folder. The JSON description is read from the
    // fixture folder itself and keeps telling the state before any post.
    for (const char* f : {"D4MAIN.DBF", "D4MAIN.DBT", "D4MAIN.MDX"}) dir.CopyFixture(f);
    dbfPath = (dir.Path() / "D4MAIN.DBF").string();
    mdxPath = (dir.Path() / "D4MAIN.MDX").string();
    json = ReadJsonFile((FixtureDir() / "D4MAIN.json").string());
    // The table is only named here. Each test opens it, so that it can choose an index name first.
    table.SetTableName(dbfPath);
  }
  // The fixture's order of a tag without its deleted records, which a table skips.
  std::vector<std::uint32_t> VisibleOrder(std::size_t tag) {
    std::vector<std::uint32_t> out;
    // Entries stand in tag order with the record number in column 0. Record numbers start at 1 and
    // the JSON array at 0, so record 5 is records[4]; column 1 there is the deletion mark.
    for (const Json& e : json["tags"][tag]["entries"].items) {
      auto recno = static_cast<std::uint32_t>(e[0].Int());
      if (!json["records"][recno - 1][1].boolean) out.push_back(recno);
    }
    return out;
  }
  // Moves the table itself and leaves it at the end, so a test that needs a current record
  // afterwards has to search again.
  std::vector<std::uint32_t> Walk() {
    std::vector<std::uint32_t> out;
    for (table.First(); !table.Eof(); table.Next()) out.push_back(table.RecNo());
    return out;
  }
  // Declared before the table, since members are destroyed in reverse order: the table goes first,
  // and only then is the folder with its files removed.
  ScratchDir dir;
  std::string dbfPath, mdxPath;
  Json json;
  Table table;
};

TEST_F(MainTable, IndexNameSelectsATagInAnyLetterCaseAndOrdersNavigation) {
  for (const char* name : {"key_u", "AMOUNT_D", "Bdate"}) {
    table.SetIndexName(name);
    table.Open();
    // The numbers are positions in the fixture's tag list: 0 for KEY_U, 3 for BDATE, 4 for
    // AMOUNT_D.
    std::size_t tag = std::string(name) == "key_u" ? 0 : std::string(name) == "AMOUNT_D" ? 4 : 3;
    EXPECT_EQ(Walk(), VisibleOrder(tag)) << name;
    table.Close();
  }
  // An empty name takes the table back to record order. The walk must then start at record 1 and
  // give 2841 records, 3000 less the 159 it skips.
  table.SetIndexName("");
  table.Open();
  std::vector<std::uint32_t> natural = Walk();
  ASSERT_FALSE(natural.empty());
  EXPECT_EQ(natural.front(), 1u);
  EXPECT_EQ(natural.size(), 3000u - 159u);
}

TEST_F(MainTable, FindKeyOnTextNumericAndDateTags) {
  table.SetIndexName("KEY_U");
  table.Open();
  ASSERT_TRUE(table.FindKey(json["records"][4][2].text));
  EXPECT_EQ(table.RecNo(), 5u);  // record 2716 has the same key; the lower number comes first
  table.Next();
  EXPECT_EQ(table.RecNo(), 2716u);
  EXPECT_FALSE(table.FindKey("K999999"));
  EXPECT_EQ(table.RecNo(), 2716u);  // a failed search stays put

  // The change of index takes effect at once, without closing and opening again. The searches
  // below give text, which the tag turns into its own kind of key.
  table.SetIndexName("agcodi");  // on the open table
  ASSERT_TRUE(table.FindKey("777"));
  EXPECT_EQ(table.FieldByName("AGCODI").AsString(), "777");
  // Text that is no number cannot become a key of a numeric tag. That is an error, unlike a
  // well-formed key that is merely absent, which gives false.
  EXPECT_THROW(table.FindKey("abc"), Error);

  table.SetIndexName("BDATE");
  std::string date = json["records"][9][8].text;
  ASSERT_TRUE(table.FindKey(date));
  EXPECT_EQ(table.RecNo(), 10u);
}

TEST_F(MainTable, FindKeySkipsDeletedRecords) {
  // Record 17 is deleted (every 17th record is); its key is still in the tag.
  ASSERT_TRUE(json["records"][16][1].boolean);
  table.SetIndexName("KEY_U");
  table.Open();
  std::string key = json["records"][16][2].text;
  // Keys repeat 2711 records later, as with records 5 and 2716. For record 17 the twin is 2728,
  // within the 3000, so the search must pass over 17 and succeed exactly when 2728 is not deleted.
  // The test on twin also keeps the array index in range.
  bool twin = 17 + 2711 <= 3000;
  EXPECT_EQ(table.FindKey(key), twin && !json["records"][17 + 2711 - 1][1].boolean);
}

TEST_F(MainTable, PostsKeepEveryTagValidAndNavigationGoesOnFromThePostedRecord) {
  table.SetIndexName("KEY_U");
  table.Open();
  ASSERT_TRUE(table.FindKey("K000100"));
  std::uint32_t moved = table.RecNo();
  table.Edit();
  // The new key sorts after K002500 and before K002501. Next must therefore go on from the
  // record's new place and reach K002501, not the neighbour of the old key K000100.
  table.FieldByName("KEY_U").SetAsString("K002500A");
  table.FieldByName("AMOUNT").SetAsString("-7.25");
  table.Post();
  EXPECT_EQ(table.RecNo(), moved);
  table.Next();
  EXPECT_EQ(table.FieldByName("KEY_U").AsString().substr(0, 7), "K002501");
  // The appended records load the tags in different ways: KEY_U and CODE take a new value each
  // time, AMOUNT runs from -150.5 to 149.5 across zero, and BDATE is the same for all 300, so that
  // their entries can differ only by record number.
  for (int i = 0; i < 300; ++i) {
    table.Append();
    table.FieldByName("KEY_U").SetAsString(std::string("N").append(std::to_string(1000 + i)));
    table.FieldByName("CODE").SetAsString(std::string("X").append(std::to_string(1000 + i)));
    table.FieldByName("NAME").SetAsString(i % 2 ? "Verdi, Anna" : "rossi, luca");
    table.FieldByName("AMOUNT").SetAsString(std::to_string(i - 150) + ".5");
    table.FieldByName("BDATE").SetAsString("20010203");
    table.Post();
  }
  table.Close();
  EXPECT_EQ(Problems(dbfPath, mdxPath), std::vector<std::string>{});
}

TEST_F(MainTable, DBaseIVUniqueTagTakesADuplicateAndIndexesOnlyItsFirstRecord) {
  table.SetIndexName("CODE");
  table.Open();
  ASSERT_TRUE(table.FindKey("C00042"));
  const std::uint32_t first = table.RecNo();
  const std::uint32_t count = table.RecordCount();
  table.Append();
  table.FieldByName("KEY_U").SetAsString("NEW");
  table.FieldByName("CODE").SetAsString("C00042");
  table.Post();  // dBase IV writes the record and leaves it out of the unique tag
  const std::uint32_t added = table.RecNo();
  EXPECT_EQ(table.RecordCount(), count + 1);
  ASSERT_TRUE(table.FindKey("C00042"));
  EXPECT_EQ(table.RecNo(), first);
  // The walk in CODE order must not meet the added record, while the search through KEY_U below
  // does: a record left out of the unique tag still enters the others.
  std::vector<std::uint32_t> inCode = Walk();
  EXPECT_EQ(std::count(inCode.begin(), inCode.end(), added), 0);
  table.SetIndexName("KEY_U");
  ASSERT_TRUE(table.FindKey("NEW"));
  EXPECT_EQ(table.RecNo(), added);
  table.Close();
  EXPECT_EQ(Problems(dbfPath, mdxPath), std::vector<std::string>{});
}

// A post right after a FindKey of the same key reuses that search while the tree is
// unchanged; once a post has changed the tree, no later check may rely on it.
TEST_F(MainTable, PostsAfterFindKeyOfTheSameKeyKeepEveryTagRight) {
  table.SetIndexName("CODE");
  table.Open();
  // The fixed seed gives the same operations on each run, so a failure can be repeated. With 700
  // codes over 1500 rounds both branches are taken, and 40 values of KEY_U give long runs of equal
  // keys.
  std::mt19937 rng(11);
  for (int op = 0; op < 1500; ++op) {
    const std::string code = "M" + std::to_string(rng() % 700);
    const bool found = table.FindKey(code);
    // FindKey has made the found record current, so Edit changes that one. It gets the same CODE
    // again, so no record leaves its unique key and a later record with that code never has to
    // take its place.
    if (found) table.Edit();
    else table.Append();
    table.FieldByName("CODE").SetAsString(code);
    table.FieldByName("KEY_U").SetAsString("K" + std::to_string(rng() % 40));
    table.Post();
    const std::uint32_t posted = table.RecNo();
    ASSERT_TRUE(table.FindKey(code)) << code;
    EXPECT_EQ(table.RecNo(), posted) << code;
    // An edit adds no key, so the duplicate is tried only after an append, when the tree has just
    // changed since the search that found nothing.
    if (found) continue;
    // The key was searched and found missing, then added: a second record with it stays
    // out of the unique tag, which still finds the first, searched or not.
    table.Append();
    table.FieldByName("CODE").SetAsString(code);
    table.Post();
    ASSERT_TRUE(table.FindKey(code)) << code;
    EXPECT_EQ(table.RecNo(), posted) << code;
  }
  table.Close();
  EXPECT_EQ(Problems(dbfPath, mdxPath), std::vector<std::string>{});
}

TEST_F(MainTable, RandomAppendsAndEditsThroughTheTable) {
  // No index name is set: posts must keep the tags up to date even when the table is read in
  // record order.
  table.Open();
  std::mt19937 rng(7);
  // Gives 0 to n - 1; n must be above zero. The unsigned cast keeps the remainder from being
  // negative.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int op = 0; op < 2000; ++op) {
    if (pick(2)) {
      table.Append();
      // The operation number makes each CODE new, and edits leave CODE alone, so this test brings
      // no duplicates into the unique tag.
      table.FieldByName("CODE").SetAsString(std::string("R").append(std::to_string(op)));
    } else {
      // Picks among the fixture's own 3000 records, never among those appended here.
      table.GoToRecord(static_cast<std::uint32_t>(1 + pick(static_cast<int>(3000))));
      table.Edit();
    }
    table.FieldByName("KEY_U").SetAsString(std::string("K").append(std::to_string(pick(5000))));
    table.FieldByName("NAME").SetAsString(pick(2) ? "Neri, Ugo" : "bianchi, ada");
    table.FieldByName("CITY").SetAsString(pick(2) ? "ROMA" : "MILANO");
    table.FieldByName("AGCODI").SetAsInteger(pick(1000) - 50);
    table.FieldByName("AMOUNT").SetAsString(std::to_string(pick(3000) - 1000) + ".25");
    table.FieldByName("BDATE").SetAsString(std::to_string(1950 + pick(70)) + "0615");
    table.Post();
  }
  table.Close();
  EXPECT_EQ(Problems(dbfPath, mdxPath), std::vector<std::string>{});
}

TEST_F(MainTable, EmptyTableAndReindexLeaveAValidIndex) {
  table.SetIndexName("CODE");
  table.Open();
  // Rebuilds the index while the table is open on one of its tags; the file is checked after
  // closing, before the table is emptied.
  table.Reindex();
  table.Close();
  EXPECT_EQ(Problems(dbfPath, mdxPath), std::vector<std::string>{});
  table.Open();
  table.EmptyTable();
  // The first append after emptying must put its key into a tag that holds none. The index name is
  // still CODE, so the search below goes through that tag.
  table.Append();
  table.FieldByName("CODE").SetAsString("ONLY");
  table.Post();
  EXPECT_TRUE(table.FindKey("ONLY"));
  table.Close();
  EXPECT_EQ(Problems(dbfPath, mdxPath), std::vector<std::string>{});
}

// A small table made without a production index; tests that need one create it themselves.
class PlainTable : public ::testing::Test {
 protected:
  void SetUp() override {
    path = (dir.Path() / "PLAIN.DBF").string();
    Table::Create(path, xbase::test::MakeLayout(DbfLevel::kDBase4, {{"KEY_U", T::kCharacter, 8},
                                                                    {"QTY", T::kNumeric, 6, 1},
                                                                    {"DAY", T::kDate, 8}}));
    table.SetTableName(path);
  }
  // Needs an open table. Records are numbered in the order of the calls, from 1, and the added one
  // becomes the current record.
  void Add(const std::string& key, const std::string& qty, const std::string& day) {
    table.Append();
    table.FieldByName("KEY_U").SetAsString(key);
    table.FieldByName("QTY").SetAsString(qty);
    table.FieldByName("DAY").SetAsString(day);
    table.Post();
  }
  ScratchDir dir;
  std::string path;
  Table table;
};

TEST_F(PlainTable, WithoutAProductionIndexTheFieldOfTheSameNameIsTheIndex) {
  table.SetIndexName("key_u");
  table.Open();
  // The three records give the order A (2), B (1), B (3): equal keys follow record number, so the
  // search for B finds 1 and Next goes to 3.
  Add("B", "2", "20020202");
  Add("A", "1", "20010101");
  Add("B", "3", "20030303");
  ASSERT_TRUE(table.FindKey("B"));
  EXPECT_EQ(table.RecNo(), 1u);
  table.Next();
  EXPECT_EQ(table.RecNo(), 3u);
  table.Edit();
  // "0" sorts before "A", so record 3 moves from the last place to the first.
  table.FieldByName("KEY_U").SetAsString("0");
  table.Post();  // the field index follows the change
  table.First();
  EXPECT_EQ(table.RecNo(), 3u);
  EXPECT_TRUE(table.FindKey("A"));
  EXPECT_FALSE(table.FindKey("ABCDEFGHI"));  // longer than the field: no key equals it
  table.SetIndexName("QTY");
  ASSERT_TRUE(table.FindKey("2.0"));
  EXPECT_EQ(table.RecNo(), 1u);
  table.SetIndexName("Day");
  // The date is first of January whichever of day and month is read first, so the result does not
  // hang on the date format.
  ASSERT_TRUE(table.FindKey("01/01/2001"));
  EXPECT_EQ(table.RecNo(), 2u);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "PLAIN.MDX"));
}

TEST_F(PlainTable, AnUnknownIndexNameIsAClearError) {
  // The closed table takes any name; it is looked up when the table opens. The failed Open must
  // leave the table inactive, and its message must name both index and table.
  table.SetIndexName("NOSUCH");
  try {
    table.Open();
    ADD_FAILURE() << "opened";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("NOSUCH"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("PLAIN"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(table.Active());
}

TEST_F(PlainTable, CreatedProductionIndexOpensWithTheTableAndFollowsPosts) {
  table.Open();
  Add("B", "2", "20020202");
  Add("A", "1", "20010101");
  table.Close();
  CreateProductionIndex(path, {{"KEY_U", "KEY_U", "", true}, {"QTYDAY", "STR(QTY,6,1)+DTOS(DAY)"}});
  auto header = xbase::test::ReadAllBytes(path);
  // Byte 28 of the header marks a production index. Field descriptors of 32 bytes follow from byte
  // 32, and the last byte of each marks a field with a tag of its own. QTY, the second, stays 0
  // because it occurs only inside the QTYDAY expression.
  EXPECT_EQ(header[28], 1);
  EXPECT_EQ(header[32 + 31], 1);  // KEY_U has a tag of its own
  EXPECT_EQ(header[64 + 31], 0);
  std::string mdxPath = (dir.Path() / "PLAIN.MDX").string();
  EXPECT_EQ(Problems(path, mdxPath), std::vector<std::string>{});

  table.SetIndexName("QTYDAY");
  table.Open();
  // Opening stands on the first record in index order: record 2 with "   1.0" comes before record
  // 1 with "   2.0". The padding by STR makes text order follow the numbers, so 0.5 goes to the
  // front next.
  EXPECT_EQ(table.RecNo(), 2u);
  Add("C", "0.5", "20050505");
  table.First();
  EXPECT_EQ(table.RecNo(), 3u);
  table.SetIndexName("KEY_U");
  Add("A", "9", "20090909");  // a dBase IV unique tag keeps the first record of "A"
  ASSERT_TRUE(table.FindKey("A"));
  EXPECT_EQ(table.RecNo(), 2u);
  table.Close();
  EXPECT_EQ(Problems(path, mdxPath), std::vector<std::string>{});
}

TEST(DistinctTag, RefusesADuplicateNamingTableTagAndKeyAndLeavesTheFilesAsTheyWere) {
  ScratchDir dir;
  const std::string path = (dir.Path() / "LEVEL7.DBF").string();
  Table::Create(path, xbase::test::MakeLayout(DbfLevel::kDBase7, {{"KEY_U", T::kCharacter, 8},
                                                                  {"TrasfPercRic", T::kCharacter, 20}}));
  CreateProductionIndex(path, {{"KEY_U", "KEY_U", "", true}});
  const std::string mdxPath = (dir.Path() / "LEVEL7.MDX").string();
  Table table;
  table.SetTableName(path);
  table.Open();
  table.Append();
  table.FieldByName("KEY_U").SetAsString("A1");
  table.Post();
  // Closed before the bytes are read, and again before the comparison, so that both readings see
  // the files as a closed table leaves them.
  table.Close();
  const auto dbfBefore = xbase::test::ReadAllBytes(path);
  const auto mdxBefore = xbase::test::ReadAllBytes(mdxPath);

  table.Open();
  table.Append();
  table.FieldByName("KEY_U").SetAsString("A1");
  table.FieldByName("TrasfPercRic").SetAsString("second");
  // At level 7 the tag refuses the second "A1" at Post, where a dBase IV unique tag would take the
  // record and leave it out.
  try {
    table.Post();
    ADD_FAILURE() << "the duplicate was posted";
  } catch (const KeyViolation& e) {
    const std::string message = e.what();
    for (const char* part : {"Key violation", "LEVEL7", "KEY_U", "\"A1\""})
      EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;
  }
  // Drops the refused append. Neither file may differ by a single byte afterwards, so the check
  // has to come before anything is written.
  table.Cancel();
  EXPECT_EQ(table.RecordCount(), 1u);
  table.Close();
  EXPECT_EQ(xbase::test::ReadAllBytes(path), dbfBefore);
  EXPECT_EQ(xbase::test::ReadAllBytes(mdxPath), mdxBefore);
  EXPECT_EQ(Problems(path, mdxPath), std::vector<std::string>{});
}

// An index whose entries lead back: after B comes A, after A comes B again, as a damaged
// tree can give (found by fuzzing). A walk must stop with an error, not go round for ever.
class IndexGoingBack : public TableIndex {
 public:
  const std::string& Name() const override { return name_; }
  std::optional<std::string> KeyFromText(std::string_view text) const override { return std::string(text); }
  std::optional<std::string> KeyOfRecord(const std::uint8_t*) const override { return std::nullopt; }
  int Compare(std::string_view a, std::string_view b) const override { return a.compare(b); }
  std::optional<IndexEntry> First() const override { return IndexEntry{"B", 2}; }
  std::optional<IndexEntry> AtOrAfter(std::string_view key, std::uint32_t recno) const override {
    // A request for B past record 2 gets (A, 1), and any other gets (B, 2). Going on from each
    // entry to the next therefore gives B, A, B, A without end.
    return key == "B" && recno > 2 ? IndexEntry{"A", 1} : IndexEntry{"B", 2};
  }

 private:
  std::string name_ = "LOOP";
};

TEST(DamagedIndexWalk, AnEntryThatDoesNotComeAfterTheCurrentOneStopsTheWalkNamingIndexAndTable) {
  ScratchDir dir;
  const std::string path = (dir.Path() / "WALK.DBF").string();
  // The table stays empty. The cursor is expected to return record 2 all the same, as it takes the
  // number from the index.
  Table::Create(path, xbase::test::MakeLayout(DbfLevel::kDBase4, {{"CODE", T::kCharacter, 4}}));
  auto file = TableFile::Open(path);
  const IndexGoingBack index;
  // Both ways of walking are tried. With NextWithKey the entry (A, 1) has another key, but it must
  // not pass for a normal end of the B entries, because it sorts before them.
  for (bool byKey : {false, true}) {
    IndexCursor cursor(index, *file);
    ASSERT_EQ(byKey ? cursor.SeekKey("B") : cursor.First(), 2u);
    try {
      // Bounded, so that the walk of an unmended cursor ends as a failure.
      for (int step = 0; step < 4; ++step) byKey ? cursor.NextWithKey() : cursor.Next();
      ADD_FAILURE() << "the walk went round without an error";
    } catch (const Error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("index LOOP of table WALK is damaged"), std::string::npos) << message;
      EXPECT_NE(message.find("rebuild the index"), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace xbase::mdx::testing
