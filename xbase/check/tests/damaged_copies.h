#pragma once
// Test support: copies of tables to damage, and the damages themselves. Each damage
// changes the bytes of a copy the way a crash, a faulty program or a bad disk would,
// and tells where a check must report it (tag, page, record), so that tests can hold the
// checker, and the tools built on it, to naming the place.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/temp_dir.h"

namespace xbase::check::testing {

// The bytes of a file, changed in memory and written back.
class FileImage {
 public:
  explicit FileImage(std::string path);
  void Save() const;
  std::vector<std::uint8_t> bytes;

  std::uint32_t Get32(std::size_t at) const;
  std::uint16_t Get16(std::size_t at) const;
  void Put32(std::size_t at, std::uint32_t value);

 private:
  std::string path_;
};

// A production index file opened for damage: its tags' pages and the items of its nodes.
class IndexImage : public FileImage {
 public:
  using FileImage::FileImage;
  std::uint32_t TagHeaderPage(const std::string& tag) const;
  std::uint32_t RootPage(const std::string& tag) const;
  int ItemLength(const std::string& tag) const;
  // The leftmost leaf, and the leaf that holds the entry of record `recno` (0: none).
  std::uint32_t FirstLeaf(const std::string& tag) const;
  // The leaf after the first one, under the same parent.
  std::uint32_t SecondLeaf(const std::string& tag) const;
  std::uint32_t LeafHolding(const std::string& tag, std::uint32_t recno) const;
  std::uint32_t KeyCount(std::uint32_t page) const { return Get32(std::size_t(page) * 512); }
  std::size_t ItemAt(std::uint32_t page, std::uint32_t i, int itemLength) const {
    return std::size_t(page) * 512 + 8 + std::size_t(i) * itemLength;
  }
  bool IsLeaf(std::uint32_t page, int itemLength) const {
    return Get32(ItemAt(page, KeyCount(page), itemLength)) == 0;
  }
};

// A table file opened for damage.
class TableImage : public FileImage {
 public:
  using FileImage::FileImage;
  std::uint32_t RecordCount() const { return Get32(4); }
  std::uint16_t HeaderLength() const { return Get16(8); }
  std::uint16_t RecordLength() const { return Get16(10); }
  std::size_t RecordAt(std::uint32_t recno) const {
    return HeaderLength() + std::size_t(recno - 1) * RecordLength();
  }
  // Offset and width of a field in a record (dBase IV or level 7 header).
  std::pair<std::size_t, std::size_t> Field(const std::string& name) const;
  void SetField(std::uint32_t recno, const std::string& name, const std::string& value);
};

// Where a check must report a damage. An unset page or a record 0 means the finding has
// none.
struct Place {
  std::string tag;
  std::optional<std::uint32_t> page;
  std::uint32_t record = 0;
  std::string mentions;  // a piece of the finding's text
};

// A table whose copies get damaged: its files, the tag and the text field of that tag's
// key to damage, and a record with a memo.
struct TableSource {
  std::string name;                 // table name (file stem)
  std::function<void(const std::string& dir)> make;  // writes the table's files into dir
  std::string tag;                  // a tag on `keyField` alone, two levels deep at least
  std::string keyField;
  std::uint32_t memoRecord = 0;
  std::string memoField;
};

// The fixture D4MAIN (written by another dBase implementation), and tables that our
// layer wrote record by record at dBase IV and at level 7.
std::vector<TableSource> Sources();

struct TableCopy {
  std::string dbf, mdx;
  const TableSource* source;
};

struct Damage {
  std::string name;
  std::function<Place(const TableCopy& copy)> apply;
};

// Keys swapped, a record number changed, a key dropped, a child page outside the file,
// a key that no longer matches its record, a wrong page count, a record count beyond the
// file, a memo pointer past the memo file, and more damage of the same kinds.
std::vector<Damage> Damages();

// Every (source, damage) pair, by index, for tests run on each; and a pair's name.
std::vector<std::tuple<std::size_t, std::size_t>> DamageCases();
std::string DamageCaseName(const std::tuple<std::size_t, std::size_t>& pair);

// Writes the source's files into `dir` and returns their paths.
TableCopy MakeCopy(const TableSource& source, const tessaron::test::TempDir& dir);

}  // namespace xbase::check::testing
