#include "xbase/mdx/mdx_tag.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "xbase/error.h"
#include "xbase/mdx/mdx_file.h"
#include "xbase/mdx/mdx_format.h"

namespace xbase::mdx {

using format::Get32;
using format::Put32;

namespace {
constexpr int kMaxDepth = kMaxTagDepth;
// A pointer that leads back up the tree makes it endless: the walk down stops at the
// depth no valid tree reaches.
constexpr const char* kTooDeep =
    "the tree is deeper than any valid index (a pointer leads back up the tree)";

// Eight bytes read as a big-endian number: numbers then order as the bytes do.
std::uint64_t ToBigEndian64(std::uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(v);
  return v;
}

// Byte order of two texts of one length, eight bytes at a time: the search of a tree
// compares about twenty keys, and a library call for each costs more than the compare.
int CompareSameLength(const char* a, const char* b, std::size_t n) {
  for (; n >= 8; a += 8, b += 8, n -= 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y) {
      x = ToBigEndian64(x);
      y = ToBigEndian64(y);
      return x < y ? -1 : 1;
    }
  }
  for (; n > 0; ++a, ++b, --n)
    if (*a != *b) return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b) ? -1 : 1;
  return 0;
}

std::string ZeroTerminated(const std::uint8_t* p, std::size_t max) {
  std::size_t n = 0;
  while (n < max && p[n] != 0) ++n;
  std::string s(reinterpret_cast<const char*>(p), n);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
}  // namespace

// A node decoded for a change. A leaf has one record number per key; an interior node
// has one child page more than keys.
struct MdxTag::Node {
  std::uint32_t page = 0;
  bool leaf = true;
  std::vector<std::uint32_t> ptr;
  std::vector<std::string> key;
};

MdxTag::MdxTag(MdxFile& file, std::uint32_t headerPage, std::string name,
               std::unique_ptr<std::uint8_t[]> header, std::uint32_t headerSize,
               const TableLayout& layout)
    : file_(file), headerPage_(headerPage), header_(std::move(header)),
      headerSize_(headerSize), name_(std::move(name)) {
  ReadHeader(layout);
}

void MdxTag::ReadHeader(const TableLayout& layout) {
  const std::uint8_t* h = header_.get();
  std::uint8_t formatByte = h[format::kKeyFormat];
  descending_ = (formatByte & format::kFormatDescending) != 0;
  unique_ = (formatByte & format::kFormatUnique) != 0 || h[format::kUniqueFlag] != 0;
  keyLength_ = format::Get16(h + format::kKeyLength);
  itemLength_ = format::Get16(h + format::kItemLength);
  maxKeys_ = format::Get16(h + format::kMaxKeys);
  expressionText_ = ZeroTerminated(h + format::kExpression, format::kExpressionMax);
  filterText_.clear();
  if (h[format::kHasFilter] && headerSize_ >= format::kFilter + 1)
    filterText_ = ZeroTerminated(h + format::kFilter,
                                 std::min<std::size_t>(format::kExpressionMax,
                                                       headerSize_ - format::kFilter));
  ++version_;
  describe_ = "index tag " + name_ + " of table " + file_.TableName();
  const std::string& where = describe_;
  // In 64 bits: two 16-bit fields multiplied overflow an int.
  if (keyLength_ < 1 || itemLength_ < keyLength_ + 4 || maxKeys_ < 2 ||
      format::kNodeItems + std::int64_t(maxKeys_) * itemLength_ + 4 >
          std::int64_t(file_.BlockSize()))
    Damaged("the tag header is damaged (key length " + std::to_string(keyLength_) +
            ", item length " + std::to_string(itemLength_) + ", " + std::to_string(maxKeys_) +
            " keys a node, in blocks of " + std::to_string(file_.BlockSize()) + " bytes)");
  if (const std::string problem = file_.file_->PlaceProblem(RootPage()); !problem.empty())
    Damaged("its root is at page " + std::to_string(RootPage()) + ", " + problem);
  char t = static_cast<char>(h[format::kKeyType]);
  problem_.clear();
  builder_.reset();
  if (t == 'C' || t == 'N' || t == 'D') {
    type_ = static_cast<KeyType>(t);
  } else {
    type_ = KeyType::kCharacter;
    problem_ = where + ": key type '" + std::string(1, t) + "' is not supported";
    return;
  }
  if ((type_ == KeyType::kNumeric && keyLength_ != kNumericKeyLength) ||
      (type_ == KeyType::kDate && keyLength_ != kDateKeyLength)) {
    problem_ = where + ": key length " + std::to_string(keyLength_) + " does not fit key type " + t;
    return;
  }
  try {
    builder_.emplace(expressionText_, filterText_, type_, keyLength_, layout);
  } catch (const Error& e) {
    problem_ = where + ": " + e.what() + "; records of the table cannot be written";
  }
}

void MdxTag::Damaged(const std::string& what) const {
  file_.file_->Damaged("tag " + name_ + ": " + what);
}

bool MdxTag::Distinct() const { return unique_ && file_.Version() == 3; }

std::uint32_t MdxTag::RootPage() const { return Get32(header_.get() + format::kRootPage); }

void MdxTag::SetRoot(std::uint32_t page) {
  Put32(header_.get() + format::kRootPage, page);
  headerDirty_ = true;
}

void MdxTag::SetHeaderByte(int offset, std::uint8_t value) {
  if (header_[offset] == value) return;
  header_[offset] = value;
  headerDirty_ = true;
}

void MdxTag::CountChange() {
  ++header_[format::kUpdateCount];  // wraps at 256, as dBase counts
  headerDirty_ = true;
}

void MdxTag::AddPagesUsed(int blocks) {
  std::uint8_t* p = header_.get() + format::kPagesUsed;
  auto pages = static_cast<std::int64_t>(Get32(p)) +
               static_cast<std::int64_t>(blocks) * (file_.BlockSize() / format::kPageSize);
  Put32(p, static_cast<std::uint32_t>(std::max<std::int64_t>(pages, 0)));
  headerDirty_ = true;
}

std::optional<std::string> MdxTag::KeyOf(const std::uint8_t* record) const {
  if (!builder_) throw Error(problem_);
  return builder_->KeyOf(record);
}

std::optional<std::string> MdxTag::KeyFromText(std::string_view text) const {
  return SearchKeyFromText(type_, keyLength_, text, describe_);
}

int MdxTag::Compare(std::string_view a, std::string_view b) const {
  // Text keys of the tag's length compare as bytes: the case of every search and insert.
  int c;
  if (type_ == KeyType::kCharacter && a.size() == b.size()) {
    c = CompareSameLength(a.data(), b.data(), a.size());
  } else {
    c = CompareKeys(type_, a, b);
  }
  return descending_ ? -c : c;
}

int MdxTag::CompareEntry(std::string_view keyA, std::uint32_t recA, std::string_view keyB,
                         std::uint32_t recB) const {
  int c = Compare(keyA, keyB);
  if (c != 0) return c;
  return recA < recB ? -1 : (recA > recB ? 1 : 0);
}

struct RawNode {
  const std::uint8_t* b;
  int item;
  int keyLength;
  std::uint32_t Count() const { return Get32(b + format::kNodeKeyCount); }
  std::uint32_t Ptr(std::uint32_t i) const { return Get32(b + format::kNodeItems + i * item); }
  std::string_view Key(std::uint32_t i) const {
    return {reinterpret_cast<const char*>(b + format::kNodeItems + i * item + 4),
            static_cast<std::size_t>(keyLength)};
  }
  bool Leaf() const { return Ptr(Count()) == 0; }
};

// A node as stored, after a check that its key count fits a node; on its first read,
// also that its keys are in the tag's order.
RawNode MdxTag::Raw(std::uint32_t page) const {
  const std::uint8_t* block = file_.file_->Cached(page);
  const bool firstRead = !block;
  if (firstRead) {
    // Read once, after a check that names the tag whose pointer leads outside.
    if (const std::string problem = file_.file_->PlaceProblem(page); !problem.empty())
      Damaged("a pointer leads to a node at page " + std::to_string(page) + ", " + problem);
    block = file_.file_->Block(page);
  }
  RawNode raw{block, itemLength_, keyLength_};
  if (raw.Count() > static_cast<std::uint32_t>(maxKeys_))
    Damaged("the node at page " + std::to_string(page) + " holds " + std::to_string(raw.Count()) +
            " keys, more than the " + std::to_string(maxKeys_) + " a node has room for");
  if (firstRead) {
    CheckKeyOrder(raw, page);
    if (page == RootPage() && !raw.Leaf()) CheckLeafEnds();
  }
  return raw;
}

// The tag header names the leftmost and rightmost leaves, as dBase keeps them: a tree
// that ends elsewhere lost the nodes past a lowered key count (or a pointer leads
// elsewhere). Checked as the root is first read, on the two paths down its ends.
void MdxTag::CheckLeafEnds() const {
  for (auto [offset, rightmost] : {std::pair{format::kFirstLeaf, false}, std::pair{format::kLastLeaf, true}}) {
    const std::uint32_t said = Get32(header_.get() + offset), found = LeafAtEnd(rightmost);
    if (said != found)
      Damaged(std::string("the tree does not end where its header says: its ") + (rightmost ? "last" : "first") +
              " leaf is at page " + std::to_string(found) + ", the header says page " + std::to_string(said) +
              " (a key count is too low, or a pointer leads elsewhere)");
  }
}

// Keys out of order inside a node make searches miss keys and walks give a wrong order;
// equal keys in any record order are left to dBase, which does not always keep it.
void MdxTag::CheckKeyOrder(const RawNode& raw, std::uint32_t page) const {
  const std::uint32_t n = raw.Count();
  for (std::uint32_t i = 1; i < n; ++i)
    if (Compare(raw.Key(i - 1), raw.Key(i)) > 0)
      Damaged("the tree is out of order: the node at page " + std::to_string(page) + " holds \"" +
              DisplayKey(raw.Key(i - 1)) + "\" before \"" + DisplayKey(raw.Key(i)) + "\"");
}

std::uint32_t MdxTag::LeafAtEnd(bool rightmost) const {
  std::uint32_t page = RootPage();
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    RawNode raw = Raw(page);
    if (raw.Leaf()) return page;
    page = raw.Ptr(rightmost ? raw.Count() : 0);
  }
  Damaged(kTooDeep);
}

void MdxTag::CheckNodesAChangeReads(const TagPath& places, bool insert) const {
  const std::uint32_t n = Raw(places.back().first).Count();
  // An insert into a leaf with room, or a removal that leaves the leaf some keys, stays
  // inside the leaf.
  if (insert ? n < static_cast<std::uint32_t>(maxKeys_) : n > 1) return;
  if (!insert) {
    // A node left without keys borrows from or merges with a sibling.
    for (const auto& [page, slot] : places) {
      const RawNode raw = Raw(page);
      if (raw.Leaf()) break;
      const std::uint32_t s = static_cast<std::uint32_t>(slot);
      if (s > 0) Raw(raw.Ptr(s - 1));
      if (s < raw.Count()) Raw(raw.Ptr(s + 1));
    }
  }
  LeafAtEnd(false);
  LeafAtEnd(true);
}

void MdxTag::RefreshLeafEnds() {
  for (auto [offset, page] : {std::pair{format::kFirstLeaf, LeafAtEnd(false)},
                              std::pair{format::kLastLeaf, LeafAtEnd(true)}}) {
    if (Get32(header_.get() + offset) == page) continue;
    Put32(header_.get() + offset, page);
    headerDirty_ = true;
  }
}

MdxTag::Node MdxTag::Load(std::uint32_t page) const {
  RawNode raw = Raw(page);
  std::uint32_t n = raw.Count();
  Node node;
  node.page = page;
  node.leaf = raw.Leaf();
  for (std::uint32_t i = 0; i < n; ++i) {
    node.ptr.push_back(raw.Ptr(i));
    node.key.emplace_back(raw.Key(i));
  }
  if (!node.leaf) node.ptr.push_back(raw.Ptr(n));
  return node;
}

void MdxTag::Store(const Node& node) {
  std::uint8_t* b = file_.file_->Block(node.page);
  std::memset(b, 0, file_.BlockSize());
  Put32(b + format::kNodeKeyCount, static_cast<std::uint32_t>(node.key.size()));
  for (std::size_t i = 0; i < node.ptr.size(); ++i) {
    std::uint8_t* item = b + format::kNodeItems + i * itemLength_;
    Put32(item, node.ptr[i]);
    if (i < node.key.size()) std::memcpy(item + 4, node.key[i].data(), keyLength_);
  }
  file_.file_->MarkDirty(node.page);
}

std::uint32_t MdxTag::HighestRecno(std::uint32_t page) const {
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    RawNode raw = Raw(page);
    std::uint32_t n = raw.Count();
    if (raw.Leaf()) return n == 0 ? 0 : raw.Ptr(n - 1);
    page = raw.Ptr(n);
  }
  Damaged(kTooDeep);
}

std::string MdxTag::SubtreeMaxKey(std::uint32_t page) const {
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    RawNode raw = Raw(page);
    std::uint32_t n = raw.Count();
    if (raw.Leaf()) return n == 0 ? std::string() : std::string(raw.Key(n - 1));
    page = raw.Ptr(n);
  }
  Damaged(kTooDeep);
}

// Finds the place of (key, recno): at each interior level the first child whose highest
// key is not below `key`; among children that end in that very key, the first one that
// reaches `recno`. Record number 0 finds the first entry with the key.
TagCursor MdxTag::Descend(std::string_view key, std::uint32_t recno) const {
  PathTo(key, recno);
  if (!last_.hasSettled) {
    TagCursor& c = last_.settled;
    c.path_ = last_.path;
    SettleCursor(c);
    // An entry below the one sought means the leaf is out of order; a walk that searches
    // for the entry after each one would go round in it.
    if (c.valid_ && CompareEntry(c.key_, c.recno_, key, recno) < 0)
      Damaged("the tree is out of order: the search for record " + std::to_string(recno) +
              " under \"" + DisplayKey(key) + "\" ends at record " + std::to_string(c.recno_) +
              " under \"" + DisplayKey(c.key_) + "\", which comes before it");
    last_.hasSettled = true;
  }
  return last_.settled;
}

const MdxTag::LastSearch* MdxTag::Remembered(std::string_view key, std::uint32_t recno) const {
  const LastSearch& s = last_;
  if (!s.valid || s.version != version_ || (s.recno != recno && !s.anyRecno) || s.key != key)
    return nullptr;
  return &s;
}

const TagPath& MdxTag::PathTo(std::string_view key, std::uint32_t recno) const {
  if (const LastSearch* hit = Remembered(key, recno)) return hit->path;
  LastSearch& s = last_;
  s.valid = s.hasSettled = false;
  s.path.clear();
  // Whether a key next to the place found equals `key`: only then can another record
  // number lead elsewhere.
  bool keyOnPath = false;
  // The order of a stored key against `key`; text keys of the tag's length, the case of
  // every search, compare here without a call for each.
  const bool plainText = type_ == KeyType::kCharacter && key.size() == static_cast<std::size_t>(keyLength_);
  const int direction = descending_ ? -1 : 1;
  auto order = [&](std::string_view stored) {
    return plainText ? direction * CompareSameLength(stored.data(), key.data(), key.size())
                     : Compare(stored, key);
  };
  auto orderEntry = [&](std::string_view stored, std::uint32_t storedRecno) {
    const int c = order(stored);
    if (c != 0) return c;
    return storedRecno < recno ? -1 : (storedRecno > recno ? 1 : 0);
  };
  // Children from `first` on whose highest key is `key` hold its entries in record
  // order, so the highest record number under each of them ascends: the child for
  // `recno` is the first of them that reaches it, else the child after them. An append
  // goes past all of them, which the last one shows at once; otherwise a binary search
  // finds it. Either way a key held by any number of records costs a few descents.
  auto childForRecno = [&](const RawNode& raw, std::uint32_t first) {
    const std::uint32_t n = raw.Count();
    std::uint32_t lo = first, hi = n;  // the first child past the key's run
    while (lo < hi) {
      const std::uint32_t mid = (lo + hi) / 2;
      if (order(raw.Key(mid)) == 0) lo = mid + 1;
      else hi = mid;
    }
    const std::uint32_t past = lo;
    if (HighestRecno(raw.Ptr(past - 1)) < recno) return past;
    lo = first;
    hi = past - 1;
    while (lo < hi) {
      const std::uint32_t mid = (lo + hi) / 2;
      if (HighestRecno(raw.Ptr(mid)) < recno) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  };
  // The keys the separators on the way down give the leaf reached: from the nearest one
  // on its left up to the nearest one on its right. A leaf whose keys lie outside them
  // was reached by a pointer that leads elsewhere than its separators say, at some level;
  // searches there would miss keys.
  std::string_view lower, upper;
  bool hasLower = false, hasUpper = false;
  std::uint32_t page = RootPage();
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    RawNode raw = Raw(page);
    std::uint32_t n = raw.Count();
    std::uint32_t lo = 0, hi = n;
    if (raw.Leaf()) {
      if (n > 0 && ((hasLower && Compare(raw.Key(0), lower) < 0) ||
                    (hasUpper && Compare(raw.Key(n - 1), upper) > 0)))
        Damaged("the tree is out of order: the leaf at page " + std::to_string(page) +
                " holds keys outside those of its place in the tree (a pointer leads to the wrong "
                "node)");
      while (lo < hi) {
        std::uint32_t mid = (lo + hi) / 2;
        if (orderEntry(raw.Key(mid), raw.Ptr(mid)) < 0) lo = mid + 1;
        else hi = mid;
      }
      keyOnPath = keyOnPath || (lo < n && order(raw.Key(lo)) == 0) ||
                  (lo > 0 && order(raw.Key(lo - 1)) == 0);
      s.path.push_back({page, static_cast<int>(lo)});
      s.key.assign(key);
      s.recno = recno;
      s.anyRecno = !keyOnPath;
      s.version = version_;
      s.valid = true;
      return s.path;
    }
    while (lo < hi) {
      std::uint32_t mid = (lo + hi) / 2;
      if (order(raw.Key(mid)) < 0) lo = mid + 1;
      else hi = mid;
    }
    if (lo < n && order(raw.Key(lo)) == 0) {
      keyOnPath = true;
      if (recno != 0) lo = childForRecno(raw, lo);
    }
    s.path.push_back({page, static_cast<int>(lo)});
    if (lo > 0) {
      lower = raw.Key(lo - 1);
      hasLower = true;
    }
    if (lo < n) {
      upper = raw.Key(lo);
      hasUpper = true;
    }
    page = raw.Ptr(lo);
  }
  Damaged(kTooDeep);
}

// Moves a cursor whose leaf position is past the leaf's last key on to the next entry.
void MdxTag::SettleCursor(TagCursor& c) const {
  c.valid_ = false;
  std::uint64_t entered = 0;
  while (!c.path_.empty()) {
    auto [page, idx] = c.path_.back();
    RawNode raw = Raw(page);
    std::uint32_t n = raw.Count();
    if (raw.Leaf()) {
      if (static_cast<std::uint32_t>(idx) < n) {
        c.valid_ = true;
        c.recno_ = raw.Ptr(idx);
        c.key_.assign(raw.Key(idx));
        return;
      }
      c.path_.pop_back();
      if (!c.path_.empty()) ++c.path_.back().second;
      continue;
    }
    if (static_cast<std::uint32_t>(idx) > n) {
      c.path_.pop_back();
      if (!c.path_.empty()) ++c.path_.back().second;
      continue;
    }
    if (c.path_.size() > kMaxDepth) Damaged(kTooDeep);
    // A walk enters each node once, so one that enters more nodes than the file holds
    // goes round pointers that lead to a node twice.
    if (++entered > file_.file_->FileSize() / file_.BlockSize())
      Damaged(
          "the walk through the tree enters more nodes than the file holds (pointers lead to one "
          "node twice)");
    c.path_.push_back({raw.Ptr(idx), 0});  // leftmost entry of the next child
  }
}

TagCursor MdxTag::First() const {
  TagCursor c;
  c.path_.push_back({RootPage(), 0});
  SettleCursor(c);  // goes down the leftmost children to the first entry
  return c;
}

TagCursor MdxTag::Seek(std::string_view key) const { return Descend(key, 0); }

TagCursor MdxTag::Find(std::string_view key) const {
  TagCursor c = Seek(key);
  if (c.Valid() && Compare(c.Key(), key) != 0) c.valid_ = false;
  return c;
}

TagCursor MdxTag::SeekEntry(std::string_view key, std::uint32_t recno) const {
  return Descend(key, recno);
}

void MdxTag::Next(TagCursor& c) const {
  if (!c.valid_ || c.path_.empty()) return;
  auto& [page, idx] = c.path_.back();
  if (static_cast<std::uint32_t>(++idx) < Raw(page).Count()) {
    SettleCursor(c);  // the next item of the same leaf
    return;
  }
  // On to another leaf: its first entry must come after the last one of this leaf, else
  // a pointer led back to a leaf walked already, and the walk would give it again.
  const std::string key = c.key_;
  const std::uint32_t recno = c.recno_;
  SettleCursor(c);
  if (c.valid_ && CompareEntry(c.key_, c.recno_, key, recno) <= 0)
    Damaged("the tree is out of order: after record " + std::to_string(recno) + " under \"" +
            DisplayKey(key) + "\" comes record " + std::to_string(c.recno_) + " under \"" +
            DisplayKey(c.key_) + "\" (a pointer leads to a node walked already)");
}

std::uint32_t MdxTag::OtherRecordWithKey(std::string_view key, std::uint32_t recno) const {
  for (TagCursor c = Seek(key); c.Valid() && Compare(c.Key(), key) == 0; Next(c))
    if (c.Recno() != recno) return c.Recno();
  return 0;
}

std::string MdxTag::DisplayKey(std::string_view key) const {
  switch (type_) {
    case KeyType::kNumeric: return NumericKeyToText(key);
    case KeyType::kDate: return DbfDateFromJulianDay(DateKeyToJulian(key));
    case KeyType::kCharacter: break;
  }
  std::size_t end = key.size();
  while (end > 0 && key[end - 1] == ' ') --end;
  // A control byte of a damaged key shows as \xNN: a zero byte would end the message.
  std::string text;
  for (const char c : key.substr(0, end)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      text += c;
      continue;
    }
    constexpr char kHex[] = "0123456789ABCDEF";
    text += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
  }
  return text;
}

void MdxTag::Insert(const std::string& key, std::uint32_t recno) {
  const TagPath places = PathTo(key, recno);
  ++version_;
  SetHeaderByte(format::kHasKeys, 1);
  auto [leafPage, slot] = places.back();
  {
    // A leaf with room takes the item in place: the items after it move up by one.
    RawNode raw = Raw(leafPage);
    std::uint32_t n = raw.Count();
    if (n < static_cast<std::uint32_t>(maxKeys_)) {
      std::uint8_t* b = file_.file_->Block(leafPage);
      std::uint8_t* at = b + format::kNodeItems + slot * itemLength_;
      std::memmove(at + itemLength_, at, (n - slot) * itemLength_);
      std::memset(at, 0, itemLength_);
      Put32(at, recno);
      std::memcpy(at + 4, key.data(), keyLength_);
      std::uint8_t* after = b + format::kNodeItems + (n + 1) * itemLength_;
      std::memset(after, 0, std::min<std::size_t>(itemLength_, file_.BlockSize() - (after - b)));
      Put32(b + format::kNodeKeyCount, n + 1);
      file_.file_->MarkDirty(leafPage);
      return;
    }
  }
  // The path of decoded nodes from the root to the leaf, and the slot taken in each.
  std::vector<Node> path;
  std::vector<int> slots;
  for (auto [page, at] : places) {
    path.push_back(Load(page));
    slots.push_back(at);
  }

  Node& leaf = path.back();
  leaf.key.insert(leaf.key.begin() + slots.back(), key);
  leaf.ptr.insert(leaf.ptr.begin() + slots.back(), recno);

  // Split full nodes from the leaf up. The new block takes the lower half and is written
  // before the old one, so the old node never points at a block not yet written.
  std::size_t level = path.size() - 1;
  while (static_cast<int>(path[level].key.size()) > maxKeys_) {
    Node& full = path[level];
    Node left;
    left.leaf = full.leaf;
    left.page = file_.AllocateBlock();
    AddPagesUsed(1);
    std::string separator;
    if (full.leaf) {
      std::size_t m = (full.key.size() + 1) / 2;
      left.key.assign(full.key.begin(), full.key.begin() + m);
      left.ptr.assign(full.ptr.begin(), full.ptr.begin() + m);
      full.key.erase(full.key.begin(), full.key.begin() + m);
      full.ptr.erase(full.ptr.begin(), full.ptr.begin() + m);
      separator = left.key.back();
    } else {
      std::size_t m = full.key.size() / 2;
      left.key.assign(full.key.begin(), full.key.begin() + m);
      left.ptr.assign(full.ptr.begin(), full.ptr.begin() + m + 1);
      separator = full.key[m];
      full.key.erase(full.key.begin(), full.key.begin() + m + 1);
      full.ptr.erase(full.ptr.begin(), full.ptr.begin() + m + 1);
    }
    Store(left);
    Store(full);
    if (level == 0) {
      Node root;
      root.leaf = false;
      root.page = file_.AllocateBlock();
      AddPagesUsed(1);
      root.key.push_back(separator);
      root.ptr = {left.page, full.page};
      Store(root);
      SetRoot(root.page);
      RefreshLeafEnds();
      return;
    }
    Node& parent = path[level - 1];
    int slot = slots[level - 1];
    parent.key.insert(parent.key.begin() + slot, separator);
    parent.ptr.insert(parent.ptr.begin() + slot, left.page);
    --level;
  }
  // The changed node (the leaf, or the parent that took a new child) is written last.
  Store(path[level]);
  RefreshLeafEnds();
}

// The highest key under path[level] changed to `path[level].key.back()` (or its last
// child's): carry it to the separators above, as far as the node is a last child.
void MdxTag::FixSeparators(std::vector<Node>& path, std::vector<int>& slots,
                           std::size_t level) {
  std::string highest = SubtreeMaxKey(path[level].page);
  while (level > 0) {
    Node& parent = path[level - 1];
    int slot = slots[level - 1];
    if (slot < static_cast<int>(parent.key.size())) {
      if (parent.key[slot] != highest) {
        parent.key[slot] = highest;
        Store(parent);
      }
      return;
    }
    --level;  // a last child: the parent's own highest key changed as well
  }
}

bool MdxTag::Erase(const std::string& key, std::uint32_t recno) {
  const TagPath places = PathTo(key, recno);
  ++version_;
  auto [leafPage, slot] = places.back();
  {
    RawNode raw = Raw(leafPage);
    std::uint32_t n = raw.Count();
    if (static_cast<std::uint32_t>(slot) >= n || raw.Ptr(slot) != recno ||
        Compare(raw.Key(slot), key) != 0)
      return false;  // not in the tag: nothing to remove
    if (static_cast<std::uint32_t>(slot) + 1 < n) {
      // Not the leaf's last item: the items after it move down, no separator changes.
      std::uint8_t* b = file_.file_->Block(leafPage);
      std::uint8_t* at = b + format::kNodeItems + slot * itemLength_;
      std::memmove(at, at + itemLength_, (n - slot - 1) * itemLength_);
      std::uint8_t* last = b + format::kNodeItems + (n - 1) * itemLength_;
      std::memset(last, 0, itemLength_);
      Put32(b + format::kNodeKeyCount, n - 1);
      file_.file_->MarkDirty(leafPage);
      return true;
    }
  }
  std::vector<Node> path;
  std::vector<int> slots;
  for (auto [page, at] : places) {
    path.push_back(Load(page));
    slots.push_back(at);
  }

  std::size_t level = path.size() - 1;
  Node& leaf = path[level];
  bool wasLast = slot + 1 == static_cast<int>(leaf.key.size());
  leaf.key.erase(leaf.key.begin() + slot);
  leaf.ptr.erase(leaf.ptr.begin() + slot);
  if (!leaf.key.empty() || level == 0) {
    Store(leaf);
    if (wasLast && !leaf.key.empty()) FixSeparators(path, slots, level);
    if (leaf.key.empty()) SetHeaderByte(format::kHasKeys, 0);  // the root leaf emptied
    return true;
  }
  RebalanceAfterRemoval(path, slots, level);
  RefreshLeafEnds();
  return true;
}

// path[level] is an empty leaf below the root: take it out of its parent, and mend any
// interior node left with a single child by borrowing from or merging with a sibling.
void MdxTag::RebalanceAfterRemoval(std::vector<Node>& path, std::vector<int>& slots,
                                   std::size_t level) {
  std::uint32_t emptied = path[level].page;
  {
    Node& parent = path[level - 1];
    int slot = slots[level - 1];
    bool lastChild = slot == static_cast<int>(parent.key.size());
    parent.ptr.erase(parent.ptr.begin() + slot);
    if (lastChild) {
      parent.key.pop_back();
      Store(parent);
      // The parent's highest key is now its new last child's.
      FixSeparators(path, slots, level - 1);
    } else {
      parent.key.erase(parent.key.begin() + slot);
      Store(parent);
    }
  }
  file_.FreeBlock(emptied);
  AddPagesUsed(-1);

  for (std::size_t at = level - 1;; --at) {
    Node& node = path[at];
    if (!node.key.empty()) return;
    if (at == 0) {  // a root with one child: the child becomes the root
      SetRoot(node.ptr[0]);
      file_.FreeBlock(node.page);
      AddPagesUsed(-1);
      return;
    }
    Node& parent = path[at - 1];
    int slot = slots[at - 1];
    bool hasLeft = slot > 0;
    Node sibling = Load(parent.ptr[hasLeft ? slot - 1 : slot + 1]);
    if (sibling.key.size() >= 2) {
      if (hasLeft) {  // the left sibling's last child moves over
        std::uint32_t moved = sibling.ptr.back();
        std::string movedMax = parent.key[slot - 1];
        sibling.ptr.pop_back();
        parent.key[slot - 1] = sibling.key.back();
        sibling.key.pop_back();
        node.key = {movedMax};
        node.ptr = {moved, node.ptr[0]};
      } else {  // the right sibling's first child moves over
        std::uint32_t moved = sibling.ptr.front();
        std::string movedMax = sibling.key.front();
        sibling.ptr.erase(sibling.ptr.begin());
        sibling.key.erase(sibling.key.begin());
        node.key = {parent.key[slot]};
        node.ptr = {node.ptr[0], moved};
        parent.key[slot] = movedMax;
      }
      Store(sibling);
      Store(node);
      Store(parent);
      return;
    }
    // The sibling has two children: it takes this node's only child, and this node goes.
    if (hasLeft) {
      sibling.key.push_back(parent.key[slot - 1]);
      sibling.ptr.push_back(node.ptr[0]);
      if (slot < static_cast<int>(parent.key.size())) {
        parent.key[slot - 1] = parent.key[slot];
        parent.key.erase(parent.key.begin() + slot);
      } else {
        parent.key.pop_back();
      }
      parent.ptr.erase(parent.ptr.begin() + slot);
    } else {
      sibling.key.insert(sibling.key.begin(), parent.key[slot]);
      sibling.ptr.insert(sibling.ptr.begin(), node.ptr[0]);
      parent.key.erase(parent.key.begin() + slot);
      parent.ptr.erase(parent.ptr.begin() + slot);
    }
    Store(sibling);
    Store(parent);
    file_.FreeBlock(node.page);
    AddPagesUsed(-1);
  }
}

}  // namespace xbase::mdx
