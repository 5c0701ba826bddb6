#pragma once
// The index on one field of a table that has no production index tag of that name: the
// field's keys and record numbers in memory, built from the records when first selected
// and kept current with every write to the file.
#include <set>

#include "xbase/mdx/table_index.h"
#include "xbase/mdx/tag_key_builder.h"
#include "xbase/record_observer.h"
#include "xbase/table_file.h"

namespace xbase::mdx {

// Not for use from several threads at once: it is kept current by the file's writes.
class FieldIndex : public FileExtension, public RecordObserver, public TableIndex {
 public:
  // Throws xbase::Error naming the table and field when the field cannot be a key.
  FieldIndex(TableFile& file, int field, const std::string& tableName);
  ~FieldIndex() override;

  const std::string& Name() const override { return name_; }
  std::optional<std::string> KeyFromText(std::string_view text) const override;
  std::optional<std::string> KeyOfRecord(const std::uint8_t* record) const override {
    return builder_.KeyOf(record);
  }
  int Compare(std::string_view a, std::string_view b) const override {
    return CompareKeys(builder_.Type(), a, b);
  }
  std::optional<IndexEntry> First() const override;
  std::optional<IndexEntry> AtOrAfter(std::string_view key, std::uint32_t recno) const override;

  void Written(const std::uint8_t* before, const std::uint8_t* after, std::uint32_t recno) override;
  void Emptied() override { entries_.clear(); }
  void Rebuild();

 private:
  struct Order {
    KeyType type;
    bool operator()(const IndexEntry& a, const IndexEntry& b) const {
      int c = CompareKeys(type, a.key, b.key);
      return c != 0 ? c < 0 : a.recno < b.recno;
    }
  };
  TableFile& file_;
  std::string name_, tableName_;
  TagKeyBuilder builder_;
  std::set<IndexEntry, Order> entries_;
};

}  // namespace xbase::mdx
