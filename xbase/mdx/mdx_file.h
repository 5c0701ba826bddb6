#pragma once
// A table's production index (.MDX): its tags and their upkeep as records change.
// Every update leaves the file valid for other dBase programs: nodes, key counts, order,
// record numbers, the tag headers' leaf pointers and counters, and the block counts are
// written before the call returns.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/layout.h"
#include "xbase/mdx/block_file.h"
#include "xbase/mdx/mdx_tag.h"

namespace xbase::mdx {

struct TagSpec {
  TagSpec() = default;
  TagSpec(std::string name, std::string expression, std::string filter = {},
          bool unique = false, bool descending = false)
      : name(std::move(name)), expression(std::move(expression)), filter(std::move(filter)),
        unique(unique), descending(descending) {}
  std::string name;        // up to 10 characters
  std::string expression;  // key expression
  std::string filter;      // FOR condition; empty: every record
  bool unique = false;
  bool descending = false;
};

// The record `recno` (1-based) of the table as raw bytes, deletion flag first.
using RecordReader = std::function<const std::uint8_t*(std::uint32_t recno)>;

// What a rebuild keeps of the index it replaces, so that the new file differs from the
// old one only where the rebuild changed it: the creation date, and each tag's language
// driver, update count (which goes on counting, so that other sessions notice) and
// header page.
struct PreviousIndex {
  std::uint8_t created[3] = {0, 1, 1};
  std::vector<std::uint8_t> tagLanguageDrivers;  // by tag, in tag order
  std::vector<std::uint8_t> tagUpdateCounts;     // by tag, in tag order
  std::vector<std::uint32_t> tagHeaderPages;     // by tag, in tag order
};

struct CreateOptions {
  std::uint32_t blockSize = 1024;  // a multiple of 512
  int version = 0;                 // 2 or 3; 0: 3 for a level 7 table, else 2
  std::uint8_t languageDriver = 0;
  const PreviousIndex* previous = nullptr;  // set when rebuilding an existing index
};

// Not for use from several threads at once: it caches blocks and the write it last
// checked.
class MdxFile {
 public:
  // Opens the index at `path` for a table of `layout`; `tableName` names the table in
  // messages. Read-only when the file cannot be opened for writing.
  static std::unique_ptr<MdxFile> Open(const std::string& path, const TableLayout& layout,
                                       std::string tableName);
  // Writes a new index at `path` (replacing any file there) with `tags`, holding the keys
  // of the `recordCount` records that `read` gives.
  static void Create(const std::string& path, const TableLayout& layout,
                     const std::vector<TagSpec>& tags, std::uint32_t recordCount,
                     const RecordReader& read, const CreateOptions& options = {});

  ~MdxFile();

  int Version() const { return version_; }
  std::uint32_t BlockSize() const { return blockSize_; }
  const std::string& Path() const { return path_; }
  const std::string& TableName() const { return tableName_; }
  std::size_t TagCount() const { return tags_.size(); }
  MdxTag& Tag(std::size_t i) { return *tags_[i]; }
  const MdxTag& Tag(std::size_t i) const { return *tags_[i]; }
  // The tag named `name` in any letter case, or nullptr.
  MdxTag* FindTag(std::string_view name);
  std::vector<TagSpec> Specs() const;

  // The three steps of a record write. CheckWrite throws (KeyViolation for a distinct
  // tag that holds the new key for another record, Error for a tag that cannot compute
  // keys) and changes nothing. ApplyWrite moves the keys that changed; a unique tag that
  // is not distinct keeps the first record of a key and leaves later ones out, as dBase
  // IV does. `before` is nullptr for an appended record.
  void CheckWrite(const std::uint8_t* before, const std::uint8_t* after,
                  std::uint32_t recno) const;
  void ApplyWrite(const std::uint8_t* before, const std::uint8_t* after, std::uint32_t recno);
  // Throws, as Reindex would, when the index cannot be rebuilt (a tag this layer cannot
  // evaluate, a file that cannot be written); nothing changes.
  void CheckRebuild() const;
  // Rebuilds every tag from the records (also after the table was emptied: count 0).
  void Reindex(std::uint32_t recordCount, const RecordReader& read);

 private:
  friend class MdxTag;
  MdxFile(std::string path, std::string tableName, const TableLayout& layout);
  void Load();
  std::uint32_t AllocateBlock();
  void FreeBlock(std::uint32_t page);
  void MarkHeaderDirty() { headerDirty_ = true; }
  void Commit();
  std::string Describe(const MdxTag& tag) const;

  std::string path_;
  std::string tableName_;
  TableLayout layout_;
  std::unique_ptr<BlockFile> file_;
  std::uint8_t header_[2048] = {};
  bool headerDirty_ = false;
  bool stampedToday_ = false;
  int version_ = 2;
  std::uint32_t blockSize_ = 1024;
  std::uint32_t pagesPerBlock_ = 2;
  // Where the next new block goes: past the pages the header counts and past the end of
  // the file, whichever is further.
  std::uint64_t endPage_ = 0;
  std::vector<std::unique_ptr<MdxTag>> tags_;
  // Blocks the trees gave up since the file was opened, zeroed on disk, for reuse.
  std::vector<std::uint32_t> unusedBlocks_;

  // The keys CheckWrite computed, by tag, kept for the ApplyWrite of the same write so
  // that a post computes each key and searches each unique tag once.
  struct CheckedWrite {
    bool valid = false;
    std::uint32_t recno = 0;
    bool appended = false;
    std::vector<std::uint8_t> before, after;
    std::vector<std::optional<std::string>> oldKeys, newKeys;
    std::vector<char> keyIsFree;  // a unique tag holds the new key for no other record
  };
  mutable CheckedWrite checked_;
  bool IsChecked(const std::uint8_t* before, const std::uint8_t* after, std::uint32_t recno) const;
};

}  // namespace xbase::mdx
