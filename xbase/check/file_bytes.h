#pragma once
// A whole file to read, for checks that look at every byte and jump about in them: a
// read-only view of the file where the system maps files, else a copy read into memory.
// Nothing here opens a file for writing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace xbase::check {

class FileBytes {
 public:
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  friend bool ReadFileBytes(const std::string& path, FileBytes& into, std::string& error);
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::shared_ptr<const void> keep_;  // the mapping or the copy
};

// Opens the file at `path` for reading into `into`; false with the reason in `error`
// when it cannot.
bool ReadFileBytes(const std::string& path, FileBytes& into, std::string& error);

// A read-only view of the whole file (one implementation per system); nullptr data when
// the file cannot be mapped, for a copy to be read instead.
struct FileView {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::shared_ptr<const void> keep;  // unmaps when the last copy goes
};
FileView MapWholeFile(const std::string& path);

}  // namespace xbase::check
