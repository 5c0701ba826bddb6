#pragma once
// The named indexes of a table file, as Table uses them (IndexName, FindKey, navigation
// in index order). A name selects a tag of the table's production index (.MDX); when the
// table has no production index, or it has no tag of that name, the name selects the
// index on the field of the same name, kept in memory and current with every write.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/mdx/mdx_file.h"
#include "xbase/record_cursor.h"

namespace xbase {
class TableFile;
}

namespace xbase::mdx {

struct IndexEntry {
  std::string key;
  std::uint32_t recno = 0;
};

// Not for use from several threads at once: indexes read their file's records and caches.
class TableIndex {
 public:
  virtual ~TableIndex() = default;
  virtual const std::string& Name() const = 0;
  // The key a search text stands for; nullopt when no key can equal it. Throws
  // xbase::Error naming the index for a text a numeric or date index cannot convert.
  virtual std::optional<std::string> KeyFromText(std::string_view text) const = 0;
  // The record's key, nullopt when the index leaves the record out.
  virtual std::optional<std::string> KeyOfRecord(const std::uint8_t* record) const = 0;
  virtual int Compare(std::string_view a, std::string_view b) const = 0;
  // Entries in index order: the first, the first at or after (key, recno), the first
  // after (key, recno). Record number 0 stands below every record.
  virtual std::optional<IndexEntry> First() const = 0;
  virtual std::optional<IndexEntry> AtOrAfter(std::string_view key, std::uint32_t recno) const = 0;
  std::optional<IndexEntry> After(std::string_view key, std::uint32_t recno) const {
    return AtOrAfter(key, recno + 1);
  }
};

// Navigation in index order. It keeps only the current entry and looks the next one up
// in the index each time, so it stays right while records are written.
// Not for use from several threads at once: navigation moves its position.
class IndexCursor : public RecordCursor {
 public:
  IndexCursor(const TableIndex& index, TableFile& file) : index_(index), file_(file) {}
  std::uint32_t First() override;
  std::uint32_t Next() override;
  void MoveTo(std::uint32_t recno) override;
  // The first record whose key equals `key` (0 when none); NextWithKey the following.
  std::uint32_t SeekKey(const std::string& key);
  std::uint32_t NextWithKey();

 private:
  std::uint32_t Take(const std::optional<IndexEntry>& entry);
  // The entry after the current one. Throws xbase::Error naming the index and the table
  // when the index gives one that does not come after it: a damaged index would lead the
  // walk round in a circle for ever.
  std::optional<IndexEntry> Following() const;
  const TableIndex& index_;
  TableFile& file_;
  std::optional<IndexEntry> current_;
  bool atEnd_ = false;
  std::string sought_;
};

// Opens the production index of `file` when it has one (the production flag in its
// header, or an .MDX file beside it) and keeps it current with every write to the file.
// Called once for each file as it is opened.
void AttachProductionIndex(TableFile& file);
// The index named `name` (any letter case). Throws xbase::Error naming the table and the
// index when the table has neither such a tag nor such a field.
const TableIndex& SelectIndex(TableFile& file, std::string_view name);
// Rebuilds every tag of the production index (and every field index) from the records.
// Throws xbase::Error when the production index the table's header announces is missing.
void ReindexTable(TableFile& file);
// The production index of an open file, nullptr when it has none.
MdxFile* ProductionIndexOf(TableFile& file);

// Writes a production index with `tags` for the table at `tablePath` (which must not be
// open), holding its records' keys, and marks the table as having one. Replaces any
// production index it had.
void CreateProductionIndex(const std::string& tablePath, const std::vector<TagSpec>& tags,
                           const CreateOptions& options = {});

}  // namespace xbase::mdx
