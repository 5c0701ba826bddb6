#pragma once
// Test support: a structural check of a production index file, read straight from the
// bytes. It checks the header (page count against the file size), a free-block list
// when the header has one, every tag's header and B-tree (node layout, key counts, leaf
// depth, order of keys and record numbers, separators, pages used, the header's first
// and last leaf, has-keys byte and date-key mark), that every page belongs to exactly
// one header, node or free block or is an emptied (all-zero) page, and, given the
// table's records, that every tag holds exactly the keys the records give (respecting
// FOR filters and unique tags).
#include <cstdint>
#include <string>
#include <vector>

#include "xbase/layout.h"
#include "xbase/mdx/mdx_file.h"

namespace xbase::mdx::testing {

struct CheckOptions {
  // Files written by other programs may leave the tag header's "pages used" stale.
  bool strictPagesUsed = true;
  // and may leave pages that belong to no header, node or free block and are not zeros.
  bool everyPageOwned = true;
  // A unique tag kept up record by record keeps the first record of a key; when that
  // record later takes another key, the key leaves the tag although a later record has
  // it (dBase IV does the same until the next rebuild). False accepts such missing keys.
  bool everyUniqueKeyHeld = true;
};

struct CheckedEntry {
  std::string key;
  std::uint32_t recno;
};

struct CheckResult {
  std::vector<std::string> problems;  // empty: the file is valid
  std::vector<std::vector<CheckedEntry>> entries;  // per tag, in tree order
  std::vector<std::string> tagNames;
};

CheckResult CheckMdx(const std::string& path, const TableLayout& layout,
                     std::uint32_t recordCount, const RecordReader& read,
                     const CheckOptions& options = {});

}  // namespace xbase::mdx::testing
