#pragma once
// A structural check of a production index file against its table's records, read
// straight from the bytes:
// - the file header: version, block size, the page count against the file's size, the
//   tag table;
// - a free-block list, when the header has one, and its count;
// - every tag: its header (key type, lengths, keys a node, "pages used", the first and
//   last leaf, the has-keys byte, the date-key mark), its B-tree (keys a node, leaf
//   depth, order of keys and record numbers, separators, child pages inside the file)
//   and, given the records, that it holds exactly the keys they give (FOR conditions and
//   unique tags respected; deleted records stay in every tag);
// - that every page belongs to exactly one header, node or free block, or is an emptied
//   (all-zero) page.
// Tests of the index code and the xbtool program both check with it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "xbase/check/finding.h"
#include "xbase/check/progress.h"
#include "xbase/layout.h"
#include "xbase/mdx/mdx_file.h"

namespace xbase::check {

struct CheckOptions {
  // A tag header whose "pages used" differs from the pages its nodes take, and pages that
  // belong to nothing (other than pages of zeros, which is how dBase leaves an emptied
  // block), are problems; otherwise they are notes. Files written by other
  // programs leave both (the count is a statistic, the pages merely unused), so the tool
  // notes them; tests of our own writer insist on them.
  bool strictPagesUsed = true;
  bool everyPageOwned = true;
  // A unique tag kept up record by record keeps the first record of a key; when that
  // record later takes another key, the key leaves the tag although a later record has
  // it (dBase IV does the same until the next rebuild). False makes such a missing key a
  // note.
  bool everyUniqueKeyHeld = true;
  // Names the table in findings; empty: the index file's name without extension.
  std::string table;
  Progress* progress = nullptr;
  // Threads to walk the tags and compare the records with. More than one only when
  // `read` may be called from several threads at once and its records stay valid.
  unsigned threads = 1;
  // Called in the pass over the records for every record, from that pass's threads, with
  // the list its findings go to: a table's own checks of its records ride along.
  std::function<void(std::uint32_t recno, const std::uint8_t* record, FindingList& to)> alsoCheckRecord;
};

// A tag's entry as its tree holds it: the record number and the leaf page.
struct CheckedEntry {
  std::uint32_t recno = 0;
  std::uint32_t page = 0;
};

struct CheckResult {
  std::vector<Finding> findings;
  std::vector<std::string> tagNames;
  std::vector<std::vector<CheckedEntry>> entries;  // per tag, in tree order

  // The problems (not the notes), one formatted line each; empty: the index is sound.
  std::vector<std::string> Problems() const;
};

// Checks the index file at `path` for a table of `layout` whose records 1..recordCount
// `read` gives.
CheckResult CheckMdx(const std::string& path, const TableLayout& layout, std::uint32_t recordCount,
                     const mdx::RecordReader& read, const CheckOptions& options = {});

// The same for an index already in memory; findings go to `out`, and `result`, when given,
// receives the tag names and entries.
void CheckIndexBytes(const std::uint8_t* bytes, std::size_t size, const TableLayout& layout,
                     std::uint32_t recordCount, const mdx::RecordReader& read,
                     const CheckOptions& options, FindingList& out, CheckResult* result = nullptr);

// A key as a person reads it: text without trailing blanks (bytes outside printable ASCII
// as \xNN), a number, or a date as YYYYMMDD.
std::string DisplayKey(mdx::KeyType type, const std::uint8_t* key, int length);

}  // namespace xbase::check
