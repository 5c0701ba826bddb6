#include "xbase/mdx/block_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "xbase/error.h"
#include "xbase/mdx/mdx_format.h"

namespace xbase::mdx {

BlockFile::BlockFile(const std::string& path, bool writable)
    : path_(path), writable_(writable) {
  file_ = std::fopen(path.c_str(), writable ? "r+b" : "rb");
  if (!file_) Fail(std::string("cannot open: ") + std::strerror(errno));
}

BlockFile::~BlockFile() {
  if (file_) std::fclose(file_);
}

void BlockFile::Fail(const std::string& what) const {
  throw Error("index file " + path_ + ": " + what);
}

std::uint8_t* BlockFile::Block(std::uint32_t page) {
  auto it = blocks_.find(page);
  if (it != blocks_.end()) return it->second.get();
  auto buffer = std::make_unique<std::uint8_t[]>(blockSize_);
  std::memset(buffer.get(), 0, blockSize_);
  ReadAt(std::uint64_t(page) * format::kPageSize, buffer.get(), blockSize_);
  return blocks_.emplace(page, std::move(buffer)).first->second.get();
}

std::uint8_t* BlockFile::NewBlock(std::uint32_t page) {
  auto& slot = blocks_[page];
  if (!slot) slot = std::make_unique<std::uint8_t[]>(blockSize_);
  std::memset(slot.get(), 0, blockSize_);
  return slot.get();
}

void BlockFile::MarkDirty(std::uint32_t page) {
  if (!writable_) Fail("opened for reading only");
  auto [it, added] = dirty_.emplace(page, true);
  if (added) dirtyOrder_.push_back(page);
}

void BlockFile::ReadAt(std::uint64_t offset, std::uint8_t* bytes, std::size_t size) {
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0)
    Fail("cannot seek to byte " + std::to_string(offset));
  std::size_t got = std::fread(bytes, 1, size, file_);
  if (got < size) {
    if (std::ferror(file_)) Fail(std::string("read error: ") + std::strerror(errno));
    std::memset(bytes + got, 0, size - got);  // past the end: zeros
    std::clearerr(file_);
  }
}

void BlockFile::WriteAt(std::uint64_t offset, const std::uint8_t* bytes, std::size_t size) {
  if (!writable_) Fail("opened for reading only");
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0 ||
      std::fwrite(bytes, 1, size, file_) != size)
    Fail(std::string("write error: ") + std::strerror(errno));
}

void BlockFile::FlushBlocks() {
  for (std::uint32_t page : dirtyOrder_)
    WriteAt(std::uint64_t(page) * format::kPageSize, blocks_.at(page).get(), blockSize_);
  dirtyOrder_.clear();
  dirty_.clear();
}

void BlockFile::Sync() {
  if (writable_ && std::fflush(file_) != 0)
    Fail(std::string("write error: ") + std::strerror(errno));
}

std::uint64_t BlockFile::FileSize() {
  if (std::fseek(file_, 0, SEEK_END) != 0) Fail("cannot seek");
  long size = std::ftell(file_);
  return size < 0 ? 0 : static_cast<std::uint64_t>(size);
}

void BlockFile::Truncate(std::uint64_t size) {
  Sync();
  std::error_code ec;
  std::filesystem::resize_file(path_, size, ec);
  if (ec) Fail("cannot shorten the file: " + ec.message());
  for (auto it = blocks_.begin(); it != blocks_.end();) {
    if (std::uint64_t(it->first) * format::kPageSize >= size) it = blocks_.erase(it);
    else ++it;
  }
}

}  // namespace xbase::mdx
