// The bytes of the tables, memo files and indexes this layer creates, against the
// published layouts and what dBase writes: language drivers, the level 7 field-properties
// structure, the memo version byte, and the tag header fields that follow the tree
// through creation, appends that split, EmptyTable and Reindex.
#include <gtest/gtest.h>

#include <filesystem>

#include "xbase/check/index_check.h"
#include "xbase/language_driver.h"
#include "xbase/mdx/mdx_format.h"
#include "xbase/mdx/table_index.h"
#include "xbase/mdx/tests/dbf_image.h"
#include "xbase/mdx/tests/test_paths.h"
#include "xbase/session.h"
#include "xbase/table.h"
#include "xbase/tests/table_test_util.h"

namespace xbase::mdx::testing {
namespace {

using check::CheckMdx;

using T = FieldType;
using xbase::test::LE16;
using xbase::test::LE32;
using xbase::test::ReadAllBytes;

// The default session's driver for new tables, set for one test and put back after it.
class NewTableDriver {
 public:
  explicit NewTableDriver(std::uint8_t id) : saved_(Session::Default().NewTableLanguageDriver()) {
    Session::Default().SetNewTableLanguageDriver(id);
  }
  ~NewTableDriver() { Session::Default().SetNewTableLanguageDriver(saved_); }

 private:
  std::uint8_t saved_;
};

TableLayout Layout(DbfLevel level) {
  return xbase::test::MakeLayout(level, {{"KEY_U", T::kCharacter, 10}, {"QTY", T::kNumeric, 8, 2},
                                         {"DAY", T::kDate, 8}});
}

// The driver name in a level 7 header, bytes 32-63 up to the first zero.
std::string DriverName(const std::vector<std::uint8_t>& header) {
  std::string name;
  for (std::size_t i = kLanguageDriverNameOffset; i < kLanguageDriverNameOffset + 32 && header[i]; ++i)
    name += static_cast<char>(header[i]);
  return name;
}

void ExpectTableCarries(const std::string& path, DbfLevel level, std::uint8_t driver) {
  const auto header = ReadAllBytes(path);
  if (level == DbfLevel::kDBase7) {
    EXPECT_EQ(header[kLanguageDriverOffset], 0) << path << ": dBase 7 leaves byte 29 at 0";
    EXPECT_EQ(DriverName(header), LanguageDriverName(driver)) << path;
  } else {
    EXPECT_EQ(header[kLanguageDriverOffset], driver) << path;
  }
}

TEST(CreatedTable, CarriesTheDriverOfItsDirectoryElseTheSessionsDriverForNewTables) {
  const NewTableDriver setting(0x12);  // DB850IT1
  for (DbfLevel first : {DbfLevel::kDBase4, DbfLevel::kDBase7}) {
    ScratchDir empty;
    const std::string a = (empty.Path() / "FIRST.DBF").string();
    Table::Create(a, Layout(first));
    ExpectTableCarries(a, first, 0x12);
    // A table created beside it follows it, whatever the session says now.
    const NewTableDriver later(0x58);
    for (DbfLevel level : {DbfLevel::kDBase4, DbfLevel::kDBase7}) {
      const std::string b = (empty.Path() / (level == DbfLevel::kDBase7 ? "NEXT7.DBF" : "NEXT4.DBF")).string();
      Table::Create(b, Layout(level));
      ExpectTableCarries(b, level, 0x12);
    }
  }
  // A directory of tables another program wrote (TINY.DBF carries 0x1B, DB437US0).
  ScratchDir company;
  company.CopyFixture("TINY.DBF");
  for (DbfLevel level : {DbfLevel::kDBase4, DbfLevel::kDBase7}) {
    const std::string path = (company.Path() / (level == DbfLevel::kDBase7 ? "NEW7.DBF" : "NEW4.DBF")).string();
    Table::Create(path, Layout(level));
    ExpectTableCarries(path, level, 0x1B);
    CreateProductionIndex(path, {{"KEY_U", "KEY_U"}, {"DAY", "DAY"}});
    const auto mdx = ReadAllBytes(std::filesystem::path(path).replace_extension(".MDX").string());
    EXPECT_EQ(mdx[format::kLanguageDriver], 0x1B);
    for (int t = 0; t < 2; ++t) {
      const std::uint32_t page = LE32(mdx, format::kTagTable + t * format::kTagEntrySize);
      EXPECT_EQ(mdx[page * format::kPageSize + format::kHeaderLanguage], 0x1B) << "tag " << t;
    }
  }
}

TEST(CreatedTable, Level7HeaderEndsWithTheEmptyFieldPropertiesStructure) {
  ScratchDir dir;
  const std::string path = (dir.Path() / "PROPS.DBF").string();
  Table::Create(path, Layout(DbfLevel::kDBase7));
  const auto bytes = ReadAllBytes(path);
  const std::size_t end = 68 + 3 * 48;  // the descriptor terminator
  ASSERT_EQ(LE16(bytes, 8), end + 1 + 16) << "header length";
  EXPECT_EQ(bytes[end], 0x0D);
  // Counts 0; the standard, custom and integrity arrays and the data all start at 16,
  // right after the structure's head, which is also its whole size.
  const std::vector<std::uint8_t> empty = {0, 0, 16, 0, 0, 0, 16, 0, 0, 0, 16, 0, 16, 0, 16, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + end + 1, bytes.begin() + end + 17), empty);
  EXPECT_EQ(bytes[end + 17], 0x1A);  // then the end of the (empty) table
  Table t;
  t.SetTableName(path);
  t.Open();
  t.Append();
  t.FieldByName("KEY_U").SetAsString("K1");
  t.Post();
  t.Close();
  EXPECT_EQ(LoadDbf(path).Record(1)[1], 'K');
}

TEST(CreatedTable, MemoFilesCarryTheirLevelsHeader) {
  ScratchDir dir;
  struct Case {
    DbfLevel level;
    std::uint8_t byte16;  // dBase III: version 03h; dBase IV: reserved
    std::uint16_t blockSizeAt20;
  };
  for (const Case& c : {Case{DbfLevel::kDBase3, 0x03, 0}, Case{DbfLevel::kDBase4, 0, 512}}) {
    const std::string path = (dir.Path() / (c.level == DbfLevel::kDBase3 ? "M3.DBF" : "M4.DBF")).string();
    Table::Create(path, xbase::test::MakeLayout(c.level, {{"ID", T::kNumeric, 4}, {"TEXT", T::kMemo}}));
    const auto dbt = ReadAllBytes(std::filesystem::path(path).replace_extension(".DBT").string());
    ASSERT_GE(dbt.size(), 512u);
    EXPECT_EQ(LE32(dbt, 0), 1u) << "next free block";
    EXPECT_EQ(dbt[16], c.byte16);
    EXPECT_EQ(LE16(dbt, 20), c.blockSizeAt20);
  }
}

// One created index followed through its life: its header bytes after creation, after
// the first key, after appends that split, after EmptyTable and after Reindex.
class CreatedIndex : public ::testing::TestWithParam<DbfLevel> {
 protected:
  void SetUp() override {
    path = (dir.Path() / "LIFE.DBF").string();
    mdxPath = (dir.Path() / "LIFE.MDX").string();
    Table::Create(path, Layout(GetParam()));
    CreateProductionIndex(path, {{"KEY_U", "KEY_U"}, {"QTY", "QTY"}, {"DAY", "DAY", "", false, true}});
    table.SetTableName(path);
  }
  std::vector<std::uint8_t> Mdx() const { return ReadAllBytes(mdxPath); }
  static const std::uint8_t* TagHeader(const std::vector<std::uint8_t>& mdx, int tag) {
    return mdx.data() + LE32(mdx, format::kTagTable + tag * format::kTagEntrySize) * format::kPageSize;
  }
  void Append(int n) {
    table.Append();
    table.FieldByName("KEY_U").SetAsString("K" + std::to_string(100000 + (n * 7919) % 100000));
    table.FieldByName("QTY").SetAsInteger(n % 500);
    table.FieldByName("DAY").SetAsDateTime(36000 + n % 3000);
    table.Post();
  }
  std::vector<std::string> Problems() {
    DbfImage image = LoadDbf(path);
    return CheckMdx(mdxPath, image.layout, image.recordCount, image.Reader()).Problems();
  }
  // Header facts every state must show: the table's own name, no free-block chain, the
  // date-key mark, each tag's driver and update count.
  void ExpectHeader(const std::string& when, std::uint8_t updates, bool hasKeys, std::uint8_t driver) {
    SCOPED_TRACE(when);
    const auto mdx = Mdx();
    EXPECT_EQ(mdx[format::kVersion], GetParam() == DbfLevel::kDBase7 ? 3 : 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mdx.data() + format::kTableName), 16),
              std::string("LIFE") + std::string(12, '\0'));
    EXPECT_EQ(std::vector<std::uint8_t>(mdx.begin() + format::kFirstFreePage, mdx.begin() + format::kFreeBlocks + 4),
              std::vector<std::uint8_t>(8, 0));
    EXPECT_EQ(mdx[format::kLanguageDriver], driver);
    for (int t = 0; t < 3; ++t) {
      const std::uint8_t* th = TagHeader(mdx, t);
      EXPECT_EQ(th[format::kHeaderLanguage], driver) << "tag " << t;
      EXPECT_EQ(th[format::kDateKeyMark], t == 2 ? 1 : 0) << "tag " << t;
      EXPECT_EQ(th[format::kDateKeyMark + 1], 0) << "tag " << t;
      EXPECT_EQ(th[format::kUpdateCount], updates) << "tag " << t;
      EXPECT_EQ(th[format::kHasKeys], hasKeys ? 1 : 0) << "tag " << t;
      if (!hasKeys) {  // one empty leaf, which is the root
        EXPECT_EQ(format::Get32(th + format::kFirstLeaf), format::Get32(th + format::kRootPage)) << "tag " << t;
        EXPECT_EQ(format::Get32(th + format::kLastLeaf), format::Get32(th + format::kRootPage)) << "tag " << t;
      }
    }
    EXPECT_EQ(Problems(), std::vector<std::string>{});
  }
  ScratchDir dir;
  std::string path, mdxPath;
  Table table;
};

TEST_P(CreatedIndex, HeaderBytesFollowTheTreeFromCreationThroughEmptyTableAndReindex) {
  const std::uint8_t driver = Session::Default().NewTableLanguageDriver();
  ExpectHeader("created", 1, false, driver);
  table.Open();
  Append(0);
  ExpectHeader("after the first key", 2, true, driver);
  for (int n = 1; n < 1200; ++n) Append(n);  // many splits in every tag
  ExpectHeader("after the appends", static_cast<std::uint8_t>(1 + 1200), true, driver);
  const auto grown = Mdx();
  EXPECT_NE(format::Get32(TagHeader(grown, 0) + format::kRootPage), format::Get32(TagHeader(grown, 0) + format::kFirstLeaf));

  // The rebuilds keep the index's driver even where the session now says another.
  const NewTableDriver other(0x1B);
  table.EmptyTable();
  ExpectHeader("after EmptyTable", static_cast<std::uint8_t>(1 + 1200 + 1), false, driver);
  EXPECT_FALSE(std::filesystem::exists(mdxPath + ".new"));
  for (int n = 0; n < 300; ++n) Append(n);
  table.Reindex();
  ExpectHeader("after Reindex", static_cast<std::uint8_t>(1 + 1200 + 1 + 300 + 1), true, driver);
  table.Close();
}

INSTANTIATE_TEST_SUITE_P(Levels, CreatedIndex, ::testing::Values(DbfLevel::kDBase4, DbfLevel::kDBase7),
                         [](const auto& info) { return info.param == DbfLevel::kDBase7 ? "level7" : "dBaseIV"; });

}  // namespace
}  // namespace xbase::mdx::testing
