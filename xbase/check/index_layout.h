#pragma once
// The description of a production index (.MDX) read straight from its bytes: the file
// header's fields and, for every tag, its tag-table entry and its header. Nothing here
// follows a B-tree, so a file whose trees are damaged still tells which tags it has and
// how they are keyed: the checker walks the trees from here, and a rebuild takes its
// tags from here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "xbase/mdx/index_key.h"
#include "xbase/mdx/mdx_file.h"

namespace xbase::check {

struct TagLayout {
  std::string name;
  std::uint32_t headerPage = 0;
  std::uint32_t headerPages = 0;  // pages the tag header takes
  std::uint8_t entryKeyType = 0;  // as the tag table says
  std::uint8_t keyType = 0;       // as the tag header says
  std::uint8_t keyFormat = 0;
  int keyLength = 0, itemLength = 0, maxKeys = 0;
  bool unique = false, descending = false, hasFilter = false;
  std::string expression, filter;
  std::uint32_t rootPage = 0, pagesUsed = 0;
  std::uint32_t firstLeaf = 0, lastLeaf = 0;  // as the header says
  std::uint8_t hasKeys = 0;                   // the header's byte: 0 until the tag holds a key
  std::uint16_t dateKeyMark = 0;              // 1 for a date key
  std::uint8_t headerLanguage = 0, updateCount = 0;
  // False when the header lies outside the file: only the name is known.
  bool readable = false;

  mdx::KeyType Type() const { return static_cast<mdx::KeyType>(keyType); }
  mdx::TagSpec Spec() const { return {name, expression, filter, unique, descending}; }
};

struct IndexLayout {
  int version = 0;
  std::uint32_t blockSize = 0, pagesPerBlock = 0;
  std::uint32_t headerPageCount = 0;  // pages in the file, as the header says
  std::uint32_t filePages = 0;        // whole pages the file holds
  std::uint32_t firstFreePage = 0, freeBlocks = 0;
  std::uint8_t languageDriver = 0;
  std::uint8_t created[3] = {0, 1, 1};  // YY MM DD
  std::uint16_t tagCount = 0;  // as the header says
  std::vector<TagLayout> tags;
  // Why the file cannot be read as an index at all (too short, block size unusable);
  // empty when the fields above are filled in.
  std::string unusable;
};

IndexLayout ReadIndexLayout(const std::uint8_t* bytes, std::size_t size);

}  // namespace xbase::check
