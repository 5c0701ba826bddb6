#pragma once
// The check of one table: its .DBF file (header counts and date, field layout, record
// count against the file's size, end-of-file marker, deletion flags), the memo pointers
// of its records against its memo file, and its production index (index_check.h)
// against its records. Every file is only read.
#include <cstddef>
#include <string>
#include <vector>

#include "xbase/check/finding.h"
#include "xbase/check/progress.h"

namespace xbase::check {

struct TableCheckOptions {
  // See CheckOptions: by default a stale "pages used", unused index pages and unique keys
  // that dBase IV lost are notes.
  bool strictPagesUsed = false;
  bool everyPageOwned = false;
  bool everyUniqueKeyHeld = false;
  Progress* progress = nullptr;
};

struct TableCheck {
  std::string table;  // the table's name, as its file is named, without extension
  std::vector<Finding> findings;
  std::size_t problems = 0;  // problems found, including findings left out of the list
  bool Sound() const { return problems == 0; }
};

// Checks the table whose .DBF file is at `dbfPath`.
TableCheck CheckTable(const std::string& dbfPath, const TableCheckOptions& options = {});

}  // namespace xbase::check
