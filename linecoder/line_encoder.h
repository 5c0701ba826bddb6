#pragma once
// Encodes the data lines of one input, in order, with the primer sequence a decoder
// replays: the first data line takes the first primer after seeding with kFirstSeed; the
// generator is then seeded with the number that first line holds, and every later data line
// takes the next primer of that sequence.
#include <cstdint>
#include <string>
#include <string_view>

#include "linecoder/ms_random.h"

namespace linecoder {

// The first seed. A decoder must use the same value; the README states it.
constexpr std::uint32_t kFirstSeed = 19751;

class LineEncoder {
 public:
  // The encoded text of the next data line (the line without its line end).
  std::string EncodeNext(std::string_view dataLine);

 private:
  MsRandom random_;
  bool firstLineDone_ = false;
};

}  // namespace linecoder
