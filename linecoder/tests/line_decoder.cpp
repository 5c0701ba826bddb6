#include "linecoder/tests/line_decoder.h"

#include <stdexcept>

#include "linecoder/line_encoder.h"
#include "linecoder/seed_value.h"

namespace linecoder::testing {

std::string LineDecoder::DecodeNext(std::string_view encoded) {
  if (!firstLineDone_) random_.Seed(kFirstSeed);
  unsigned char primer[8];
  for (unsigned char& letter : primer) letter = static_cast<unsigned char>('A' + random_.Next() % 26);

  std::string plain(encoded.size(), '\0');
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const unsigned char key = i < 8 ? primer[i] : static_cast<unsigned char>(plain[i - 8]);
    plain[i] = static_cast<char>(static_cast<unsigned char>(encoded[i]) - key);
  }
  if (!firstLineDone_) {
    // The encoder seeds with the whole first line; its leading characters are blanks and
    // tabs for the input the tool is meant for, which the number reading skips anyway.
    random_.Seed(SeedFromLine(plain));
    firstLineDone_ = true;
  }
  return plain;
}

std::vector<std::string> DecodeFile(std::string_view encodedFile) {
  LineDecoder decoder;
  std::vector<std::string> lines;
  while (!encodedFile.empty()) {
    const std::size_t end = encodedFile.find("\r\n");
    if (end == std::string_view::npos) throw std::runtime_error("encoded file: last line has no CR LF");
    lines.push_back(decoder.DecodeNext(encodedFile.substr(0, end)));
    encodedFile.remove_prefix(end + 2);
  }
  return lines;
}

}  // namespace linecoder::testing
