#include "xbase/check/index_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "xbase/check/file_bytes.h"
#include "xbase/check/index_layout.h"
#include "xbase/error.h"
#include "xbase/mdx/index_key.h"
#include "xbase/mdx/mdx_format.h"
#include "xbase/mdx/mdx_tag.h"
#include "xbase/mdx/tag_key_builder.h"

namespace xbase::check {
namespace {

namespace format = mdx::format;
using format::Get32;
using mdx::KeyType;

constexpr std::uint64_t kProgressEvery = 1 << 16;

std::string Pages(std::uint64_t n) { return std::to_string(n) + (n == 1 ? " page" : " pages"); }

// Who a page belongs to: nobody, the file header, the free list, or a tag's header or
// nodes (two numbers a tag).
enum : std::uint16_t { kNobody = 0, kFileHeader = 1, kFreeList = 2, kFirstTagOwner = 3 };

// One tag's entry as the walk found it; the key stays in the file's bytes.
struct Held {
  std::uint32_t recno;
  std::uint32_t page;
  std::size_t keyAt;
};

class IndexChecker {
 public:
  IndexChecker(const std::uint8_t* bytes, std::size_t size, const TableLayout& layout,
               std::uint32_t recordCount, const mdx::RecordReader& read,
               const CheckOptions& options, FindingList& out)
      : bytes_(bytes), size_(size), layout_(layout), recordCount_(recordCount), read_(read),
        options_(options), out_(out) {}

  void Run(CheckResult* result) {
    index_ = ReadIndexLayout(bytes_, size_);
    if (!index_.unusable.empty()) {
      Report({}, 0, 0, index_.unusable);
      return;
    }
    ppb_ = index_.pagesPerBlock;
    CheckFileHeader();
    owner_.assign(index_.filePages, kNobody);
    for (std::uint32_t p = 0; p < format::kHeaderPages && p < index_.filePages; ++p) owner_[p] = kFileHeader;
    CheckFreeList();
    CheckTagNames();
    for (std::size_t t = 0; t < index_.tags.size(); ++t) {
      std::vector<Held> held = CheckTag(t);
      if (result) {
        result->tagNames.push_back(index_.tags[t].name);
        std::vector<CheckedEntry> entries;
        entries.reserve(held.size());
        for (const Held& h : held) entries.push_back({h.recno, h.page});
        result->entries.push_back(std::move(entries));
      }
    }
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

  // ---- findings and page ownership -------------------------------------------------

  void Report(const std::string& tag, std::optional<std::uint32_t> page, std::uint32_t record,
              std::string what, Severity severity = Severity::kProblem) {
    Finding f;
    f.severity = severity;
    f.table = options_.table;
    f.tag = tag;
    f.page = page;
    f.record = record;
    f.what = std::move(what);
    out_.Add(std::move(f));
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
  // an owner already: two structures share a page, or a walk went round in a loop.
  bool Claim(std::uint32_t page, std::uint32_t count, std::uint16_t owner, const std::string& tag,
             const std::string& what) {
    for (std::uint32_t p = page; p < page + count; ++p) {
      if (owner_[p] != kNobody) {
        Report(tag, page, 0, what + " overlaps " + OwnerName(owner_[p]));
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
      Report({}, 0, 0, "version byte " + std::to_string(index_.version) + " is neither 2 (dBase IV) nor 3 (level 7)");
    if (size_ % format::kPageSize != 0)
      Report({}, 0, 0, "the file's size " + std::to_string(size_) + " is not a whole number of 512-byte pages");
    if (index_.headerPageCount != index_.filePages)
      Report({}, 0, 0, "the header counts " + Pages(index_.headerPageCount) + ", the file holds " +
                           std::to_string(index_.filePages));
    if (index_.tagCount > format::kMaxTags)
      Report({}, 0, 0, "the header counts " + std::to_string(index_.tagCount) + " tags, an index holds 47 at most");
  }

  void CheckFreeList() {
    std::uint32_t page = index_.firstFreePage;
    std::uint32_t seen = 0;
    while (page != 0 && seen <= index_.freeBlocks) {
      if (!InsideFile(page, ppb_)) {
        Report({}, page, 0, "free block lies outside the file");
        break;
      }
      if (!Claim(page, ppb_, kFreeList, {}, "free block")) break;
      if (Get32(At(page)) != 0) Report({}, page, 0, "free block holds keys");
      ++seen;
      page = Get32(At(page) + format::kNodeReserved);
    }
    if (seen != index_.freeBlocks)
      Report({}, 0, 0, "the header counts " + std::to_string(index_.freeBlocks) +
                           " free blocks, the free list holds " + (seen > index_.freeBlocks ? "more" : std::to_string(seen)));
  }

  void CheckTagNames() {
    for (std::size_t t = 0; t < index_.tags.size(); ++t) {
      const std::string& name = index_.tags[t].name;
      if (name.empty()) Report({}, 0, 0, "tag " + std::to_string(t + 1) + " of the tag table has no name");
      for (std::size_t u = 0; u < t; ++u)
        if (!name.empty() && NameEquals(name, index_.tags[u].name))
          Report(name, 0, 0, "two tags of the tag table have this name");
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
      Report({}, p, 0,
             end - p == 1 ? "the page belongs to no header, node or free block"
                          : "pages " + std::to_string(p) + " to " + std::to_string(end - 1) +
                                " belong to no header, node or free block",
             severity);
      p = end;
    }
  }

  // ---- one tag ----------------------------------------------------------------------

  struct Walk {
    const TagLayout& tag;
    std::size_t index;
    int sign;  // -1 for a descending tag
    std::vector<Held> held;
    std::uint32_t nodes = 0;
    int leafDepth = -1;
  };

  // Three-way comparison in the tag's order.
  int Order(const Walk& w, const std::uint8_t* a, const std::uint8_t* b) const {
    const int length = w.tag.keyLength;
    int c = std::memcmp(a, b, static_cast<std::size_t>(length));
    if (c != 0 && w.tag.Type() != KeyType::kCharacter)
      c = mdx::CompareKeys(w.tag.Type(), {reinterpret_cast<const char*>(a), std::size_t(length)},
                           {reinterpret_cast<const char*>(b), std::size_t(length)});
    return c < 0 ? -w.sign : c > 0 ? w.sign : 0;
  }

  std::vector<Held> CheckTag(std::size_t t) {
    const TagLayout& tag = index_.tags[t];
    const std::string& name = tag.name;
    if (!tag.readable || !InsideFile(tag.headerPage, tag.headerPages)) {
      Report(name, tag.headerPage, 0, "the tag header lies outside the file");
      return {};
    }
    if (!Claim(tag.headerPage, tag.headerPages, TagHeaderOwner(t), name, "the tag header")) return {};
    if (!CheckTagHeader(tag)) return {};

    Walk w{tag, t, tag.descending ? -1 : 1, {}, 0, -1};
    if (!InsideFile(tag.rootPage, ppb_))
      Report(name, tag.headerPage, 0, "the root page " + std::to_string(tag.rootPage) + " lies outside the file");
    else
      WalkNode(w, tag.rootPage, 0);

    const Severity severity = options_.strictPagesUsed ? Severity::kProblem : Severity::kNote;
    if (tag.pagesUsed != w.nodes * ppb_)
      Report(name, tag.headerPage, 0,
             "the tag header says its nodes take " + Pages(tag.pagesUsed) + ", they take " +
                 std::to_string(w.nodes * ppb_),
             severity);
    CompareWithRecords(w);
    return std::move(w.held);
  }

  // False when the header's key geometry is unusable: the tree cannot be read then.
  bool CheckTagHeader(const TagLayout& tag) {
    const std::string& name = tag.name;
    const char type = static_cast<char>(tag.keyType);
    if (tag.entryKeyType != tag.keyType)
      Report(name, tag.headerPage, 0, "the key type differs between the tag table and the tag header");
    if (type != 'C' && type != 'N' && type != 'D') {
      Report(name, tag.headerPage, 0, "key type byte " + std::to_string(tag.keyType) + " is not C, N or D");
      return false;
    }
    if ((type == 'N' && tag.keyLength != mdx::kNumericKeyLength) ||
        (type == 'D' && tag.keyLength != mdx::kDateKeyLength) || tag.keyLength < 1 || tag.keyLength > 100) {
      Report(name, tag.headerPage, 0, "key length " + std::to_string(tag.keyLength) + " does not fit key type " + type);
      return false;
    }
    bool usable = true;
    if (tag.itemLength != format::ItemLength(tag.keyLength)) {
      Report(name, tag.headerPage, 0, "item length " + std::to_string(tag.itemLength) + " for key length " +
                                          std::to_string(tag.keyLength));
      usable = tag.itemLength >= tag.keyLength + 4;
    }
    if (tag.maxKeys != format::MaxKeys(index_.blockSize, tag.itemLength)) {
      Report(name, tag.headerPage, 0, std::to_string(tag.maxKeys) + " keys a node, the block has room for " +
                                          std::to_string(format::MaxKeys(index_.blockSize, tag.itemLength)));
      usable = usable && tag.maxKeys >= 1 &&
               std::uint64_t(format::kNodeItems) + std::uint64_t(tag.maxKeys) * tag.itemLength + 4 <= index_.blockSize;
    }
    if (!usable) Report(name, tag.headerPage, 0, "the tree was not walked: its node layout is unknown");
    return usable;
  }

  // Walks the subtree at `page` (inside the file); returns where its highest key is.
  std::optional<std::size_t> WalkNode(Walk& w, std::uint32_t page, int depth) {
    const std::string& name = w.tag.name;
    if (depth > mdx::kMaxTagDepth) {
      Report(name, page, 0, "the tree is deeper than " + std::to_string(mdx::kMaxTagDepth) + " levels");
      return std::nullopt;
    }
    if (!Claim(page, ppb_, TagNodeOwner(w.index), name, "the node")) return std::nullopt;
    ++w.nodes;
    const std::uint8_t* b = At(page);
    const std::uint32_t n = Get32(b);
    const int itemLength = w.tag.itemLength;
    if (n > static_cast<std::uint32_t>(w.tag.maxKeys)) {
      Report(name, page, 0, "the node holds " + std::to_string(n) + " keys, it has room for " +
                                std::to_string(w.tag.maxKeys));
      return std::nullopt;
    }
    auto pointer = [&](std::uint32_t i) { return Get32(b + format::kNodeItems + i * itemLength); };
    auto keyAt = [&](std::uint32_t i) {
      return std::size_t(page) * format::kPageSize + format::kNodeItems + i * itemLength + 4;
    };

    if (pointer(n) == 0) {  // a leaf
      if (w.leafDepth < 0) w.leafDepth = depth;
      if (depth != w.leafDepth)
        Report(name, page, 0, "leaf at depth " + std::to_string(depth) + ", the first leaf is at depth " +
                                  std::to_string(w.leafDepth));
      if (n == 0 && depth > 0) Report(name, page, 0, "empty leaf below the root");
      for (std::uint32_t i = 0; i < n; ++i) LeafEntry(w, page, i, pointer(i), keyAt(i));
      if (n == 0) return std::nullopt;
      return keyAt(n - 1);
    }

    if (n == 0) Report(name, page, 0, "interior node with no key");
    std::optional<std::size_t> highest;
    for (std::uint32_t i = 0; i <= n; ++i) {
      const std::uint32_t child = pointer(i);
      const std::size_t before = w.held.size();
      std::optional<std::size_t> childMax;
      if (!InsideFile(child, ppb_))
        Report(name, page, 0, "child " + std::to_string(i) + " points at page " + std::to_string(child) +
                                  ", outside the file");
      else
        childMax = WalkNode(w, child, depth + 1);
      const std::uint8_t* separator = bytes_ + keyAt(i);
      if (i < n && (!childMax || std::memcmp(bytes_ + *childMax, separator, w.tag.keyLength) != 0))
        Report(name, page, 0, "separator " + std::to_string(i) + " is not the highest key below it");
      if (i > 0 && w.held.size() > before &&
          Order(w, bytes_ + w.held[before].keyAt, bytes_ + keyAt(i - 1)) < 0)
        Report(name, page, 0, "child " + std::to_string(i) + " holds a key below separator " + std::to_string(i - 1));
      highest = childMax;
    }
    return highest;
  }

  void LeafEntry(Walk& w, std::uint32_t page, std::uint32_t i, std::uint32_t recno, std::size_t keyAt) {
    const std::string& name = w.tag.name;
    if (recno < 1 || recno > recordCount_)
      Report(name, page, 0, "entry " + std::to_string(i) + " names record " + std::to_string(recno) +
                                ", the table has " + std::to_string(recordCount_));
    if (!w.held.empty()) {
      const Held& last = w.held.back();
      const int c = Order(w, bytes_ + last.keyAt, bytes_ + keyAt);
      if (c == 0 && w.tag.unique)
        Report(name, page, recno, "the unique tag holds this record's key a second time (also for record " +
                                      std::to_string(last.recno) + ")");
      else if (c > 0 || (c == 0 && last.recno >= recno))
        Report(name, page, recno, "entry " + std::to_string(i) + " is out of order (after record " +
                                      std::to_string(last.recno) + ")");
    }
    w.held.push_back({recno, page, keyAt});
    if (options_.progress && w.held.size() % kProgressEvery == 0)
      options_.progress->Step(options_.table + " tag " + name, w.held.size(), recordCount_);
  }

  // ---- the tag against the records -----------------------------------------------------

  std::string Shown(const Walk& w, const std::uint8_t* key) const {
    std::string shown(1, '"');
    shown += DisplayKey(w.tag.Type(), key, w.tag.keyLength);
    shown += '"';
    return shown;
  }

  void CompareWithRecords(const Walk& w) {
    const TagLayout& tag = w.tag;
    std::optional<mdx::TagKeyBuilder> builder;
    try {
      builder.emplace(tag.expression, tag.filter, tag.Type(), tag.keyLength, layout_);
    } catch (const Error& e) {
      Report(tag.name, tag.headerPage, 0,
             std::string("its keys were not compared with the records: ") + e.what(), Severity::kNote);
      return;
    }
    const int length = tag.keyLength;
    // A key that is one text field of the key's width is that field's bytes: compared in
    // place, without building the key (the common tag, and most of the work).
    const FieldDef* plain = nullptr;
    if (tag.Type() == KeyType::kCharacter && tag.filter.empty()) {
      const int f = layout_.FindField(tag.expression);
      if (f >= 0 && layout_.fields[f].type == FieldType::kCharacter && layout_.fields[f].length == length)
        plain = &layout_.fields[f];
    }
    auto sameKey = [&](const std::string& expected, const std::uint8_t* held) {
      const auto* e = reinterpret_cast<const std::uint8_t*>(expected.data());
      return std::memcmp(e, held, length) == 0 || (tag.Type() != KeyType::kCharacter && Order(w, e, held) == 0);
    };

    std::vector<std::uint8_t> entriesOf(std::size_t(recordCount_) + 1, 0);
    std::uint64_t done = 0;
    for (const Held& h : w.held) {
      if (options_.progress && ++done % kProgressEvery == 0)
        options_.progress->Step(options_.table + " tag " + tag.name + " against the records", done, w.held.size());
      if (h.recno < 1 || h.recno > recordCount_) continue;
      std::uint8_t& count = entriesOf[h.recno];
      if (count < 255) ++count;
      if (count == 2) Report(tag.name, h.page, h.recno, "the record has a second entry");
      const std::uint8_t* record = read_(h.recno);
      const std::uint8_t* held = bytes_ + h.keyAt;
      if (plain) {
        if (std::memcmp(record + plain->offset, held, length) != 0)
          Report(tag.name, h.page, h.recno, "the entry holds the key " + Shown(w, held) + ", the record gives " +
                                                Shown(w, record + plain->offset));
        continue;
      }
      std::optional<std::string> expected = builder->KeyOf(record);
      if (!expected)
        Report(tag.name, h.page, h.recno, "the entry is for a record that the tag's condition leaves out");
      else if (!sameKey(*expected, held))
        Report(tag.name, h.page, h.recno, "the entry holds the key " + Shown(w, held) + ", the record gives " +
                                              Shown(w, reinterpret_cast<const std::uint8_t*>(expected->data())));
    }

    for (std::uint32_t r = 1; r <= recordCount_; ++r) {
      if (entriesOf[r] != 0) continue;
      std::optional<std::string> expected = builder->KeyOf(read_(r));
      if (!expected) continue;
      const auto* key = reinterpret_cast<const std::uint8_t*>(expected->data());
      // Where the entry belongs: the first held entry at or after (key, r).
      auto at = std::lower_bound(w.held.begin(), w.held.end(), r, [&](const Held& h, std::uint32_t recno) {
        const int c = Order(w, bytes_ + h.keyAt, key);
        return c < 0 || (c == 0 && !tag.unique && h.recno < recno);
      });
      // A unique tag holds a key once, for whichever record had it first.
      if (tag.unique && at != w.held.end() && Order(w, bytes_ + at->keyAt, key) == 0) continue;
      std::optional<std::uint32_t> page;
      if (at != w.held.end()) page = at->page;
      else if (!w.held.empty()) page = w.held.back().page;
      Report(tag.name, page, r, "the record has no entry (its key is " + Shown(w, key) + ")");
    }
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
