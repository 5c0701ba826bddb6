#include <windows.h>

#include "xbase/check/file_bytes.h"

namespace xbase::check {

FileView MapWholeFile(const std::string& path) {
  FileView view;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return view;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size) || size.QuadPart <= 0 ||
      static_cast<unsigned long long>(size.QuadPart) > static_cast<SIZE_T>(-1) / 2) {
    CloseHandle(file);
    return view;
  }
  HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  CloseHandle(file);  // the mapping keeps the file open
  if (!mapping) return view;
  // A large file may find no room in a 32-bit address space: it is read instead then.
  void* mapped = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  CloseHandle(mapping);  // the view keeps the mapping
  if (!mapped) return view;
  view.data = static_cast<const std::uint8_t*>(mapped);
  view.size = static_cast<std::size_t>(size.QuadPart);
  view.keep = std::shared_ptr<const void>(mapped, [](const void* p) { UnmapViewOfFile(p); });
  return view;
}

}  // namespace xbase::check
