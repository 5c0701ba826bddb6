#include "linecoder/encoded_file_writer.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "linecoder/failure.h"
#include "linecoder/replace_file.h"

namespace linecoder {
namespace {

std::string WithReason(const std::string& message, const std::string& reason) {
  if (reason.empty()) return message;
  return message + ": " + reason;
}

std::string ErrnoText(int errorNumber) {
  return errorNumber == 0 ? std::string() : std::strerror(errorNumber);
}

// Whether the output is written through a part file: a regular file or a name that does
// not exist yet. A device, a pipe, a folder (whose opening fails as before) or a link is
// opened in place.
bool ReplacedWhole(const std::string& fileName) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::symlink_status(fileName, ec);
  return status.type() == std::filesystem::file_type::not_found ||
         status.type() == std::filesystem::file_type::regular;
}

}  // namespace

EncodedFileWriter::EncodedFileWriter(const std::string& fileName) : fileName_(fileName) {
  // Binary mode: the line end is written as "\r\n" by us, the same bytes on every build.
  if (ReplacedWhole(fileName)) {
    writtenName_ = fileName + kPartSuffix;
    file_ = std::fopen(writtenName_.c_str(), "wb");
  }
  if (!file_) {
    writtenName_ = fileName;
    errno = 0;
    file_ = std::fopen(fileName.c_str(), "wb");
  }
  if (!file_) {
    throw Failure(kExitOutputNotCreatable,
                  WithReason("Cannot create output file " + fileName_, ErrnoText(errno)));
  }
}

EncodedFileWriter::~EncodedFileWriter() { Discard(); }

void EncodedFileWriter::WriteLine(std::string_view encoded) {
  errno = 0;
  const bool written = std::fwrite(encoded.data(), 1, encoded.size(), file_) == encoded.size() &&
                       std::fwrite("\r\n", 1, 2, file_) == 2 && std::fflush(file_) == 0;
  if (!written) FailWriting(ErrnoText(errno));
}

void EncodedFileWriter::Close() {
  errno = 0;
  std::FILE* file = file_;
  file_ = nullptr;
  if (std::fclose(file) != 0) FailWriting(ErrnoText(errno));
  if (writtenName_ != fileName_) {
    const std::string reason = MoveReplacing(writtenName_, fileName_);
    if (!reason.empty()) FailWriting(reason);
  }
  writtenName_.clear();  // complete: nothing to discard
}

void EncodedFileWriter::Discard() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (writtenName_.empty()) return;
  // Only a regular file is removed: a device or pipe named as output stays as it is.
  std::error_code ignored;
  if (std::filesystem::is_regular_file(writtenName_, ignored))
    std::filesystem::remove(writtenName_, ignored);
  writtenName_.clear();
}

void EncodedFileWriter::FailWriting(const std::string& reason) {
  Discard();
  throw Failure(kExitOutputNotWritable,
                WithReason("Cannot write output file " + fileName_, reason));
}

}  // namespace linecoder
