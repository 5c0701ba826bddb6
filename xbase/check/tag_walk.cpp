/*
 * Walks the B-tree of one index tag, checks its shape and key order, and files each leaf entry in
 * a slot for its record. The constructor reads the top levels and splits the rest into subtrees,
 * the pieces. RunPiece walks one piece and may run beside others: a piece writes its own results,
 * and shares only the slots, which are claimed atomically. Finish must come after the last piece;
 * it merges the results in tree order and checks what no piece could see alone: the seams between
 * pieces, the separators above them and records with several entries.
 */
#include "xbase/check/tag_walk.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "xbase/check/key_order.h"
#include "xbase/mdx/mdx_format.h"
#include "xbase/mdx/mdx_tag.h"

namespace xbase::check {
namespace {

namespace format = mdx::format;
using format::Get32;

// Entries between two ticks of a piece. RunPiece reports the remainder: 70000 entries give one
// tick of 65536 and one of 4464.
constexpr std::uint64_t kTickEvery = 1 << 16;
// Subtrees a tag's walk is shared out in, at least: a few for every thread, so that
// uneven ones even out.
constexpr std::size_t kWantedPieces = 64;

inline void PrefetchForWrite(const void* p) {
#if defined(__GNUC__)
  __builtin_prefetch(p, 1);
#else
  (void)p;
#endif
}

}  // namespace

// Hashes the key eight bytes at a time, then the tail. A key of 12 bytes gives one word and a tail
// with key[8] in the lowest byte and key[11] in bits 24 to 31. The length goes into the seed.
// Equal keys of one length give equal results, but different keys can collide, so a match alone
// proves nothing. Words are loaded in the machine's byte order, so values may differ between
// machines.
std::uint64_t KeyFingerprint(const std::uint8_t* key, int length) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(length);
  int i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, key + i, 8);
    // The copy above allows for a key at any alignment. The multiplication carries low bits
    // upwards only, so the shift below brings the high half back down before the next word.
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  std::uint64_t rest = 0;
  for (int shift = 0; i < length; ++i, shift += 8) rest |= std::uint64_t(key[i]) << shift;
  h = (h ^ rest) * 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 29);
}

TagWalk::TagWalk(const TagLayout& tag, const IndexBytes& index, std::uint32_t recordCount, bool keepEntries,
                 Tick tick)
    : tag_(tag),
      index_(index),
      recordCount_(recordCount),
      keepEntries_(keepEntries),
      tick_(std::move(tick)),
      sign_(tag.descending ? -1 : 1),
      slots_(std::size_t(recordCount) + 1) {
  // With the root outside the file nothing can be read: no pieces are made and this finding is all
  // there is.
  if (!InsideFile(tag.rootPage)) {
    Report(findings_, tag.headerPage, 0, "the root page " + std::to_string(tag.rootPage) + " lies outside the file");
    return;
  }
  ReadUpperLevels();
}

// Reads the tree a level at a time from the root, while the level has fewer nodes than
// pieces wanted and every one of them is an interior node that can be read; the nodes of
// the last level become the pieces.
void TagWalk::ReadUpperLevels() {
  struct Pending {
    std::uint32_t page;
    int depth;
    int parent;          // in upper_, -1 for the root
    std::size_t place;   // among the parent's children
  };
  std::vector<Pending> level{{tag_.rootPage, 0, -1, 0}};
  upperVisited_.assign(index_.filePages, false);
  // One leaf, overfull node or node at the depth limit stops the whole level from being opened.
  // The pieces therefore all start at the same depth, and WalkNode reports what is wrong with such
  // a node.
  auto expandable = [&](const Pending& p) {
    const std::uint32_t n = KeyCount(p.page);
    return n <= static_cast<std::uint32_t>(tag_.maxKeys) && !IsLeaf(p.page) && p.depth < mdx::kMaxTagDepth;
  };
  while (level.size() < kWantedPieces && std::all_of(level.begin(), level.end(), expandable)) {
    std::vector<Pending> next;
    for (const Pending& p : level) {
      const int self = static_cast<int>(upper_.size());
      if (p.parent >= 0) upper_[p.parent].children[p.place] = self;
      const std::uint32_t n = KeyCount(p.page);
      // One place for each child, a node with n keys having n + 1. A place stays -1 when the child
      // is not followed, and JoinUpper then treats it as a subtree without keys.
      upper_.push_back({p.page, std::vector<int>(n + 1, -1), false});
      // A node takes up a whole block of pages. All of them are marked, so that a pointer into the
      // middle of a node also counts as an overlap.
      std::fill_n(upperVisited_.begin() + p.page, index_.pagesPerBlock, true);
      nodePages_.push_back(p.page);
      if (n == 0) Report(findings_, p.page, 0, "interior node with no key");
      for (std::uint32_t i = 0; i <= n; ++i) {
        const std::uint32_t child = Pointer(p.page, i);
        if (!InsideFile(child)) {
          Report(findings_, p.page, 0,
                 "child " + std::to_string(i) + " points at page " + std::to_string(child) + ", outside the file");
          continue;
        }
        bool seen = false;
        for (std::uint32_t q = child; q < child + index_.pagesPerBlock; ++q) seen = seen || upperVisited_[q];
        if (seen) {
          Report(findings_, child, 0, "the node overlaps a node of tag " + tag_.name);
          continue;
        }
        next.push_back({child, p.depth + 1, self, i});
      }
    }
    level = std::move(next);
  }
  // The last level: each node the start of a piece, in tree order.
  for (const Pending& p : level) {
    // From here on the parent's places are indexes into pieces_, no longer into upper_;
    // childrenArePieces tells JoinUpper which. A root that was not opened has no parent and
    // becomes the only piece.
    if (p.parent >= 0) {
      upper_[p.parent].childrenArePieces = true;
      upper_[p.parent].children[p.place] = static_cast<int>(pieces_.size());
    }
    Piece piece;
    piece.page = p.page;
    piece.depth = p.depth;
    pieces_.push_back(std::move(piece));
  }
}

void TagWalk::Report(FindingList& to, std::optional<std::uint32_t> page, std::uint32_t record, std::string what) {
  Finding f;
  f.table = index_.table;
  f.tag = tag_.name;
  f.page = page;
  f.record = record;
  f.what = std::move(what);
  to.Add(std::move(f));
}

// The whole block must fit: with 100 pages and blocks of 4, page 96 passes and page 97 does not.
// The sum is taken in 64 bits because a damaged pointer near the 32-bit limit would wrap round to
// a small number and pass.
bool TagWalk::InsideFile(std::uint32_t page) const {
  return page >= format::kHeaderPages && std::uint64_t(page) + index_.pagesPerBlock <= index_.filePages;
}

const std::uint8_t* TagWalk::At(std::uint32_t page) const {
  return index_.bytes + std::size_t(page) * format::kPageSize;
}

std::uint32_t TagWalk::KeyCount(std::uint32_t page) const { return Get32(At(page)); }

// An item is a 4-byte number followed by the key. The number is a record in a leaf and a child
// page in an interior node. Index n, one past the last key, is valid too: it holds the last child,
// or 0 in a leaf.
std::uint32_t TagWalk::Pointer(std::uint32_t page, std::uint32_t i) const {
  return Get32(At(page) + format::kNodeItems + std::size_t(i) * tag_.itemLength);
}

// An offset from the start of the index file, not from the page; the 4 skips the item's number.
std::size_t TagWalk::KeyAt(std::uint32_t page, std::uint32_t i) const {
  return std::size_t(page) * format::kPageSize + format::kNodeItems + std::size_t(i) * tag_.itemLength + 4;
}

// Turns the ascending comparison round for a descending tag, so that a negative result means
// "earlier in the tag" for both kinds.
int TagWalk::Order(const std::uint8_t* a, const std::uint8_t* b) const {
  const int c = CompareTagKeys(tag_.Type(), a, b, tag_.keyLength);
  return c < 0 ? -sign_ : c > 0 ? sign_ : 0;
}

void TagWalk::RunPiece(std::size_t i) {
  Piece& piece = pieces_[i];
  if (piece.page == 0) return;
  const Span span = WalkNode(piece, piece.page, piece.depth);
  piece.lowest = span.lowest;
  piece.highest = span.highest;
  if (tick_ && piece.walked % kTickEvery != 0) tick_(piece.walked % kTickEvery);
}

// Checks the subtree at `page` and returns the offsets of its first and last key in tag order,
// empty when it has none to give. The caller must have tested the page with InsideFile. The depth
// limit and the visited pages bound the recursion when damaged pointers form a loop.
TagWalk::Span TagWalk::WalkNode(Piece& piece, std::uint32_t page, int depth) {
  if (depth > mdx::kMaxTagDepth) {
    Report(piece.findings, page, 0, "the tree is deeper than " + std::to_string(mdx::kMaxTagDepth) + " levels");
    return {};
  }
  // A page the walk has been to already (in this piece, or in the levels read before the
  // pieces): a loop, or two parents for one node.
  for (std::uint32_t p = page; p < page + index_.pagesPerBlock; ++p)
    if (upperVisited_[p] || piece.visited.count(p) != 0) {
      Report(piece.findings, page, 0, "the node overlaps a node of tag " + tag_.name);
      return {};
    }
  for (std::uint32_t p = page; p < page + index_.pagesPerBlock; ++p) piece.visited.insert(p);
  piece.nodePages.push_back(page);
  const std::uint32_t n = KeyCount(page);
  // Must come before the items are read, since a damaged count would lead Pointer far outside the
  // node.
  if (n > static_cast<std::uint32_t>(tag_.maxKeys)) {
    Report(piece.findings, page, 0,
           "the node holds " + std::to_string(n) + " keys, it has room for " + std::to_string(tag_.maxKeys));
    return {};
  }

  if (Pointer(page, n) == 0) {  // a leaf
    // The piece's first leaf sets the depth that its other leaves are held to. Finish compares the
    // pieces with each other.
    if (piece.leafDepth < 0) {
      piece.leafDepth = depth;
      piece.firstLeaf = page;
    }
    piece.lastLeaf = page;
    if (depth != piece.leafDepth)
      Report(piece.findings, page, 0,
             "leaf at depth " + std::to_string(depth) + ", the first leaf is at depth " + std::to_string(piece.leafDepth));
    if (n == 0) {
      if (depth > 0) Report(piece.findings, page, 0, "empty leaf below the root");
      return {};
    }
    // The records' slots lie anywhere: all of the leaf's are asked for before any is used.
    for (std::uint32_t i = 0; i < n; ++i)
      if (const std::uint32_t recno = Pointer(page, i); recno <= recordCount_) PrefetchForWrite(&slots_[recno]);
    for (std::uint32_t i = 0; i < n; ++i) LeafEntry(piece, page, i, Pointer(page, i), KeyAt(page, i));
    return {KeyAt(page, 0), KeyAt(page, n - 1)};
  }

  if (n == 0) Report(piece.findings, page, 0, "interior node with no key");
  Span span;
  for (std::uint32_t i = 0; i <= n; ++i) {
    const std::uint32_t child = Pointer(page, i);
    Span below;
    if (!InsideFile(child))
      Report(piece.findings, page, 0,
             "child " + std::to_string(i) + " points at page " + std::to_string(child) + ", outside the file");
    else
      below = WalkNode(piece, child, depth + 1);
    const std::uint8_t* separator = index_.bytes + KeyAt(page, i);
    // A separator repeats the last key of the child to its left, byte for byte. A node with 2 keys
    // has children 0 to 2 and separators 0 and 1; child 2 has none here, as its highest key is
    // checked one level up. A child that could not be read has no highest key, so its separator is
    // reported too.
    if (i < n && (!below.highest || std::memcmp(index_.bytes + *below.highest, separator, tag_.keyLength) != 0))
      Report(piece.findings, page, 0, "separator " + std::to_string(i) + " is not the highest key below it");
    if (i > 0 && below.lowest && Order(index_.bytes + *below.lowest, index_.bytes + KeyAt(page, i - 1)) < 0)
      Report(piece.findings, page, 0, "child " + std::to_string(i) + " holds a key below separator " + std::to_string(i - 1));
    // The lowest key comes from the first child that has one, the highest from the last child
    // alone.
    if (!span.lowest) span.lowest = below.lowest;
    span.highest = below.highest;
  }
  return span;
}

// Whether `entry` may follow `previous`: keys in order, equal keys by record number, and
// in a unique tag no key twice.
void TagWalk::CheckAfter(FindingList& to, const Entry& previous, const Entry& entry) {
  const int c = Order(index_.bytes + previous.keyAt, index_.bytes + entry.keyAt);
  if (c < 0 || (c == 0 && !tag_.unique && previous.recno < entry.recno)) return;
  if (c == 0 && tag_.unique) {
    Report(to, entry.page, entry.recno,
           "the unique tag holds this record's key a second time (also for record " + std::to_string(previous.recno) +
               ")");
    return;
  }
  // Works KeyAt backwards to get the item's number: in a tag with items of 12 bytes, a key 36
  // bytes after the page's first key is entry 3.
  const std::size_t item = (entry.keyAt - std::size_t(entry.page) * format::kPageSize - format::kNodeItems - 4) /
                           static_cast<std::size_t>(tag_.itemLength);
  Report(to, entry.page, entry.recno,
         "entry " + std::to_string(item) + " is out of order (after record " + std::to_string(previous.recno) + ")");
}

void TagWalk::LeafEntry(Piece& piece, std::uint32_t page, std::uint32_t i, std::uint32_t recno, std::size_t keyAt) {
  const Entry entry{static_cast<std::uint32_t>(keyAt), recno, page};
  // Order is checked before the record number, so an entry that names no valid record still takes
  // its place in the sequence and in the count.
  if (piece.last) CheckAfter(piece.findings, *piece.last, entry);
  if (!piece.first) piece.first = entry;
  piece.last = entry;
  if (keepEntries_) piece.entries.push_back({recno, page});
  if (++piece.walked % kTickEvery == 0 && tick_) tick_(kTickEvery);

  // Has to return before the slots are touched, because this number would index outside them.
  if (recno < 1 || recno > recordCount_) {
    Report(piece.findings, page, 0,
           "entry " + std::to_string(i) + " names record " + std::to_string(recno) + ", the table has " +
               std::to_string(recordCount_));
    return;
  }
  // Pieces file side by side; a record with entries in two of them is sorted out in Finish.
  Slot& slot = slots_[recno];
  // Page 0 marks a free slot. The exchange lets exactly one entry claim it, even when two pieces
  // meet at the same record; only the winner writes the other two members, so they need no
  // atomics. Losers go to the piece's own list.
  std::uint32_t expected = 0;
  if (std::atomic_ref<std::uint32_t>(slot.page).compare_exchange_strong(expected, page)) {
    slot.keyAt = entry.keyAt;
    slot.fingerprint = KeyFingerprint(index_.bytes + keyAt, tag_.keyLength);
  } else {
    piece.duplicates.push_back({recno, entry.keyAt, page});
  }
}

// Goes through the pieces in tree order, which puts the kept entries in tag order and makes the
// findings independent of which thread ran what.
void TagWalk::Finish() {
  std::optional<Entry> last;
  int leafDepth = -1;
  for (Piece& piece : pieces_) {
    nodePages_.insert(nodePages_.end(), piece.nodePages.begin(), piece.nodePages.end());
    entries_.insert(entries_.end(), piece.entries.begin(), piece.entries.end());
    duplicates_.insert(duplicates_.end(), piece.duplicates.begin(), piece.duplicates.end());
    findings_.Merge(std::move(piece.findings));
    // What the pieces cannot see of each other: the order where one ends and the next
    // begins, and the depth of the leaves.
    if (last && piece.first) CheckAfter(findings_, *last, *piece.first);
    // A piece without entries leaves the previous last entry standing, so the next piece is
    // compared across the gap.
    if (piece.last) last = piece.last;
    entryCount_ += piece.walked;
    if (piece.leafDepth >= 0) {
      if (!firstLeaf_) firstLeaf_ = piece.firstLeaf;
      lastLeaf_ = piece.lastLeaf;
      if (leafDepth < 0)
        leafDepth = piece.leafDepth;
      else if (piece.leafDepth != leafDepth)
        Report(findings_, piece.firstLeaf, 0,
               "leaf at depth " + std::to_string(piece.leafDepth) + ", the first leaf is at depth " +
                   std::to_string(leafDepth));
    }
    // Swapping with an empty set gives the memory back now, which clear() need not do.
    std::unordered_set<std::uint32_t>().swap(piece.visited);
  }
  // ... and the separators of the nodes read before them.
  if (!upper_.empty()) JoinUpper(0);
  JoinDuplicates();
}

// Repeats WalkNode's separator checks for the nodes the constructor read, with the key ranges the
// pieces have left behind. It therefore works only after every piece has run. Index 0 is the root,
// the first node stored.
TagWalk::Span TagWalk::JoinUpper(std::size_t u) {
  const Upper& node = upper_[u];
  const std::uint32_t n = static_cast<std::uint32_t>(node.children.size() - 1);
  Span span;
  for (std::uint32_t i = 0; i <= n; ++i) {
    Span below;
    if (const int child = node.children[i]; child >= 0) {
      if (node.childrenArePieces)
        below = {pieces_[child].lowest, pieces_[child].highest};
      else
        below = JoinUpper(static_cast<std::size_t>(child));
    }
    const std::uint8_t* separator = index_.bytes + KeyAt(node.page, i);
    if (i < n && (!below.highest || std::memcmp(index_.bytes + *below.highest, separator, tag_.keyLength) != 0))
      Report(findings_, node.page, 0, "separator " + std::to_string(i) + " is not the highest key below it");
    if (i > 0 && below.lowest && Order(index_.bytes + *below.lowest, index_.bytes + KeyAt(node.page, i - 1)) < 0)
      Report(findings_, node.page, 0,
             "child " + std::to_string(i) + " holds a key below separator " + std::to_string(i - 1));
    if (!span.lowest) span.lowest = below.lowest;
    span.highest = below.highest;
  }
  return span;
}

// Of a record's entries, the slot keeps the one that lies first in the file, whichever
// piece filed it; every other one is told once.
void TagWalk::JoinDuplicates() {
  // Which entry won a slot depends on the threads. Swapping whenever an entry lies earlier leaves
  // the earliest in the slot, and the fingerprint is made anew because it belongs to the key now
  // held.
  for (DuplicateEntry& d : duplicates_) {
    Slot& slot = slots_[d.recno];
    if (d.keyAt < slot.keyAt) {
      std::swap(d.keyAt, slot.keyAt);
      std::swap(d.page, slot.page);
      slot.fingerprint = KeyFingerprint(index_.bytes + slot.keyAt, tag_.keyLength);
    }
  }
  // Brings a record's extra entries together, earliest first, so that the report names the same
  // page on every run.
  std::sort(duplicates_.begin(), duplicates_.end(), [](const DuplicateEntry& a, const DuplicateEntry& b) {
    return a.recno != b.recno ? a.recno < b.recno : a.keyAt < b.keyAt;
  });
  for (std::size_t i = 0; i < duplicates_.size(); ++i)
    if (i == 0 || duplicates_[i - 1].recno != duplicates_[i].recno)
      Report(findings_, duplicates_[i].page, duplicates_[i].recno, "the record has a second entry");
}

}  // namespace xbase::check
