// Damaged production indexes (.MDX): each case is a valid index made here with some bytes
// patched, the way a torn copy, a bad disk or a hostile file leaves one. Opening the table,
// walking it in index order, searching it and posting to it must stop with an error that
// names the index file and what is wrong, without a crash or a hang, and leave every file
// exactly as it was: an index found damaged is never written to, nor is its table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"
#include "xbase/check/index_check.h"
#include "xbase/error.h"
#include "xbase/mdx/mdx_format.h"
#include "xbase/mdx/table_index.h"
#include "xbase/mdx/tests/dbf_image.h"
#include "xbase/table.h"
#include "xbase/tests/read_only_files.h"
#include "xbase/tests/table_test_util.h"

namespace xbase {
namespace {

namespace fs = std::filesystem;
namespace format = mdx::format;
using Bytes = std::vector<std::uint8_t>;
using T = FieldType;

constexpr int kRecords = 300;

std::string Code(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "C%05d", n);
  return text;
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  ASSERT_LE(at + 4, b.size());
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Where things are in an index image: tag headers, roots and the root's children.
struct IndexMap {
  const Bytes& b;
  std::size_t TagHeader(int tag) const {
    return std::size_t(test::LE32(b, format::kTagTable + tag * format::kTagEntrySize)) * format::kPageSize;
  }
  std::uint32_t Root(int tag) const { return test::LE32(b, TagHeader(tag) + format::kRootPage); }
  int Item(int tag) const { return test::LE16(b, TagHeader(tag) + format::kItemLength); }
  std::uint32_t Keys(std::uint32_t page) const { return test::LE32(b, std::size_t(page) * format::kPageSize); }
  // Byte offset of the pointer of item `i` of the node at `page`.
  std::size_t Pointer(int tag, std::uint32_t page, std::uint32_t i) const {
    return std::size_t(page) * format::kPageSize + format::kNodeItems + i * Item(tag);
  }
};

constexpr int kCodeTag = 0, kNameTag = 1;

// A dBase IV table of kRecords records with a production index of 512-byte blocks and
// two tags of two levels each (a root over leaves), as SetUp makes it.
class MalformedIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    dbf_ = dir_.File("CUSTOMER.DBF");
    mdx_ = dir_.File("CUSTOMER.MDX");
    Table::Create(dbf_,
                  test::MakeLayout(DbfLevel::kDBase4, {{"CODE", T::kCharacter, 10}, {"NAME", T::kCharacter, 20}}));
    {
      Table t;
      t.SetTableName(dbf_);
      t.Open();
      for (int n = 1; n <= kRecords; ++n) {
        t.Append();
        t.FieldByName("CODE").SetAsString(Code(n));
        t.FieldByName("NAME").SetAsString("NAME " + std::to_string(n));
        t.Post();
      }
    }
    mdx::CreateOptions options;
    options.blockSize = 512;
    mdx::CreateProductionIndex(dbf_, {{"CODE", "CODE"}, {"NAME", "NAME"}}, options);
    table_ = test::ReadAllBytes(dbf_);
    index_ = test::ReadAllBytes(mdx_);
    const IndexMap map{index_};
    // Both trees have a root over several leaves, as the cases take them to.
    ASSERT_NE(map.Keys(map.Root(kCodeTag)), 0u);
    ASSERT_NE(test::LE32(index_, map.Pointer(kCodeTag, map.Root(kCodeTag), map.Keys(map.Root(kCodeTag)))), 0u);
    ASSERT_GE(map.Keys(map.Root(kNameTag)), 2u);
  }

  // What the receiver does with a table: open it on an index, read it in that order,
  // search it, change a record and add one. The change moves record 150's NAME key from
  // a middle leaf to the last one, which is full (the NAME leaves are), so that the
  // tree splits it. The walk stops at three times the records
  // it can hold, so that a walk that would not end fails here instead of hanging.
  static void Use(const std::string& dbf) {
    Table t;
    t.SetTableName(dbf);
    t.SetIndexName("CODE");
    t.Open();
    int seen = 0;
    for (t.First(); !t.Eof() && seen <= 3 * kRecords; t.Next()) ++seen;
    ASSERT_EQ(seen, kRecords) << "the walk in index order saw " << seen << " records";
    ASSERT_TRUE(t.FindKey(Code(150)));
    ASSERT_TRUE(t.FindKey(Code(10)));
    ASSERT_TRUE(t.FindKey(Code(150)));
    t.Edit();
    t.FieldByName("NAME").SetAsString("ZZZ EDITED");
    t.Post();
    t.Append();
    t.FieldByName("CODE").SetAsString("C99999");
    t.FieldByName("NAME").SetAsString("AAA NEW");
    t.Post();
  }

  tessaron::test::TempDir dir_;
  std::string dbf_, mdx_;
  Bytes table_, index_;  // the files as SetUp made them
};

TEST_F(MalformedIndex, TheIndexAsMadeIsValidAndTakesEveryStep) {
  const mdx::testing::DbfImage image = mdx::testing::LoadDbf(dbf_);
  EXPECT_TRUE(check::CheckMdx(mdx_, image.layout, image.recordCount, image.Reader()).Problems().empty());
  Use(dbf_);
  const mdx::testing::DbfImage after = mdx::testing::LoadDbf(dbf_);
  for (const std::string& problem : check::CheckMdx(mdx_, after.layout, after.recordCount, after.Reader()).Problems())
    ADD_FAILURE() << problem;
}

// A damage: what it is (the test's name), how it is made from a valid index, and what
// the error must say besides the file's name. In the texts, {pages} stands for the pages
// of the valid file and {name header} for the page of tag NAME's header.
struct Damage {
  const char* name;
  std::function<void(Bytes&)> make;
  std::vector<std::string> said;
};

std::function<void(Bytes&)> Root(int tag, std::uint32_t page) {
  return [=](Bytes& b) { Put32(b, IndexMap{b}.TagHeader(tag) + format::kRootPage, page); };
}
// Child `i` of the tag's root (-1: its last) points at `page`; kNameHeader: at the page
// of tag NAME's header.
constexpr std::uint32_t kNameHeader = 0xFFFFFFFE;
// kChildOfName150: the child that holds record 150's NAME key.
constexpr int kChildOfName150 = -2;
std::function<void(Bytes&)> Child(int tag, int i, std::uint32_t page) {
  return [=](Bytes& b) {
    const IndexMap map{b};
    const std::uint32_t r = map.Root(tag);
    if (i == kChildOfName150) {
      const std::string key = "NAME 150" + std::string(12, ' ');
      const std::uint32_t n = map.Keys(r);
      std::uint32_t at = 0;
      while (at < n &&
             std::string(reinterpret_cast<const char*>(b.data() + map.Pointer(tag, r, at) + 4), key.size()) < key)
        ++at;
      ASSERT_GT(at, 0u);  // a middle child, on neither end of the tree
      ASSERT_LT(at, n);
      Put32(b, map.Pointer(tag, r, at), page);
      return;
    }
    const std::uint32_t to =
        page == kNameHeader ? static_cast<std::uint32_t>(map.TagHeader(kNameTag) / format::kPageSize) : page;
    Put32(b, map.Pointer(tag, r, i < 0 ? map.Keys(r) : static_cast<std::uint32_t>(i)), to);
  };
}
std::function<void(Bytes&)> RootAtNameHeader() {
  return [](Bytes& b) {
    Put32(b, IndexMap{b}.TagHeader(kCodeTag) + format::kRootPage,
          static_cast<std::uint32_t>(IndexMap{b}.TagHeader(kNameTag) / format::kPageSize));
  };
}
// Keeps that share of the file's pages, and `bytes` more (fewer when negative).
std::function<void(Bytes&)> Cut(double share, long bytes = 0) {
  return [=](Bytes& b) {
    const std::size_t pages = static_cast<std::size_t>(double(b.size() / format::kPageSize) * share);
    b.resize(static_cast<std::size_t>(static_cast<long>(pages * format::kPageSize) + bytes));
  };
}
void PutTagHeader16(Bytes& b, int offset, std::uint16_t value) {
  Put16(b, IndexMap{b}.TagHeader(kCodeTag) + offset, value);
}

const std::string kRebuild = "rebuild the index (xbtool reindex ";

const Damage kDamages[] = {
    // Page numbers outside the file.
    {"RootAtPageFFFFFFFF", Root(kCodeTag, 0xFFFFFFFF), {"tag CODE", "root", "page 4294967295", "{pages}", kRebuild}},
    {"RootAtPage7FFFFFFF", Root(kCodeTag, 0x7FFFFFFF), {"tag CODE", "page 2147483647", "{pages}", kRebuild}},
    {"RootInTheFileHeader", Root(kCodeTag, 1), {"tag CODE", "page 1", "file header", kRebuild}},
    {"RootAtATagHeader", RootAtNameHeader(), {"tag CODE", "page {name header}", "tag header", kRebuild}},
    {"ChildAtPage10000000", Child(kCodeTag, 0, 0x10000000), {"page 268435456", "{pages}", kRebuild}},
    {"ChildInTheFileHeader", Child(kCodeTag, 1, 2), {"page 2", "file header", kRebuild}},
    {"ChildAtATagHeader", Child(kCodeTag, 1, kNameHeader), {"page {name header}", "tag header", kRebuild}},
    {"TwoTagsOnOneHeader",  // found by fuzzing: an append then overflowed a leaf
     [](Bytes& b) {
       Put32(b, format::kTagTable + kNameTag * format::kTagEntrySize,
             static_cast<std::uint32_t>(IndexMap{b}.TagHeader(kCodeTag) / format::kPageSize));
     },
     {"tag NAME", "where tag CODE has its header", kRebuild}},
    {"TagHeaderAtPage7FFFFFFF",
     [](Bytes& b) { Put32(b, format::kTagTable + kNameTag * format::kTagEntrySize, 0x7FFFFFFF); },
     {"tag NAME", "page 2147483647", kRebuild}},
    // Pointers that lead back up the tree or to a node seen already.
    {"EveryChildOfTheRootIsTheRoot",
     [](Bytes& b) {
       const IndexMap map{b};
       const std::uint32_t r = map.Root(kCodeTag);
       for (std::uint32_t i = 0; i <= map.Keys(r); ++i) Put32(b, map.Pointer(kCodeTag, r, i), r);
     },
     {"tag CODE", "deeper than", kRebuild}},
    {"TwoChildrenOfTheRootAreOneLeaf",
     [](Bytes& b) {
       const IndexMap map{b};
       const std::uint32_t r = map.Root(kCodeTag);
       Put32(b, map.Pointer(kCodeTag, r, 1), test::LE32(b, map.Pointer(kCodeTag, r, 0)));
     },
     {"tag CODE", "out of order", kRebuild}},
    {"EveryPathEndsInOneEmptyLeaf",  // each node is entered many times over
     [](Bytes& b) {
       const IndexMap map{b};
       const std::uint32_t r = map.Root(kCodeTag);
       const std::uint32_t first = test::LE32(b, map.Pointer(kCodeTag, r, 0));
       const std::uint32_t second = test::LE32(b, map.Pointer(kCodeTag, r, 1));
       for (std::uint32_t i = 0; i <= map.Keys(r); ++i) Put32(b, map.Pointer(kCodeTag, r, i), first);
       // The first leaf becomes a node over the second one, which empties.
       for (std::uint32_t i = 0; i <= map.Keys(first); ++i) Put32(b, map.Pointer(kCodeTag, first, i), second);
       Put32(b, std::size_t(second) * format::kPageSize, 0);
       Put32(b, map.Pointer(kCodeTag, second, 0), 0);
       // The header names that leaf as both ends, so that the walk itself meets the damage.
       Put32(b, map.TagHeader(kCodeTag) + format::kFirstLeaf, second);
       Put32(b, map.TagHeader(kCodeTag) + format::kLastLeaf, second);
     },
     {"tag CODE", "more nodes than the file holds", kRebuild}},
    {"ASeparatorAboveTheOnesAfterIt",  // a walk that searches for each next entry goes round
     [](Bytes& b) {
       const IndexMap map{b};
       b[map.Pointer(kCodeTag, map.Root(kCodeTag), 1) + 4] = 0xFF;
     },
     {"tag CODE", "out of order", kRebuild}},
    // Keys out of order inside one node: the first read of the node finds them.
    {"TwoKeysOfALeafSwapped",
     [](Bytes& b) {
       const IndexMap map{b};
       const std::uint32_t leaf = test::LE32(b, map.Pointer(kCodeTag, map.Root(kCodeTag), 0));
       const std::size_t third = map.Pointer(kCodeTag, leaf, 2), fourth = map.Pointer(kCodeTag, leaf, 3);
       std::swap_ranges(b.begin() + third, b.begin() + fourth, b.begin() + fourth);
     },
     {"tag CODE", "out of order", "the node at page", "holds \"C00004\" before \"C00003\"", kRebuild}},
    {"TwoSeparatorsOfTheRootSwapped",
     [](Bytes& b) {
       const IndexMap map{b};
       const std::uint32_t r = map.Root(kNameTag);
       const std::size_t first = map.Pointer(kNameTag, r, 0) + 4, second = map.Pointer(kNameTag, r, 1) + 4;
       std::swap_ranges(b.begin() + first, b.begin() + first + 20, b.begin() + second);
     },
     {"tag NAME", "out of order", "the node at page", kRebuild}},
    {"AKeyOfALeafHoldingAZeroByte",  // shown as \x00, so that the message goes on after it
     [](Bytes& b) {
       const IndexMap map{b};
       const std::uint32_t leaf = test::LE32(b, map.Pointer(kCodeTag, map.Root(kCodeTag), 0));
       b[map.Pointer(kCodeTag, leaf, 3) + 4 + 1] = 0;
     },
     {"tag CODE", "out of order", "before \"C\\x000004\"", kRebuild}},
    // Key counts lowered: the keys past the count would be lost without an error. The tree
    // then ends elsewhere than the tag header says.
    {"TheRootsKeyCountLowered",
     [](Bytes& b) {
       const std::uint32_t r = IndexMap{b}.Root(kCodeTag);
       Put32(b, std::size_t(r) * format::kPageSize, IndexMap{b}.Keys(r) - 2);
     },
     {"tag CODE", "last leaf", kRebuild}},
    {"TheLastLeafsKeyCountLowered",  // read as a node over other pages
     [](Bytes& b) {
       const IndexMap map{b};
       const std::uint32_t r = map.Root(kCodeTag);
       const std::uint32_t leaf = test::LE32(b, map.Pointer(kCodeTag, r, map.Keys(r)));
       Put32(b, std::size_t(leaf) * format::kPageSize, map.Keys(leaf) - 3);
     },
     {"tag CODE", kRebuild}},
    // Sizes and counts of the tag header and the nodes.
    {"KeysANodeTimesItemLengthOverflows",
     [](Bytes& b) {
       PutTagHeader16(b, format::kMaxKeys, 0xFFFF);
       PutTagHeader16(b, format::kItemLength, 0xFFFF);
     },
     {"tag CODE", "item length 65535", "65535 keys a node", kRebuild}},
    {"AnItemLongerThanABlock",
     [](Bytes& b) { PutTagHeader16(b, format::kItemLength, 600); },
     {"tag CODE", "item length 600", kRebuild}},
    {"AKeyLengthOf0",
     [](Bytes& b) { PutTagHeader16(b, format::kKeyLength, 0); },
     {"tag CODE", "key length 0", kRebuild}},
    {"ANodeWithMoreKeysThanANodeHolds",
     [](Bytes& b) { Put32(b, std::size_t(IndexMap{b}.Root(kCodeTag)) * format::kPageSize, 0x01000000); },
     {"tag CODE", "holds 16777216 keys", kRebuild}},
    // A file cut short, or a header that counts pages the file does not hold.
    {"HalfTheFileCutOff", Cut(0.5), {"cut short", "{pages}", kRebuild}},
    {"TheLastPageCutInHalf", Cut(1, -256), {"cut short", "{pages}", kRebuild}},
    {"AFileShorterThanItsHeader", [](Bytes& b) { b.resize(1000); }, {"1000 bytes", "shorter than", kRebuild}},
    {"APageCountPastTheEndOfTheFile",
     [](Bytes& b) { Put32(b, format::kPagesInFile, test::LE32(b, format::kPagesInFile) + 64); },
     {"cut short", "{pages}", kRebuild}},
    // The file and tag headers.
    {"Version9", [](Bytes& b) { b[format::kVersion] = 9; }, {"version 9"}},
    {"ABlockSizeOf100", [](Bytes& b) { Put16(b, format::kBlockSize, 100); }, {"block size 100"}},
    {"FortyEightTags", [](Bytes& b) { Put16(b, format::kTagCount, 48); }, {"48 tags"}},
    // Damage that only the write of a record reaches, in a tag that neither the walk nor
    // the search uses: the check before the write finds it, so that neither the table
    // nor the index changes.
    {"ABadChildOnThePathOfAChangedRecordsNewKey", Child(kNameTag, -1, 0x10000000), {"page 268435456", kRebuild}},
    {"ABadChildOnThePathOfAChangedRecordsOldKey",
     Child(kNameTag, kChildOfName150, 0x10000000),
     {"page 268435456", kRebuild}},
    // The first leaf is on no key's path; the split of the last leaf reads it, to give
    // the tag header its first leaf.
    {"ABadChildThatOnlyASplitReads", Child(kNameTag, 0, 0x10000000), {"page 268435456", kRebuild}},
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class MalformedIndexCase : public MalformedIndex, public ::testing::WithParamInterface<Damage> {};

std::string Filled(std::string text, const Bytes& index) {
  const IndexMap map{index};
  const std::pair<std::string, std::string> fields[] = {
      {"{pages}", std::to_string(index.size() / format::kPageSize) + " pages"},
      {"{name header}", std::to_string(map.TagHeader(kNameTag) / format::kPageSize)}};
  for (const auto& [name, value] : fields)
    if (std::size_t at = text.find(name); at != std::string::npos) text.replace(at, name.size(), value);
  return text;
}

TEST_P(MalformedIndexCase, IsAClearErrorAndNothingIsWritten) {
  const Damage& damage = GetParam();
  Bytes damaged = index_;
  damage.make(damaged);
  ASSERT_NE(damaged, index_);
  test::WriteAllBytes(mdx_, damaged);
  std::string error;
  try {
    Use(dbf_);
  } catch (const Error& e) {
    error = e.what();
  }
  ASSERT_FALSE(error.empty()) << "no error";
  EXPECT_NE(error.find("CUSTOMER.MDX"), std::string::npos) << error;
  for (const std::string& part : damage.said) {
    const std::string expected = Filled(part, index_);
    EXPECT_NE(error.find(expected), std::string::npos) << "\"" << expected << "\" in: " << error;
  }
  EXPECT_EQ(test::ReadAllBytes(dbf_), table_) << "the table changed";
  EXPECT_EQ(test::ReadAllBytes(mdx_), damaged) << "the index changed";
}

INSTANTIATE_TEST_SUITE_P(Damages, MalformedIndexCase, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// Sample tables often come without their index, and are read all the same; every kind
// of write would leave the index behind, and is refused before it changes anything.
TEST_F(MalformedIndex, AMissingIndexThatTheTableAnnouncesIsReadButNotWritten) {
  fs::remove(mdx_);
  Table t;
  t.SetTableName(dbf_);
  t.SetIndexName("CODE");
  t.Open();
  int seen = 0;
  for (t.First(); !t.Eof(); t.Next()) ++seen;
  EXPECT_EQ(seen, kRecords);
  ASSERT_TRUE(t.FindKey(Code(10)));
  const std::pair<const char*, std::function<void()>> writes[] = {
      {"edit", [&] { t.Edit(); t.FieldByName("NAME").SetAsString("CHANGED"); t.Post(); }},
      {"append", [&] { t.Append(); t.FieldByName("NAME").SetAsString("CHANGED"); t.Post(); }},
      {"delete", [&] { t.Delete(); }},
      {"empty", [&] { t.EmptyTable(); }},
      {"reindex", [&] { t.Reindex(); }},
  };
  for (const auto& [what, write] : writes) {
    SCOPED_TRACE(what);
    std::string error;
    try {
      write();
    } catch (const Error& e) {
      error = e.what();
    }
    EXPECT_NE(error.find("CUSTOMER.MDX"), std::string::npos) << error;
    EXPECT_NE(error.find("production index"), std::string::npos) << error;
    EXPECT_NE(error.find("not written"), std::string::npos) << error;
    t.Cancel();
  }
  t.Close();
  EXPECT_EQ(test::ReadAllBytes(dbf_), table_);
  EXPECT_FALSE(fs::exists(mdx_));
}

// An index that cannot be written refuses the emptying of its table before any record
// goes, as it refuses every record write: an emptied table would keep the old keys.
TEST_F(MalformedIndex, AReadOnlyIndexRefusesEmptyingItsTable) {
  test::ReadOnlyFiles readOnlyIndex(".MDX");
  ScopedFileSystem scoped(readOnlyIndex);
  {
    Table t;
    t.SetTableName(dbf_);
    t.Open();
    std::string error;
    try {
      t.EmptyTable();
    } catch (const Error& e) {
      error = e.what();
    }
    EXPECT_NE(error.find("CUSTOMER.MDX"), std::string::npos) << error;
    EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
    EXPECT_EQ(t.RecordCount(), kRecords);
  }
  EXPECT_EQ(test::ReadAllBytes(dbf_), table_);
  EXPECT_EQ(test::ReadAllBytes(mdx_), index_);
}

// A header that counts fewer pages than the file holds, and a free-block chain that
// points at a root: blocks the splits of many appends take come from past the end of
// the file, never from a page a tree uses, and the index stays valid.
TEST_F(MalformedIndex, ALowPageCountOrAFreeChainNeverHandsOutAPageInUse) {
  Bytes damaged = index_;
  const IndexMap map{index_};
  Put32(damaged, format::kPagesInFile, map.Root(kCodeTag));
  Put32(damaged, format::kFirstFreePage, map.Root(kNameTag));
  Put32(damaged, format::kFreeBlocks, 1);
  test::WriteAllBytes(mdx_, damaged);
  {
    Table t;
    t.SetTableName(dbf_);
    t.Open();
    for (int n = kRecords + 1; n <= 3 * kRecords; ++n) {
      t.Append();
      t.FieldByName("CODE").SetAsString(Code(n));
      t.FieldByName("NAME").SetAsString("NAME " + std::to_string(n));
      t.Post();
    }
  }
  // The chain is left as the file had it; the check reads the file without it.
  Bytes written = test::ReadAllBytes(mdx_);
  EXPECT_EQ(test::LE32(written, format::kFirstFreePage), map.Root(kNameTag));
  Put32(written, format::kFirstFreePage, 0);
  Put32(written, format::kFreeBlocks, 0);
  const std::string unchained = dir_.File("UNCHAINED.MDX");
  test::WriteAllBytes(unchained, written);
  const mdx::testing::DbfImage image = mdx::testing::LoadDbf(dbf_);
  check::CheckOptions options;
  options.everyPageOwned = false;  // the pages the low count left out stay unused
  for (const std::string& problem :
       check::CheckMdx(unchained, image.layout, image.recordCount, image.Reader(), options).Problems())
    ADD_FAILURE() << problem;
  Table t;
  t.SetTableName(dbf_);
  t.SetIndexName("CODE");
  t.Open();
  for (int n = 1; n <= 3 * kRecords; ++n) EXPECT_TRUE(t.FindKey(Code(n))) << Code(n);
}

}  // namespace
}  // namespace xbase
