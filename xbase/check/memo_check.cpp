/*
 * Checks the memo pointers of table records against a memo file held in memory. The constructor
 * settles the block size or leaves a text in headerProblem_; PointerProblem then turns a field's
 * bytes into a block number and that number into an offset in the file. PointerProblem changes no
 * state, so threads can share one checker.
 */
#include "xbase/check/memo_check.h"

namespace xbase::check {
namespace {

constexpr std::uint32_t kDBase3BlockSize = 512;
constexpr std::size_t kBlockSizeOffset = 20;  // dBase IV header: 16-bit block size
constexpr std::size_t kMinimumHeader = 24;
constexpr std::uint8_t kBlockMark[4] = {0xFF, 0xFF, 0x08, 0x00};
constexpr std::uint32_t kBlockHeaderLength = 8;

// The field's bytes as they show in a message.
std::string Quoted(const std::uint8_t* p, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += p[i] >= 0x20 && p[i] < 0x7F ? static_cast<char>(p[i]) : '?';
  return "\"" + s + "\"";
}

}  // namespace

MemoChecker::MemoChecker(const std::uint8_t* bytes, std::size_t size, MemoFormat format)
    : bytes_(bytes), size_(size), format_(format) {
  // The block size sits in bytes 20 and 21, so a file this short must be turned away before they
  // are read.
  if (size < kMinimumHeader) {
    headerProblem_ = "the memo file is shorter than its header (" + std::to_string(size) + " bytes)";
    return;
  }
  if (format == MemoFormat::kDBase4) {
    // Low byte first: 0x00 0x04 gives 1024. Zero is taken as 512.
    blockSize_ = static_cast<std::uint32_t>(bytes[kBlockSizeOffset] | (bytes[kBlockSizeOffset + 1] << 8));
    if (blockSize_ == 0) blockSize_ = kDBase3BlockSize;
    if (blockSize_ < 64 || blockSize_ % 64 != 0)
      headerProblem_ = "the memo file's block size " + std::to_string(blockSize_) + " is not a multiple of 64";
  }
}

std::string MemoChecker::PointerProblem(const FieldDef& f, const std::uint8_t* record) const {
  const std::uint8_t* p = record + f.offset;
  std::uint64_t block = 0;
  if (f.length == 4) {
    block = LoadLE32(p);
  } else {
    // Decimal digits, right-aligned after blanks (some writers pad with zero bytes).
    std::size_t i = 0;
    while (i < f.length && (p[i] == ' ' || p[i] == 0)) ++i;
    while (i < f.length && p[i] >= '0' && p[i] <= '9') block = block * 10 + (p[i++] - '0');
    while (i < f.length && (p[i] == ' ' || p[i] == 0)) ++i;
    if (i != f.length)
      return "memo field " + f.name + " holds " + Quoted(p, f.length) + ", not a block number";
  }
  if (block == 0) return {};
  const std::uint64_t start = block * blockSize_;
  // Rounded up so that a partial last block counts: 1100 bytes in blocks of 512 make 3 blocks,
  // numbered from 0. Block 2 (offset 1024) is inside, block 3 (offset 1536) is not.
  const std::uint64_t blocks = (size_ + blockSize_ - 1) / blockSize_;
  if (start >= size_)
    return "memo field " + f.name + " points at block " + std::to_string(block) +
           ", past the end of the memo file (" + std::to_string(blocks) + " blocks)";
  // A block without the mark passes, since only a marked one carries a length. That length takes
  // in the 8 header bytes, hence the lower limit.
  if (format_ == MemoFormat::kDBase4 && start + kBlockHeaderLength <= size_) {
    const std::uint8_t* head = bytes_ + start;
    if (head[0] == kBlockMark[0] && head[1] == kBlockMark[1] && head[2] == kBlockMark[2] && head[3] == kBlockMark[3]) {
      const std::uint32_t length = LoadLE32(head + 4);
      if (length < kBlockHeaderLength || start + length > size_)
        return "memo field " + f.name + ": the memo at block " + std::to_string(block) + " claims " +
               std::to_string(length) + " bytes, past the end of the memo file";
    }
  }
  return {};
}

}  // namespace xbase::check
