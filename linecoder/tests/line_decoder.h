#pragma once
// Decoder of encoded files, for the tests only (no decoder ships with the tool). It
// replays the generator with the same seeds: the first seed for the first line, then the
// number the decoded first line holds, and undoes the autokey shift position by position.
#include <string>
#include <string_view>
#include <vector>

#include "linecoder/ms_random.h"

namespace linecoder::testing {

class LineDecoder {
 public:
  std::string DecodeNext(std::string_view encoded);

 private:
  MsRandom random_;
  bool firstLineDone_ = false;
};

// Splits an encoded file at its "\r\n" line ends and decodes every line.
std::vector<std::string> DecodeFile(std::string_view encodedFile);

}  // namespace linecoder::testing
