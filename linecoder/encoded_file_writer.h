#pragma once
// Writes the encoded lines to the output file: created, or replaced when it exists; every
// line ended by carriage return and line feed on every build, and flushed at once.
//
// The lines go to a file beside the output (its name followed by kPartSuffix), which
// takes the output's place only when complete: a run that is killed or fails leaves the
// output as it was (or absent), never a partial encoding to be taken for a complete one.
// An output that is not a regular file (a device, a pipe) is written in place, as is an
// output in a folder that takes no new file beside it.
//
// Failing to create or to write the file is a Failure; the part written so far is
// removed (a device or pipe written in place stays).
#include <cstdio>
#include <string>
#include <string_view>

namespace linecoder {

// Ends the name of the file that holds an encoding while it is written.
inline constexpr const char* kPartSuffix = ".linecoder-part";

class EncodedFileWriter {
 public:
  explicit EncodedFileWriter(const std::string& fileName);
  ~EncodedFileWriter();

  EncodedFileWriter(const EncodedFileWriter&) = delete;
  EncodedFileWriter& operator=(const EncodedFileWriter&) = delete;

  void WriteLine(std::string_view encoded);

  // Closes the file and puts it in the output's place; a write that only fails here is
  // still a Failure.
  void Close();

 private:
  [[noreturn]] void FailWriting(const std::string& reason);
  // Closes the file (when open) and removes what was written of a partial encoding.
  void Discard();

  std::string fileName_;
  std::string writtenName_;  // the part file, or fileName_ when written in place
  std::FILE* file_ = nullptr;
};

}  // namespace linecoder
