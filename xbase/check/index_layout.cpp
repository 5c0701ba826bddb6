/*
 * Decodes the fixed fields of an index file and of its tag headers into plain values, without
 * following any tree page. The file header comes first, because the block size it gives decides
 * how many pages each tag header takes. A bad file header ends the reading with a reason in
 * `unusable`, while a bad tag header costs only that tag its details. Values are stored as found,
 * so judging them is left to the caller.
 */
#include "xbase/check/index_layout.h"

#include <algorithm>

#include "xbase/mdx/mdx_format.h"

namespace xbase::check {
namespace {

namespace format = mdx::format;
using format::Get16;
using format::Get32;

// A zero-terminated text of at most `limit` bytes.
std::string Text(const std::uint8_t* p, std::size_t limit) {
  // The limit is tested before the byte, so a field filled to its end without a zero is never read
  // past.
  std::size_t n = 0;
  while (n < limit && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

IndexLayout ReadIndexLayout(const std::uint8_t* bytes, std::size_t size) {
  IndexLayout index;
  // Must come before any field is read: the reads from the file header below make no size test of
  // their own.
  if (size < format::kHeaderSize) {
    index.unusable = "the file is shorter than an index header (" + std::to_string(size) + " bytes)";
    return index;
  }
  const std::uint8_t* h = bytes;
  index.version = h[format::kVersion];
  index.blockSize = Get16(h + format::kBlockSize);
  index.pagesPerBlock = Get16(h + format::kPagesPerBlock);
  // Zero needs its own test: with zero pages per block as well, it would pass both the remainder
  // and the product test.
  if (index.blockSize == 0 || index.blockSize % format::kPageSize != 0 || index.blockSize > 32768 ||
      index.pagesPerBlock * format::kPageSize != index.blockSize) {
    index.unusable = "block size " + std::to_string(index.blockSize) + " and pages per block " +
                     std::to_string(index.pagesPerBlock) + " disagree";
    return index;
  }
  index.headerPageCount = Get32(h + format::kPagesInFile);
  // Rounds down, so a partial page at the end of the file is not counted.
  index.filePages = static_cast<std::uint32_t>(std::min<std::size_t>(size / format::kPageSize, UINT32_MAX));
  index.firstFreePage = Get32(h + format::kFirstFreePage);
  index.freeBlocks = Get32(h + format::kFreeBlocks);
  index.languageDriver = h[format::kLanguageDriver];
  std::copy(h + format::kCreated, h + format::kCreated + 3, index.created);
  index.tagCount = Get16(h + format::kTagCount);

  // The loop is capped at the table's capacity, but `tagCount` keeps the header's own number, even
  // when larger.
  const int tags = std::min<int>(index.tagCount, format::kMaxTags);
  for (int t = 0; t < tags; ++t) {
    const std::uint8_t* e = h + format::kTagTable + t * format::kTagEntrySize;
    TagLayout tag;
    tag.name = TrimRight(Text(e + format::kEntryName, 11));
    tag.headerPage = Get32(e + format::kEntryHeaderPage);
    tag.entryKeyType = e[format::kEntryKeyType];
    // Widened to 64 bits before multiplying, since a damaged page number could overflow 32 bits
    // and seem to lie inside the file.
    const std::uint64_t at = std::uint64_t(tag.headerPage) * format::kPageSize;
    if (tag.headerPage < format::kHeaderPages || at + format::kPageSize > size) {
      // An unreadable tag is still added, so positions in `tags` match those in the tag table.
      index.tags.push_back(std::move(tag));
      continue;
    }
    const std::uint8_t* th = bytes + at;
    tag.hasFilter = th[format::kHasFilter] != 0;
    const std::uint32_t headerBytes =
        std::max(index.blockSize, tag.hasFilter ? format::kTagHeaderMinWithFilter : format::kPageSize);
    // Rounds up to whole pages; a block of two pages without a filter gives two.
    tag.headerPages = (headerBytes + format::kPageSize - 1) / format::kPageSize;
    // The FOR condition sits in the second page of the header.
    if (tag.hasFilter && at + format::kTagHeaderMinWithFilter > size) {
      index.tags.push_back(std::move(tag));
      continue;
    }
    // Set only after both range tests, so the fields below count only when this is true.
    tag.readable = true;
    tag.rootPage = Get32(th + format::kRootPage);
    tag.pagesUsed = Get32(th + format::kPagesUsed);
    tag.firstLeaf = Get32(th + format::kFirstLeaf);
    tag.lastLeaf = Get32(th + format::kLastLeaf);
    tag.hasKeys = th[format::kHasKeys];
    tag.dateKeyMark = Get16(th + format::kDateKeyMark);
    tag.headerLanguage = th[format::kHeaderLanguage];
    tag.updateCount = th[format::kUpdateCount];
    tag.keyFormat = th[format::kKeyFormat];
    tag.keyType = th[format::kKeyType];
    tag.keyLength = Get16(th + format::kKeyLength);
    tag.maxKeys = Get16(th + format::kMaxKeys);
    tag.itemLength = Get16(th + format::kItemLength);
    // Either mark is enough to make the tag unique.
    tag.unique = (tag.keyFormat & format::kFormatUnique) != 0 || th[format::kUniqueFlag] != 0;
    tag.descending = (tag.keyFormat & format::kFormatDescending) != 0;
    tag.expression = TrimRight(Text(th + format::kExpression, format::kExpressionMax));
    if (tag.hasFilter) tag.filter = TrimRight(Text(th + format::kFilter, format::kExpressionMax));
    index.tags.push_back(std::move(tag));
  }
  return index;
}

}  // namespace xbase::check
