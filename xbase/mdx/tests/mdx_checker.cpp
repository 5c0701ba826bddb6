/*
 * Checks an index file against the records of its table, reading the raw bytes with the format
 * offsets instead of going through MdxFile. Run validates the header first, since all page
 * arithmetic rests on the block size, then walks the free list and each tag's tree. Every page is
 * claimed for one owner on the way, which exposes overlaps, loops and lost pages. The entries
 * gathered from the leaves are then compared with keys computed from the records. Findings are
 * collected as text, so one call can report many problems.
 */
#include "xbase/mdx/tests/mdx_checker.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "xbase/mdx/index_key.h"
#include "xbase/mdx/mdx_format.h"
#include "xbase/mdx/tag_key_builder.h"

namespace xbase::mdx::testing {
namespace {

using format::Get16;
using format::Get32;

// Made for a single Run, which moves the result out. The layout and the record reader are held by
// reference and have to outlive it.
class Checker {
 public:
  Checker(const std::string& path, const TableLayout& layout, std::uint32_t recordCount,
          const RecordReader& read, const CheckOptions& options)
      : layout_(layout), recordCount_(recordCount), read_(read), options_(options) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      // The constructor does not throw: bytes_ stays empty, and Run then also reports a file
      // shorter than its header.
      Problem("cannot open " + path);
      return;
    }
    bytes_.assign(std::istreambuf_iterator<char>(in), {});
  }

  CheckResult Run() {
    if (bytes_.size() < format::kHeaderSize) {
      Problem("file shorter than its header");
      return std::move(result_);
    }
    const std::uint8_t* h = bytes_.data();
    if (h[0] != 2 && h[0] != 3) Problem("version byte " + std::to_string(h[0]));
    blockSize_ = Get16(h + format::kBlockSize);
    std::uint32_t ppb = Get16(h + format::kPagesPerBlock);
    // A block is a whole number of 512-byte pages, and the header states its size twice: 1024
    // bytes must go with 2 pages. Checking stops on a mismatch, because node addresses and sizes
    // depend on it.
    if (blockSize_ == 0 || blockSize_ % format::kPageSize || ppb * format::kPageSize != blockSize_) {
      Problem("block size " + std::to_string(blockSize_) + " and pages per block " +
              std::to_string(ppb) + " disagree");
      return std::move(result_);
    }
    ppb_ = ppb;
    pages_ = Get32(h + format::kPagesInFile);
    // The product is taken in 64 bits, since 32 bits would wrap from 8388608 pages on.
    if (std::uint64_t(pages_) * format::kPageSize != bytes_.size())
      Problem("header says " + std::to_string(pages_) + " pages, the file has " +
              std::to_string(bytes_.size() / 512.0));
    // One text for each page, naming what uses it. An empty text means that nothing has claimed
    // the page yet.
    owner_.assign(pages_, "");
    for (std::uint32_t p = 0; p < format::kHeaderPages && p < pages_; ++p) owner_[p] = "file header";

    // Goes before the tags, so a block that is both free and in use is reported under the tag that
    // uses it.
    CheckFreeList();
    std::uint16_t tags = Get16(h + format::kTagCount);
    if (tags > format::kMaxTags) Problem("tag count " + std::to_string(tags));
    // The cap keeps a wrong count from running past the end of the tag table.
    for (std::uint16_t t = 0; t < tags && t < format::kMaxTags; ++t) CheckTag(t);
    // dBase leaves a block that a tree gave up in the file, unused: such a block is zeros.
    for (std::uint32_t p = 0; p < pages_; ++p)
      if (owner_[p].empty() && options_.everyPageOwned && !PageIsZeros(p))
        Problem("page " + std::to_string(p) + " belongs to nothing and is not an emptied block");
    return std::move(result_);
  }

 private:
  const TableLayout& layout_;
  std::uint32_t recordCount_;
  const RecordReader& read_;
  CheckOptions options_;
  std::vector<std::uint8_t> bytes_;
  std::uint32_t blockSize_ = 0, ppb_ = 0, pages_ = 0;
  std::vector<std::string> owner_;
  CheckResult result_;

  void Problem(const std::string& p) { result_.problems.push_back(p); }

  // Takes a run of pages for one owner and fails on the first page that already has one. Callers
  // stop on false, which also ends loops: a node or free block reached a second time finds itself
  // claimed. Pages below kHeaderPages are refused, so a zero page number is never followed as a
  // node.
  bool Claim(std::uint32_t page, std::uint32_t count, const std::string& who) {
    if (page + count > pages_ || page < format::kHeaderPages) {
      Problem(who + " at page " + std::to_string(page) + " lies outside the file");
      return false;
    }
    for (std::uint32_t p = page; p < page + count; ++p) {
      if (!owner_[p].empty()) {
        Problem(who + " at page " + std::to_string(page) + " overlaps " + owner_[p]);
        return false;
      }
      owner_[p] = who;
    }
    return true;
  }

  // Widened before multiplying, so that the byte offset of a high page does not wrap in 32 bits.
  const std::uint8_t* At(std::uint32_t page) const { return bytes_.data() + std::size_t(page) * 512; }
  bool PageIsZeros(std::uint32_t page) const {
    const std::uint8_t* p = At(page);
    return std::all_of(p, p + format::kPageSize, [](std::uint8_t b) { return b == 0; });
  }

  void CheckFreeList() {
    const std::uint8_t* h = bytes_.data();
    std::uint32_t page = Get32(h + format::kFirstFreePage);
    std::uint32_t expected = Get32(h + format::kFreeBlocks);
    std::uint32_t seen = 0;
    // Page 0 ends the list. The loop may go one block past the stated count, enough to notice a
    // list that is too long: with 2 expected it stops at 3 and reports that.
    while (page != 0 && seen <= expected) {
      if (!Claim(page, ppb_, "free block")) return;
      // The first four bytes of a block are its key count, which has to be zero in a free one.
      if (Get32(At(page)) != 0) Problem("free block " + std::to_string(page) + " holds keys");
      ++seen;
      // A free block keeps the page of the next one in this field.
      page = Get32(At(page) + format::kNodeReserved);
    }
    if (seen != expected)
      Problem("free list holds " + std::to_string(seen) + " blocks, header says " +
              std::to_string(expected));
  }

  void CheckTag(std::uint16_t t) {
    const std::uint8_t* e = bytes_.data() + format::kTagTable + t * format::kTagEntrySize;
    std::string name;
    // The name takes up to 11 bytes and has no closing zero when it fills them all.
    for (int i = 0; i < 11 && e[format::kEntryName + i]; ++i) name += static_cast<char>(e[format::kEntryName + i]);
    result_.tagNames.push_back(name);
    // The name and an empty list are added before any early return, so both vectors keep one
    // element for each tag visited, at the same index.
    result_.entries.emplace_back();
    std::string who = "tag " + name;
    std::uint32_t hp = Get32(e + format::kEntryHeaderPage);
    if (hp >= pages_) {
      Problem(who + ": header page outside the file");
      return;
    }
    const std::uint8_t* th = At(hp);
    bool hasFilter = th[format::kHasFilter] != 0;
    // A tag header fills at least one block, and at least 1024 bytes when there is a filter. With
    // 512-byte blocks a filtered tag therefore takes two pages.
    std::uint32_t headerBytes = std::max(blockSize_, hasFilter ? 1024u : 512u);
    if (!Claim(hp, (headerBytes + 511) / 512, who + " header")) return;
    if (e[format::kEntryKeyType] != th[format::kKeyType])
      Problem(who + ": key type differs between tag table and tag header");
    int keyLength = Get16(th + format::kKeyLength);
    int itemLength = Get16(th + format::kItemLength);
    int maxKeys = Get16(th + format::kMaxKeys);
    // Item length and keys per node are both derived values, so they are recomputed from the key
    // length and block size.
    if (itemLength != format::ItemLength(keyLength))
      Problem(who + ": item length " + std::to_string(itemLength));
    if (maxKeys != format::MaxKeys(blockSize_, itemLength))
      Problem(who + ": " + std::to_string(maxKeys) + " keys a node");
    KeyType type = static_cast<KeyType>(th[format::kKeyType]);
    bool descending = th[format::kKeyFormat] & format::kFormatDescending;
    bool unique = th[format::kKeyFormat] & format::kFormatUnique;
    // Flips the sign for a descending tag, so the checks below can treat both directions as
    // ascending.
    auto order = [&](const std::string& a, const std::string& b) {
      int c = CompareKeys(type, a, b);
      return descending ? -c : c;
    };

    std::vector<CheckedEntry>& entries = result_.entries.back();
    std::uint32_t nodes = 0;
    int leafDepth = -1;
    std::vector<std::uint32_t> leaves;  // in tree order
    // Walks the subtree at `page`; returns its highest key.
    std::function<std::optional<std::string>(std::uint32_t, int)> walk =
        [&](std::uint32_t page, int depth) -> std::optional<std::string> {
      std::string at = who + " node " + std::to_string(page);
      // Without a result the parent's separator check fails as well, so a broken child also shows
      // up one level higher.
      if (depth > 30 || !Claim(page, ppb_, who + " node")) return std::nullopt;
      ++nodes;
      const std::uint8_t* b = At(page);
      std::uint32_t n = Get32(b);
      // The offsets read below grow with n, so a count over the limit ends this node before they
      // are used.
      if (n > static_cast<std::uint32_t>(maxKeys)) {
        Problem(at + ": " + std::to_string(n) + " keys");
        return std::nullopt;
      }
      // Items start at byte 8, each a four-byte pointer followed by its key. With an item length
      // of 16, item 1 has its pointer at 24 and its key at 28.
      auto ptr = [&](std::uint32_t i) { return Get32(b + 8 + i * itemLength); };
      auto key = [&](std::uint32_t i) {
        return std::string(reinterpret_cast<const char*>(b + 12 + i * itemLength), keyLength);
      };
      // The pointer behind the last key tells the node kinds apart: an interior node has one more
      // child there, a leaf has zero.
      if (ptr(n) == 0) {  // leaf
        leaves.push_back(page);
        if (leafDepth < 0) leafDepth = depth;
        if (depth != leafDepth) Problem(at + ": leaf at depth " + std::to_string(depth));
        // Only a root may be an empty leaf, which is how a tag without entries looks.
        if (n == 0 && depth > 0) Problem(at + ": empty leaf below the root");
        for (std::uint32_t i = 0; i < n; ++i) {
          std::uint32_t recno = ptr(i);
          if (recno < 1 || recno > recordCount_)
            Problem(at + ": record number " + std::to_string(recno));
          std::string k = key(i);
          if (!entries.empty()) {
            // The previous entry may come from an earlier leaf, so order is checked across leaves
            // too. Equal keys need rising record numbers, even in a descending tag, so the same
            // pair twice is also an error.
            int c = order(entries.back().key, k);
            if (c > 0 || (c == 0 && entries.back().recno >= recno))
              Problem(at + ": entry " + std::to_string(i) + " out of order");
          }
          entries.push_back({k, recno});
        }
        if (n == 0) return std::nullopt;
        return key(n - 1);
      }
      if (n == 0) Problem(at + ": interior node with no key");
      std::optional<std::string> highest;
      // A node with n keys has n + 1 children, and the last child has no separator of its own.
      for (std::uint32_t i = 0; i <= n; ++i) {
        std::size_t before = entries.size();
        std::optional<std::string> childMax = walk(ptr(i), depth + 1);
        if (i < n) {
          // Separator i must equal, byte for byte, the last key below child i. If that subtree
          // ends in M, the separator is M.
          if (!childMax || *childMax != key(i))
            Problem(at + ": separator " + std::to_string(i) + " is not the highest key below it");
        }
        // The entry at `before` is the first one this child added. It may equal the separator on
        // its left, because equal keys can continue into the next child.
        if (i > 0 && entries.size() > before && order(entries[before].key, key(i - 1)) < 0)
          Problem(at + ": child " + std::to_string(i) + " holds a key below its separator");
        // After the loop this is the last child's highest key, which is the highest of the whole
        // subtree.
        highest = childMax;
      }
      return highest;
    };
    walk(Get32(th + format::kRootPage), 0);
    // Comes after the walk, which fills leaves and entries.
    CheckHeaderFacts(who, th, type, leaves, entries.empty());
    std::uint32_t used = Get32(th + format::kPagesUsed);
    // The header counts pages, not nodes: 7 nodes of 2 pages each make 14.
    if (options_.strictPagesUsed && used != nodes * ppb_)
      Problem(who + ": pages used " + std::to_string(used) + ", nodes take " +
              std::to_string(nodes * ppb_));

    CheckContent(who, th, type, keyLength, unique, entries, order);
  }

  // What the tag header says about its tree, as dBase keeps it: the leftmost and
  // rightmost leaves, whether the tag holds keys, and the mark of a date key.
  void CheckHeaderFacts(const std::string& who, const std::uint8_t* th, KeyType type,
                        const std::vector<std::uint32_t>& leaves, bool empty) {
    // No leaves means the walk failed at or above the first one, so there is nothing to compare
    // the pointers with.
    if (!leaves.empty()) {
      if (Get32(th + format::kFirstLeaf) != leaves.front())
        Problem(who + ": first leaf pointer " + std::to_string(Get32(th + format::kFirstLeaf)) +
                ", the tree's first leaf is " + std::to_string(leaves.front()));
      if (Get32(th + format::kLastLeaf) != leaves.back())
        Problem(who + ": last leaf pointer " + std::to_string(Get32(th + format::kLastLeaf)) +
                ", the tree's last leaf is " + std::to_string(leaves.back()));
    }
    if (th[format::kHasKeys] != (empty ? 0 : 1))
      Problem(who + ": has-keys byte " + std::to_string(th[format::kHasKeys]) + " for " +
              (empty ? "an empty tag" : "a tag with keys"));
    if (Get16(th + format::kDateKeyMark) != (type == KeyType::kDate ? 1 : 0))
      Problem(who + ": date key mark " + std::to_string(Get16(th + format::kDateKeyMark)));
  }

  template <typename Order>
  void CheckContent(const std::string& who, const std::uint8_t* th, KeyType type,
                    int keyLength, bool unique, const std::vector<CheckedEntry>& entries,
                    Order order) {
    // Reads text up to its closing zero, or 220 bytes if none comes first.
    auto text = [&](int offset) {
      std::string s;
      for (int i = 0; i < 220 && th[offset + i]; ++i) s += static_cast<char>(th[offset + i]);
      return s;
    };
    std::optional<TagKeyBuilder> builder;
    try {
      builder.emplace(text(format::kExpression),
                      th[format::kHasFilter] ? text(format::kFilter) : std::string(), type,
                      keyLength, layout_);
    } catch (const std::exception&) {
      return;  // an expression outside the supported set: structure only
    }
    std::vector<CheckedEntry> expected;
    // A record that the tag's filter excludes gives no key and so no expected entry.
    for (std::uint32_t r = 1; r <= recordCount_; ++r)
      if (auto k = builder->KeyOf(read_(r))) expected.push_back({*k, r});
    // Ties go by rising record number, the same order the tree walk demands, so both lists can be
    // compared item by item.
    std::stable_sort(expected.begin(), expected.end(), [&](const CheckedEntry& a, const CheckedEntry& b) {
      int c = order(a.key, b.key);
      return c != 0 ? c < 0 : a.recno < b.recno;
    });
    if (!unique) {
      if (expected.size() != entries.size())
        Problem(who + ": " + std::to_string(entries.size()) + " entries, the records give " +
                std::to_string(expected.size()));
      for (std::size_t i = 0; i < expected.size() && i < entries.size(); ++i) {
        // Only the first difference is reported, since one missing entry shifts all that follow
        // it.
        if (expected[i].key != entries[i].key || expected[i].recno != entries[i].recno) {
          Problem(who + ": entry " + std::to_string(i) + " is record " +
                  std::to_string(entries[i].recno) + ", the records give record " +
                  std::to_string(expected[i].recno));
          break;
        }
      }
      return;
    }
    // A unique tag holds each key of the records once, for a record with that key.
    std::set<std::string> wanted, held;
    for (const auto& e : expected) wanted.insert(e.key);
    for (const auto& e : entries) {
      // A failed insert means an earlier entry already had this key.
      if (!held.insert(e.key).second) Problem(who + ": unique key held twice");
      // The range is tested before the record is read. A number outside the table gives no key and
      // is reported as stale.
      auto k = e.recno >= 1 && e.recno <= recordCount_ ? builder->KeyOf(read_(e.recno)) : std::nullopt;
      if (!k || *k != e.key)
        Problem(who + ": entry for record " + std::to_string(e.recno) + " has a stale key");
    }
    // With the option off, a unique tag may lack keys but may not hold extra ones. If the records
    // give A, B and C, holding A and C passes, while A and D does not. std::includes needs sorted
    // input, which std::set provides.
    const bool missingAllowed =
        !options_.everyUniqueKeyHeld && std::includes(wanted.begin(), wanted.end(), held.begin(), held.end());
    if (wanted != held && !missingAllowed)
      Problem(who + ": holds " + std::to_string(held.size()) + " keys, the records give " +
              std::to_string(wanted.size()));
  }
};

}  // namespace

CheckResult CheckMdx(const std::string& path, const TableLayout& layout,
                     std::uint32_t recordCount, const RecordReader& read,
                     const CheckOptions& options) {
  return Checker(path, layout, recordCount, read, options).Run();
}

}  // namespace xbase::mdx::testing
