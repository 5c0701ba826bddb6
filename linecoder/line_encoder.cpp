#include "linecoder/line_encoder.h"

#include "linecoder/autokey.h"
#include "linecoder/seed_value.h"

namespace linecoder {

std::string LineEncoder::EncodeNext(std::string_view dataLine) {
  if (firstLineDone_) return AutokeyEncode(TextToEncode(dataLine), DrawPrimer(random_));

  random_.Seed(kFirstSeed);
  std::string encoded = AutokeyEncode(TextToEncode(dataLine), DrawPrimer(random_));
  // The whole line counts for the second seed, leading blanks included.
  random_.Seed(SeedFromLine(dataLine));
  firstLineDone_ = true;
  return encoded;
}

}  // namespace linecoder
