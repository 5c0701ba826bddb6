/*
 * Keeps memo texts in a file of equal-sized blocks and finds them again by block number. Block 0
 * is the header, whose first four bytes hold the next free block; nextBlock_ holds the same number
 * in memory. Open settles the block size and that number, and Read, Write and Empty compute their
 * offsets from them. Write reuses the old memo's blocks when the new text fits, else it appends at
 * nextBlock_ and then stores the advanced number in the header.
 */
#include "xbase/memo_file.h"

#include <vector>

#include "xbase/error.h"

namespace xbase {

namespace {

constexpr std::uint32_t kDBase3BlockSize = 512;
constexpr std::size_t kBlockSizeOffset = 20;  // dBase IV header: 16-bit block size
constexpr std::size_t kVersionOffset = 16;     // dBase III header: version
constexpr std::uint8_t kDBase3Version = 0x03;
constexpr std::uint8_t kBlockMark[4] = {0xFF, 0xFF, 0x08, 0x00};
constexpr std::size_t kBlockHeaderLength = 8;

}  // namespace

MemoFile::MemoFile(std::unique_ptr<RandomAccessFile> file, MemoFormat format, std::uint32_t blockSize,
                   std::uint32_t nextBlock)
    : file_(std::move(file)), format_(format), blockSize_(blockSize), nextBlock_(nextBlock) {}

void MemoFile::Damaged(const std::string& what) const {
  throw Error("memo file \"" + file_->Path() + "\" is damaged: " + what);
}

std::unique_ptr<MemoFile> MemoFile::Open(const std::string& path, MemoFormat format, bool forWriting) {
  std::unique_ptr<RandomAccessFile> file;
  std::string whyReadOnly;
  if (forWriting) {
    try {
      file = RandomAccessFile::Open(path, RandomAccessFile::Mode::kReadWrite);
    } catch (const Error& e) {
      // As with the table file: a memo file that refuses writes is still read.
      whyReadOnly = e.what();
    }
  }
  // Reached when writing was not asked for or was refused. This call is outside the try, so a file
  // that is missing altogether is reported from here.
  if (!file) file = RandomAccessFile::Open(path, RandomAccessFile::Mode::kReadOnly);
  std::uint8_t header[512] = {0};
  // Only bytes 0-3 and 20-21 are used below, so 24 bytes are enough; a file shorter than the
  // 512-byte buffer still opens.
  if (file->ReadAt(0, header, sizeof header) < 24)
    throw Error("memo file \"" + path + "\" is damaged: the header is cut short");
  std::uint32_t blockSize = kDBase3BlockSize;
  if (format == MemoFormat::kDBase4) {
    // Low byte first: the bytes 00 02 give 0x0200, which is 512.
    blockSize = static_cast<std::uint32_t>(header[kBlockSizeOffset] | (header[kBlockSizeOffset + 1] << 8));
    if (blockSize == 0) blockSize = kDBase3BlockSize;
    if (blockSize < 64 || blockSize % 64 != 0)
      throw Error("memo file \"" + path + "\" is damaged: block size " + std::to_string(blockSize));
  }
  std::uint32_t next = LoadLE32(header);
  // The next free block is never below the end of what the file holds.
  const std::uint64_t size = file->Size();
  // Rounds up: 1100 bytes in 512-byte blocks give (1100 + 511) / 512 = 3, so blocks 0 to 2 are
  // taken. Without this floor, a header number that lags behind would make Write append over
  // stored texts.
  const std::uint32_t end = static_cast<std::uint32_t>((size + blockSize - 1) / blockSize);
  if (next < end) next = end;
  if (next < 1) next = 1;
  auto memo = std::unique_ptr<MemoFile>(new MemoFile(std::move(file), format, blockSize, next));
  memo->whyReadOnly_ = std::move(whyReadOnly);
  return memo;
}

// The reason in brackets appears only when opening for writing was tried and refused; a memo
// opened read-only on request has none.
void MemoFile::RequireWritable() const {
  if (!file_->Writable())
    throw Error("memo file \"" + file_->Path() + "\" is read-only" +
                (whyReadOnly_.empty() ? std::string() : " (" + whyReadOnly_ + ")"));
}

void MemoFile::Create(const std::string& path, MemoFormat format, std::uint32_t blockSize) {
  // Open assumes 512 for these formats without looking in the header, so a requested size is
  // dropped here.
  if (format != MemoFormat::kDBase4) blockSize = kDBase3BlockSize;
  if (blockSize == 0 || blockSize % 512 != 0 || blockSize > 32768)
    throw Error("cannot create memo file \"" + path + "\": block size " + std::to_string(blockSize) +
                " is not a multiple of 512 up to 32768");
  // Creating truncates a file already at this path, so the block size is checked first.
  auto file = RandomAccessFile::Open(path, RandomAccessFile::Mode::kCreate);
  std::vector<std::uint8_t> header(blockSize, 0);
  // The header fills the whole of block 0, so the first text goes to block 1.
  StoreLE32(header.data(), 1);
  if (format == MemoFormat::kDBase3) header[kVersionOffset] = kDBase3Version;
  if (format == MemoFormat::kDBase4) {
    // Bytes 8-15 carry the table's name, as dBase IV writes it.
    std::string stem = path.substr(path.find_last_of("/\\") + 1);
    stem = stem.substr(0, stem.find('.'));
    // Longer names are cut at 8 characters and shorter ones padded: ORDERS gets two spaces.
    for (std::size_t i = 0; i < 8; ++i) header[8 + i] = i < stem.size() ? static_cast<std::uint8_t>(stem[i]) : ' ';
    header[kBlockSizeOffset] = static_cast<std::uint8_t>(blockSize & 0xFF);
    header[kBlockSizeOffset + 1] = static_cast<std::uint8_t>(blockSize >> 8);
  }
  file->WriteAt(0, header.data(), header.size());
}

// Rounds up with the format's overhead included. In 512-byte dBase IV blocks a text of 504 bytes
// needs one block (504 + 8 = 512), and one of 505 needs two.
std::uint32_t MemoFile::BlocksFor(std::size_t textLength) const {
  const std::size_t stored =
      textLength + (format_ == MemoFormat::kDBase4 ? kBlockHeaderLength : 2);  // 2: 0x1A 0x1A
  return static_cast<std::uint32_t>((stored + blockSize_ - 1) / blockSize_);
}

std::string MemoFile::Read(std::uint32_t block) {
  const std::uint64_t size = file_->Size();
  // Widened before multiplying, as the offset of a high block number may not fit in 32 bits.
  const std::uint64_t start = static_cast<std::uint64_t>(block) * blockSize_;
  if (block == 0 || start >= size)
    Damaged("block " + std::to_string(block) + " lies outside the file");
  if (format_ == MemoFormat::kDBase4) {
    std::uint8_t head[kBlockHeaderLength];
    if (file_->ReadAt(start, head, sizeof head) != sizeof head)
      Damaged("the memo at block " + std::to_string(block) + " is cut short");
    if (head[0] == kBlockMark[0] && head[1] == kBlockMark[1] && head[2] == kBlockMark[2] && head[3] == kBlockMark[3]) {
      const std::uint32_t length = LoadLE32(head + 4);
      // The stored length includes the 8 header bytes, so 13 means a text of 5. Checking it
      // against the file size first keeps a damaged length from causing a huge allocation.
      if (length < kBlockHeaderLength || start + length > size)
        Damaged("the memo at block " + std::to_string(block) + " has length " + std::to_string(length));
      std::string text(length - kBlockHeaderLength, '\0');
      if (file_->ReadAt(start + kBlockHeaderLength, text.data(), text.size()) != text.size())
        Damaged("the memo at block " + std::to_string(block) + " is cut short");
      return text;
    }
    // Some writers store dBase III style texts in dBase IV memo files.
  }
  std::string text;
  std::vector<char> chunk(blockSize_);
  for (std::uint64_t at = start; at < size; at += chunk.size()) {
    const std::size_t got = file_->ReadAt(at, chunk.data(), chunk.size());
    for (std::size_t i = 0; i < got; ++i) {
      // The first end marker ends the text; the second one that Write adds is not looked for.
      if (static_cast<std::uint8_t>(chunk[i]) == kEndOfFile) return text;
      text += chunk[i];
    }
    if (got < chunk.size()) break;
  }
  // The file ends before the text's end marker: the text is cut short.
  Damaged("the memo at block " + std::to_string(block) + " is cut short (no end marker before the end of the file)");
}

// Measures the text as it stands now, not the space it once had. A memo cut from three blocks to
// one counts as one, so a longer text later is appended.
std::uint32_t MemoFile::BlocksUsed(std::uint32_t block) {
  try {
    return BlocksFor(Read(block).size());
  } catch (const Error&) {
    return 0;  // an unreadable old memo is never overwritten
  }
}

std::uint32_t MemoFile::Write(std::string_view text, std::uint32_t oldBlock) {
  RequireWritable();
  const std::uint32_t needed = BlocksFor(text.size());
  std::uint32_t block = 0;
  if (oldBlock != 0 && oldBlock < nextBlock_ && BlocksUsed(oldBlock) >= needed) block = oldBlock;
  const bool appending = block == 0;
  if (appending) block = nextBlock_;

  // Whole zero-filled blocks are written, which clears what is left of an old text in them and
  // ends an appended text on a block boundary.
  std::vector<std::uint8_t> data(static_cast<std::size_t>(needed) * blockSize_, 0);
  std::size_t at = 0;
  if (format_ == MemoFormat::kDBase4) {
    for (int i = 0; i < 4; ++i) data[i] = kBlockMark[i];
    StoreLE32(&data[4], static_cast<std::uint32_t>(text.size() + kBlockHeaderLength));
    at = kBlockHeaderLength;
  }
  for (char c : text) data[at++] = static_cast<std::uint8_t>(c);
  if (format_ == MemoFormat::kDBase3) data[at++] = kEndOfFile, data[at++] = kEndOfFile;
  file_->WriteAt(static_cast<std::uint64_t>(block) * blockSize_, data.data(), data.size());
  // The text is written before the number moves. If that write throws, nextBlock_ and the header
  // still agree; if only the header write fails, Open later raises the number from the file size.
  if (appending) {
    nextBlock_ = block + needed;
    std::uint8_t next[4];
    StoreLE32(next, nextBlock_);
    file_->WriteAt(0, next, sizeof next);
  }
  return block;
}

void MemoFile::Empty() {
  RequireWritable();
  // Keeps block 0, and with it the block size that a dBase IV header records. Block numbers handed
  // out earlier no longer lead to their texts.
  file_->Resize(blockSize_);
  nextBlock_ = 1;
  std::uint8_t next[4];
  StoreLE32(next, nextBlock_);
  file_->WriteAt(0, next, sizeof next);
}

}  // namespace xbase
