#pragma once
// The autokey shift of one line: the first eight characters are shifted by the letters of a
// random primer, every later character by the plain character eight places before it.
#include <array>
#include <string>
#include <string_view>

#include "linecoder/ms_random.h"

namespace linecoder {

constexpr std::size_t kPrimerLength = 8;
using Primer = std::array<char, kPrimerLength>;

// Eight draws, in order; the k-th letter is 'A' plus the k-th draw modulo 26.
Primer DrawPrimer(MsRandom& random);

// The part of a data line that is encoded: the line without its leading characters of
// code 32 or below (blanks, tabs, control characters).
std::string_view TextToEncode(std::string_view line);

// Encoded character i = plain character i + key i (mod 256); the key is primer letter i for
// i below 8, otherwise plain character i - 8. The result has the length of the text.
std::string AutokeyEncode(std::string_view text, const Primer& primer);

}  // namespace linecoder
