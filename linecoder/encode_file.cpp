/*
 * Checks the arguments, reads all data lines into memory, then encodes and writes them one by one.
 * A Failure thrown on the way ends in RunLinecoder, which turns it into a message and an exit
 * code.
 */
#include "linecoder/encode_file.h"

#include <optional>
#include <utility>

#include "linecoder/data_line_reader.h"
#include "linecoder/encoded_file_writer.h"
#include "linecoder/failure.h"
#include "linecoder/line_encoder.h"

namespace linecoder {
namespace {

std::vector<std::string> ReadDataLines(const std::string& inputName) {
  DataLineReader reader(inputName);
  std::vector<std::string> lines;
  while (std::optional<std::string> line = reader.Next()) lines.push_back(std::move(*line));
  return lines;
}

void WriteEncodedFile(const std::string& outputName, const std::vector<std::string>& lines) {
  EncodedFileWriter writer(outputName);
  // One encoder serves all lines, because it carries the generator's state from line to line.
  LineEncoder encoder;
  for (const std::string& line : lines) writer.WriteLine(encoder.EncodeNext(line));
  // Only Close puts the finished file in the output's place; an exception before it leaves the
  // writer's destructor to discard the part file.
  writer.Close();
}

}  // namespace

int RunLinecoder(const std::vector<std::string>& arguments, std::ostream& messages) {
  if (arguments.empty()) {
    messages << "Missing input file (pkinst.txt)" << std::endl << kUsage << std::endl;
    return kExitMissingInput;
  }
  // "--help" alone asks how to call the tool; it names no output file, so it ends as a
  // missing output file does.
  if (arguments.size() == 1 && arguments[0] == kHelpOption) {
    messages << kUsage << std::endl;
    return kExitMissingOutput;
  }
  if (arguments.size() < 2) {
    messages << "Missing output file (pkinst.zip)" << std::endl << kUsage << std::endl;
    return kExitMissingOutput;
  }
  const std::string& inputName = arguments[0];
  const std::string& outputName = arguments[1];

  messages << "Encoding " << inputName << " ..." << std::endl;
  try {
    // ReadDataLines is evaluated before WriteEncodedFile is entered, so a bad input throws before
    // the writer opens anything.
    WriteEncodedFile(outputName, ReadDataLines(inputName));
  } catch (const Failure& failure) {
    messages << failure.what() << std::endl;
    return failure.Code();
  }
  messages << "Encoded " << outputName << std::endl;
  return kExitEncoded;
}

}  // namespace linecoder
