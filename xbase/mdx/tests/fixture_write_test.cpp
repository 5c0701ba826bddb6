// Writes into copies of the fixtures: edits, appends, deletion marks, a refused duplicate,
// a tag outside the supported set, and a rebuild of a damaged file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "xbase/check/index_check.h"
#include "xbase/error.h"
#include "xbase/mdx/mdx_file.h"
#include "xbase/mdx/mdx_format.h"
#include "xbase/mdx/tests/dbf_image.h"
#include "xbase/mdx/tests/json_lite.h"
#include "xbase/mdx/tests/test_paths.h"

namespace xbase::mdx::testing {
namespace {

using check::CheckMdx;
using check::CheckOptions;

// Reads the whole file in binary mode, so offsets into the vector equal offsets in the file. A
// path that cannot be opened gives an empty vector, not an error.
std::vector<unsigned char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Holds a scratch copy of an index beside an in-memory copy of its table. A test has to change
// both through Write, because Problems compares the index on disk with the records in dbf.
class FixtureWrite : public ::testing::Test {
 protected:
  // Only the index is copied to the scratch directory. The table is loaded into memory from the
  // fixture directory, and the tests change it only there.
  void Open(const std::string& table) {
    name = table;
    path = dir.CopyFixture(table + ".MDX");
    dbf = LoadDbf((FixtureDir() / (table + ".DBF")).string());
    mdx = MdxFile::Open(path, dbf.layout, table);
  }
  // The table layer's sequence: every check, then the record, then the tags.
  void Write(std::uint32_t recno, std::vector<std::uint8_t> after) {
    // A number past the last record means an append, and a null old image says so to the index. An
    // append has to use recordCount + 1, since push_back puts the record in exactly that slot.
    const std::uint8_t* before = recno <= dbf.recordCount ? dbf.Record(recno) : nullptr;
    // Runs before anything changes, so a refusal thrown here leaves the records in dbf and
    // recordCount as they were.
    mdx->CheckWrite(before, after.data(), recno);
    // The old bytes are copied out before the slot is overwritten, because ApplyWrite still needs
    // both images afterwards.
    std::vector<std::uint8_t> old = before ? dbf.records[recno - 1] : std::vector<std::uint8_t>{};
    if (before) dbf.records[recno - 1] = after;
    else {
      dbf.records.push_back(after);
      ++dbf.recordCount;
    }
    mdx->ApplyWrite(before ? old.data() : nullptr, after.data(), recno);
  }
  // Checks the file at path, not the open mdx object, so the writes must have reached the disk.
  // Passing false drops two page-accounting checks together: the pages-used count and the
  // ownership of every page.
  std::vector<std::string> Problems(bool strict = true) {
    CheckOptions options;
    options.strictPagesUsed = options.everyPageOwned = strict;
    return CheckMdx(path, dbf.layout, dbf.recordCount, dbf.Reader(), options).Problems();
  }
  ScratchDir dir;
  std::string name, path;
  DbfImage dbf;
  // Declared last and so destroyed first, before dbf, whose layout it was opened with, and before
  // dir, which holds its file.
  std::unique_ptr<MdxFile> mdx;
};

TEST_F(FixtureWrite, EditsAndAppendsKeepEveryTagRight) {
  Open("D4MAIN");
  // Steps through 81 records, 5 to 2965. The step is odd and no multiple of 3, so the tests on r %
  // 2 and r % 3 below take both branches.
  for (std::uint32_t r = 5; r <= 3000; r += 37) {
    auto rec = dbf.records[r - 1];
    dbf.SetField(rec, "NAME", std::string("Changed ").append(std::to_string(r)));
    dbf.SetField(rec, "AMOUNT", r % 2 ? "-3.25" : "12.75");   // crosses the POSKEY filter
    dbf.SetField(rec, "BDATE", r % 3 ? "20010101" : "19491231");
    // The cast comes before the subtraction because r is unsigned: record 5 gives -20, where
    // unsigned arithmetic would wrap to 4294967276.
    dbf.SetField(rec, "AGCODI", std::to_string(int(r % 50) - 25));
    dbf.SetField(rec, "KEY_U", std::string("K").append(std::to_string(900000 + r)));
    Write(r, rec);
  }
  // Stops the test here if the edits broke a tag, so problems found later belong to the appends.
  ASSERT_EQ(Problems(), std::vector<std::string>{});
  for (int i = 0; i < 700; ++i) {
    auto rec = dbf.records[static_cast<std::size_t>(i)];
    dbf.SetField(rec, "CODE", std::string("N").append(std::to_string(10000 + i)));
    // The first byte of a record is its deletion flag, so every fifth append arrives already
    // marked as deleted.
    rec[0] = i % 5 == 0 ? '*' : ' ';
    Write(dbf.recordCount + 1, rec);
  }
  EXPECT_EQ(Problems(), std::vector<std::string>{});
  // A second MdxFile reads the tags back from disk, apart from the state mdx built up while
  // writing.
  auto reopened = MdxFile::Open(path, dbf.layout, name);
  MdxTag* code = reopened->FindTag("code");
  TagCursor c = code->Find(*code->KeyFromText("N10699"));
  ASSERT_TRUE(c.Valid());
  // The 700 appends follow 3000 records, and the last one, i = 699, got code N10699 as record
  // 3700.
  EXPECT_EQ(c.Recno(), 3700u);
}

TEST_F(FixtureWrite, SmallBlocksSplitUpToANewRoot) {
  Open("D4BLK512");
  std::uint32_t rootBefore = mdx->FindTag("KEY_U")->RootPage();
  for (int i = 0; i < 3000; ++i) {
    auto rec = dbf.records[static_cast<std::size_t>(i % 1200)];
    dbf.SetField(rec, "CODE", std::string("M").append(std::to_string(100000 + i)));
    Write(dbf.recordCount + 1, rec);
  }
  EXPECT_NE(mdx->FindTag("KEY_U")->RootPage(), rootBefore);
  // The relaxed check still covers key order, separators and content, but not the pages-used
  // counts or unowned pages.
  EXPECT_EQ(Problems(false), std::vector<std::string>{});
}

TEST_F(FixtureWrite, DuplicateOfADBaseIVUniqueKeyIsWrittenAndLeftOutOfTheTag) {
  Open("D4MAIN");
  MdxTag* code = mdx->FindTag("CODE");
  const std::string key = *code->KeyFromText("C00007");
  const std::uint32_t holder = code->Find(key).Recno();
  auto rec = dbf.records[99];
  dbf.SetField(rec, "CODE", "C00007");
  Write(dbf.recordCount + 1, rec);  // no key violation: dBase IV takes the record
  EXPECT_EQ(dbf.recordCount, 3001u);
  std::vector<std::uint32_t> withKey;
  // Collects each entry with this key, starting at the first. Record 3001 would show up here if
  // the tag had taken the duplicate.
  for (TagCursor c = code->Find(key); c.Valid() && code->Compare(c.Key(), key) == 0; code->Next(c))
    withKey.push_back(c.Recno());
  EXPECT_EQ(withKey, std::vector<std::uint32_t>{holder});
  MdxTag* keyU = mdx->FindTag("KEY_U");
  // Apart from CODE the new record is a copy of record 100, so a search by key alone could land on
  // that one. Key and record number together name the entry.
  TagCursor added = keyU->SeekEntry(*keyU->KeyOf(rec.data()), 3001);
  EXPECT_TRUE(added.Valid() && added.Recno() == 3001u);  // the other tags hold the record
  EXPECT_EQ(Problems(), std::vector<std::string>{});
  // Rewriting a record with its own unique key is no duplicate.
  auto same = dbf.records[6];
  dbf.SetField(same, "NAME", "Same code");
  Write(7, same);
  EXPECT_EQ(Problems(), std::vector<std::string>{});
}

TEST_F(FixtureWrite, TagOutsideTheSupportedSetIsSearchableButRefusesWrites) {
  // The copy's UNAME tag gets an expression this layer does not evaluate.
  path = dir.CopyFixture("D4MAIN.MDX");
  {
    auto bytes = FileBytes(path);
    // Entries of the tag table take 32 bytes and this is the sixth. Its first four bytes give the
    // page of the tag's header, and a page is 512 bytes.
    std::uint32_t page = format::Get32(bytes.data() + format::kTagTable + 5 * 32);
    std::string expression = "SOUNDEX(NAME)";
    std::copy(expression.begin(), expression.end(), bytes.begin() + page * 512 + format::kExpression);
    // The zero ends the text, so what is left of a longer expression behind it is not read.
    bytes[page * 512 + format::kExpression + expression.size()] = 0;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  dbf = LoadDbf((FixtureDir() / "D4MAIN.DBF").string());
  mdx = MdxFile::Open(path, dbf.layout, "D4MAIN");
  MdxTag* odd = mdx->FindTag("UNAME");
  EXPECT_FALSE(odd->Writable());
  EXPECT_TRUE(mdx->FindTag("KEY_U")->Writable());
  EXPECT_TRUE(odd->First().Valid());
  TagCursor c = mdx->FindTag("KEY_U")->Find(*mdx->FindTag("KEY_U")->KeyFromText("K000005"));
  EXPECT_TRUE(c.Valid());
  try {
    // Both images are record 1, so no key changes, and the write must be refused all the same.
    mdx->CheckWrite(dbf.Record(1), dbf.Record(1), 1);
    ADD_FAILURE() << "a write went through";
  } catch (const Error& e) {
    std::string message = e.what();
    EXPECT_NE(message.find("UNAME"), std::string::npos) << message;
    EXPECT_NE(message.find("SOUNDEX"), std::string::npos) << message;
  }
  EXPECT_THROW(mdx->Reindex(dbf.recordCount, dbf.Reader()), Error);
}

TEST_F(FixtureWrite, ReindexRebuildsADamagedFileToTheExpectedOrder) {
  Open("D4MAIN");
  {
    // Damage: a node of KEY_U claims more keys than a node holds.
    auto bytes = FileBytes(path);
    std::uint32_t header = format::Get32(bytes.data() + format::kTagTable);
    std::uint32_t root = format::Get32(bytes.data() + header * 512);
    // A node starts with its key count. Only the root of the first tag is damaged, so the file
    // still opens and the error comes when First reads that node.
    format::Put32(bytes.data() + root * 512, 999);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  mdx = MdxFile::Open(path, dbf.layout, "D4MAIN");
  MdxTag* key = mdx->FindTag("KEY_U");
  EXPECT_THROW(key->First(), Error);
  EXPECT_NE(Problems(), std::vector<std::string>{});
  mdx->Reindex(dbf.recordCount, dbf.Reader());
  EXPECT_EQ(Problems(), std::vector<std::string>{});
  // The same tag object reads the rebuilt tree, in the order the fixture lists.
  Json json = ReadJsonFile((FixtureDir() / "D4MAIN.json").string());
  for (std::size_t t = 0; t < mdx->TagCount(); ++t) {
    std::vector<std::uint32_t> walked, expected;
    for (TagCursor c = mdx->Tag(t).First(); c.Valid(); mdx->Tag(t).Next(c)) walked.push_back(c.Recno());
    // The first element of a listed entry is its record number, the only part compared here.
    for (const Json& e : json["tags"][t]["entries"].items) expected.push_back(static_cast<std::uint32_t>(e[0].Int()));
    EXPECT_EQ(walked, expected) << mdx->Tag(t).Name();
  }
  EXPECT_EQ(key->Name(), "KEY_U");
  EXPECT_TRUE(key->First().Valid());
  // The rebuilt header names the table as the original did, not the file it was built in.
  auto rebuilt = FileBytes(path);
  EXPECT_EQ(std::string(rebuilt.begin() + format::kTableName, rebuilt.begin() + format::kTableName + 16),
            std::string("D4MAIN") + std::string(10, '\0'));
}

}  // namespace
}  // namespace xbase::mdx::testing
