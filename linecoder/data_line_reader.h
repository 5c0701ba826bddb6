#pragma once
// Reads the input file of the encoder line by line and hands out its data lines, skipping
// comment lines ("//" in the first two characters) and blank lines (no character with a
// code above 32).
//
// A line ends at a line feed; a carriage return just before the line feed belongs to the
// line end, so files with either line end read the same on every build. The last line may
// lack a line end. A line holds at most kMaxLineLength characters before its line end; a
// longer one (comment lines included) is a Failure, as are a file that cannot be opened
// and a read error.
#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace linecoder {

constexpr std::size_t kMaxLineLength = 255;

class DataLineReader {
 public:
  explicit DataLineReader(const std::string& fileName);

  // The next data line without its line end, or nothing when the input holds no further
  // data line.
  std::optional<std::string> Next();

 private:
  // The next physical line without its line end, or nothing at the end of the input.
  std::optional<std::string> ReadLine();

  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  std::string fileName_;
  std::unique_ptr<std::FILE, FileCloser> file_;
  std::size_t lineNumber_ = 0;
};

bool IsCommentLine(const std::string& line);
bool IsBlankLine(const std::string& line);

}  // namespace linecoder
