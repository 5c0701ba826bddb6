#pragma once
// A .DBT memo file. A memo field's record bytes hold the number of the block where its
// text starts. dBase III: 512-byte blocks, text ended by 0x1A 0x1A. dBase IV and level 7:
// the block size is in the header, and each text starts with FF FF 08 00 and its length.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "xbase/dbf_header.h"
#include "xbase/file_io.h"

namespace xbase {

// Not for use from several threads at once: writes move its next free block.
class MemoFile {
 public:
  // Opens an existing memo file, for writing when `forWriting` and the file allows it,
  // else read-only (the memo file of a read-only table is never opened for writing);
  // throws xbase::Error naming it when it is missing or its header is malformed.
  static std::unique_ptr<MemoFile> Open(const std::string& path, MemoFormat format, bool forWriting);
  // Writes an empty memo file (dBase IV: `blockSize`, a multiple of 512).
  static void Create(const std::string& path, MemoFormat format, std::uint32_t blockSize = 512);

  const std::string& Path() const { return file_->Path(); }
  std::uint32_t BlockSize() const { return blockSize_; }
  // Throws xbase::Error naming the file when it was opened read-only.
  void RequireWritable() const;

  // The text that starts at `block`; throws xbase::Error when the block is not a memo or
  // its text is cut short (a dBase III text that the file ends in before its end marker).
  std::string Read(std::uint32_t block);
  // Stores `text`, in the blocks of `oldBlock` when it fits there (0: none); returns the
  // block number to store in the record.
  std::uint32_t Write(std::string_view text, std::uint32_t oldBlock);
  // Removes every memo text.
  void Empty();

 private:
  MemoFile(std::unique_ptr<RandomAccessFile> file, MemoFormat format, std::uint32_t blockSize,
           std::uint32_t nextBlock);
  std::uint32_t BlocksFor(std::size_t textLength) const;
  // Number of blocks the memo at `block` occupies, 0 when unreadable.
  std::uint32_t BlocksUsed(std::uint32_t block);
  [[noreturn]] void Damaged(const std::string& what) const;

  std::unique_ptr<RandomAccessFile> file_;
  MemoFormat format_;
  std::uint32_t blockSize_;
  std::uint32_t nextBlock_;
  std::string whyReadOnly_;  // the system's refusal to open it for writing, if asked
};

}  // namespace xbase
