#pragma once
// Byte layout of a production index (.MDX) file, version 2 (dBase IV) and version 3
// (dBase level 7). The file is a sequence of 512-byte pages; pointers count pages. A
// block (a tag header or a B-tree node) is one or more pages, as the file header says.
//
// File header, pages 0-3: the fields below, then the tag table at byte 544 (one 32-byte
// entry a tag, 47 at most).
// Tag header (one block, at least 1024 bytes when the tag has a FOR filter).
// B-tree node (one block): key count, 4 reserved bytes, then items of `itemLength`
// bytes: a 4-byte pointer followed by the key. In a leaf the pointer is a record number
// and the pointer after the last item is 0; an interior node has one pointer more than
// keys, each key being the highest key below its pointer, and the last pointer nonzero.
// A block that a tree no longer uses is left in the file as zeros: dBase leaves emptied
// pages unused, and how it would chain them in bytes 36-43 of the file header is not
// published, so this layer never writes or follows that chain.
#include <cstdint>
#include <cstring>

namespace xbase::mdx::format {

inline constexpr std::uint32_t kPageSize = 512;
inline constexpr std::uint32_t kHeaderPages = 4;
inline constexpr std::uint32_t kHeaderSize = kPageSize * kHeaderPages;
inline constexpr int kMaxTags = 47;

// File header.
inline constexpr int kVersion = 0;          // 2: dBase IV, 3: level 7
inline constexpr int kCreated = 1;          // YY MM DD
inline constexpr int kTableName = 4;        // 16 bytes, no extension
inline constexpr int kPagesPerBlock = 20;   // 2 bytes
inline constexpr int kBlockSize = 22;       // 2 bytes
inline constexpr int kProductionFlag = 24;
inline constexpr int kTagSlots = 25;        // 48
inline constexpr int kTagEntryLength = 26;  // 32
inline constexpr int kTagCount = 28;        // 2 bytes
inline constexpr int kNextTagNumber = 30;   // tag count plus one, as dBase writes it
inline constexpr int kLanguageDriver = 31;
inline constexpr int kPagesInFile = 32;     // 4 bytes
inline constexpr int kFirstFreePage = 36;   // 4 bytes, left as the file has them (0 in a
inline constexpr int kFreeBlocks = 40;      // 4 bytes  file this layer writes)
inline constexpr int kUpdated = 44;         // YY MM DD
inline constexpr int kTagTableMarker = 529; // 1 in files that dBase programs write
inline constexpr int kTagTable = 544;
inline constexpr int kTagEntrySize = 32;

// Tag table entry.
inline constexpr int kEntryHeaderPage = 0;  // 4 bytes
inline constexpr int kEntryName = 4;        // 11 bytes
inline constexpr int kEntryKeyFormat = 15;
inline constexpr int kEntryLeftThread = 16;
inline constexpr int kEntryRightThread = 17;
inline constexpr int kEntryParentThread = 18;
inline constexpr int kEntryMarker = 19;     // 2
inline constexpr int kEntryKeyType = 20;
inline constexpr int kTagNameLength = 10;

// Tag header.
inline constexpr int kRootPage = 0;         // 4 bytes
inline constexpr int kPagesUsed = 4;        // 4 bytes, pages of this tag's nodes
inline constexpr int kKeyFormat = 8;        // 0x10 always, 0x08 descending, 0x40 unique
inline constexpr int kKeyType = 9;
inline constexpr int kHeaderLanguage = 11;
inline constexpr int kKeyLength = 12;       // 2 bytes
inline constexpr int kMaxKeys = 14;         // 2 bytes
inline constexpr int kDateKeyMark = 16;     // 2 bytes: 1 for a date key, else 0
inline constexpr int kItemLength = 18;      // 2 bytes
inline constexpr int kUpdateCount = 20;     // counts changes of the tag, wrapping at 256
inline constexpr int kUniqueFlag = 23;
inline constexpr int kExpression = 24;      // up to 220 bytes, zero-terminated
inline constexpr int kExpressionMax = 220;
inline constexpr int kHasFilter = 245;
inline constexpr int kHasKeys = 246;       // 0 until the tag holds its first key
inline constexpr int kFirstLeaf = 248;      // 4 bytes, the leftmost leaf of the tree
inline constexpr int kLastLeaf = 252;       // 4 bytes, the rightmost leaf
inline constexpr int kTagUpdated = 257;     // YY MM DD
inline constexpr int kFieldKeyFlag = 480;   // 1 when the key is one field
inline constexpr int kFilter = 762;         // up to 220 bytes, zero-terminated
inline constexpr std::uint32_t kTagHeaderMinWithFilter = 1024;

inline constexpr std::uint8_t kFormatAlways = 0x10;
inline constexpr std::uint8_t kFormatDescending = 0x08;
inline constexpr std::uint8_t kFormatUnique = 0x40;

// Node.
inline constexpr int kNodeKeyCount = 0;
inline constexpr int kNodeReserved = 4;
inline constexpr int kNodeItems = 8;

inline std::uint32_t Get32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}
inline std::uint16_t Get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Item length of a key length: pointer plus key, rounded up to a multiple of 4.
inline int ItemLength(int keyLength) { return (keyLength + 4 + 3) / 4 * 4; }
// Keys a node holds: an interior node needs room for one pointer more than keys.
inline int MaxKeys(std::uint32_t blockSize, int itemLength) {
  return static_cast<int>((blockSize - kNodeItems - 4) / static_cast<std::uint32_t>(itemLength));
}

}  // namespace xbase::mdx::format
