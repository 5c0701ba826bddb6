#include "linecoder/encoded_file_writer.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "linecoder/failure.h"

namespace linecoder {
namespace {

std::string WithReason(const std::string& message, int errorNumber) {
  if (errorNumber == 0) return message;
  return message + ": " + std::strerror(errorNumber);
}

}  // namespace

EncodedFileWriter::EncodedFileWriter(const std::string& fileName) : fileName_(fileName) {
  errno = 0;
  // Binary mode: the line end is written as "\r\n" by us, the same bytes on every build.
  file_ = std::fopen(fileName.c_str(), "wb");
  if (!file_) {
    throw Failure(kExitOutputNotCreatable,
                  WithReason("Cannot create output file " + fileName_, errno));
  }
}

EncodedFileWriter::~EncodedFileWriter() {
  if (file_) std::fclose(file_);
}

void EncodedFileWriter::WriteLine(std::string_view encoded) {
  errno = 0;
  const bool written = std::fwrite(encoded.data(), 1, encoded.size(), file_) == encoded.size() &&
                       std::fwrite("\r\n", 1, 2, file_) == 2 && std::fflush(file_) == 0;
  if (!written) FailWriting(errno);
}

void EncodedFileWriter::Close() {
  errno = 0;
  std::FILE* file = file_;
  file_ = nullptr;
  if (std::fclose(file) != 0) FailWriting(errno);
}

void EncodedFileWriter::FailWriting(int errorNumber) {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  // Only a regular file is removed: a device or pipe named as output stays as it is.
  std::error_code ignored;
  if (std::filesystem::is_regular_file(fileName_, ignored)) {
    std::filesystem::remove(fileName_, ignored);
  }
  throw Failure(kExitOutputNotWritable,
                WithReason("Cannot write output file " + fileName_, errorNumber));
}

}  // namespace linecoder
