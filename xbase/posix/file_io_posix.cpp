// POSIX files for the table layer: pread/pwrite on one descriptor, mmap for views.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "xbase/error.h"
#include "xbase/file_io.h"

namespace xbase {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  throw Error(what + " \"" + path + "\": " + std::strerror(errno));
}

class PosixMappedRange : public MappedRange {
 public:
  using MappedRange::MappedRange;
  ~PosixMappedRange() override { munmap(Data(), Length()); }
};

class PosixFile : public RandomAccessFile {
 public:
  PosixFile(int fd, std::string path, bool writable) : fd_(fd), path_(std::move(path)), writable_(writable) {}
  ~PosixFile() override { close(fd_); }

  const std::string& Path() const override { return path_; }
  bool Writable() const override { return writable_; }

  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override {
    std::size_t done = 0;
    while (done < n) {
      const ssize_t r = pread(fd_, static_cast<char*>(buffer) + done, n - done, static_cast<off_t>(offset + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        Fail("cannot read", path_);
      }
      if (r == 0) break;
      done += static_cast<std::size_t>(r);
    }
    return done;
  }

  void WriteAt(std::uint64_t offset, const void* data, std::size_t n) override {
    std::size_t done = 0;
    while (done < n) {
      const ssize_t r =
          pwrite(fd_, static_cast<const char*>(data) + done, n - done, static_cast<off_t>(offset + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        Fail("cannot write", path_);
      }
      done += static_cast<std::size_t>(r);
    }
  }

  std::uint64_t Size() override {
    struct stat st;
    if (fstat(fd_, &st) != 0) Fail("cannot read the size of", path_);
    return static_cast<std::uint64_t>(st.st_size);
  }

  void Resize(std::uint64_t size) override {
    if (ftruncate(fd_, static_cast<off_t>(size)) != 0) Fail("cannot change the size of", path_);
  }

  std::unique_ptr<MappedRange> Map(std::uint64_t offset, std::size_t length, MapUse use) override {
    const std::uint64_t size = Size();
    if (size < offset + length) GrowWithZeros(size, offset + length);
    void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, static_cast<off_t>(offset));
    if (p == MAP_FAILED) Fail("cannot map", path_);
    // Bringing every page in with one call is much cheaper than a fault on the first use
    // of each page. Only a view that will be written whole is prepared for writing: a
    // page prepared so counts as changed and would be written back unchanged. Kernels
    // without these simply fault.
    constexpr int kPopulateRead = 22;   // MADV_POPULATE_READ, Linux 5.14
    constexpr int kPopulateWrite = 23;  // MADV_POPULATE_WRITE, Linux 5.14
    madvise(p, length, use == MapUse::kWrite ? kPopulateWrite : kPopulateRead);
    return std::make_unique<PosixMappedRange>(static_cast<std::uint8_t*>(p), offset, length);
  }

 private:
  // Grows the file by writing zero bytes rather than by setting its size: the written
  // pages are in the page cache with their disk space reserved, so the view over them
  // maps at a fraction of the cost of faulting in a hole, and a full disk is reported
  // here as an error instead of killing the process on a later store into the view.
  void GrowWithZeros(std::uint64_t from, std::uint64_t to) {
    static const std::vector<char> zeros(256 * 1024, 0);
    while (from < to) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(zeros.size(), to - from));
      WriteAt(from, zeros.data(), n);
      from += n;
    }
  }

  int fd_;
  std::string path_;
  bool writable_;
};

// A record lock over the whole lock file. Record locks belong to the process and go with
// any descriptor of the file it closes, which is why the lock file is opened only here.
class PosixFileLock : public FileLock {
 public:
  explicit PosixFileLock(int fd) : fd_(fd) {}
  ~PosixFileLock() override { close(fd_); }

 private:
  int fd_;
};

class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<RandomAccessFile> Open(const std::string& path, RandomAccessFile::Mode mode) override {
    using Mode = RandomAccessFile::Mode;
    int flags = mode == Mode::kReadOnly ? O_RDONLY : O_RDWR;
    if (mode == Mode::kCreate) flags |= O_CREAT | O_TRUNC;
    const int fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) Fail("cannot open", path);
    return std::make_unique<PosixFile>(fd, path, mode != Mode::kReadOnly);
  }

  std::unique_ptr<FileLock> TryLock(const std::string& path, std::string& holder) override {
    holder.clear();
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) Fail("cannot open", path);
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;  // l_start 0, l_len 0: the whole file, however long
    if (fcntl(fd, F_SETLK, &whole) == 0) return std::make_unique<PosixFileLock>(fd);
    if (errno != EACCES && errno != EAGAIN) {
      const int error = errno;
      close(fd);
      errno = error;
      Fail("cannot lock", path);
    }
    // Ask who holds it; the holder may have gone meanwhile, then nobody is named.
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK && probe.l_pid > 0)
      holder = "process " + std::to_string(probe.l_pid);
    close(fd);
    return nullptr;
  }
};

}  // namespace

unsigned long CurrentProcessId() { return static_cast<unsigned long>(getpid()); }

FileSystem& FileSystem::Os() {
  static PosixFileSystem files;
  return files;
}

std::string CanonicalFileKey(const std::string& path) {
  std::error_code ec;
  auto canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  return ec ? path : canonical.string();
}

}  // namespace xbase
