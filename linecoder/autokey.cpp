/*
 * Trims a line and shifts it under a primer; each primer drawn moves the caller's generator on by
 * eight draws.
 */
#include "linecoder/autokey.h"

namespace linecoder {

Primer DrawPrimer(MsRandom& random) {
  Primer primer{};
  for (char& letter : primer) letter = static_cast<char>('A' + random.Next() % 26);
  return primer;
}

std::string_view TextToEncode(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && static_cast<unsigned char>(line[start]) <= 32) ++start;
  return line.substr(start);
}

std::string AutokeyEncode(std::string_view text, const Primer& primer) {
  std::string encoded(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The key is plain text, not text already encoded: primer letter 'A' shifts '4' from 52 to
    // 117.
    const unsigned char key = static_cast<unsigned char>(
        i < kPrimerLength ? primer[i] : text[i - kPrimerLength]);
    encoded[i] = static_cast<char>(static_cast<unsigned char>(text[i]) + key);  // mod 256
  }
  return encoded;
}

}  // namespace linecoder
