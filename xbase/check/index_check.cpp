#include "xbase/check/index_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>

#include "xbase/check/file_bytes.h"
#include "xbase/check/index_layout.h"
#include "xbase/check/key_order.h"
#include "xbase/check/parallel.h"
#include "xbase/check/record_key.h"
#include "xbase/check/record_table.h"
#include "xbase/error.h"
#include "xbase/mdx/index_key.h"
#include "xbase/mdx/mdx_format.h"
#include "xbase/mdx/mdx_tag.h"

namespace xbase::check {
namespace {

namespace format = mdx::format;
using format::Get32;
using mdx::KeyType;

constexpr std::uint64_t kProgressEvery = 1 << 16;
// Records compared a task: enough to spread the work, few enough to merge cheaply.
constexpr std::uint32_t kRecordsPerTask = 1 << 16;

// Set in a record's slot once a second entry of the record has been told.
constexpr std::uint32_t kSeveralEntries = 0x80000000u;

inline void Prefetch(const void* p) {
#if defined(__GNUC__)
  __builtin_prefetch(p, 1);
#else
  (void)p;
#endif
}

std::string Pages(std::uint64_t n) { return std::to_string(n) + (n == 1 ? " page" : " pages"); }

// Who a page belongs to: nobody, the file header, the free list, or a tag's header or
// nodes (two numbers a tag).
enum : std::uint16_t { kNobody = 0, kFileHeader = 1, kFreeList = 2, kFirstTagOwner = 3 };

// A key's fingerprint: the walk keeps one for each record's entry, so that the pass over
// the records compares keys without going back to the index. Equal keys give equal
// fingerprints; a record whose fingerprint differs is compared byte by byte.
std::uint64_t Fingerprint(const std::uint8_t* key, int length) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(length);
  int i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, key + i, 8);
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  std::uint64_t rest = 0;
  for (int shift = 0; i < length; ++i, shift += 8) rest |= std::uint64_t(key[i]) << shift;
  h = (h ^ rest) * 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 29);
}

// Where the walk found a record's entry in a tag: its key's fingerprint, the key's place
// in the file and the leaf page. Page 0 (the file header) stands for no entry.
struct Slot {
  std::uint64_t fingerprint;
  std::uint32_t keyAt;
  std::uint32_t page;  // kSeveralEntries added once a second entry was found
};

// What the walk of one tag found, kept for the pass over the records.
struct TagWork {
  const TagLayout* tag = nullptr;
  std::size_t index = 0;
  int sign = 1;  // -1 for a descending tag
  bool walked = false;
  bool comparable = false;  // its keys can be computed from the records
  std::vector<std::uint32_t> nodePages;  // in walk order
  int leafDepth = -1;
  RecordTable<Slot> slots;  // by record number
  // The entry before the one being walked.
  bool havePrevious = false;
  std::uint32_t previousKeyAt = 0, previousRecno = 0;
  std::uint64_t walkedEntries = 0;
  std::vector<CheckedEntry>* entries = nullptr;  // the caller's list, when it asks for one
  FindingList findings;
};

class IndexChecker {
 public:
  IndexChecker(const std::uint8_t* bytes, std::size_t size, const TableLayout& layout,
               std::uint32_t recordCount, const mdx::RecordReader& read,
               const CheckOptions& options, FindingList& out)
      : bytes_(bytes), size_(size), layout_(layout), recordCount_(recordCount), read_(read),
        options_(options), out_(out) {}

  void Run(CheckResult* result) {
    if (size_ > UINT32_MAX) {
      Report(out_, {}, std::nullopt, 0, "the index file is larger than 4 GB, more than this check reads");
      return;
    }
    index_ = ReadIndexLayout(bytes_, size_);
    if (!index_.unusable.empty()) {
      Report(out_, {}, 0, 0, index_.unusable);
      return;
    }
    ppb_ = index_.pagesPerBlock;
    CheckFileHeader();
    owner_.assign(index_.filePages, kNobody);
    for (std::uint32_t p = 0; p < format::kHeaderPages && p < index_.filePages; ++p) owner_[p] = kFileHeader;
    CheckFreeList();
    CheckTagNames();

    std::vector<TagWork> work(index_.tags.size());
    if (result) result->entries.resize(work.size());
    for (std::size_t t = 0; t < work.size(); ++t) {
      work[t].tag = &index_.tags[t];
      work[t].index = t;
      work[t].sign = index_.tags[t].descending ? -1 : 1;
      if (result) {
        result->tagNames.push_back(index_.tags[t].name);
        work[t].entries = &result->entries[t];
      }
    }
    RunTasks(work.size(), options_.threads, [&](std::size_t t) { WalkTag(work[t]); });
    for (TagWork& w : work) ClaimPages(w);
    CompareWithRecords(work);
    for (TagWork& w : work) out_.Merge(std::move(w.findings));
    CheckEveryPageOwned();
  }

 private:
  const std::uint8_t* bytes_;
  std::size_t size_;
  const TableLayout& layout_;
  std::uint32_t recordCount_;
  const mdx::RecordReader& read_;
  const CheckOptions& options_;
  FindingList& out_;
  IndexLayout index_;
  std::uint32_t ppb_ = 0;
  std::vector<std::uint16_t> owner_;
  std::mutex progressLock_;

  // ---- findings, progress and page ownership ------------------------------------------

  void Report(FindingList& to, const std::string& tag, std::optional<std::uint32_t> page, std::uint32_t record,
              std::string what, Severity severity = Severity::kProblem) {
    Finding f;
    f.severity = severity;
    f.table = options_.table;
    f.tag = tag;
    f.page = page;
    f.record = record;
    f.what = std::move(what);
    to.Add(std::move(f));
  }

  // Called from any task; a step that finds another one drawing is left out.
  void Tick(const std::string& what, std::uint64_t done, std::uint64_t total) {
    if (!options_.progress) return;
    std::unique_lock<std::mutex> lock(progressLock_, std::try_to_lock);
    if (lock.owns_lock()) options_.progress->Step(what, done, total);
  }

  std::string OwnerName(std::uint16_t owner) const {
    if (owner == kFileHeader) return "the file header";
    if (owner == kFreeList) return "the free list";
    const std::size_t t = (owner - kFirstTagOwner) / 2;
    const std::string name = t < index_.tags.size() ? index_.tags[t].name : "?";
    return ((owner - kFirstTagOwner) % 2 == 0 ? "the header of tag " : "a node of tag ") + name;
  }
  static std::uint16_t TagHeaderOwner(std::size_t t) { return static_cast<std::uint16_t>(kFirstTagOwner + 2 * t); }
  static std::uint16_t TagNodeOwner(std::size_t t) { return static_cast<std::uint16_t>(kFirstTagOwner + 2 * t + 1); }

  bool InsideFile(std::uint32_t page, std::uint32_t count) const {
    return page >= format::kHeaderPages && std::uint64_t(page) + count <= index_.filePages;
  }

  // Takes pages [page, page + count) for `owner`; false (reported) when one of them has
  // an owner already: two structures share a page.
  bool Claim(FindingList& to, std::uint32_t page, std::uint32_t count, std::uint16_t owner, const std::string& tag,
             const std::string& what) {
    for (std::uint32_t p = page; p < page + count; ++p) {
      if (owner_[p] != kNobody) {
        Report(to, tag, page, 0, what + " overlaps " + OwnerName(owner_[p]));
        return false;
      }
    }
    for (std::uint32_t p = page; p < page + count; ++p) owner_[p] = owner;
    return true;
  }

  const std::uint8_t* At(std::uint32_t page) const { return bytes_ + std::size_t(page) * format::kPageSize; }

  // ---- file header and free list ---------------------------------------------------

  void CheckFileHeader() {
    if (index_.version != 2 && index_.version != 3)
      Report(out_, {}, 0, 0, "version byte " + std::to_string(index_.version) + " is neither 2 (dBase IV) nor 3 (level 7)");
    if (size_ % format::kPageSize != 0)
      Report(out_, {}, 0, 0, "the file's size " + std::to_string(size_) + " is not a whole number of 512-byte pages");
    if (index_.headerPageCount != index_.filePages)
      Report(out_, {}, 0, 0, "the header counts " + Pages(index_.headerPageCount) + ", the file holds " +
                                 std::to_string(index_.filePages));
    if (index_.tagCount > format::kMaxTags)
      Report(out_, {}, 0, 0, "the header counts " + std::to_string(index_.tagCount) + " tags, an index holds 47 at most");
  }

  void CheckFreeList() {
    std::uint32_t page = index_.firstFreePage;
    std::uint32_t seen = 0;
    while (page != 0 && seen <= index_.freeBlocks) {
      if (!InsideFile(page, ppb_)) {
        Report(out_, {}, page, 0, "free block lies outside the file");
        break;
      }
      if (!Claim(out_, page, ppb_, kFreeList, {}, "free block")) break;
      if (Get32(At(page)) != 0) Report(out_, {}, page, 0, "free block holds keys");
      ++seen;
      page = Get32(At(page) + format::kNodeReserved);
    }
    if (seen != index_.freeBlocks)
      Report(out_, {}, 0, 0, "the header counts " + std::to_string(index_.freeBlocks) +
                                 " free blocks, the free list holds " +
                                 (seen > index_.freeBlocks ? "more" : std::to_string(seen)));
  }

  void CheckTagNames() {
    for (std::size_t t = 0; t < index_.tags.size(); ++t) {
      const std::string& name = index_.tags[t].name;
      if (name.empty()) Report(out_, {}, 0, 0, "tag " + std::to_string(t + 1) + " of the tag table has no name");
      for (std::size_t u = 0; u < t; ++u)
        if (!name.empty() && NameEquals(name, index_.tags[u].name))
          Report(out_, name, 0, 0, "two tags of the tag table have this name");
    }
  }

  void CheckEveryPageOwned() {
    const Severity severity = options_.everyPageOwned ? Severity::kProblem : Severity::kNote;
    for (std::uint32_t p = 0; p < index_.filePages;) {
      if (owner_[p] != kNobody) {
        ++p;
        continue;
      }
      std::uint32_t end = p;
      while (end < index_.filePages && owner_[end] == kNobody) ++end;
      Report(out_, {}, p, 0,
             end - p == 1 ? "the page belongs to no header, node or free block"
                          : "pages " + std::to_string(p) + " to " + std::to_string(end - 1) +
                                " belong to no header, node or free block",
             severity);
      p = end;
    }
  }

  // Tag headers and nodes take their pages in tag order once every tree is walked, so
  // that what overlaps what is told the same way however the walks ran.
  void ClaimPages(TagWork& w) {
    const TagLayout& tag = *w.tag;
    if (!tag.readable || !InsideFile(tag.headerPage, tag.headerPages)) return;
    Claim(w.findings, tag.headerPage, tag.headerPages, TagHeaderOwner(w.index), tag.name, "the tag header");
    for (std::uint32_t page : w.nodePages) Claim(w.findings, page, ppb_, TagNodeOwner(w.index), tag.name, "the node");
  }

  // ---- one tag's tree ---------------------------------------------------------------

  // Three-way comparison in the tag's order.
  int Order(const TagWork& w, const std::uint8_t* a, const std::uint8_t* b) const {
    const int c = CompareTagKeys(w.tag->Type(), a, b, w.tag->keyLength);
    return c < 0 ? -w.sign : c > 0 ? w.sign : 0;
  }

  void WalkTag(TagWork& w) {
    const TagLayout& tag = *w.tag;
    const std::string& name = tag.name;
    if (!tag.readable || !InsideFile(tag.headerPage, tag.headerPages)) {
      Report(w.findings, name, tag.headerPage, 0, "the tag header lies outside the file");
      return;
    }
    if (!CheckTagHeader(w)) return;
    w.walked = true;
    w.slots = RecordTable<Slot>(std::size_t(recordCount_) + 1);
    std::vector<std::uint8_t> visited(index_.filePages, 0);
    if (!InsideFile(tag.rootPage, ppb_))
      Report(w.findings, name, tag.headerPage, 0, "the root page " + std::to_string(tag.rootPage) + " lies outside the file");
    else
      WalkNode(w, visited, tag.rootPage, 0);

    const std::uint64_t nodes = w.nodePages.size();
    if (tag.pagesUsed != nodes * ppb_)
      Report(w.findings, name, tag.headerPage, 0,
             "the tag header says its nodes take " + Pages(tag.pagesUsed) + ", they take " + std::to_string(nodes * ppb_),
             options_.strictPagesUsed ? Severity::kProblem : Severity::kNote);
    try {
      RecordKey keys(tag, layout_);
      w.comparable = true;
    } catch (const Error& e) {
      Report(w.findings, name, tag.headerPage, 0, std::string("its keys were not compared with the records: ") + e.what(),
             Severity::kNote);
    }
  }

  // False when the header's key geometry is unusable: the tree cannot be read then.
  bool CheckTagHeader(TagWork& w) {
    const TagLayout& tag = *w.tag;
    const std::string& name = tag.name;
    auto report = [&](std::string what) { Report(w.findings, name, tag.headerPage, 0, std::move(what)); };
    const char type = static_cast<char>(tag.keyType);
    if (tag.entryKeyType != tag.keyType) report("the key type differs between the tag table and the tag header");
    if (type != 'C' && type != 'N' && type != 'D') {
      report("key type byte " + std::to_string(tag.keyType) + " is not C, N or D");
      return false;
    }
    if ((type == 'N' && tag.keyLength != mdx::kNumericKeyLength) ||
        (type == 'D' && tag.keyLength != mdx::kDateKeyLength) || tag.keyLength < 1 || tag.keyLength > 100) {
      report("key length " + std::to_string(tag.keyLength) + " does not fit key type " + type);
      return false;
    }
    bool usable = true;
    if (tag.itemLength != format::ItemLength(tag.keyLength)) {
      report("item length " + std::to_string(tag.itemLength) + " for key length " + std::to_string(tag.keyLength));
      usable = tag.itemLength >= tag.keyLength + 4;
    }
    if (tag.maxKeys != format::MaxKeys(index_.blockSize, tag.itemLength)) {
      report(std::to_string(tag.maxKeys) + " keys a node, the block has room for " +
             std::to_string(format::MaxKeys(index_.blockSize, tag.itemLength)));
      usable = usable && tag.maxKeys >= 1 &&
               std::uint64_t(format::kNodeItems) + std::uint64_t(tag.maxKeys) * tag.itemLength + 4 <= index_.blockSize;
    }
    if (!usable) report("the tree was not walked: its node layout is unknown");
    return usable;
  }

  // Where the lowest and the highest key of a subtree are in the file (none when it
  // holds no entry).
  struct Span {
    std::optional<std::size_t> lowest, highest;
  };

  // Walks the subtree at `page` (inside the file).
  Span WalkNode(TagWork& w, std::vector<std::uint8_t>& visited, std::uint32_t page, int depth) {
    const std::string& name = w.tag->name;
    if (depth > mdx::kMaxTagDepth) {
      Report(w.findings, name, page, 0, "the tree is deeper than " + std::to_string(mdx::kMaxTagDepth) + " levels");
      return {};
    }
    // A page the walk has been to already: a loop, or two parents for one node.
    for (std::uint32_t p = page; p < page + ppb_; ++p)
      if (visited[p]) {
        Report(w.findings, name, page, 0, "the node overlaps a node of tag " + name);
        return {};
      }
    std::fill(visited.begin() + page, visited.begin() + page + ppb_, 1);
    w.nodePages.push_back(page);
    const std::uint8_t* b = At(page);
    const std::uint32_t n = Get32(b);
    const int itemLength = w.tag->itemLength;
    if (n > static_cast<std::uint32_t>(w.tag->maxKeys)) {
      Report(w.findings, name, page, 0,
             "the node holds " + std::to_string(n) + " keys, it has room for " + std::to_string(w.tag->maxKeys));
      return {};
    }
    auto pointer = [&](std::uint32_t i) { return Get32(b + format::kNodeItems + i * itemLength); };
    auto keyAt = [&](std::uint32_t i) {
      return std::size_t(page) * format::kPageSize + format::kNodeItems + i * itemLength + 4;
    };

    if (pointer(n) == 0) {  // a leaf
      if (w.leafDepth < 0) w.leafDepth = depth;
      if (depth != w.leafDepth)
        Report(w.findings, name, page, 0,
               "leaf at depth " + std::to_string(depth) + ", the first leaf is at depth " + std::to_string(w.leafDepth));
      if (n == 0) {
        if (depth > 0) Report(w.findings, name, page, 0, "empty leaf below the root");
        return {};
      }
      // The records' slots are asked for before the entries are filed: they lie anywhere.
      for (std::uint32_t i = 0; i < n; ++i)
        if (pointer(i) <= recordCount_) Prefetch(&w.slots[pointer(i)]);
      for (std::uint32_t i = 0; i < n; ++i) LeafEntry(w, page, i, pointer(i), keyAt(i));
      return {keyAt(0), keyAt(n - 1)};
    }

    if (n == 0) Report(w.findings, name, page, 0, "interior node with no key");
    Span span;
    for (std::uint32_t i = 0; i <= n; ++i) {
      const std::uint32_t child = pointer(i);
      Span below;
      if (!InsideFile(child, ppb_))
        Report(w.findings, name, page, 0,
               "child " + std::to_string(i) + " points at page " + std::to_string(child) + ", outside the file");
      else
        below = WalkNode(w, visited, child, depth + 1);
      const std::uint8_t* separator = bytes_ + keyAt(i);
      if (i < n && (!below.highest || std::memcmp(bytes_ + *below.highest, separator, w.tag->keyLength) != 0))
        Report(w.findings, name, page, 0, "separator " + std::to_string(i) + " is not the highest key below it");
      if (i > 0 && below.lowest && Order(w, bytes_ + *below.lowest, bytes_ + keyAt(i - 1)) < 0)
        Report(w.findings, name, page, 0,
               "child " + std::to_string(i) + " holds a key below separator " + std::to_string(i - 1));
      if (!span.lowest) span.lowest = below.lowest;
      span.highest = below.highest;
    }
    return span;
  }

  // One entry, in tree order: in order after the one before, naming a record of the
  // table, the record's only entry; filed in the record's slot.
  void LeafEntry(TagWork& w, std::uint32_t page, std::uint32_t i, std::uint32_t recno, std::size_t keyAt) {
    const TagLayout& tag = *w.tag;
    const std::uint8_t* key = bytes_ + keyAt;
    if (w.havePrevious) {
      const int c = Order(w, bytes_ + w.previousKeyAt, key);
      if (c == 0 && tag.unique)
        Report(w.findings, tag.name, page, recno,
               "the unique tag holds this record's key a second time (also for record " +
                   std::to_string(w.previousRecno) + ")");
      else if (c > 0 || (c == 0 && w.previousRecno >= recno))
        Report(w.findings, tag.name, page, recno,
               "entry " + std::to_string(i) + " is out of order (after record " + std::to_string(w.previousRecno) + ")");
    }
    w.havePrevious = true;
    w.previousKeyAt = static_cast<std::uint32_t>(keyAt);
    w.previousRecno = recno;
    if (w.entries) w.entries->push_back({recno, page});
    if (++w.walkedEntries % kProgressEvery == 0) Tick(options_.table + " tag " + tag.name, w.walkedEntries, recordCount_);

    if (recno < 1 || recno > recordCount_) {
      Report(w.findings, tag.name, page, 0,
             "entry " + std::to_string(i) + " names record " + std::to_string(recno) + ", the table has " +
                 std::to_string(recordCount_));
      return;
    }
    Slot& slot = w.slots[recno];
    if (slot.page == 0) {
      slot = {Fingerprint(key, tag.keyLength), static_cast<std::uint32_t>(keyAt), page};
    } else if ((slot.page & kSeveralEntries) == 0) {
      slot.page |= kSeveralEntries;
      Report(w.findings, tag.name, page, recno, "the record has a second entry");
    }
  }

  // ---- the tags against the records -----------------------------------------------------

  std::string Shown(const TagWork& w, const std::uint8_t* key) const {
    std::string shown(1, '"');
    shown += DisplayKey(w.tag->Type(), key, w.tag->keyLength);
    shown += '"';
    return shown;
  }

  // One pass over the records, in pieces side by side: each record's key for every tag
  // against the entry the walk filed for it.
  void CompareWithRecords(std::vector<TagWork>& work) {
    std::vector<TagWork*> tags;
    for (TagWork& w : work)
      if (w.walked && w.comparable) tags.push_back(&w);
    if (tags.empty() || recordCount_ == 0) return;
    const std::size_t pieces = (recordCount_ + kRecordsPerTask - 1) / kRecordsPerTask;
    std::vector<std::vector<FindingList>> found(pieces);  // by piece, then tag
    RunTasks(pieces, options_.threads, [&](std::size_t p) {
      const std::uint32_t from = static_cast<std::uint32_t>(p * kRecordsPerTask + 1);
      const std::uint32_t to = std::min<std::uint32_t>(recordCount_, from + kRecordsPerTask - 1);
      std::vector<RecordKey> keys;
      keys.reserve(tags.size());
      for (TagWork* w : tags) keys.emplace_back(*w->tag, layout_);
      found[p].resize(tags.size());
      for (std::uint32_t r = from; r <= to; ++r) {
        const std::uint8_t* record = read_(r);
        for (std::size_t t = 0; t < tags.size(); ++t) CompareRecord(*tags[t], keys[t], found[p][t], r, record);
      }
      Tick(options_.table + " records against the tags", to, recordCount_);
    });
    // Merged in a fixed order, the findings do not depend on the threads.
    for (std::size_t t = 0; t < tags.size(); ++t)
      for (auto& lists : found) tags[t]->findings.Merge(std::move(lists[t]));
  }

  void CompareRecord(const TagWork& w, RecordKey& keys, FindingList& to, std::uint32_t r, const std::uint8_t* record) {
    const TagLayout& tag = *w.tag;
    const std::uint8_t* key;
    try {
      key = keys.Of(record);
    } catch (const Error& e) {
      Report(to, tag.name, std::nullopt, r, std::string("the record's key cannot be computed: ") + e.what());
      return;
    }
    const Slot& slot = w.slots[r];
    if (slot.page != 0) {
      // Only a record that differs goes back to its entry's key.
      if (key && Fingerprint(key, tag.keyLength) == slot.fingerprint) return;
      const std::uint32_t page = slot.page & ~kSeveralEntries;
      const std::uint8_t* held = bytes_ + slot.keyAt;
      if (!key)
        Report(to, tag.name, page, r, "the entry is for a record that the tag's condition leaves out");
      else if (Order(w, key, held) != 0)
        Report(to, tag.name, page, r, "the entry holds the key " + Shown(w, held) + ", the record gives " + Shown(w, key));
      return;
    }
    if (!key) return;
    const Place place = Find(w, key);
    // A unique tag holds a key once, for whichever record had it first.
    if (tag.unique && place.holdsKey) return;
    Report(to, tag.name, place.page, r, "the record has no entry (its key is " + Shown(w, key) + ")");
  }

  // Where a key belongs in a tag: the leaf that the search for it reaches, and whether
  // that leaf holds the key.
  struct Place {
    std::optional<std::uint32_t> page;
    bool holdsKey = false;
  };

  Place Find(const TagWork& w, const std::uint8_t* key) const {
    const TagLayout& tag = *w.tag;
    Place place;
    std::uint32_t page = tag.rootPage;
    for (int depth = 0; depth <= mdx::kMaxTagDepth && InsideFile(page, ppb_); ++depth) {
      place.page = page;
      const std::uint8_t* b = At(page);
      const std::uint32_t n = std::min<std::uint32_t>(Get32(b), static_cast<std::uint32_t>(tag.maxKeys));
      auto item = [&](std::uint32_t i) { return b + format::kNodeItems + i * tag.itemLength; };
      if (Get32(item(n)) == 0) {  // a leaf
        for (std::uint32_t i = 0; i < n && !place.holdsKey; ++i) place.holdsKey = Order(w, item(i) + 4, key) == 0;
        return place;
      }
      // The first child whose highest key is not below the key, else the last.
      std::uint32_t i = 0;
      while (i < n && Order(w, item(i) + 4, key) < 0) ++i;
      page = Get32(item(i));
    }
    return place;
  }
};

}  // namespace

std::string DisplayKey(KeyType type, const std::uint8_t* key, int length) {
  const std::string_view bytes(reinterpret_cast<const char*>(key), static_cast<std::size_t>(length));
  switch (type) {
    case KeyType::kNumeric:
      return mdx::NumericKeyToText(bytes);
    case KeyType::kDate: {
      const std::string date = mdx::DbfDateFromJulianDay(mdx::DateKeyToJulian(bytes));
      return date.find_first_not_of(' ') == std::string::npos ? std::string() : date;
    }
    case KeyType::kCharacter:
      break;
  }
  std::size_t end = bytes.size();
  while (end > 0 && bytes[end - 1] == ' ') --end;
  std::string shown;
  for (std::size_t i = 0; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
      shown += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    }
  }
  return shown;
}

std::vector<std::string> CheckResult::Problems() const {
  std::vector<std::string> lines;
  for (const Finding& f : findings)
    if (f.severity == Severity::kProblem) lines.push_back(FormatFinding(f));
  return lines;
}

void CheckIndexBytes(const std::uint8_t* bytes, std::size_t size, const TableLayout& layout,
                     std::uint32_t recordCount, const mdx::RecordReader& read,
                     const CheckOptions& options, FindingList& out, CheckResult* result) {
  IndexChecker(bytes, size, layout, recordCount, read, options, out).Run(result);
}

CheckResult CheckMdx(const std::string& path, const TableLayout& layout, std::uint32_t recordCount,
                     const mdx::RecordReader& read, const CheckOptions& options) {
  CheckOptions named = options;
  if (named.table.empty()) named.table = UpperName(std::filesystem::path(path).stem().string());
  CheckResult result;
  FindingList out;
  FileBytes file;
  std::string error;
  if (!ReadFileBytes(path, file, error)) {
    Finding f;
    f.table = named.table;
    f.what = error;
    out.Add(std::move(f));
  } else {
    CheckIndexBytes(file.data(), file.size(), layout, recordCount, read, named, out, &result);
  }
  out.Finish();
  result.findings = out.Take();
  return result;
}

}  // namespace xbase::check
