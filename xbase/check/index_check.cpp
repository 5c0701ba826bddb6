/*
 * Checks an index file for a sound structure and for agreement with the table's records. Run reads
 * the layout, then the file header, free list and tag names, and walks the usable trees in
 * parallel pieces. Once the walks are finished, pages are claimed for their owners, and the
 * records are compared with the entries that the walks filed. Findings of parallel work go to
 * separate lists and are merged in a fixed order. Pages that nobody claimed are looked for last,
 * when the ownership table is complete.
 */
#include "xbase/check/index_check.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "xbase/check/file_bytes.h"
#include "xbase/check/index_layout.h"
#include "xbase/check/parallel.h"
#include "xbase/check/record_key.h"
#include "xbase/check/tag_walk.h"
#include "xbase/error.h"
#include "xbase/mdx/index_key.h"
#include "xbase/mdx/mdx_format.h"

namespace xbase::check {
namespace {

namespace format = mdx::format;
using format::Get32;
using mdx::KeyType;

// Records compared a task: enough to spread the work, few enough to merge cheaply.
constexpr std::uint32_t kRecordsPerTask = 1 << 16;

std::string Pages(std::uint64_t n) { return std::to_string(n) + (n == 1 ? " page" : " pages"); }

// Who a page belongs to: nobody, the file header, the free list, or a tag's header or
// nodes (two numbers a tag).
enum : std::uint16_t { kNobody = 0, kFileHeader = 1, kFreeList = 2, kFirstTagOwner = 3 };

// One tag: what its header says, and the walk of its tree when the header allows one.
struct TagWork {
  // Points into the checker's index_.tags, which must not change while the work list exists.
  const TagLayout* tag = nullptr;
  std::size_t index = 0;
  bool comparable = false;  // its keys can be computed from the records
  // Stays empty when the tag header is out of place or its layout is unusable; the later steps
  // test for that and pass over the tag.
  std::optional<TagWalk> walk;
  std::atomic<std::uint64_t> walked{0};  // entries, for the progress line
  FindingList findings;                  // of the header, then of the walk and the records
};

// Serves one Run. The file bytes, layout, record reader, options and output list are held by
// pointer or reference, so the caller keeps them alive until it ends.
class IndexChecker {
 public:
  IndexChecker(const std::uint8_t* bytes, std::size_t size, const TableLayout& layout,
               std::uint32_t recordCount, const mdx::RecordReader& read,
               const CheckOptions& options, FindingList& out)
      : bytes_(bytes), size_(size), layout_(layout), recordCount_(recordCount), read_(read),
        options_(options), out_(out) {}

  void Run(CheckResult* result) {
    // Past this limit the index is not read at all. The limit also keeps byte positions, such as
    // an entry's keyAt, within 32 bits.
    if (size_ > 0x7FFFFFFFu) {
      Report(out_, {}, std::nullopt, 0, "the index file is larger than 2 GB, more than a dBase index holds");
      // Without a readable index there are no tags to compare, but this pass still runs the
      // caller's own check on the records.
      CompareWithRecords({});
      return;
    }
    index_ = ReadIndexLayout(bytes_, size_);
    if (!index_.unusable.empty()) {
      Report(out_, {}, 0, 0, index_.unusable);
      CompareWithRecords({});
      return;
    }
    ppb_ = index_.pagesPerBlock;
    file_ = {bytes_, index_.filePages, ppb_, options_.table};
    CheckFileHeader();
    // The order of claims decides who is named in an overlap: the file header comes first, then
    // the free list, then the tags. A tag node that is also on the free list is therefore reported
    // against the tag.
    owner_.assign(index_.filePages, kNobody);
    for (std::uint32_t p = 0; p < format::kHeaderPages && p < index_.filePages; ++p) owner_[p] = kFileHeader;
    CheckFreeList();
    CheckTagNames();

    // Sized once and not changed again: the walk's progress callback keeps a reference to its
    // element, and the atomic counter cannot be moved.
    std::vector<TagWork> work(index_.tags.size());
    for (std::size_t t = 0; t < work.size(); ++t) {
      work[t].tag = &index_.tags[t];
      work[t].index = t;
      PrepareTag(work[t], result != nullptr);
    }
    // Every tag's subtrees side by side.
    std::vector<std::pair<TagWork*, std::size_t>> pieces;
    // The pieces of all tags go into one list, so a single large tag is shared among the threads
    // instead of holding up one of them.
    for (TagWork& w : work)
      if (w.walk)
        for (std::size_t p = 0; p < w.walk->Pieces(); ++p) pieces.emplace_back(&w, p);
    RunTasks(pieces.size(), options_.threads, [&](std::size_t i) { pieces[i].first->walk->RunPiece(pieces[i].second); });
    // Finishing comes after all pieces have run, and before ClaimPages and the record comparison
    // use the node pages and slots.
    for (TagWork& w : work) FinishTag(w);
    for (TagWork& w : work) ClaimPages(w);
    CompareWithRecords(work);
    for (TagWork& w : work) CompareDuplicates(w);
    for (TagWork& w : work) out_.Merge(std::move(w.findings));
    CheckEveryPageOwned();

    if (result) {
      for (TagWork& w : work) {
        result->tagNames.push_back(w.tag->name);
        // A tag that was not walked gets an empty list, so entries[i] belongs to tagNames[i]. The
        // entries are moved out of the walk, so this has to follow the steps that use it.
        result->entries.push_back(w.walk ? std::move(w.walk->Entries()) : std::vector<CheckedEntry>());
      }
    }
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
  IndexBytes file_;
  std::uint32_t ppb_ = 0;
  // One owner number for each page of the file, written by the steps that run one after another
  // and not by the parallel tasks.
  std::vector<std::uint16_t> owner_;
  SharedProgress progress_{options_.progress};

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

  // Called from any task.
  void Tick(const std::string& what, std::uint64_t done, std::uint64_t total) { progress_.Step(what, done, total); }

  std::string OwnerName(std::uint16_t owner) const {
    if (owner == kFileHeader) return "the file header";
    if (owner == kFreeList) return "the free list";
    // Reverses the two functions below: owner 7 gives (7 - 3) / 2 = 2 with nothing left over, the
    // header of the tag at index 2, and owner 8 is a node of the same tag.
    const std::size_t t = (owner - kFirstTagOwner) / 2;
    const std::string name = t < index_.tags.size() ? index_.tags[t].name : "?";
    return ((owner - kFirstTagOwner) % 2 == 0 ? "the header of tag " : "a node of tag ") + name;
  }
  static std::uint16_t TagHeaderOwner(std::size_t t) { return static_cast<std::uint16_t>(kFirstTagOwner + 2 * t); }
  static std::uint16_t TagNodeOwner(std::size_t t) { return static_cast<std::uint16_t>(kFirstTagOwner + 2 * t + 1); }

  bool InsideFile(std::uint32_t page, std::uint32_t count) const {
    // The header pages are excluded because no tag or free block may lie there. The sum is made in
    // 64 bits so that a damaged page number near the top of the range cannot wrap: in a file of
    // 100 pages, a block of 2 fits at page 98 but not at 99.
    return page >= format::kHeaderPages && std::uint64_t(page) + count <= index_.filePages;
  }

  // Takes pages [page, page + count) for `owner`; false (reported) when one of them has
  // an owner already: two structures share a page.
  bool Claim(FindingList& to, std::uint32_t page, std::uint32_t count, std::uint16_t owner, const std::string& tag,
             const std::string& what) {
    // All pages are looked at before any is taken, so a refused claim leaves the owners unchanged.
    // The range must lie inside the file, since owner_ is indexed without a check.
    for (std::uint32_t p = page; p < page + count; ++p) {
      if (owner_[p] != kNobody) {
        Report(to, tag, page, 0, what + " overlaps " + OwnerName(owner_[p]));
        return false;
      }
    }
    for (std::uint32_t p = page; p < page + count; ++p) owner_[p] = owner;
    return true;
  }

  // Takes the page as given; callers test it with InsideFile or stay below filePages. The widening
  // keeps the product from overflowing 32 bits.
  const std::uint8_t* At(std::uint32_t page) const { return bytes_ + std::size_t(page) * format::kPageSize; }
  bool PageIsZeros(std::uint32_t page) const {
    const std::uint8_t* p = At(page);
    return std::all_of(p, p + format::kPageSize, [](std::uint8_t b) { return b == 0; });
  }

  // ---- file header and free list ---------------------------------------------------

  void CheckFileHeader() {
    // These checks do not depend on one another, and none ends the run: one damaged field in the
    // header still lets the trees be examined.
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
    // Going one block past the header's count is enough to know that the list is longer: with a
    // count of 3, a chain of 5 stops at 4 and is reported as "more". This also ends a chain that
    // runs in a circle.
    while (page != 0 && seen <= index_.freeBlocks) {
      if (!InsideFile(page, ppb_)) {
        Report(out_, {}, page, 0, "free block lies outside the file");
        break;
      }
      // A block that the chain reaches a second time already belongs to the free list, so the
      // claim fails and the circle is reported as an overlap.
      if (!Claim(out_, page, ppb_, kFreeList, {}, "free block")) break;
      if (Get32(At(page)) != 0) Report(out_, {}, page, 0, "free block holds keys");
      ++seen;
      // A free block keeps the page of the next one in this field; 0 ends the chain.
      page = Get32(At(page) + format::kNodeReserved);
    }
    // A chain broken off by one of the errors above usually gives this finding as well, because
    // the rest of it was not counted.
    if (seen != index_.freeBlocks)
      Report(out_, {}, 0, 0, "the header counts " + std::to_string(index_.freeBlocks) +
                                 " free blocks, the free list holds " +
                                 (seen > index_.freeBlocks ? "more" : std::to_string(seen)));
  }

  void CheckTagNames() {
    for (std::size_t t = 0; t < index_.tags.size(); ++t) {
      const std::string& name = index_.tags[t].name;
      if (name.empty()) Report(out_, {}, 0, 0, "tag " + std::to_string(t + 1) + " of the tag table has no name");
      // Comparing with the earlier tags alone reports a pair once, at the later tag. A third tag
      // of the same name gives two findings, one for each earlier one.
      for (std::size_t u = 0; u < t; ++u)
        if (!name.empty() && NameEquals(name, index_.tags[u].name))
          Report(out_, name, 0, 0, "two tags of the tag table have this name");
    }
  }

  void CheckEveryPageOwned() {
    const Severity severity = options_.everyPageOwned ? Severity::kProblem : Severity::kNote;
    // The step is left to the body, because a run of stray pages is passed over in one go.
    for (std::uint32_t p = 0; p < index_.filePages;) {
      if (owner_[p] != kNobody) {
        ++p;
        continue;
      }
      // dBase leaves a block that a tree gave up in the file, unused: such a block is zeros.
      if (PageIsZeros(p)) {
        ++p;
        continue;
      }
      std::uint32_t end = p;
      while (end < index_.filePages && owner_[end] == kNobody && !PageIsZeros(end)) ++end;
      // Neighbouring pages make one finding: stray pages 40 to 43 give a single line placed at
      // page 40. A page of zeros or one with an owner ends the run.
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
    // The same test as in PrepareTag, which has already reported it, so nothing is said here.
    if (!tag.readable || !InsideFile(tag.headerPage, tag.headerPages)) return;
    Claim(w.findings, tag.headerPage, tag.headerPages, TagHeaderOwner(w.index), tag.name, "the tag header");
    if (!w.walk) return;
    // A node that overlaps something is reported, and the claims go on with the next node, so one
    // shared page does not hide others.
    for (std::uint32_t page : w.walk->NodePages())
      Claim(w.findings, page, ppb_, TagNodeOwner(w.index), tag.name, "the node");
  }

  // ---- one tag ----------------------------------------------------------------------

  void PrepareTag(TagWork& w, bool keepEntries) {
    // Sets up the walk without running it. Each early return leaves `walk` empty, which takes the
    // tag out of all later work on its tree.
    const TagLayout& tag = *w.tag;
    if (!tag.readable || !InsideFile(tag.headerPage, tag.headerPages)) {
      Report(w.findings, tag.name, tag.headerPage, 0, "the tag header lies outside the file");
      return;
    }
    if (!CheckTagHeader(w)) return;
    try {
      // Built just to learn whether the tag's key can be computed from this table's fields; the
      // comparing tasks build their own. When it throws, the tree is still walked and checked, but
      // not against the records.
      RecordKey keys(tag, layout_);
      w.comparable = true;
    } catch (const Error& e) {
      Report(w.findings, tag.name, tag.headerPage, 0,
             std::string("its keys were not compared with the records: ") + e.what(), Severity::kNote);
    }
    const std::string what = options_.table + " tag " + tag.name;
    w.walk.emplace(tag, file_, recordCount_, keepEntries, [this, &w, what](std::uint64_t walked) {
      // Pieces of one tag may call this at the same time. The atomic addition returns the new
      // total, so the progress shown counts all of them together.
      Tick(what, w.walked += walked, recordCount_);
    });
  }

  void FinishTag(TagWork& w) {
    if (!w.walk) return;
    // Must come first: the node pages, findings and leaf facts read below are those of the
    // finished walk.
    w.walk->Finish();
    const TagLayout& tag = *w.tag;
    // The header counts pages and not nodes, so 12 nodes in blocks of 2 pages are compared as 24.
    const std::uint64_t pages = w.walk->NodePages().size() * std::uint64_t(ppb_);
    if (tag.pagesUsed != pages)
      Report(w.findings, tag.name, tag.headerPage, 0,
             "the tag header says its nodes take " + Pages(tag.pagesUsed) + ", they take " + std::to_string(pages),
             options_.strictPagesUsed ? Severity::kProblem : Severity::kNote);
    // Added after the findings about the header, so a tag's lines read from its header down to its
    // tree.
    w.findings.Merge(std::move(w.walk->Findings()));
    CheckHeaderFacts(w);
  }

  // What the tag header says about its tree, as dBase keeps it: the leftmost and
  // rightmost leaves, whether the tag holds keys, and the mark of a date key.
  void CheckHeaderFacts(TagWork& w) {
    const TagLayout& tag = *w.tag;
    auto report = [&](std::string what) { Report(w.findings, tag.name, tag.headerPage, 0, std::move(what)); };
    // When the walk has no first leaf to give, there is nothing to compare with and the header's
    // value is left alone.
    if (auto first = w.walk->FirstLeaf(); first && *first != tag.firstLeaf)
      report("the header's first leaf is page " + std::to_string(tag.firstLeaf) + ", the tree's is page " +
             std::to_string(*first));
    if (auto last = w.walk->LastLeaf(); last && *last != tag.lastLeaf)
      report("the header's last leaf is page " + std::to_string(tag.lastLeaf) + ", the tree's is page " +
             std::to_string(*last));
    const bool empty = w.walk->EntryCount() == 0;
    // The byte must be exactly 1 for a tag with keys and 0 for an empty one; other values are
    // reported too.
    if (tag.hasKeys != (empty ? 0 : 1))
      report("the has-keys byte is " + std::to_string(tag.hasKeys) + " for " + (empty ? "an empty tag" : "a tag with keys"));
    if (tag.dateKeyMark != (tag.Type() == KeyType::kDate ? 1 : 0))
      report("the date-key mark is " + std::to_string(tag.dateKeyMark) + " for a key of type " +
             std::string(1, static_cast<char>(tag.keyType)));
  }

  // False when the header's key geometry is unusable: the tree cannot be read then.
  bool CheckTagHeader(TagWork& w) {
    const TagLayout& tag = *w.tag;
    auto report = [&](std::string what) { Report(w.findings, tag.name, tag.headerPage, 0, std::move(what)); };
    const char type = static_cast<char>(tag.keyType);
    // A difference is reported but does not stop the check; the type used from here on is
    // `keyType`.
    if (tag.entryKeyType != tag.keyType) report("the key type differs between the tag table and the tag header");
    if (type != 'C' && type != 'N' && type != 'D') {
      report("key type byte " + std::to_string(tag.keyType) + " is not C, N or D");
      return false;
    }
    // Number and date keys have one fixed length each, while character keys may take 1 to 100
    // bytes.
    if ((type == 'N' && tag.keyLength != mdx::kNumericKeyLength) ||
        (type == 'D' && tag.keyLength != mdx::kDateKeyLength) || tag.keyLength < 1 || tag.keyLength > 100) {
      report("key length " + std::to_string(tag.keyLength) + " does not fit key type " + type);
      return false;
    }
    bool usable = true;
    if (tag.itemLength != format::ItemLength(tag.keyLength)) {
      report("item length " + std::to_string(tag.itemLength) + " for key length " + std::to_string(tag.keyLength));
      // An unexpected item length still allows a walk if an item can hold its 4-byte number and
      // the key: a key of 10 bytes needs items of at least 14.
      usable = tag.itemLength >= tag.keyLength + 4;
    }
    if (tag.maxKeys != format::MaxKeys(index_.blockSize, tag.itemLength)) {
      report(std::to_string(tag.maxKeys) + " keys a node, the block has room for " +
             std::to_string(format::MaxKeys(index_.blockSize, tag.itemLength)));
      // The node's full set of items and the 4-byte number after the last one must fit in a block,
      // or the walk would read beyond it. Items of 16 bytes and 30 keys need 484 bytes after the
      // start of the items. An item length found unusable above stays unusable.
      usable = usable && tag.maxKeys >= 1 &&
               std::uint64_t(format::kNodeItems) + std::uint64_t(tag.maxKeys) * tag.itemLength + 4 <= index_.blockSize;
    }
    if (!usable) report("the tree was not walked: its node layout is unknown");
    return usable;
  }

  // ---- the tags against the records -----------------------------------------------------

  std::string Shown(const TagWork& w, const std::uint8_t* key) const {
    std::string shown(1, '"');
    // DisplayKey escapes quotes inside a character key, so the quotes put around it here mark its
    // ends clearly.
    shown += DisplayKey(w.tag->Type(), key, w.tag->keyLength);
    shown += '"';
    return shown;
  }

  // One pass over the records, in pieces side by side: each record's key for every tag
  // against the entry the walk filed for it (and the caller's own check of the record).
  void CompareWithRecords(std::vector<TagWork>&& work) { CompareWithRecords(work); }
  void CompareWithRecords(std::vector<TagWork>& work) {
    std::vector<TagWork*> tags;
    // Tags without a walk or without a computable key are left out, so positions in `tags`, `keys`
    // and `found` match each other but not those in `work`.
    for (TagWork& w : work)
      if (w.walk && w.comparable) tags.push_back(&w);
    const bool ownCheck = static_cast<bool>(options_.alsoCheckRecord);
    if ((tags.empty() && !ownCheck) || recordCount_ == 0) return;
    // Rounded up so that the last, shorter piece is included: 150,000 records make 3 pieces of at
    // most 65,536.
    const std::size_t pieces = (recordCount_ + kRecordsPerTask - 1) / kRecordsPerTask;
    // Each task writes to the lists of its own piece, so the tasks need no lock for their
    // findings.
    std::vector<std::vector<FindingList>> found(pieces);  // by piece, then tag
    std::vector<FindingList> ownFound(pieces);
    std::atomic<std::uint64_t> done{0};
    RunTasks(pieces, options_.threads, [&](std::size_t p) {
      // Record numbers start at 1: piece 1 covers 65,537 to 131,072, and the last piece is cut off
      // at recordCount_.
      const std::uint32_t from = static_cast<std::uint32_t>(p * kRecordsPerTask + 1);
      const std::uint32_t to = std::min<std::uint32_t>(recordCount_, from + kRecordsPerTask - 1);
      std::vector<RecordKey> keys;
      keys.reserve(tags.size());
      // Each task has its own key builders, since computing a key goes through a non-const object.
      // The reserve avoids moving them while the list is filled.
      for (TagWork* w : tags) keys.emplace_back(*w->tag, layout_);
      found[p].resize(tags.size());
      for (std::uint32_t r = from; r <= to; ++r) {
        const std::uint8_t* record = read_(r);
        if (ownCheck) options_.alsoCheckRecord(r, record, ownFound[p]);
        for (std::size_t t = 0; t < tags.size(); ++t) CompareRecord(*tags[t], keys[t], found[p][t], r, record);
      }
      Tick(options_.table + " records", done += to - from + 1, recordCount_);
    });
    // Merged in a fixed order, the findings do not depend on the threads.
    for (FindingList& list : ownFound) out_.Merge(std::move(list));
    // For one tag the pieces are merged in ascending order, so its findings follow the record
    // numbers and the limit keeps the lowest ones.
    for (std::size_t t = 0; t < tags.size(); ++t)
      for (auto& lists : found) tags[t]->findings.Merge(std::move(lists[t]));
  }

  // The record's key, nullptr when the tag leaves the record out; `failed` when it cannot
  // be computed (reported).
  const std::uint8_t* KeyOf(const TagWork& w, RecordKey& keys, FindingList& to, std::uint32_t r,
                            const std::uint8_t* record, bool& failed) {
    failed = false;
    try {
      return keys.Of(record);
    } catch (const Error& e) {
      // Separates this case from a record that the tag leaves out, which also gives nullptr.
      // Without it, a key that failed would be reported as an entry that should not exist.
      failed = true;
      Report(to, w.tag->name, std::nullopt, r, std::string("the record's key cannot be computed: ") + e.what());
      return nullptr;
    }
  }

  // An entry (its key at `keyAt`, in leaf `page`) against the key the record gives.
  void CompareEntry(const TagWork& w, FindingList& to, std::uint32_t r, const std::uint8_t* key, std::uint32_t keyAt,
                    std::uint32_t page) {
    // `keyAt` counts bytes from the start of the file, so the key is read in place.
    const std::uint8_t* held = bytes_ + keyAt;
    if (!key)
      Report(to, w.tag->name, page, r, "the entry is for a record that the tag's condition leaves out");
    else if (w.walk->Order(key, held) != 0)
      Report(to, w.tag->name, page, r, "the entry holds the key " + Shown(w, held) + ", the record gives " + Shown(w, key));
  }

  void CompareRecord(const TagWork& w, RecordKey& keys, FindingList& to, std::uint32_t r, const std::uint8_t* record) {
    bool failed;
    const std::uint8_t* key = KeyOf(w, keys, to, r, record, failed);
    if (failed) return;
    const Slot& slot = w.walk->Slots()[r];
    // Page 0 belongs to the file header and cannot be a leaf, so it can mark a record for which
    // the walk found no entry.
    if (slot.page != 0) {
      // Only a record that differs goes back to its entry's key.
      if (key && KeyFingerprint(key, w.tag->keyLength) == slot.fingerprint) return;
      // A different fingerprint alone is no finding. The keys are compared in the tag's own order,
      // and two that rank equal despite different bytes pass. A record with no key comes here too,
      // because then the entry itself is wrong.
      CompareEntry(w, to, r, key, slot.keyAt, slot.page);
      return;
    }
    // No key and no entry agree with each other: the tag's condition leaves this record out.
    if (!key) return;
    // The search supplies the page where the entry should have been, and for a unique tag tells
    // whether another record's entry already holds the key.
    const Place place = Find(w, key);
    // A unique tag holds a key once, for whichever record had it first; a key that the
    // tag lost when its first record moved on is a note, where asked.
    if (w.tag->unique && place.holdsKey) return;
    // For a unique tag the missing key is a note, unless the options ask for every unique key to
    // be held, which makes it a problem like any other missing entry.
    const bool lostByDBase = w.tag->unique && !options_.everyUniqueKeyHeld;
    Report(to, w.tag->name, place.page, r,
           lostByDBase ? "no record holds this unique key in the tag (its key is " + Shown(w, key) +
                             "); dBase IV loses such keys until the tag is rebuilt"
                       : "the record has no entry (its key is " + Shown(w, key) + ")",
           lostByDBase ? Severity::kNote : Severity::kProblem);
  }

  // The records' further entries (found twice or more) against the records too.
  void CompareDuplicates(TagWork& w) {
    // CompareRecord deals with the one entry in a record's slot; the others are listed here. A
    // walk without any saves building the key again.
    if (!w.walk || !w.comparable || w.walk->Duplicates().empty()) return;
    RecordKey keys(*w.tag, layout_);
    for (const DuplicateEntry& d : w.walk->Duplicates()) {
      bool failed;
      const std::uint8_t* key = KeyOf(w, keys, w.findings, d.recno, read_(d.recno), failed);
      if (!failed) CompareEntry(w, w.findings, d.recno, key, d.keyAt, d.page);
    }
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
    // The depth limit ends the search in a damaged tree whose children lead back to a parent. The
    // page kept in `place` is then the last one visited inside the file.
    for (int depth = 0; depth <= mdx::kMaxTagDepth && InsideFile(page, ppb_); ++depth) {
      place.page = page;
      const std::uint8_t* b = At(page);
      // A damaged key count is cut to what a node can hold, so the reads stay inside the block.
      const std::uint32_t n = std::min<std::uint32_t>(Get32(b), static_cast<std::uint32_t>(tag.maxKeys));
      auto item = [&](std::uint32_t i) { return b + format::kNodeItems + i * tag.itemLength; };
      // An inner node has one more child than it has keys, and its number stands after the last
      // key. A zero there marks a leaf.
      if (Get32(item(n)) == 0) {  // a leaf
        for (std::uint32_t i = 0; i < n && !place.holdsKey; ++i) place.holdsKey = w.walk->Order(item(i) + 4, key) == 0;
        return place;
      }
      // The first child whose highest key is not below the key, else the last.
      std::uint32_t i = 0;
      while (i < n && w.walk->Order(item(i) + 4, key) < 0) ++i;
      // With keys 10 and 20 in the node, a search for 15 takes the second child, and one for 25
      // passes both keys and takes the child after the last.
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
      // A date that comes back as blanks is shown as an empty text.
      return date.find_first_not_of(' ') == std::string::npos ? std::string() : date;
    }
    case KeyType::kCharacter:
      break;
  }
  // Character keys are filled with blanks up to the key length, so the trailing ones are dropped
  // from what is shown.
  std::size_t end = bytes.size();
  while (end > 0 && bytes[end - 1] == ' ') --end;
  std::string shown;
  for (std::size_t i = 0; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    // Printable ASCII stays as it is. A byte of 7 becomes \x07, and the backslash and the quote
    // are written in hex too, so a shown key can be read in one way only.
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
  // Takes in the closing "more like the above" lines when they stand for dropped problems, so the
  // number of lines can be lower than the number of problems found.
  for (const Finding& f : findings)
    if (f.severity == Severity::kProblem) lines.push_back(FormatFinding(f));
  return lines;
}

void CheckIndexBytes(const std::uint8_t* bytes, std::size_t size, const TableLayout& layout,
                     std::uint32_t recordCount, const mdx::RecordReader& read,
                     const CheckOptions& options, FindingList& out, CheckResult* result) {
  // Adds to `out` without finishing it, so a caller can put more findings in the same list and
  // must call Finish itself. With a null `result`, the walks are told not to keep their entries.
  IndexChecker(bytes, size, layout, recordCount, read, options, out).Run(result);
}

CheckResult CheckMdx(const std::string& path, const TableLayout& layout, std::uint32_t recordCount,
                     const mdx::RecordReader& read, const CheckOptions& options) {
  // A copy, because the table's name may have to be filled in from the file name while the
  // caller's options stay unchanged.
  CheckOptions named = options;
  if (named.table.empty()) named.table = UpperName(std::filesystem::path(path).stem().string());
  CheckResult result;
  FindingList out;
  FileBytes file;
  std::string error;
  if (!ReadFileBytes(path, file, error)) {
    // A file that cannot be read is reported as a problem like any other, and the result then has
    // no tag names or entries.
    Finding f;
    f.table = named.table;
    f.what = error;
    out.Add(std::move(f));
  } else {
    CheckIndexBytes(file.data(), file.size(), layout, recordCount, read, named, out, &result);
  }
  // The lines about dropped findings can be written once all lists are merged, and before Take
  // moves the findings out.
  out.Finish();
  result.findings = out.Take();
  return result;
}

}  // namespace xbase::check
