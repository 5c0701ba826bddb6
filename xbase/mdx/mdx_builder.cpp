/*
 * Builds a complete index file in one pass from a table's records, rather than inserting keys one
 * at a time. BuildIndexFile first validates the options and tags, then collects and sorts the keys
 * of each tag in memory, and only then opens the output. Each tag's sorted entries are packed into
 * leaf nodes, and parent levels are stacked on top until a single root remains. Page numbers come
 * from one running counter shared by tag headers and tree nodes. A tag header is written after its
 * tree, and the file header last, because each records page numbers known only by then.
 */
#include "xbase/mdx/mdx_builder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "xbase/error.h"
#include "xbase/mdx/mdx_format.h"
#include "xbase/mdx/tag_key_builder.h"

namespace xbase::mdx {
namespace {

using format::Put16;
using format::Put32;

// One index entry. The key must hold at least the tag's key length in bytes, since the node writer
// copies exactly that many from it.
struct Entry {
  std::string key;
  std::uint32_t recno;
};

// Working state of one tag. The spec is borrowed from the caller's tag list, so that list must
// outlive the build.
struct PlannedTag {
  const TagSpec* spec;
  TagKeyBuilder builder;
  std::vector<Entry> entries;
};

// Stores today's local date as three bytes: years since 1900, month from 1, day. 15 March 2024
// becomes 124, 3, 15.
void PutDate(std::uint8_t* p) {
  std::time_t now = std::time(nullptr);
  std::tm local = *std::localtime(&now);
  p[0] = static_cast<std::uint8_t>(local.tm_year);
  p[1] = static_cast<std::uint8_t>(local.tm_mon + 1);
  p[2] = static_cast<std::uint8_t>(local.tm_mday);
}

// The length limit also protects the later copy of the name into its tag table entry, which does
// no check of its own.
void CheckName(const std::string& name, const std::string& table) {
  bool ok = !name.empty() && name.size() <= format::kTagNameLength &&
            std::isalpha(static_cast<unsigned char>(name[0]));
  // The cast matters: passing a negative char to isalnum is undefined behaviour.
  for (char c : name) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
  if (!ok)
    throw Error("index of table " + table + ": \"" + name +
                "\" is not a valid tag name (a letter, then letters, digits or _, "
                "10 characters at most)");
}

// Sequential writer of whole pages.
class Output {
 public:
  // Mode "wb" empties an existing file at once, so construct this only after all checks have
  // passed.
  explicit Output(const std::string& path) : path_(path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) Fail(std::string("cannot create: ") + std::strerror(errno));
  }
  // Closes the file when an exception unwinds the build. A close error is ignored here, which is
  // why the normal path calls Close.
  ~Output() {
    if (file_) std::fclose(file_);
  }
  // Seeks before writing, so pages may arrive in any order; the build relies on this to return to
  // header pages after the trees.
  void Write(std::uint32_t page, const std::vector<std::uint8_t>& bytes) {
    if (std::fseek(file_, static_cast<long>(page * format::kPageSize), SEEK_SET) != 0 ||
        std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
      Fail(std::string("write error: ") + std::strerror(errno));
  }
  // Buffered data may reach the disk only at fclose, so its result counts as a write result. The
  // handle is cleared before any throw so that the destructor doesn't close it twice.
  void Close() {
    int rc = std::fclose(file_);
    file_ = nullptr;
    if (rc != 0) Fail(std::string("write error: ") + std::strerror(errno));
  }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  [[noreturn]] void Fail(const std::string& what) {
    throw Error("index file " + path_ + ": " + what);
  }
};

// Splits `total` items into `parts` runs whose sizes differ by one at most.
std::vector<std::size_t> EvenRuns(std::size_t total, std::size_t parts) {
  // The first total % parts runs get one extra item: 10 items in 4 parts give 3, 3, 2, 2. parts
  // must not be zero.
  std::vector<std::size_t> runs(parts, total / parts);
  for (std::size_t i = 0; i < total % parts; ++i) ++runs[i];
  return runs;
}

}  // namespace

void BuildIndexFile(const std::string& path, const std::string& tableName,
                    const TableLayout& layout, const std::vector<TagSpec>& tags,
                    std::uint32_t recordCount, const RecordReader& read,
                    const CreateOptions& options) {
  const std::uint32_t blockSize = options.blockSize;
  if (blockSize < format::kPageSize || blockSize % format::kPageSize != 0 || blockSize > 32768)
    throw Error("index of table " + tableName + ": block size " + std::to_string(blockSize) +
                " is not a multiple of 512 up to 32768");
  if (tags.size() > static_cast<std::size_t>(format::kMaxTags))
    throw Error("index of table " + tableName + ": " + std::to_string(tags.size()) +
                " tags, more than the 47 an index file holds");
  // Version 0 means choose by table level: 3 for dBase 7 tables, 2 for the others.
  int version = options.version != 0 ? options.version
                                     : (layout.level == DbfLevel::kDBase7 ? 3 : 2);
  if (version != 2 && version != 3)
    throw Error("index of table " + tableName + ": version " + std::to_string(version) +
                " is not 2 or 3");

  // Everything that can be refused is checked before the file is created.
  std::vector<PlannedTag> planned;
  planned.reserve(tags.size());
  for (const TagSpec& spec : tags) {
    CheckName(spec.name, tableName);
    for (const PlannedTag& p : planned)
      if (NameEquals(p.spec->name, spec.name))
        throw Error("index of table " + tableName + ": tag " + spec.name + " appears twice");
    try {
      // Building the key builder here makes an unsupported expression fail early; the catch adds
      // the tag and table names to its message.
      planned.push_back({&spec, TagKeyBuilder(spec.expression, spec.filter, layout), {}});
    } catch (const Error& e) {
      throw Error("index tag " + spec.name + " of table " + tableName + ": " + e.what());
    }
    // The limit is exclusive, so the zero-filled tag header keeps at least one zero byte after the
    // text.
    if (spec.expression.size() >= format::kExpressionMax ||
        spec.filter.size() >= format::kExpressionMax)
      throw Error("index tag " + spec.name + " of table " + tableName +
                  ": expression longer than 219 characters");
  }

  // Every tag reads the whole table again, and all its entries stay in memory until the file is
  // finished. Records for which KeyOf returns no key get no entry.
  for (PlannedTag& p : planned) {
    p.entries.reserve(recordCount);
    for (std::uint32_t recno = 1; recno <= recordCount; ++recno)
      if (auto key = p.builder.KeyOf(read(recno))) p.entries.push_back({std::move(*key), recno});
    KeyType type = p.builder.Type();
    bool descending = p.spec->descending;
    // Descending order reverses only the key comparison. Equal keys still go by ascending record
    // number, which the unique step below depends on.
    auto keyOrder = [&](const std::string& a, const std::string& b) {
      int c = CompareKeys(type, a, b);
      return descending ? -c : c;
    };
    std::stable_sort(p.entries.begin(), p.entries.end(), [&](const Entry& a, const Entry& b) {
      int c = keyOrder(a.key, b.key);
      return c != 0 ? c < 0 : a.recno < b.recno;
    });
    if (p.spec->unique) {
      // Like dBase, a unique tag keeps the first record of each key.
      auto end = std::unique(p.entries.begin(), p.entries.end(),
                             [&](const Entry& a, const Entry& b) { return keyOrder(a.key, b.key) == 0; });
      p.entries.erase(end, p.entries.end());
    }
  }

  const std::uint32_t pagesPerBlock = blockSize / format::kPageSize;
  std::vector<std::uint8_t> header(format::kHeaderSize, 0);
  std::uint8_t* h = header.data();
  h[format::kVersion] = static_cast<std::uint8_t>(version);
  // A rebuild keeps the original creation date; the update date further down is always today's.
  if (options.previous) {
    std::memcpy(h + format::kCreated, options.previous->created, 3);
  } else {
    PutDate(h + format::kCreated);
  }
  // The table's own name, whatever file the index is written to first.
  std::string stem = UpperName(tableName).substr(0, 16);
  std::memcpy(h + format::kTableName, stem.data(), stem.size());
  Put16(h + format::kPagesPerBlock, static_cast<std::uint16_t>(pagesPerBlock));
  Put16(h + format::kBlockSize, static_cast<std::uint16_t>(blockSize));
  h[format::kProductionFlag] = 1;
  h[format::kTagSlots] = 0x30;
  h[format::kTagEntryLength] = format::kTagEntrySize;
  Put16(h + format::kTagCount, static_cast<std::uint16_t>(planned.size()));
  h[format::kNextTagNumber] = static_cast<std::uint8_t>(planned.size() + 1);
  h[format::kLanguageDriver] = options.languageDriver;
  PutDate(h + format::kUpdated);
  h[format::kTagTableMarker] = 1;

  Output out(path);
  std::uint32_t nextPage = format::kHeaderPages;
  // Tag names form a binary search tree in the tag table, threaded by tag number.
  std::vector<int> left(planned.size(), 0), right(planned.size(), 0), parent(planned.size(), 0);
  for (std::size_t t = 1; t < planned.size(); ++t) {
    std::size_t at = 0;
    std::string name = UpperName(planned[t].spec->name);
    for (;;) {
      bool less = name < UpperName(planned[at].spec->name);
      int& child = less ? left[at] : right[at];
      if (child == 0) {
        child = static_cast<int>(t + 1);
        parent[t] = static_cast<int>(at + 1);
        break;
      }
      at = static_cast<std::size_t>(child - 1);
    }
  }

  // The tag headers come first, as dBase lays out a new index; a rebuilt index keeps each
  // header where it was, so that its tag table stays as it was. The trees follow.
  auto headerBytesOf = [&](const TagSpec& spec) {
    const bool hasFilter = spec.filter.find_first_not_of(' ') != std::string::npos;
    const std::uint32_t bytes = std::max(blockSize, hasFilter ? format::kTagHeaderMinWithFilter : format::kPageSize);
    return (bytes + blockSize - 1) / blockSize * blockSize;
  };
  std::vector<std::uint32_t> headerPages(planned.size());
  // Old header positions are reused only when the number of tags is unchanged, and they are
  // matched by position, so the tags must come in the same order as before.
  const std::vector<std::uint32_t>* keptPages =
      options.previous && options.previous->tagHeaderPages.size() == planned.size()
          ? &options.previous->tagHeaderPages : nullptr;
  for (std::size_t t = 0; t < planned.size(); ++t) {
    const std::uint32_t pages = headerBytesOf(*planned[t].spec) / format::kPageSize;
    headerPages[t] = keptPages ? (*keptPages)[t] : nextPage;
    // Kept pages need not be in ascending order, so the maximum is taken: two-page headers at 20
    // and then 8 leave nextPage at 22, past both. Tree nodes then can't overwrite a header.
    nextPage = std::max(nextPage, headerPages[t] + pages);
  }

  for (std::size_t t = 0; t < planned.size(); ++t) {
    PlannedTag& p = planned[t];
    const TagSpec& spec = *p.spec;
    const int keyLength = p.builder.KeyLength();
    const int itemLength = format::ItemLength(keyLength);
    const int maxKeys = format::MaxKeys(blockSize, itemLength);
    const bool hasFilter = spec.filter.find_first_not_of(' ') != std::string::npos;
    const std::uint32_t headerBytes = headerBytesOf(spec);
    const std::uint32_t headerPage = headerPages[t];

    // Leaves, then each level above, until one node is left: the root.
    std::vector<std::uint32_t> levelPages;
    // The last key, in sort order, under each node of the current level; it becomes that node's
    // separator in the parent.
    std::vector<std::string> levelMax;
    std::uint32_t nodes = 0;
    std::vector<std::uint8_t> block(blockSize);
    // Writes one node at the next free block and returns its page. A node is a 32-bit key count,
    // then items of a 32-bit pointer followed by the key, then one final pointer without a key.
    // Leaves point to records, upper nodes to child pages.
    auto emit = [&](const std::vector<std::pair<std::uint32_t, const std::string*>>& items,
                    std::uint32_t lastPointer, std::size_t keyCount) {
      // The block is reused for every node, so bytes of the previous one must be cleared.
      std::fill(block.begin(), block.end(), 0);
      Put32(block.data(), static_cast<std::uint32_t>(keyCount));
      for (std::size_t i = 0; i < items.size(); ++i) {
        std::uint8_t* item = block.data() + format::kNodeItems + i * itemLength;
        Put32(item, items[i].first);
        if (items[i].second) std::memcpy(item + 4, items[i].second->data(), keyLength);
      }
      Put32(block.data() + format::kNodeItems + keyCount * itemLength, lastPointer);
      std::uint32_t page = nextPage;
      nextPage += pagesPerBlock;
      out.Write(page, block);
      ++nodes;
      return page;
    };
    {
      std::size_t count = p.entries.size();
      // Rounds up, with at least one leaf so that an empty tag still has a root. With 103 entries
      // and 30 keys per node this gives 4 leaves of 26, 26, 26 and 25.
      std::size_t leaves = std::max<std::size_t>(1, (count + maxKeys - 1) / maxKeys);
      std::size_t at = 0;
      for (std::size_t run : EvenRuns(count, leaves)) {
        std::vector<std::pair<std::uint32_t, const std::string*>> items;
        for (std::size_t i = 0; i < run; ++i, ++at)
          items.emplace_back(p.entries[at].recno, &p.entries[at].key);
        levelPages.push_back(emit(items, 0, run));
        levelMax.push_back(run ? p.entries[at - 1].key : std::string());
      }
    }
    // Taken now because levelPages is replaced by the parent levels below. With a single leaf, the
    // first leaf, last leaf and root are the same page.
    std::uint32_t firstLeaf = levelPages.front(), lastLeaf = levelPages.back();
    while (levelPages.size() > 1) {
      std::size_t children = levelPages.size();
      // A node has one more child than keys, as its last child needs no separator. With 30 keys at
      // most, 32 children need 2 parents of 16 children and 15 keys each.
      std::size_t fanout = static_cast<std::size_t>(maxKeys) + 1;
      std::size_t parents = (children + fanout - 1) / fanout;
      std::vector<std::uint32_t> upPages;
      std::vector<std::string> upMax;
      std::size_t at = 0;
      for (std::size_t run : EvenRuns(children, parents)) {
        std::vector<std::pair<std::uint32_t, const std::string*>> items;
        for (std::size_t i = 0; i + 1 < run; ++i)
          items.emplace_back(levelPages[at + i], &levelMax[at + i]);
        upPages.push_back(emit(items, levelPages[at + run - 1], run - 1));
        // The last child's key isn't stored in this node but is passed up, to separate this node
        // from its right neighbour one level higher.
        upMax.push_back(levelMax[at + run - 1]);
        at += run;
      }
      // Swapped only after the whole level is written, since the items point into levelMax.
      levelPages.swap(upPages);
      levelMax.swap(upMax);
    }

    std::vector<std::uint8_t> th(headerBytes, 0);
    Put32(th.data() + format::kRootPage, levelPages.front());
    // Counts the tree's pages only, not those of the tag header.
    Put32(th.data() + format::kPagesUsed, nodes * pagesPerBlock);
    th[format::kKeyFormat] = static_cast<std::uint8_t>(
        format::kFormatAlways | (spec.descending ? format::kFormatDescending : 0) |
        (spec.unique ? format::kFormatUnique : 0));
    th[format::kKeyType] = static_cast<std::uint8_t>(p.builder.Type());
    const PreviousIndex* previous = options.previous;
    // Falls back to the values of a new tag when the previous index has no data at this position.
    const bool hasPrevious = previous && t < previous->tagLanguageDrivers.size() &&
                             t < previous->tagUpdateCounts.size();
    th[format::kHeaderLanguage] = hasPrevious ? previous->tagLanguageDrivers[t] : options.languageDriver;
    Put16(th.data() + format::kKeyLength, static_cast<std::uint16_t>(keyLength));
    Put16(th.data() + format::kMaxKeys, static_cast<std::uint16_t>(maxKeys));
    th[format::kDateKeyMark] = p.builder.Type() == KeyType::kDate ? 1 : 0;
    Put16(th.data() + format::kItemLength, static_cast<std::uint16_t>(itemLength));
    // A new tag starts at 1; a rebuilt one counts the rebuild as one more change.
    th[format::kUpdateCount] =
        hasPrevious ? static_cast<std::uint8_t>(previous->tagUpdateCounts[t] + 1) : 1;
    th[format::kUniqueFlag] = spec.unique ? 1 : 0;
    std::memcpy(th.data() + format::kExpression, spec.expression.data(), spec.expression.size());
    th[format::kHasFilter] = hasFilter ? 1 : 0;
    th[format::kHasKeys] = p.entries.empty() ? 0 : 1;
    Put32(th.data() + format::kFirstLeaf, firstLeaf);
    Put32(th.data() + format::kLastLeaf, lastLeaf);
    PutDate(th.data() + format::kTagUpdated);
    th[format::kFieldKeyFlag] = p.builder.IsSingleField() ? 1 : 0;
    if (hasFilter) std::memcpy(th.data() + format::kFilter, spec.filter.data(), spec.filter.size());
    out.Write(headerPage, th);

    // Fills the tag's slot in the file header, which is still only in memory. The descending and
    // unique bits are stored in the tag header alone.
    std::uint8_t* e = h + format::kTagTable + t * format::kTagEntrySize;
    Put32(e + format::kEntryHeaderPage, headerPage);
    std::string name = UpperName(spec.name);
    std::memcpy(e + format::kEntryName, name.data(), name.size());
    e[format::kEntryKeyFormat] = format::kFormatAlways;
    e[format::kEntryLeftThread] = static_cast<std::uint8_t>(left[t]);
    e[format::kEntryRightThread] = static_cast<std::uint8_t>(right[t]);
    e[format::kEntryParentThread] = static_cast<std::uint8_t>(parent[t]);
    e[format::kEntryMarker] = 2;
    e[format::kEntryKeyType] = static_cast<std::uint8_t>(p.builder.Type());
  }
  // nextPage is now one past the last allocated page, which makes it the page count of the file.
  Put32(h + format::kPagesInFile, nextPage);
  out.Write(0, header);
  out.Close();
}

}  // namespace xbase::mdx
