/*
 * Builds tables with production indexes and damages copies of them in one known spot, so that
 * tests can hold a checker's findings against it. MakeCopy lets a source write its files into a
 * directory; a damage then loads the .MDX or .DBF whole into an IndexImage or TableImage, changes
 * bytes in memory, saves them and returns the Place to expect. Nothing reaches the disk before
 * Save. The images find tags, nodes and fields by offsets read from those same bytes, so each
 * damage expects a fresh copy whose structure is still sound.
 */
#include "xbase/check/tests/damaged_copies.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "xbase/currency.h"
#include "xbase/field_codec.h"
#include "xbase/mdx/table_index.h"
#include "xbase/table.h"

namespace xbase::check::testing {
namespace {

namespace fs = std::filesystem;

// Tag entry t starts at byte 544 + 32 * t of the index file, so entry 2 starts at 608. Its first
// four bytes give the tag's header page, and the name follows from byte 4.
constexpr std::size_t kTagTable = 544;
constexpr std::size_t kTagEntrySize = 32;

// A table with a text key, a descending numeric key, an expression key and a filtered
// tag, written by our layer the way the programs write: the index made while the table
// is empty, then record after record appended, some with memos, some deleted.
void WriteLayerTable(const std::string& dir, const std::string& name, DbfLevel level) {
  TableLayout layout;
  layout.level = level;
  layout.AddField("CODE", FieldType::kCharacter, 8);
  layout.AddField("NAME", FieldType::kCharacter, 20);
  layout.AddField("AMOUNT", FieldType::kNumeric, 10, 2);
  layout.AddField("BDATE", FieldType::kDate, 8);
  layout.AddField("NOTES", FieldType::kMemo, 10);
  const std::string path = (fs::path(dir) / (name + ".DBF")).string();
  Table::Create(path, layout);
  mdx::CreateOptions options;
  options.blockSize = 512;  // small blocks: a few hundred records make trees two levels deep
  mdx::CreateProductionIndex(path,
                             {{"CODE", "CODE"},
                              {"UNAME", "UPPER(NAME)"},
                              {"AMOUNT", "AMOUNT", "", false, true},
                              {"POSCODE", "CODE", "AMOUNT>0"}},
                             options);
  const char* names[] = {"Rossi", "bianchi", "VERDI", "Neri", "esposito", "Romano"};
  Table t;
  t.SetTableName(path);
  t.Open();
  for (int i = 0; i < 600; ++i) {
    t.Append();
    // 7919 shares no factor with 100000, so the 600 codes all differ, and they don't arrive in key
    // order: i = 12 gives C95028 and i = 13 gives C02947. Inserts therefore land all over the
    // tree, and swapping two neighbouring keys is sure to break the order.
    const int code = (i * 7919) % 100000;
    char text[16];
    std::snprintf(text, sizeof text, "C%05d", code);
    t.FieldByName("CODE").SetAsString(text);
    t.FieldByName("NAME").SetAsString(std::string(names[i % 6]) + " " + std::to_string(i));
    // The multiplier runs from -20 to 29 and starts again every 50 records, so each amount occurs
    // 12 times and the descending tag has to deal with equal keys.
    t.FieldByName("AMOUNT").SetAsCurrency((i % 50 - 20) * kCurrencyScale + 2500);
    // The day stops at 28, so that it exists in every month.
    t.FieldByName("BDATE").SetAsDateTime(DateSerial(1990 + i % 30, 1 + i % 12, 1 + i % 28));
    if (i % 25 == 0) t.FieldByName("NOTES").SetAsString("memo of record " + std::to_string(i + 1));
    t.Post();
  }
  // Marks 16 records, 37 to 592. Record 26, whose memo gets damaged, and record 7, whose flag
  // does, are not among them.
  for (std::uint32_t r = 37; r <= 600; r += 37) {
    t.GoToRecord(r);
    t.Delete();
  }
  t.Close();
}

// An extension the fixture lacks is skipped, as for a table without memos. copy_file throws when
// the target exists, so each copy needs a directory of its own.
void CopyFixtureTable(const std::string& dir, const std::string& name) {
  for (const char* ext : {".DBF", ".DBT", ".MDX"}) {
    const fs::path source = tessaron::test::FixturePath("mdx/" + name + ext);
    if (fs::exists(source)) fs::copy_file(source, fs::path(dir) / source.filename());
  }
}

}  // namespace

// ---- file images ---------------------------------------------------------------------

FileImage::FileImage(std::string path) : path_(std::move(path)) {
  std::ifstream in(path_, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path_);
  bytes.assign(std::istreambuf_iterator<char>(in), {});
}

void FileImage::Save() const {
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path_);
}

std::uint32_t FileImage::Get32(std::size_t at) const {
  // Low byte first. The top byte is widened to unsigned before the shift, because a value of 128
  // or more would not fit a signed int once moved up 24 bits. at() throws when the read runs past
  // the end of the file.
  return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 | std::uint32_t(bytes.at(at + 3)) << 24;
}

std::uint16_t FileImage::Get16(std::size_t at) const {
  return static_cast<std::uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

void FileImage::Put32(std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t IndexImage::TagHeaderPage(const std::string& tag) const {
  const std::uint16_t count = Get16(28);
  for (std::uint16_t t = 0; t < count; ++t) {
    const std::size_t e = kTagTable + t * kTagEntrySize;
    std::string name(reinterpret_cast<const char*>(&bytes[e + 4]), 11);
    // Cuts the name at its first zero byte so that it compares equal to `tag`. A name filling all
    // 11 bytes works too, since c_str() supplies the terminator.
    name.resize(std::strlen(name.c_str()));
    if (name == tag) return Get32(e);
  }
  throw std::runtime_error("no tag " + tag);
}

// Page numbers count units of 512 bytes whatever the index's block size; the root's number is the
// first thing in the tag's header page.
std::uint32_t IndexImage::RootPage(const std::string& tag) const { return Get32(std::size_t(TagHeaderPage(tag)) * 512); }

// The distance from one item to the next in the tag's nodes, counting the four-byte number (record
// or child page) in front of the key.
int IndexImage::ItemLength(const std::string& tag) const { return Get16(std::size_t(TagHeaderPage(tag)) * 512 + 18); }

// Follows child 0 down until a node's pointer after its last key is zero. The tree must still be
// sound: a child 0 leading back to its own ancestor would keep this going for ever.
std::uint32_t IndexImage::FirstLeaf(const std::string& tag) const {
  const int il = ItemLength(tag);
  std::uint32_t page = RootPage(tag);
  while (!IsLeaf(page, il)) page = Get32(ItemAt(page, 0, il));
  return page;
}

std::uint32_t IndexImage::SecondLeaf(const std::string& tag) const {
  const int il = ItemLength(tag);
  std::uint32_t parent = RootPage(tag);
  // In a leaf, item 0 starts with a record number, which the descent below would take for a page.
  if (IsLeaf(parent, il)) throw std::runtime_error(tag + " is one leaf");
  while (!IsLeaf(Get32(ItemAt(parent, 0, il)), il)) parent = Get32(ItemAt(parent, 0, il));
  // Item 1 exists even when the parent has a single key: it is then the pointer that follows that
  // key.
  return Get32(ItemAt(parent, 1, il));
}

// Entries are ordered by key, not by record number, so the whole tree may have to be searched.
std::uint32_t IndexImage::LeafHolding(const std::string& tag, std::uint32_t recno) const {
  const int il = ItemLength(tag);
  std::vector<std::uint32_t> pending{RootPage(tag)};
  while (!pending.empty()) {
    const std::uint32_t page = pending.back();
    pending.pop_back();
    const std::uint32_t n = KeyCount(page);
    if (IsLeaf(page, il)) {
      for (std::uint32_t i = 0; i < n; ++i)
        if (Get32(ItemAt(page, i, il)) == recno) return page;
      continue;
    }
    // A node with n keys has n + 1 children, hence i <= n; the last one is the pointer after the
    // final key.
    for (std::uint32_t i = 0; i <= n; ++i) pending.push_back(Get32(ItemAt(page, i, il)));
  }
  return 0;
}

std::pair<std::size_t, std::size_t> TableImage::Field(const std::string& name) const {
  // The low three bits of the first byte tell the header's layout: 4 means level 7, with
  // descriptors of 48 bytes from byte 68, otherwise 32 bytes from byte 32.
  const bool level7 = (bytes[0] & 0x07) == 4;
  const std::size_t first = level7 ? 68 : 32, size = level7 ? 48 : 32;
  // Byte 0 of a record is its deletion flag, so fields start at 1. In the layer's tables CODE is
  // at 1, NAME at 9 and AMOUNT at 29.
  std::size_t offset = 1;
  for (std::size_t at = first; bytes.at(at) != 0x0D; at += size) {
    std::string fieldName(reinterpret_cast<const char*>(&bytes[at]), level7 ? 32 : 11);
    fieldName.resize(std::strlen(fieldName.c_str()));
    const std::size_t width = bytes[at + (level7 ? 33 : 16)];
    if (fieldName == name) return {offset, width};
    offset += width;
  }
  throw std::runtime_error("no field " + name);
}

void TableImage::SetField(std::uint32_t recno, const std::string& name, const std::string& value) {
  const auto [offset, width] = Field(name);
  // Cut or padded with blanks to exactly the field's width, so that neither the next field is
  // touched nor any of the old text remains.
  std::string padded = value.substr(0, width);
  padded.resize(width, ' ');
  std::memcpy(&bytes.at(RecordAt(recno) + offset), padded.data(), width);
}

// ---- sources and damages ---------------------------------------------------------------

std::vector<TableSource> Sources() {
  // Record 26 of the layer's tables is i = 25 in WriteLayerTable, one of those given a memo.
  return {
      {"D4MAIN", [](const std::string& dir) { CopyFixtureTable(dir, "D4MAIN"); }, "KEY_U", "KEY_U", 50, "NOTES"},
      {"LAYER4", [](const std::string& dir) { WriteLayerTable(dir, "LAYER4", DbfLevel::kDBase4); }, "CODE", "CODE",
       26, "NOTES"},
      {"LAYER7", [](const std::string& dir) { WriteLayerTable(dir, "LAYER7", DbfLevel::kDBase7); }, "CODE", "CODE",
       26, "NOTES"},
  };
}

// The indexes stay valid between calls because Sources and Damages build the same lists in the
// same order each time; (1, 3) is LAYER4_KeyDropped.
std::vector<std::tuple<std::size_t, std::size_t>> DamageCases() {
  std::vector<std::tuple<std::size_t, std::size_t>> pairs;
  for (std::size_t s = 0; s < Sources().size(); ++s)
    for (std::size_t d = 0; d < Damages().size(); ++d) pairs.emplace_back(s, d);
  return pairs;
}

std::string DamageCaseName(const std::tuple<std::size_t, std::size_t>& pair) {
  return Sources()[std::get<0>(pair)].name + "_" + Damages()[std::get<1>(pair)].name;
}

// The copy keeps a pointer to `source`, which must outlive it; an element of a temporary Sources()
// list would not.
TableCopy MakeCopy(const TableSource& source, const tessaron::test::TempDir& dir) {
  source.make(dir.path().string());
  return {dir.File(source.name + ".DBF"), dir.File(source.name + ".MDX"), &source};
}

std::vector<Damage> Damages() {
  return {
      {"KeysSwapped",
       [](const TableCopy& c) {
         IndexImage mdx(c.mdx);
         const std::string& tag = c.source->tag;
         const int il = mdx.ItemLength(tag);
         const std::uint32_t leaf = mdx.FirstLeaf(tag);
         const std::size_t a = mdx.ItemAt(leaf, 0, il), b = mdx.ItemAt(leaf, 1, il);
         // Read before the swap. Whole items change places, so each key keeps its record and only
         // the order is wrong; this entry, now second, is the one found lower than its
         // predecessor.
         const std::uint32_t moved = mdx.Get32(a);
         std::swap_ranges(mdx.bytes.begin() + a, mdx.bytes.begin() + a + il, mdx.bytes.begin() + b);
         mdx.Save();
         return Place{tag, leaf, moved, "out of order"};
       }},
      {"KeysSwappedAcrossLeaves",
       [](const TableCopy& c) {
         IndexImage mdx(c.mdx);
         const std::string& tag = c.source->tag;
         const int il = mdx.ItemLength(tag);
         const std::uint32_t first = mdx.FirstLeaf(tag), second = mdx.SecondLeaf(tag);
         // Each leaf stays in order within itself, so comparing neighbours inside one leaf finds
         // nothing; the fault shows only across the boundary, at the second leaf's first entry.
         const std::size_t a = mdx.ItemAt(first, mdx.KeyCount(first) - 1, il), b = mdx.ItemAt(second, 0, il);
         const std::uint32_t moved = mdx.Get32(a);
         std::swap_ranges(mdx.bytes.begin() + a, mdx.bytes.begin() + a + il, mdx.bytes.begin() + b);
         mdx.Save();
         return Place{tag, second, moved, "out of order"};
       }},
      {"RecordNumberChanged",
       [](const TableCopy& c) {
         IndexImage mdx(c.mdx);
         TableImage dbf(c.dbf);
         const std::string& tag = c.source->tag;
         const int il = mdx.ItemLength(tag);
         const std::uint32_t leaf = mdx.FirstLeaf(tag);
         const std::size_t item = mdx.ItemAt(leaf, 0, il);
         // Stays within the table's record numbers, wrapping from the last to 1, so that the
         // finding is about the key and not about a record that doesn't exist.
         const std::uint32_t other = mdx.Get32(item) == dbf.RecordCount() ? 1 : mdx.Get32(item) + 1;
         mdx.Put32(item, other);
         mdx.Save();
         return Place{tag, leaf, other, "the record gives"};
       }},
      {"KeyDropped",
       [](const TableCopy& c) {
         IndexImage mdx(c.mdx);
         const std::string& tag = c.source->tag;
         const int il = mdx.ItemLength(tag);
         const std::uint32_t leaf = mdx.FirstLeaf(tag);
         const std::uint32_t n = mdx.KeyCount(leaf);
         const std::uint32_t dropped = mdx.Get32(mdx.ItemAt(leaf, 1, il));
         // Items 2..n-1 and the pointer after them move down one place.
         const std::size_t from = mdx.ItemAt(leaf, 2, il), end = mdx.ItemAt(leaf, n, il) + 4;
         // With n = 5, items 2 to 4 and the pointer at 5 move to 1 to 4. The zero pointer has to
         // move along, because the node counts as a leaf only if it follows the last key.
         std::copy(mdx.bytes.begin() + from, mdx.bytes.begin() + end, mdx.bytes.begin() + mdx.ItemAt(leaf, 1, il));
         std::fill(mdx.bytes.begin() + end - il, mdx.bytes.begin() + end, 0);
         mdx.Put32(std::size_t(leaf) * 512, n - 1);
         mdx.Save();
         return Place{tag, leaf, dropped, "has no entry"};
       }},
      {"ChildPageOutsideTheFile",
       [](const TableCopy& c) {
         IndexImage mdx(c.mdx);
         const std::string& tag = c.source->tag;
         const std::uint32_t root = mdx.RootPage(tag);
         if (mdx.IsLeaf(root, mdx.ItemLength(tag))) throw std::runtime_error(tag + " is one leaf");
         // The file's pages end at size / 512 - 1, so this is well past them. The finding belongs
         // to the root, which holds the bad pointer.
         mdx.Put32(mdx.ItemAt(root, 0, mdx.ItemLength(tag)), static_cast<std::uint32_t>(mdx.bytes.size() / 512 + 40));
         mdx.Save();
         return Place{tag, root, 0, "outside the file"};
       }},
      {"KeyNoLongerMatchesItsRecord",
       [](const TableCopy& c) {
         IndexImage mdx(c.mdx);
         TableImage dbf(c.dbf);
         const std::string& tag = c.source->tag;
         const std::uint32_t leaf = mdx.FirstLeaf(tag);
         const std::uint32_t recno = mdx.Get32(mdx.ItemAt(leaf, 0, mdx.ItemLength(tag)));
         // Only the table changes; the index keeps the old key, so the finding is placed at the
         // leaf with that entry.
         dbf.SetField(recno, c.source->keyField, "ZCHANGED");
         dbf.Save();
         return Place{tag, leaf, recno, "the record gives \"ZCHANGED\""};
       }},
      {"WrongPageCountInTheHeader",
       [](const TableCopy& c) {
         IndexImage mdx(c.mdx);
         mdx.Put32(32, mdx.Get32(32) + 3);
         mdx.Save();
         // Page 0 is the index file's header, a real place in a finding, unlike the unset page
         // used for damage to the table file.
         return Place{"", 0u, 0, "the header counts"};
       }},
      {"RecordCountBeyondTheFile",
       [](const TableCopy& c) {
         TableImage dbf(c.dbf);
         dbf.Put32(4, dbf.RecordCount() + 3);
         dbf.Save();
         return Place{"", std::nullopt, 0, "records, the file holds"};
       }},
      {"MemoPointerPastTheMemoFile",
       [](const TableCopy& c) {
         TableImage dbf(c.dbf);
         // Ten characters, the full width of the layer's NOTES field, with the block number at the
         // right.
         dbf.SetField(c.source->memoRecord, c.source->memoField, "     99999");
         dbf.Save();
         return Place{"", std::nullopt, c.source->memoRecord, "past the end of the memo file"};
       }},
      {"LoopInTheTree",
       [](const TableCopy& c) {
         IndexImage mdx(c.mdx);
         const std::string& tag = c.source->tag;
         const std::uint32_t root = mdx.RootPage(tag);
         // The root becomes its own first child, so a walk that doesn't remember visited pages
         // would never end.
         mdx.Put32(mdx.ItemAt(root, 0, mdx.ItemLength(tag)), root);
         mdx.Save();
         return Place{tag, root, 0, "overlaps a node of tag " + tag};
       }},
      {"FreeBlockCountWrong",
       [](const TableCopy& c) {
         IndexImage mdx(c.mdx);
         mdx.Put32(40, mdx.Get32(40) + 1);
         mdx.Save();
         return Place{"", 0u, 0, "free blocks"};
       }},
      {"DeletionFlagGarbled",
       [](const TableCopy& c) {
         TableImage dbf(c.dbf);
         dbf.bytes.at(dbf.RecordAt(7)) = 'X';
         dbf.Save();
         return Place{"", std::nullopt, 7, "deletion flag"};
       }},
      {"EndMarkerOverwritten",
       [](const TableCopy& c) {
         TableImage dbf(c.dbf);
         // The position of a record after the last one is where the end marker stands.
         dbf.bytes.at(dbf.RecordAt(dbf.RecordCount() + 1)) = 0;
         dbf.Save();
         return Place{"", std::nullopt, 0, "not the end-of-file marker"};
       }},
      {"HeaderDateImpossible",
       [](const TableCopy& c) {
         TableImage dbf(c.dbf);
         dbf.bytes.at(2) = 13;
         dbf.Save();
         return Place{"", std::nullopt, 0, "is not a date"};
       }},
      {"RecordLengthBeyondTheFields",
       [](const TableCopy& c) {
         TableImage dbf(c.dbf);
         const std::uint16_t length = dbf.RecordLength();
         // Both bytes are written because adding one can carry: 255 becomes 0 and 1. Flag and
         // fields of the layer's tables take 57 bytes, so the header then claims 58.
         dbf.bytes.at(10) = static_cast<std::uint8_t>(length + 1);
         dbf.bytes.at(11) = static_cast<std::uint8_t>((length + 1) >> 8);
         dbf.Save();
         return Place{"", std::nullopt, 0, "the fields take"};
       }},
  };
}

}  // namespace xbase::check::testing
