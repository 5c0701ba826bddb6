/*
 * Gives a check the bytes of a whole file, from a mapping when that covers the file and otherwise
 * from a copy in memory. Whichever is used, `keep_` holds it alive for as long as the FileBytes or
 * a copy of it exists. On failure `into` stays as it was.
 */
#include "xbase/check/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>

namespace xbase::check {

bool ReadFileBytes(const std::string& path, FileBytes& into, std::string& error) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = "cannot read \"" + path + "\": " + ec.message();
    return false;
  }
  // A missing view, or one whose size differs from the size just asked for, falls through to the
  // copy.
  if (FileView view = MapWholeFile(path); view.data && view.size == size) {
    into.data_ = view.data;
    into.size_ = view.size;
    into.keep_ = std::move(view.keep);
    return true;
  }
  // Half the range leaves room for the extra byte of the allocation, which also gives an empty
  // file a non-null pointer.
  if (size > std::numeric_limits<std::size_t>::max() / 2) {
    error = "cannot read \"" + path + "\": the file is too large to check in memory";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = "cannot open \"" + path + "\": " + std::strerror(errno);
    return false;
  }
  // Left uninitialised: the read fills every byte.
  std::shared_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size) + 1]);
  if (!bytes) {
    std::fclose(file);
    error = "cannot read \"" + path + "\": not enough memory for " + std::to_string(size) + " bytes";
    return false;
  }
  const std::size_t got = std::fread(bytes.get(), 1, static_cast<std::size_t>(size), file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed || got != size) {
    error = "cannot read \"" + path + "\": read " + std::to_string(got) + " of " + std::to_string(size) + " bytes";
    return false;
  }
  // The pointer is taken before the move, which empties `bytes`.
  into.data_ = bytes.get();
  into.size_ = got;
  into.keep_ = std::move(bytes);
  return true;
}

}  // namespace xbase::check
