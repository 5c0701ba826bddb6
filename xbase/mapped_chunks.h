#pragma once
// Read-write views of a file in fixed-size chunks, mapped on first use and kept, so that
// reading or changing a few bytes anywhere in the file is a memory access instead of a
// system call. Each view reaches `overlapBytes` into the next chunk, so that a range no
// longer than that which starts in a chunk lies whole in its view. Only views that lie
// wholly inside the file's known size are mapped: a view never grows the file. The number of chunks mapped at once is bounded, so that a
// large file does not use up a 32-bit address space.
#include <cstdint>
#include <memory>
#include <vector>

#include "xbase/file_io.h"

namespace xbase {

// Not for use from several threads at once: it maps and drops views as it is asked.
class MappedChunks {
 public:
  // `chunkBytes` must be a multiple of kMapGranularity.
  MappedChunks(RandomAccessFile& file, std::size_t chunkBytes, std::size_t overlapBytes);

  // The bytes [offset, offset + n) in a mapped view, or nullptr when the range reaches
  // beyond its chunk's view or the known size, or the file is read-only. `*available`,
  // when given, receives how many bytes from `offset` on the view holds (n or more).
  // Valid until the next call of At, SetFileSize or Release.
  std::uint8_t* At(std::uint64_t offset, std::size_t n, std::size_t* available = nullptr);
  // The file's size as its owner knows it; chunks beyond it stay unmapped.
  void SetFileSize(std::uint64_t size);
  std::uint64_t FileSize() const { return fileSize_; }
  // Drops every view (before the file shrinks, or closes).
  void Release();

 private:
  RandomAccessFile& file_;
  std::size_t chunkBytes_;
  std::size_t viewBytes_;  // a chunk and the overlap
  std::uint64_t fileSize_;
  std::vector<std::unique_ptr<MappedRange>> chunks_;  // by chunk number
  std::vector<std::size_t> mappedOrder_;               // chunk numbers, oldest first
  std::size_t oldest_ = 0;                              // next in mappedOrder_ to drop
};

}  // namespace xbase
