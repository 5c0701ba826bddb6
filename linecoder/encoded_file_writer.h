#pragma once
// Writes the encoded lines to the output file: created, or emptied when it exists; every
// line ended by carriage return and line feed on every build, and flushed at once, so what
// has been reported as written is in the file.
//
// Failing to create or to write the file is a Failure. A file that fails while being
// written is removed again (when it is a regular file) so that no partial encoding is left
// behind to be taken for a complete one.
#include <cstdio>
#include <string>
#include <string_view>

namespace linecoder {

class EncodedFileWriter {
 public:
  explicit EncodedFileWriter(const std::string& fileName);
  ~EncodedFileWriter();

  EncodedFileWriter(const EncodedFileWriter&) = delete;
  EncodedFileWriter& operator=(const EncodedFileWriter&) = delete;

  void WriteLine(std::string_view encoded);

  // Closes the file; a write that only fails here is still a Failure.
  void Close();

 private:
  [[noreturn]] void FailWriting(int errorNumber);

  std::string fileName_;
  std::FILE* file_ = nullptr;
};

}  // namespace linecoder
