#include "xbase/mapped_chunks.h"

namespace xbase {

namespace {
// Address space the views of one file may take: all of any dBase table on 64-bit
// systems, a share that leaves room for everything else in a 32-bit process.
constexpr std::uint64_t kMaxMappedBytes = sizeof(void*) >= 8 ? (std::uint64_t(1) << 36) : (256u << 20);
}  // namespace

MappedChunks::MappedChunks(RandomAccessFile& file, std::size_t chunkBytes, std::size_t overlapBytes)
    : file_(file), chunkBytes_(chunkBytes), viewBytes_(chunkBytes + overlapBytes), fileSize_(file.Size()) {}

std::uint8_t* MappedChunks::At(std::uint64_t offset, std::size_t n, std::size_t* available) {
  const std::uint64_t chunk = offset / chunkBytes_;
  const std::uint64_t start = chunk * chunkBytes_;
  if (offset + n > start + viewBytes_ || start + viewBytes_ > fileSize_ || !file_.Writable()) return nullptr;
  if (chunk >= chunks_.size()) chunks_.resize(static_cast<std::size_t>(chunk) + 1);
  std::unique_ptr<MappedRange>& view = chunks_[static_cast<std::size_t>(chunk)];
  if (!view) {
    // At the limit the chunk mapped longest ago goes; its pointers are no longer valid.
    if ((mappedOrder_.size() - oldest_ + 1) * viewBytes_ > kMaxMappedBytes) {
      chunks_[mappedOrder_[oldest_++]].reset();
      if (oldest_ * 2 > mappedOrder_.size()) {
        mappedOrder_.erase(mappedOrder_.begin(), mappedOrder_.begin() + static_cast<std::ptrdiff_t>(oldest_));
        oldest_ = 0;
      }
    }
    view = file_.Map(start, viewBytes_, RandomAccessFile::MapUse::kRandom);
    mappedOrder_.push_back(static_cast<std::size_t>(chunk));
  }
  if (available) *available = static_cast<std::size_t>(start + viewBytes_ - offset);
  return view->Data() + (offset - start);
}

void MappedChunks::SetFileSize(std::uint64_t size) {
  if (size < fileSize_) Release();
  fileSize_ = size;
}

void MappedChunks::Release() {
  chunks_.clear();
  mappedOrder_.clear();
  oldest_ = 0;
}

}  // namespace xbase
