// Win32 files for the table layer: overlapped-offset ReadFile/WriteFile on one handle,
// file mappings for views. Files are shared for reading and writing, as dBase programs
// expect to open a table another program has open.
#include <windows.h>

#include <algorithm>

#include "xbase/error.h"
#include "xbase/file_io.h"

namespace xbase {

namespace {

// Throws Error with the system's text for the last error code. The code is read on the first line
// because later API calls may overwrite it, so callers must come here straight after the failing
// call.
[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  const DWORD code = GetLastError();
  char message[512] = {0};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, message,
                 sizeof message, nullptr);
  std::string reason(message);
  // System messages end in a line break, which would split the text of the exception. If nothing
  // is left, or no message was found, the number stands in for it.
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
    reason.pop_back();
  if (reason.empty()) reason = "system error " + std::to_string(code);
  throw Error(what + " \"" + path + "\": " + reason);
}

// Splits a 64-bit offset into the two 32-bit halves the API takes: 0x100000010 gives Offset 0x10
// and OffsetHigh 1. Passing the position with each call means reads and writes do not depend on
// the handle's file pointer.
OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED o = {};
  o.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  o.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return o;
}

class Win32MappedRange : public MappedRange {
 public:
  using MappedRange::MappedRange;
  // Unmapping needs the exact address MapViewOfFile returned, which Map hands over unchanged as
  // the data pointer.
  ~Win32MappedRange() override { UnmapViewOfFile(Data()); }
};

// Owns the handle and closes it on destruction. Views from Map hold their own reference to the
// mapping, so they are released separately.
class Win32File : public RandomAccessFile {
 public:
  Win32File(HANDLE h, std::string path, bool writable) : h_(h), path_(std::move(path)), writable_(writable) {}
  ~Win32File() override { CloseHandle(h_); }

  const std::string& Path() const override { return path_; }
  bool Writable() const override { return writable_; }

  // Returns the number of bytes read, which is below n when the file ends first; callers must
  // compare the two. Other failures throw.
  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override {
    std::size_t done = 0;
    while (done < n) {
      OVERLAPPED o = At(offset + done);
      DWORD got = 0;
      // One call takes a 32-bit count, so larger requests go in pieces of at most 1 GiB: 2.5 GiB
      // takes at least three rounds.
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
      if (!ReadFile(h_, static_cast<char*>(buffer) + done, want, &got, &o)) {
        // A read that starts at or past the end may be reported as this error or as success with
        // zero bytes; both end the loop.
        if (GetLastError() == ERROR_HANDLE_EOF) break;
        Fail("cannot read", path_);
      }
      if (got == 0) break;
      done += got;
    }
    return done;
  }

  void WriteAt(std::uint64_t offset, const void* data, std::size_t n) override {
    std::size_t done = 0;
    while (done < n) {
      OVERLAPPED o = At(offset + done);
      DWORD put = 0;
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
      // Zero bytes written counts as failure, since done would not advance and the loop would not
      // end.
      if (!WriteFile(h_, static_cast<const char*>(data) + done, want, &put, &o) || put == 0)
        Fail("cannot write", path_);
      done += put;
    }
  }

  std::uint64_t Size() override {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h_, &size)) Fail("cannot read the size of", path_);
    return static_cast<std::uint64_t>(size.QuadPart);
  }

  void Resize(std::uint64_t size) override {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(size);
    if (!SetFilePointerEx(h_, at, nullptr, FILE_BEGIN) || !SetEndOfFile(h_))
      Fail("cannot change the size of", path_);
  }

  std::unique_ptr<MappedRange> Map(std::uint64_t offset, std::size_t length, MapUse) override {
    // A mapping larger than the file grows the file to the mapping's size.
    const std::uint64_t end = std::max<std::uint64_t>(offset + length, Size());
    HANDLE mapping = CreateFileMappingA(h_, nullptr, PAGE_READWRITE, static_cast<DWORD>(end >> 32),
                                        static_cast<DWORD>(end & 0xFFFFFFFFu), nullptr);
    if (mapping == nullptr) Fail("cannot map", path_);
    // The offset must be a multiple of the system's allocation granularity, or the call fails and
    // Map throws. The write access asked for here also needs a file opened for writing.
    void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, static_cast<DWORD>(offset >> 32),
                               static_cast<DWORD>(offset & 0xFFFFFFFFu), length);
    CloseHandle(mapping);  // the view keeps the mapping alive
    if (view == nullptr) Fail("cannot map", path_);
    return std::make_unique<Win32MappedRange>(static_cast<std::uint8_t*>(view), offset, length);
  }

 private:
  HANDLE h_;
  std::string path_;
  bool writable_;
};

// An exclusive LockFileEx lock on the lock file's first byte; the system drops it when
// the handle closes or the process ends.
class Win32FileLock : public FileLock {
 public:
  explicit Win32FileLock(HANDLE h) : h_(h) {}
  ~Win32FileLock() override {
    OVERLAPPED whole = At(0);
    UnlockFileEx(h_, 0, 1, 0, &whole);
    CloseHandle(h_);
  }

 private:
  HANDLE h_;
};

class Win32FileSystem : public FileSystem {
 public:
  std::unique_ptr<RandomAccessFile> Open(const std::string& path, RandomAccessFile::Mode mode) override {
    using Mode = RandomAccessFile::Mode;
    const DWORD access = mode == Mode::kReadOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    // kCreate empties a file that already exists; the other modes fail when there is none.
    const DWORD disposition = mode == Mode::kCreate ? CREATE_ALWAYS : OPEN_EXISTING;
    HANDLE h = CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) Fail("cannot open", path);
    return std::make_unique<Win32File>(h, path, mode != Mode::kReadOnly);
  }

  // Returns null when another handle holds the lock and throws on other failures, so a caller can
  // tell a busy table from a broken path. The lock file is created if missing and is left in place
  // after release.
  std::unique_ptr<FileLock> TryLock(const std::string& path, std::string& holder) override {
    holder.clear();  // Windows does not tell who holds a lock
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) Fail("cannot open", path);
    OVERLAPPED first = At(0);
    // Without the fail-immediately flag this call would wait for the holder. The byte may lie
    // beyond the end of the file, so an empty lock file works.
    if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &first))
      return std::make_unique<Win32FileLock>(h);
    const DWORD code = GetLastError();
    CloseHandle(h);
    if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) return nullptr;
    // CloseHandle may have changed the last error, and Fail reads it from there, so the saved code
    // is put back.
    SetLastError(code);
    Fail("cannot lock", path);
  }
};

}  // namespace

unsigned long CurrentProcessId() { return GetCurrentProcessId(); }

FileSystem& FileSystem::Os() {
  static Win32FileSystem files;
  return files;
}

// Gives different spellings of one path the same key: with C:\work as current directory,
// "data/a.dbf" becomes "C:\WORK\DATA\A.DBF". The file need not exist, and links are not resolved.
std::string CanonicalFileKey(const std::string& path) {
  char full[MAX_PATH * 4];
  const DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  // A result of 0 means failure, and one of at least the buffer size means the path did not fit;
  // either way the path is used as given.
  std::string key = n > 0 && n < sizeof full ? std::string(full, n) : path;
  for (char& c : key) {
    if (c == '/') c = '\\';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

}  // namespace xbase
