#pragma once
// A file of fixed-size blocks addressed by 512-byte page numbers, with every block read
// kept in memory. Writes go through: a changed block is written at the next FlushBlocks,
// in the order the blocks were changed, into a mapped view of the file once it is being
// written (or with a positioned write where a block makes the file longer); the system
// holds the bytes for the file at once, so that a process killed after a flush leaves the
// file as that flush made it. A view never reaches past the end of the file: the file is
// always exactly as long as its blocks.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "xbase/file_io.h"
#include "xbase/mapped_chunks.h"

namespace xbase::mdx {

// Not for use from several threads at once: it caches every block it reads.
class BlockFile {
 public:
  // Throws xbase::Error naming the file when it cannot be opened.
  BlockFile(const std::string& path, bool writable);
  ~BlockFile();
  BlockFile(const BlockFile&) = delete;
  BlockFile& operator=(const BlockFile&) = delete;

  void SetBlockSize(std::uint32_t bytes) { blockSize_ = bytes; }
  std::uint32_t BlockSize() const { return blockSize_; }
  bool Writable() const { return writable_; }
  const std::string& Path() const { return path_; }
  // The file's size as it is now, with the blocks flushed so far.
  std::uint64_t FileSize() const;

  // What a damage message says after the path ("of table T") and at its end (what to do).
  void SetDamageWording(std::string context, std::string advice);
  // Pages [first, first + count) hold no block (the file header, a tag header): a pointer
  // to one of them is damage.
  void ReservePages(std::uint32_t first, std::uint32_t count);
  // Notes that the file is damaged and throws the error that says `what`. From then on
  // nothing is written to the file: a change made from a damaged file would spread the
  // damage.
  [[noreturn]] void Damaged(const std::string& what);
  // Why a block cannot be at `page` ("past the end of the file, which holds N pages"),
  // or "" when it can.
  std::string PlaceProblem(std::uint32_t page) const;
  bool IsDamaged() const { return !damage_.empty(); }
  // Throws, saying what the damage is, once the file was found damaged.
  void RequireUndamaged() const;

  // The cached block at `page`; the buffer stays valid while the file is open. A block
  // that is not inside the file, or lies on a reserved page, is damage. Inline for a
  // block already read, the case of every step of every search.
  std::uint8_t* Block(std::uint32_t page) {
    if (std::uint8_t* block = Cached(page)) return block;
    return ReadBlock(page);
  }
  // The block at `page` when it is cached, else nullptr.
  std::uint8_t* Cached(std::uint32_t page) {
    return page < blocks_.size() && blocks_[page] ? blocks_[page].get() : nullptr;
  }
  // A block that will be written whole: cached as zeros without reading the file.
  std::uint8_t* NewBlock(std::uint32_t page);
  void MarkDirty(std::uint32_t page);

  // Direct access for the file and tag headers, which the caller keeps itself. Bytes
  // past the end of the file are damage.
  void ReadAt(std::uint64_t offset, std::uint8_t* bytes, std::size_t size);
  void WriteAt(std::uint64_t offset, const std::uint8_t* bytes, std::size_t size);

  // Writes every changed block, in the order of change.
  void FlushBlocks();

 private:
  std::string path_;
  bool writable_;
  std::unique_ptr<RandomAccessFile> file_;
  std::unique_ptr<MappedChunks> views_;
  // The file from the start of its last, partial view to its end, mapped when first
  // written and again once the file has grown past it: a small index, and the growing
  // end of a large one, are written in memory like the rest.
  std::unique_ptr<MappedRange> tail_;
  std::uint32_t blockSize_ = 1024;
  // Cached blocks by page number (pages of a file are few and dense: a vector serves).
  std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
  std::vector<std::uint32_t> dirtyOrder_;
  std::vector<bool> dirty_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> reserved_;  // [first, end) pages
  std::string context_, advice_, damage_;
  std::unique_ptr<std::uint8_t[]>& Slot(std::uint32_t page);
  std::uint8_t* ReadBlock(std::uint32_t page);
  // The bytes [offset, offset + size) in a view, nullptr when they reach past the end of
  // the file or lie across two views.
  std::uint8_t* Mapped(std::uint64_t offset, std::size_t size);
  [[noreturn]] void Fail(const std::string& what) const;
};

}  // namespace xbase::mdx
