#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "xbase/check/file_bytes.h"

namespace xbase::check {

FileView MapWholeFile(const std::string& path) {
  FileView view;
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return view;
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_size <= 0) {
    close(fd);
    return view;
  }
  const std::size_t size = static_cast<std::size_t>(st.st_size);
  void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);  // the mapping stays
  if (mapped == MAP_FAILED) return view;
  // A check reads the whole file, much of it out of order: bring it in ahead.
  madvise(mapped, size, MADV_WILLNEED);
  view.data = static_cast<const std::uint8_t*>(mapped);
  view.size = size;
  view.keep = std::shared_ptr<const void>(mapped, [size](const void* p) { munmap(const_cast<void*>(p), size); });
  return view;
}

}  // namespace xbase::check
