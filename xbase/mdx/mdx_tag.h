#pragma once
// One tag of a production index: its description, the key it computes for a record,
// and its B-tree (search in tag order, insertion and removal of entries). Entries are
// ordered by key (reversed for a descending tag) and equal keys by record number.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/mdx/index_key.h"
#include "xbase/mdx/tag_key_builder.h"

namespace xbase::mdx {

class MdxFile;
struct RawNode;

// A tree deeper than this is damaged (a loop of pointers): 47 keys a node give more
// than 10^40 entries at this depth.
inline constexpr int kMaxTagDepth = 24;

// The (node page, item) steps from the root down to a leaf item, held in place: a search
// runs for every FindKey and every post, and must not allocate.
// Not for use from several threads at once.
class TagPath {
 public:
  using Step = std::pair<std::uint32_t, int>;
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  Step& back() { return steps_[size_ - 1]; }
  const Step& back() const { return steps_[size_ - 1]; }
  // Callers stop at kMaxTagDepth + 1 steps; one more is a programming error.
  void push_back(Step step) { steps_.at(size_++) = step; }
  void pop_back() { --size_; }
  void clear() { size_ = 0; }
  const Step* begin() const { return steps_.data(); }
  const Step* end() const { return steps_.data() + size_; }

 private:
  std::array<Step, kMaxTagDepth + 1> steps_{};
  std::size_t size_ = 0;
};

// A position in a tag: the path of (node page, item) from the root to a leaf item.
// Not for use from several threads at once: it moves through the tag's cached blocks.
class TagCursor {
 public:
  bool Valid() const { return valid_; }
  std::uint32_t Recno() const { return recno_; }
  const std::string& Key() const { return key_; }

 private:
  friend class MdxTag;
  TagPath path_;
  bool valid_ = false;
  std::uint32_t recno_ = 0;
  std::string key_;
};

// Not for use from several threads at once: searches remember their last path through the
// tree.
class MdxTag {
 public:
  const std::string& Name() const { return name_; }
  const std::string& Expression() const { return expressionText_; }
  const std::string& Filter() const { return filterText_; }
  KeyType Type() const { return type_; }
  int KeyLength() const { return keyLength_; }
  bool Unique() const { return unique_; }
  // A unique tag of a level 7 index: dBase 7 refuses a second record of its key (a
  // DISTINCT index). The published layouts give no other mark of one, so every unique
  // tag of a version 3 index is taken as distinct; a dBase IV unique tag never refuses.
  bool Distinct() const;
  bool Descending() const { return descending_; }
  std::uint32_t RootPage() const;
  std::uint32_t HeaderPage() const { return headerPage_; }
  int ItemLength() const { return itemLength_; }
  int MaxKeys() const { return maxKeys_; }

  // False when the key expression or the filter is outside the supported set: the tag
  // can be searched as stored but a record cannot be written.
  bool Writable() const { return problem_.empty(); }
  // Why the tag is not writable, naming it ("" when it is).
  const std::string& Problem() const { return problem_; }

  // The key of a record, or nullopt when the FOR filter leaves the record out. Throws
  // xbase::Error when the tag is not writable.
  std::optional<std::string> KeyOf(const std::uint8_t* record) const;
  // The key a search text stands for. Text keys: trailing blanks do not count, and a
  // text longer than the key cannot match (nullopt). Numeric and date tags convert the
  // text (a date as YYYYMMDD or DD/MM/YYYY); throws xbase::Error naming the tag and the
  // text when it is not a number or a date.
  std::optional<std::string> KeyFromText(std::string_view text) const;
  // Three-way comparison in tag order (reversed for a descending tag).
  int Compare(std::string_view a, std::string_view b) const;

  TagCursor First() const;
  // First entry at or after `key` in tag order.
  TagCursor Seek(std::string_view key) const;
  // First entry whose key equals `key`; an invalid cursor when there is none.
  TagCursor Find(std::string_view key) const;
  // First entry at or after (key, recno).
  TagCursor SeekEntry(std::string_view key, std::uint32_t recno) const;
  void Next(TagCursor& cursor) const;
  // A record other than `recno` whose entry holds `key`, or 0.
  std::uint32_t OtherRecordWithKey(std::string_view key, std::uint32_t recno) const;
  // The key as a user reads it: text without trailing blanks, a number, a YYYYMMDD date.
  std::string DisplayKey(std::string_view key) const;

  // Changes of the B-tree. Each leaves every node consistent, and the tag header's root,
  // leaf pointers and has-keys mark with it; MdxFile writes the changed blocks when the
  // whole update is done. Erase returns false when the tag holds no such entry.
  void Insert(const std::string& key, std::uint32_t recno);
  bool Erase(const std::string& key, std::uint32_t recno);
  // One more change of the tag in the header's update count, by which other sessions
  // see that the index changed.
  void CountChange();

 private:
  friend class MdxFile;
  struct Node;
  MdxTag(MdxFile& file, std::uint32_t headerPage, std::string name,
         std::unique_ptr<std::uint8_t[]> header, std::uint32_t headerSize,
         const TableLayout& layout);
  void ReadHeader(const TableLayout& layout);
  // The index is damaged: says what is wrong with this tag, and nothing is written to
  // the file from then on.
  [[noreturn]] void Damaged(const std::string& what) const;

  MdxFile& file_;
  std::uint32_t headerPage_;
  std::unique_ptr<std::uint8_t[]> header_;
  std::uint32_t headerSize_;
  bool headerDirty_ = false;
  std::string name_, expressionText_, filterText_;
  KeyType type_ = KeyType::kCharacter;
  int keyLength_ = 0, itemLength_ = 0, maxKeys_ = 0;
  bool unique_ = false, descending_ = false;
  std::optional<TagKeyBuilder> builder_;
  std::string problem_;
  std::string describe_;  // "index tag NAME of table TABLE", for messages

  // Bumped by every change of the tree and every reload of the header: a search result
  // kept from before is stale.
  std::uint64_t version_ = 0;
  // The last search, so that the check and the change of a post that follows a FindKey
  // of the same key do not search the tree again. `anyRecno`: no entry on the path holds
  // the key, so the path is the same for every record number.
  struct LastSearch {
    bool valid = false;
    std::uint64_t version = 0;
    std::string key;
    std::uint32_t recno = 0;
    bool anyRecno = false;
    bool hasSettled = false;  // `settled` is filled in
    TagPath path;       // as the descent found it
    TagCursor settled;  // moved on to the entry at that place
  };
  mutable LastSearch last_;
  // The remembered search for (key, recno), nullptr when there is none.
  const LastSearch* Remembered(std::string_view key, std::uint32_t recno) const;

  // Entry order: key in tag order, then record number.
  int CompareEntry(std::string_view keyA, std::uint32_t recA, std::string_view keyB,
                   std::uint32_t recB) const;
  TagCursor Descend(std::string_view key, std::uint32_t recno) const;
  // The (node page, slot) path to the place of (key, recno), without settling on an entry.
  const TagPath& PathTo(std::string_view key, std::uint32_t recno) const;
  void SettleCursor(TagCursor& c) const;
  std::uint32_t HighestRecno(std::uint32_t page) const;
  RawNode Raw(std::uint32_t page) const;
  void CheckKeyOrder(const RawNode& raw, std::uint32_t page) const;
  void CheckLeafEnds() const;
  Node Load(std::uint32_t page) const;
  void Store(const Node& node);
  std::string SubtreeMaxKey(std::uint32_t page) const;
  void SetRoot(std::uint32_t page);
  void SetHeaderByte(int offset, std::uint8_t value);
  // After a change of the tree's shape: the leftmost and rightmost leaves in the header.
  void RefreshLeafEnds();
  std::uint32_t LeafAtEnd(bool rightmost) const;
  // Reads the nodes besides `places` that an insert (or a removal) there would read, when
  // it changes the tree's shape: damage in them is found before anything is written.
  void CheckNodesAChangeReads(const TagPath& places, bool insert) const;
  void AddPagesUsed(int blocks);
  void FixSeparators(std::vector<Node>& path, std::vector<int>& slots, std::size_t level);
  void RebalanceAfterRemoval(std::vector<Node>& path, std::vector<int>& slots,
                             std::size_t level);
};

}  // namespace xbase::mdx
