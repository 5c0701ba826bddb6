// The memo (.DBT) reader: the first input byte chooses the memo format (even: dBase III,
// odd: dBase IV and level 7), the next 16 bytes are four block numbers a record might
// hold, the rest is the memo file. Each block is read; then a text is written over the
// first block (the way a post replaces a memo) and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/support/refusals.h"
#include "fuzz/support/scratch_dir.h"
#include "xbase/dbf_header.h"
#include "xbase/memo_file.h"

namespace {

constexpr std::size_t kMaxInput = 1 << 16;
constexpr std::size_t kPrefix = 1 + 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kPrefix || size > kMaxInput) return -1;
  const xbase::MemoFormat format = data[0] % 2 ? xbase::MemoFormat::kDBase4 : xbase::MemoFormat::kDBase3;
  std::uint32_t blocks[4];
  for (int i = 0; i < 4; ++i) blocks[i] = xbase::LoadLE32(data + 1 + 4 * i);
  static const std::string path = fuzz::ScratchPath("T.DBT");
  fuzz::WriteBytes(path, data + kPrefix, size - kPrefix);

  std::unique_ptr<xbase::MemoFile> memo;
  if (!fuzz::Refusable([&] { memo = xbase::MemoFile::Open(path, format); })) return 0;
  for (std::uint32_t block : blocks) fuzz::Refusable([&] { (void)memo->Read(block); });
  const std::string text(static_cast<std::size_t>(data[0]) * 7, 'm');
  fuzz::Refusable([&] {
    const std::uint32_t written = memo->Write(text, blocks[0]);
    if (memo->Read(written) != text) std::abort();  // a memo written must read back as written
  });
  return 0;
}
