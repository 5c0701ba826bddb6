#pragma once
// The walk of one tag's B-tree, read straight from the index file's bytes: every node's
// key count, the depth of the leaves, the order of the entries, the separators and the
// child pages; each entry naming a record is filed in that record's slot. The levels
// near the root are read first, until they lead to enough subtrees to share out; the
// subtrees are walked as pieces side by side and joined in tree order afterwards, so
// what the walk reports does not depend on how the pieces ran.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "xbase/check/finding.h"
#include "xbase/check/index_check.h"
#include "xbase/check/index_layout.h"
#include "xbase/check/record_table.h"

namespace xbase::check {

// The index file as the walk reads it.
struct IndexBytes {
  const std::uint8_t* bytes = nullptr;
  std::uint32_t filePages = 0;
  std::uint32_t pagesPerBlock = 0;
  std::string table;  // names the table in findings
};

// Where a record's entry is: its key's fingerprint (equal keys, equal fingerprints), the
// key's place in the file and the leaf page. Page 0 (the file header) stands for none.
struct Slot {
  std::uint64_t fingerprint;
  std::uint32_t keyAt;
  std::uint32_t page;
};

// An entry of a record that has one in its slot already.
struct DuplicateEntry {
  std::uint32_t recno, keyAt, page;
};

std::uint64_t KeyFingerprint(const std::uint8_t* key, int length);

class TagWalk {
 public:
  // Called now and then with the entries walked so far, from any piece.
  using Tick = std::function<void(std::uint64_t walked)>;

  // `tag` must have a readable header whose key layout is usable.
  TagWalk(const TagLayout& tag, const IndexBytes& index, std::uint32_t recordCount, bool keepEntries, Tick tick);
  TagWalk(TagWalk&&) = default;

  // The pieces to run, each once, side by side; then Finish, once.
  std::size_t Pieces() const { return pieces_.size(); }
  void RunPiece(std::size_t piece);
  void Finish();

  // Three-way comparison in the tag's order.
  int Order(const std::uint8_t* a, const std::uint8_t* b) const;

  // After Finish:
  const std::vector<std::uint32_t>& NodePages() const { return nodePages_; }
  const RecordTable<Slot>& Slots() const { return slots_; }
  // The entries of records beyond the one in their slot (which keeps the entry that lies
  // first in the file), by record number.
  const std::vector<DuplicateEntry>& Duplicates() const { return duplicates_; }
  std::vector<CheckedEntry>& Entries() { return entries_; }
  // The tree's leftmost and rightmost leaves (none when no leaf was reached), and its
  // entries.
  std::optional<std::uint32_t> FirstLeaf() const { return firstLeaf_; }
  std::optional<std::uint32_t> LastLeaf() const { return lastLeaf_; }
  std::uint64_t EntryCount() const { return entryCount_; }
  FindingList& Findings() { return findings_; }

 private:
  struct Entry {
    std::uint32_t keyAt = 0, recno = 0, page = 0;
  };
  // The walk of one subtree (or of the whole tree, when the root is a leaf).
  struct Piece {
    std::uint32_t page = 0;
    int depth = 0;
    std::unordered_set<std::uint32_t> visited;  // pages of this piece's nodes
    std::vector<std::uint32_t> nodePages;
    int leafDepth = -1;
    std::uint32_t firstLeaf = 0, lastLeaf = 0;
    std::optional<Entry> first, last;
    std::optional<std::size_t> lowest, highest;  // where the subtree's lowest and highest keys are
    std::uint64_t walked = 0;
    std::vector<CheckedEntry> entries;
    std::vector<DuplicateEntry> duplicates;
    FindingList findings;
  };
  struct Span {
    std::optional<std::size_t> lowest, highest;
  };
  // A node read before the pieces: the root, or a node of the levels below it that were
  // read to find enough subtrees. Its children are nodes of the next level (by index in
  // upper_ or, for the last level read, in pieces_); -1 for a child that is not walked.
  struct Upper {
    std::uint32_t page = 0;
    std::vector<int> children;
    bool childrenArePieces = false;
  };

  void Report(FindingList& to, std::optional<std::uint32_t> page, std::uint32_t record, std::string what);
  bool InsideFile(std::uint32_t page) const;
  const std::uint8_t* At(std::uint32_t page) const;
  std::uint32_t KeyCount(std::uint32_t page) const;
  std::uint32_t Pointer(std::uint32_t page, std::uint32_t i) const;
  std::size_t KeyAt(std::uint32_t page, std::uint32_t i) const;
  bool IsLeaf(std::uint32_t page) const { return Pointer(page, KeyCount(page)) == 0; }
  Span WalkNode(Piece& piece, std::uint32_t page, int depth);
  void LeafEntry(Piece& piece, std::uint32_t page, std::uint32_t i, std::uint32_t recno, std::size_t keyAt);
  void CheckAfter(FindingList& to, const Entry& previous, const Entry& entry);
  void ReadUpperLevels();
  Span JoinUpper(std::size_t upper);
  void JoinDuplicates();

  const TagLayout& tag_;
  const IndexBytes& index_;
  std::uint32_t recordCount_;
  bool keepEntries_;
  Tick tick_;
  int sign_;
  std::vector<Upper> upper_;  // the root first, when it was read before the pieces
  std::vector<bool> upperVisited_;  // the pages of upper_
  std::vector<Piece> pieces_;
  std::vector<std::uint32_t> nodePages_;
  RecordTable<Slot> slots_;
  std::vector<DuplicateEntry> duplicates_;
  std::vector<CheckedEntry> entries_;
  std::optional<std::uint32_t> firstLeaf_, lastLeaf_;
  std::uint64_t entryCount_ = 0;
  FindingList findings_;
};

}  // namespace xbase::check
