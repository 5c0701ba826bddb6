// The line encoder's reader: the input is an encoder input file. Its data lines are read
// as the tool reads them, encoded, and decoded again; a line that does not decode to the
// text the encoder takes from it, or a line the reader hands out that it should have
// skipped or refused, is a fault. The primers after the first line follow the number the
// whole first line holds; a decoder reads it from the decoded text, which has lost the
// leading control characters, so later lines are only checked when both give one number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz/support/scratch_dir.h"
#include "linecoder/autokey.h"
#include "linecoder/data_line_reader.h"
#include "linecoder/failure.h"
#include "linecoder/line_encoder.h"
#include "linecoder/seed_value.h"
#include "linecoder/tests/line_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1 << 16)) return -1;
  static const std::string path = fuzz::ScratchPath("pkinst.txt");
  fuzz::WriteBytes(path, data, size);
  try {
    linecoder::DataLineReader reader(path);
    linecoder::LineEncoder encoder;
    linecoder::testing::LineDecoder decoder;
    bool first = true, checked = true;
    while (std::optional<std::string> line = reader.Next()) {
      if (line->size() > linecoder::kMaxLineLength || linecoder::IsCommentLine(*line) ||
          linecoder::IsBlankLine(*line) || line->find('\n') != std::string::npos)
        std::abort();
      const std::string encoded = encoder.EncodeNext(*line);
      const std::string_view text = linecoder::TextToEncode(*line);
      if (checked && decoder.DecodeNext(encoded) != text) std::abort();
      if (first) checked = linecoder::SeedFromLine(*line) == linecoder::SeedFromLine(text);
      first = false;
    }
  } catch (const linecoder::Failure&) {
    // A line over the limit: the tool refuses the whole input, as it should.
  }
  return 0;
}
