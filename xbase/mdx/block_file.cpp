#include "xbase/mdx/block_file.h"

#include <algorithm>
#include <cstring>

#include "xbase/error.h"
#include "xbase/mdx/mdx_format.h"

namespace xbase::mdx {

namespace {
// Views of this size take the writes of the blocks inside the file; the last, partial
// one is mapped as far as the file reaches.
constexpr std::size_t kViewBytes = 256 * 1024;
}  // namespace

BlockFile::BlockFile(const std::string& path, bool writable)
    : path_(path), writable_(writable) {
  try {
    file_ = RandomAccessFile::Open(path, writable ? RandomAccessFile::Mode::kReadWrite
                                                  : RandomAccessFile::Mode::kReadOnly);
  } catch (const Error& e) {
    Fail(e.what());
  }
  writable_ = writable && file_->Writable();
  views_ = std::make_unique<MappedChunks>(*file_, kViewBytes, 0);
}

BlockFile::~BlockFile() = default;

void BlockFile::Fail(const std::string& what) const {
  throw Error("index file " + path_ + context_ + ": " + what);
}

std::uint64_t BlockFile::FileSize() const { return views_->FileSize(); }

void BlockFile::SetDamageWording(std::string context, std::string advice) {
  context_ = std::move(context);
  advice_ = std::move(advice);
}

void BlockFile::ReservePages(std::uint32_t first, std::uint32_t count) {
  reserved_.emplace_back(first, first + count);
}

void BlockFile::Damaged(const std::string& what) {
  if (damage_.empty()) damage_ = what;
  Fail(what + advice_);
}

void BlockFile::RequireUndamaged() const {
  if (!damage_.empty()) Fail("not written, as it is damaged (" + damage_ + ")" + advice_);
}

std::string BlockFile::PlaceProblem(std::uint32_t page) const {
  const std::uint64_t pages = FileSize() / format::kPageSize;
  const std::uint32_t blockPages = blockSize_ / format::kPageSize;
  if (std::uint64_t(page) + blockPages > pages)
    return "past the end of the file, which holds " + std::to_string(pages) + " pages";
  if (page < format::kHeaderPages) return "in the file header";
  for (const auto& [first, end] : reserved_)
    if (page < end && page + blockPages > first)
      return "on the tag header at page " + std::to_string(first);
  return {};
}

std::unique_ptr<std::uint8_t[]>& BlockFile::Slot(std::uint32_t page) {
  if (page >= blocks_.size()) blocks_.resize(std::max<std::size_t>(page + 1, blocks_.size() * 3 / 2));
  return blocks_[page];
}

std::uint8_t* BlockFile::ReadBlock(std::uint32_t page) {
  // Checked before the cache grows: a page number is only trusted inside the file.
  if (const std::string problem = PlaceProblem(page); !problem.empty())
    Damaged("a pointer leads to a node at page " + std::to_string(page) + ", " + problem);
  auto block = std::make_unique<std::uint8_t[]>(blockSize_);
  ReadAt(std::uint64_t(page) * format::kPageSize, block.get(), blockSize_);
  auto& slot = Slot(page);
  slot = std::move(block);
  return slot.get();
}

std::uint8_t* BlockFile::NewBlock(std::uint32_t page) {
  auto& slot = Slot(page);
  if (!slot) slot = std::make_unique<std::uint8_t[]>(blockSize_);
  std::memset(slot.get(), 0, blockSize_);
  return slot.get();
}

void BlockFile::MarkDirty(std::uint32_t page) {
  if (!writable_) Fail("opened for reading only");
  RequireUndamaged();
  if (page >= dirty_.size()) dirty_.resize(std::max<std::size_t>(page + 1, dirty_.size() * 3 / 2));
  if (!dirty_[page]) {
    dirty_[page] = true;
    dirtyOrder_.push_back(page);
  }
}

void BlockFile::ReadAt(std::uint64_t offset, std::uint8_t* bytes, std::size_t size) {
  // Blocks are read once and kept, so reads need no view: a file only read is never
  // mapped, and stays free for other programs to replace while it is open.
  std::size_t got = file_->ReadAt(offset, bytes, size);
  if (got < size) {
    if (offset + got < file_->Size()) Fail("the read at byte " + std::to_string(offset) + " came up short");
    // Bytes past the end were cut off the file (or never written): zeros in their place
    // would read as an empty node, and the keys it held would be missing.
    Damaged("bytes " + std::to_string(offset) + " to " + std::to_string(offset + size) +
            " lie past the end of the file, which holds " + std::to_string(file_->Size()) +
            " bytes: it was cut short");
  }
}

std::uint8_t* BlockFile::Mapped(std::uint64_t offset, std::size_t size) {
  if (std::uint8_t* mapped = views_->At(offset, size)) return mapped;
  const std::uint64_t end = views_->FileSize();
  if (offset + size > end) return nullptr;
  if (!tail_ || !tail_->Holds(offset, size)) {
    const std::uint64_t start = offset - offset % kViewBytes;
    // In a whole view the range lies across its end, and At has refused it.
    if (start + kViewBytes <= end) return nullptr;
    tail_.reset();
    tail_ = file_->Map(start, static_cast<std::size_t>(end - start), RandomAccessFile::MapUse::kRandom);
  }
  return tail_->Data() + (offset - tail_->Offset());
}

void BlockFile::WriteAt(std::uint64_t offset, const std::uint8_t* bytes, std::size_t size) {
  if (!writable_) Fail("opened for reading only");
  RequireUndamaged();
  if (std::uint8_t* mapped = Mapped(offset, size)) {
    std::memcpy(mapped, bytes, size);
    return;
  }
  file_->WriteAt(offset, bytes, size);
  if (offset + size > views_->FileSize()) views_->SetFileSize(offset + size);
}

void BlockFile::FlushBlocks() {
  if (!dirtyOrder_.empty()) RequireUndamaged();
  for (std::uint32_t page : dirtyOrder_) {
    WriteAt(std::uint64_t(page) * format::kPageSize, blocks_[page].get(), blockSize_);
    dirty_[page] = false;
  }
  dirtyOrder_.clear();
}

}  // namespace xbase::mdx
