#pragma once
// The production index of an open table file, kept with the file: it checks and follows
// every write to the file's records, and gives each tag as a TableIndex.
#include <map>
#include <memory>

#include "xbase/mdx/mdx_file.h"
#include "xbase/mdx/table_index.h"
#include "xbase/record_observer.h"
#include "xbase/table_file.h"

namespace xbase::mdx {

// Not for use from several threads at once: searches go through the tag's caches.
class TagIndex : public TableIndex {
 public:
  explicit TagIndex(MdxTag& tag) : tag_(tag) {}
  const std::string& Name() const override { return tag_.Name(); }
  std::optional<std::string> KeyFromText(std::string_view text) const override {
    return tag_.KeyFromText(text);
  }
  std::optional<std::string> KeyOfRecord(const std::uint8_t* record) const override;
  int Compare(std::string_view a, std::string_view b) const override { return tag_.Compare(a, b); }
  std::optional<IndexEntry> First() const override;
  std::optional<IndexEntry> AtOrAfter(std::string_view key, std::uint32_t recno) const override;

 private:
  MdxTag& tag_;
};

// Not for use from several threads at once: it is kept current by the file's writes.
class ProductionIndex : public FileExtension, public RecordObserver {
 public:
  static constexpr const char* kExtensionKey = "mdx.production";
  ProductionIndex(TableFile& file, std::unique_ptr<MdxFile> mdx);
  ~ProductionIndex() override;

  MdxFile& Mdx() { return *mdx_; }
  // The tag named `name` as an index, nullptr when there is no such tag.
  const TableIndex* Tag(std::string_view name);
  void Reindex();

  void Check(const std::uint8_t* before, const std::uint8_t* after, std::uint32_t recno) override;
  void Written(const std::uint8_t* before, const std::uint8_t* after, std::uint32_t recno) override;
  // The table is emptied only when the index can be rebuilt empty after it.
  void CheckEmpty() override;
  void Emptied() override;
  bool Resync() override;

 private:
  // Rebuilds from the records; on failure every later write is refused.
  bool RebuildOrRefuse();
  TableFile& file_;
  std::unique_ptr<MdxFile> mdx_;
  std::map<const MdxTag*, std::unique_ptr<TagIndex>> tagIndexes_;
  std::string outOfStep_;  // why the index no longer follows the records ("" while it does)
};

}  // namespace xbase::mdx
