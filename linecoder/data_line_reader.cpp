/*
 * Splits the input into physical lines byte by byte, then filters them: Next pulls from ReadLine
 * until a line is neither comment nor blank. The length limit and the line count belong to
 * ReadLine, so they cover skipped lines too. Errors leave as a Failure.
 */
#include "linecoder/data_line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "linecoder/failure.h"

namespace linecoder {
namespace {

std::string WithReason(const std::string& message, int errorNumber) {
  if (errorNumber == 0) return message;
  return message + ": " + std::strerror(errorNumber);
}

}  // namespace

bool IsCommentLine(const std::string& line) {
  return line.size() >= 2 && line[0] == '/' && line[1] == '/';
}

bool IsBlankLine(const std::string& line) {
  // True for an empty line as well, so that counts as blank.
  return std::all_of(line.begin(), line.end(),
                     [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

DataLineReader::DataLineReader(const std::string& fileName) : fileName_(fileName) {
  errno = 0;
  // Binary mode: line ends are taken apart here, the same way on every build.
  file_.reset(std::fopen(fileName.c_str(), "rb"));
  if (!file_) {
    throw Failure(kExitInputUnreadable,
                  WithReason("Cannot open input file " + fileName_, errno));
  }
}

std::optional<std::string> DataLineReader::Next() {
  while (std::optional<std::string> line = ReadLine()) {
    if (!IsCommentLine(*line) && !IsBlankLine(*line)) return line;
  }
  return std::nullopt;
}

std::optional<std::string> DataLineReader::ReadLine() {
  std::string line;
  bool endedByLineFeed = false;
  errno = 0;
  for (;;) {
    const int c = std::getc(file_.get());
    if (c == EOF) break;
    if (c == '\n') {
      endedByLineFeed = true;
      break;
    }
    line.push_back(static_cast<char>(c));
    // One character beyond the limit may still be the carriage return of the line end.
    if (line.size() > kMaxLineLength + 1) break;
  }
  // getc gives EOF for an error too; without this check a failed read would pass for the end of
  // the input.
  if (std::ferror(file_.get())) {
    throw Failure(kExitInputUnreadable,
                  WithReason("Cannot read input file " + fileName_, errno));
  }
  // Input ending in a line feed has no further line: "1\n" holds one line, not two.
  if (!endedByLineFeed && line.empty()) return std::nullopt;

  ++lineNumber_;
  // 255 characters and a carriage return pass; a carriage return without a line feed stays and
  // counts.
  if (endedByLineFeed && !line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kMaxLineLength) {
    throw Failure(kExitLineTooLong, "Line " + std::to_string(lineNumber_) + " of input file " +
                                        fileName_ + " is longer than " +
                                        std::to_string(kMaxLineLength) +
                                        " characters: nothing encoded");
  }
  return line;
}

}  // namespace linecoder
