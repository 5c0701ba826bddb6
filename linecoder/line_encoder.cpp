#include "linecoder/line_encoder.h"

#include "linecoder/autokey.h"
#include "linecoder/seed_value.h"

namespace linecoder {

std::string LineEncoder::EncodeNext(std::string_view data_line) {
  if (first_line_done_) return AutokeyEncode(TextToEncode(data_line), DrawPrimer(random_));

  random_.Seed(kFirstSeed);
  std::string encoded = AutokeyEncode(TextToEncode(data_line), DrawPrimer(random_));
  // The whole line counts for the second seed, leading blanks included.
  random_.Seed(SeedFromLine(data_line));
  first_line_done_ = true;
  return encoded;
}

}  // namespace linecoder
