#pragma once
// The operating system's files as the table layer needs them: positioned reads and
// writes on an open handle, size changes, and shared memory views of a file range (the
// cheapest way to append a record and update the header without a system call per post).
// One implementation per platform lives in posix/ and win32/. Every table, memo and index
// file is opened through the current FileSystem, which tests replace to make the system's
// calls fail or come up short.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace xbase {

// A read-write view of a range of a file; writes through it are the file's content at
// once for every other reader of the file, and stay when the process dies. Only the
// unmapping differs by platform: where the view lies is plain data, read on every post.
// The view holds no state that changes; whoever writes through it orders the writes.
class MappedRange {
 public:
  MappedRange(std::uint8_t* data, std::uint64_t offset, std::size_t length)
      : data_(data), offset_(offset), length_(length) {}
  virtual ~MappedRange() = default;
  MappedRange(const MappedRange&) = delete;
  MappedRange& operator=(const MappedRange&) = delete;
  std::uint8_t* Data() const { return data_; }
  std::uint64_t Offset() const { return offset_; }
  std::size_t Length() const { return length_; }
  // Whether the view holds the file bytes [offset, offset + n).
  bool Holds(std::uint64_t offset, std::size_t n) const {
    return offset >= offset_ && offset + n <= offset_ + length_;
  }

 private:
  std::uint8_t* data_;
  std::uint64_t offset_;
  std::size_t length_;
};

// One open file. Not for use from several threads at once.
class RandomAccessFile {
 public:
  enum class Mode { kReadWrite, kReadOnly, kCreate };  // kCreate truncates or creates

  virtual ~RandomAccessFile() = default;
  // Opens the file through the current FileSystem; throws xbase::Error naming the path
  // and the system's reason.
  static std::unique_ptr<RandomAccessFile> Open(const std::string& path, Mode mode);

  virtual const std::string& Path() const = 0;
  virtual bool Writable() const = 0;
  // Reads up to `n` bytes at `offset`; returns how many there were (fewer at the end).
  virtual std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t n) = 0;
  // Writes all `n` bytes at `offset`; throws xbase::Error on failure.
  virtual void WriteAt(std::uint64_t offset, const void* data, std::size_t n) = 0;
  virtual std::uint64_t Size() = 0;
  // Sets the file's size. Every MappedRange of the file must be gone first.
  virtual void Resize(std::uint64_t size) = 0;
  // How a view will be used: kWrite views are prepared for writing every page at once
  // (an append window); kRandom views are read mostly and written here and there, so
  // only their pages are brought in and a page is prepared for writing when first written.
  enum class MapUse { kWrite, kRandom };
  // Maps [offset, offset + length); `offset` must be a multiple of kMapGranularity.
  // The file grows to offset + length when it is shorter.
  virtual std::unique_ptr<MappedRange> Map(std::uint64_t offset, std::size_t length,
                                           MapUse use = MapUse::kWrite) = 0;
};

// The exclusive lock of one program on a lock file, held until the object goes (or the
// process ends, however it ends).
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// Where files come from: the operating system, or a stand-in that a test puts in its
// place (see ScopedFileSystem).
// Os() keeps no state and may open files from several threads at once.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens the file; throws xbase::Error naming the path and the system's reason.
  virtual std::unique_ptr<RandomAccessFile> Open(const std::string& path, RandomAccessFile::Mode mode) = 0;
  // Takes the exclusive lock on the file at `path` (created empty when missing) without
  // waiting. Null when another process holds it; `holder` then says which process where
  // the system tells ("process 1234"), else is empty. The lock is the operating system's
  // (a record lock on Linux, LockFileEx on Windows), so a killed holder leaves none. A
  // process holds one lock per file: lock a file at most once. Throws xbase::Error naming
  // the path when the file cannot be opened.
  virtual std::unique_ptr<FileLock> TryLock(const std::string& path, std::string& holder) = 0;

  // The operating system's files (one implementation per platform).
  static FileSystem& Os();
};

// The operating system's number of this process (one implementation per platform).
unsigned long CurrentProcessId();

// The file system that RandomAccessFile::Open uses: Os(), unless a ScopedFileSystem has
// put another in its place.
FileSystem& CurrentFileSystem();

// Puts `files` in the place of the current file system for the object's lifetime, then
// puts the one before back. Files opened meanwhile keep the file system that opened them,
// so `files` must outlive them. Not to be used while another thread opens files.
class ScopedFileSystem {
 public:
  explicit ScopedFileSystem(FileSystem& files);
  ~ScopedFileSystem();
  ScopedFileSystem(const ScopedFileSystem&) = delete;
  ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

 private:
  FileSystem* previous_;
};

// Alignment of MappedRange offsets on every platform (the larger Windows value).
constexpr std::uint64_t kMapGranularity = 65536;

// A key that is equal for two paths naming the same file (absolute, normalized; letter
// case folded where the file system ignores it).
std::string CanonicalFileKey(const std::string& path);

}  // namespace xbase
