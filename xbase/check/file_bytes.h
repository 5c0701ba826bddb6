#pragma once
// A whole file read into memory, for checks that look at every byte and jump about in
// them. Read-only: nothing here opens a file for writing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace xbase::check {

class FileBytes {
 public:
  const std::uint8_t* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }

 private:
  friend bool ReadFileBytes(const std::string& path, FileBytes& into, std::string& error);
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_ = 0;
};

// Reads the file at `path` into `into`; false with the reason in `error` when it cannot.
bool ReadFileBytes(const std::string& path, FileBytes& into, std::string& error);

}  // namespace xbase::check
