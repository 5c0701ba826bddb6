// Copies of the fixture indexes changed through every kind of write this layer makes
// differ from the originals, byte for byte, only where that write explains it: the nodes
// of the tags whose keys changed, those tags' header fields that follow the tree (root,
// pages used, update count, has-keys mark, first and last leaf), and the file header's
// page count and update date. A rebuild may lay the trees out anew but keeps every other
// header byte: table name, creation date, tag table, key descriptions, language drivers.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include "xbase/check/index_check.h"
#include "xbase/mdx/mdx_file.h"
#include "xbase/mdx/mdx_format.h"
#include "xbase/mdx/tests/dbf_image.h"
#include "xbase/mdx/tests/test_paths.h"

namespace xbase::mdx::testing {
namespace {

using check::CheckMdx;
using check::CheckOptions;

using format::Get16;
using format::Get32;

// An index file read straight from its bytes.
struct IndexBytes {
  explicit IndexBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    pagesPerBlock = Get16(bytes.data() + format::kPagesPerBlock);
    tags = Get16(bytes.data() + format::kTagCount);
  }
  std::uint32_t Pages() const { return static_cast<std::uint32_t>(bytes.size() / format::kPageSize); }
  const std::uint8_t* Page(std::uint32_t page) const { return bytes.data() + std::size_t(page) * format::kPageSize; }
  std::uint32_t HeaderPage(int tag) const {
    return Get32(bytes.data() + format::kTagTable + tag * format::kTagEntrySize + format::kEntryHeaderPage);
  }
  const std::uint8_t* TagHeader(int tag) const { return Page(HeaderPage(tag)); }
  // The pages of every node of a tag's tree.
  std::set<std::uint32_t> NodePages(int tag) const {
    std::set<std::uint32_t> pages;
    const int item = Get16(TagHeader(tag) + format::kItemLength);
    std::function<void(std::uint32_t)> walk = [&](std::uint32_t page) {
      if (!pages.insert(page).second || page >= Pages()) return;
      const std::uint8_t* node = Page(page);
      const std::uint32_t keys = Get32(node);
      if (Get32(node + format::kNodeItems + keys * item) == 0) return;  // a leaf
      for (std::uint32_t i = 0; i <= keys; ++i) walk(Get32(node + format::kNodeItems + i * item));
    };
    walk(Get32(TagHeader(tag) + format::kRootPage));
    std::set<std::uint32_t> all;
    for (std::uint32_t page : pages)
      for (std::uint32_t p = 0; p < pagesPerBlock; ++p) all.insert(page + p);
    return all;
  }
  std::vector<std::uint8_t> bytes;
  std::uint32_t pagesPerBlock = 0;
  int tags = 0;
};

enum class Kind { kRecordWrite, kRebuild };

// The tag header bytes a change of `kind` may touch.
bool TagHeaderByteMayChange(Kind kind, int offset) {
  const auto in = [offset](int from, int length) { return offset >= from && offset < from + length; };
  if (in(format::kRootPage, 4) || in(format::kPagesUsed, 4) || offset == format::kUpdateCount ||
      offset == format::kHasKeys || in(format::kFirstLeaf, 8))
    return true;
  return kind == Kind::kRebuild && in(format::kTagUpdated, 3);  // a rebuilt tag is dated
}

// Where `after` differs from `before` without the change explaining it. `changed` are
// the tags whose keys the change touched.
std::vector<std::string> Unexplained(const IndexBytes& before, const IndexBytes& after,
                                     const std::set<int>& changed, Kind kind) {
  std::vector<std::string> problems;
  const std::uint32_t pages = std::max(before.Pages(), after.Pages());
  // Every page of a tag header: page -> (tag, offset of the page in the header).
  std::map<std::uint32_t, std::pair<int, int>> tagHeaders;
  std::set<std::uint32_t> changedNodes;
  const std::uint32_t blockPages = before.pagesPerBlock;
  for (int t = 0; t < before.tags; ++t) {
    const std::uint32_t headerPages = std::max<std::uint32_t>(blockPages, before.TagHeader(t)[format::kHasFilter] ? 2 : 1);
    for (std::uint32_t p = 0; p < headerPages; ++p)
      tagHeaders[before.HeaderPage(t) + p] = {t, static_cast<int>(p * format::kPageSize)};
    if (!changed.count(t)) continue;
    for (const IndexBytes* file : {&before, &after})
      for (std::uint32_t p : file->NodePages(t)) changedNodes.insert(p);
  }
  const bool grew = before.bytes.size() != after.bytes.size();
  for (std::uint32_t page = 0; page < pages; ++page) {
    const bool inBoth = page < before.Pages() && page < after.Pages();
    if (inBoth && std::equal(before.Page(page), before.Page(page) + format::kPageSize, after.Page(page)))
      continue;
    if (changedNodes.count(page) || (kind == Kind::kRebuild && !tagHeaders.count(page) && page >= format::kHeaderPages))
      continue;  // a node of a changed tag (after a rebuild: any node)
    if (!inBoth) {
      problems.push_back("page " + std::to_string(page) + " is not a node of a changed tag");
      continue;
    }
    for (int at = 0; at < static_cast<int>(format::kPageSize); ++at) {
      if (before.Page(page)[at] == after.Page(page)[at]) continue;
      bool explained = false;
      if (page == 0) {
        explained = (at >= format::kUpdated && at < format::kUpdated + 3) ||
                    (grew && at >= format::kPagesInFile && at < format::kPagesInFile + 4);
      } else if (auto header = tagHeaders.find(page); header != tagHeaders.end()) {
        const auto [tag, base] = header->second;
        explained = (kind == Kind::kRebuild || changed.count(tag)) && TagHeaderByteMayChange(kind, base + at);
      }
      if (!explained)
        problems.push_back("page " + std::to_string(page) + " byte " + std::to_string(at) + ": " +
                           std::to_string(before.Page(page)[at]) + " became " +
                           std::to_string(after.Page(page)[at]));
    }
  }
  return problems;
}

class FixtureBytes : public ::testing::Test {
 protected:
  void Open(const std::string& table) {
    // The previous case's index is closed first: Windows refuses to overwrite a file
    // that is still open.
    mdx.reset();
    path = dir.CopyFixture(table + ".MDX");
    dbf = LoadDbf((FixtureDir() / (table + ".DBF")).string());
    mdx = MdxFile::Open(path, dbf.layout, table);
  }
  // The table layer's sequence for one record write; returns the tags whose key of the
  // record differs before and after.
  std::set<int> Write(std::uint32_t recno, std::vector<std::uint8_t> after) {
    const std::uint8_t* before = recno <= dbf.recordCount ? dbf.Record(recno) : nullptr;
    std::set<int> moved;
    for (std::size_t t = 0; t < mdx->TagCount(); ++t) {
      const MdxTag& tag = mdx->Tag(t);
      if ((before ? tag.KeyOf(before) : std::nullopt) != tag.KeyOf(after.data())) moved.insert(static_cast<int>(t));
    }
    mdx->CheckWrite(before, after.data(), recno);
    std::vector<std::uint8_t> old = before ? dbf.records[recno - 1] : std::vector<std::uint8_t>{};
    if (before) {
      dbf.records[recno - 1] = after;
    } else {
      dbf.records.push_back(after);
      ++dbf.recordCount;
    }
    mdx->ApplyWrite(before ? old.data() : nullptr, after.data(), recno);
    return moved;
  }
  std::vector<std::string> Problems() {
    return CheckMdx(path, dbf.layout, dbf.recordCount, dbf.Reader()).Problems();
  }
  std::uint8_t UpdateCount(const IndexBytes& file, int tag) { return file.TagHeader(tag)[format::kUpdateCount]; }
  // Every tag's entries in tree order, as (record number, key).
  std::vector<std::vector<std::pair<std::uint32_t, std::string>>> Entries() {
    std::vector<std::vector<std::pair<std::uint32_t, std::string>>> all(mdx->TagCount());
    for (std::size_t t = 0; t < mdx->TagCount(); ++t)
      for (TagCursor c = mdx->Tag(t).First(); c.Valid(); mdx->Tag(t).Next(c)) all[t].emplace_back(c.Recno(), c.Key());
    return all;
  }
  ScratchDir dir;
  std::string path;
  DbfImage dbf;
  std::unique_ptr<MdxFile> mdx;
};

TEST_F(FixtureBytes, ARecordWriteChangesOnlyWhatItsKeysExplain) {
  struct Case {
    const char* what;
    std::function<std::vector<std::uint8_t>(const DbfImage&)> change;
    std::uint32_t recno;  // 0: appended
  };
  const Case cases[] = {
      {"a name changed (one tag's key)", [](const DbfImage& d) {
         auto r = d.records[4];
         d.SetField(r, "NAME", "Renamed, Someone");
         return r; }, 5},
      {"a deletion mark (no key)", [](const DbfImage& d) {
         auto r = d.records[9];
         r[0] = '*';
         return r; }, 10},
      {"an amount crossing the filter and a new date", [](const DbfImage& d) {
         auto r = d.records[20];
         d.SetField(r, "AMOUNT", "-7.25");
         d.SetField(r, "BDATE", "19991231");
         return r; }, 21},
      {"an appended record", [](const DbfImage& d) {
         auto r = d.records[30];
         d.SetField(r, "CODE", "X00001");
         d.SetField(r, "KEY_U", "K999999");
         return r; }, 0},
      {"a duplicate of a unique key (left out of that tag)", [](const DbfImage& d) {
         auto r = d.records[40];
         d.SetField(r, "CODE", "C00007");
         return r; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open("D4MAIN");
    const IndexBytes before(path);
    const auto entriesBefore = Entries();
    const std::uint32_t recno = c.recno ? c.recno : dbf.recordCount + 1;
    Write(recno, c.change(dbf));
    const IndexBytes after(path);
    // The tags whose entries differ, a unique tag that left the record out not among them.
    const auto entriesAfter = Entries();
    std::set<int> moved;
    for (int t = 0; t < before.tags; ++t)
      if (entriesBefore[t] != entriesAfter[t]) moved.insert(t);
    EXPECT_EQ(Unexplained(before, after, moved, Kind::kRecordWrite), std::vector<std::string>{});
    for (int t = 0; t < before.tags; ++t)
      EXPECT_EQ(UpdateCount(after, t), static_cast<std::uint8_t>(UpdateCount(before, t) + (moved.count(t) ? 1 : 0)))
          << "tag " << t;
    if (moved.empty()) EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(Problems(), std::vector<std::string>{});
  }
}

TEST_F(FixtureBytes, SplitsAndMergesChangeOnlyTheTreesAndTheirHeaderFields) {
  for (const char* table : {"D4MAIN", "D4BLK512"}) {
    SCOPED_TRACE(table);
    Open(table);
    const IndexBytes before(path);
    std::map<int, int> changes;
    // Appends split the leaves; then moving most keys of a range away empties leaves.
    for (int i = 0; i < 1500; ++i) {
      auto r = dbf.records[static_cast<std::size_t>(i % 1000)];
      dbf.SetField(r, "CODE", "S" + std::to_string(100000 + i));
      dbf.SetField(r, "KEY_U", "A" + std::to_string(100000 + i));
      for (int t : Write(dbf.recordCount + 1, r)) ++changes[t];
    }
    for (std::uint32_t recno = dbf.recordCount - 1400; recno <= dbf.recordCount; ++recno) {
      auto r = dbf.records[recno - 1];
      dbf.SetField(r, "KEY_U", "Z" + std::to_string(recno));
      for (int t : Write(recno, r)) ++changes[t];
    }
    const IndexBytes after(path);
    std::set<int> changed;
    for (auto [t, n] : changes) changed.insert(t);
    EXPECT_EQ(Unexplained(before, after, changed, Kind::kRecordWrite), std::vector<std::string>{});
    for (int t = 0; t < before.tags; ++t)
      EXPECT_EQ(UpdateCount(after, t), static_cast<std::uint8_t>(UpdateCount(before, t) + changes[t])) << "tag " << t;
    CheckOptions options;
    options.strictPagesUsed = std::string(table) == "D4MAIN";  // D4BLK512 came with stale counts
    EXPECT_EQ(CheckMdx(path, dbf.layout, dbf.recordCount, dbf.Reader(), options).Problems(),
              std::vector<std::string>{});
    EXPECT_EQ(std::vector<std::uint8_t>(after.bytes.begin() + format::kFirstFreePage,
                                        after.bytes.begin() + format::kFreeBlocks + 4),
              std::vector<std::uint8_t>(8, 0));
  }
}

TEST_F(FixtureBytes, ARebuildKeepsEveryHeaderByteButTheTreesAndTheirFields) {
  struct Case {
    const char* table;
    bool empty;  // rebuilt after the table was emptied
  };
  for (const Case& c : {Case{"D4MAIN", false}, Case{"D4BLK512", false}, Case{"TINY", false},
                        Case{"D4MAIN", true}, Case{"TINY", true}}) {
    SCOPED_TRACE(std::string(c.table) + (c.empty ? " emptied" : " reindexed"));
    Open(c.table);
    const IndexBytes before(path);
    if (c.empty) {
      dbf.records.clear();
      dbf.recordCount = 0;
    }
    mdx->Reindex(dbf.recordCount, dbf.Reader());
    const IndexBytes after(path);
    EXPECT_EQ(Unexplained(before, after, {}, Kind::kRebuild), std::vector<std::string>{});
    for (int t = 0; t < before.tags; ++t) {
      EXPECT_EQ(UpdateCount(after, t), static_cast<std::uint8_t>(UpdateCount(before, t) + 1)) << "tag " << t;
      EXPECT_EQ(after.TagHeader(t)[format::kHasKeys], c.empty ? 0 : 1) << "tag " << t;
    }
    EXPECT_EQ(Problems(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace xbase::mdx::testing
