#pragma once
// The pseudo-random generator of the Microsoft C runtime (srand/rand), implemented here so
// that every build draws the same numbers: an encoded file can only be decoded by replaying
// exactly this sequence, whatever the host's own rand does.
#include <cstdint>

namespace linecoder {

class MsRandom {
 public:
  static constexpr int kMax = 32767;

  explicit MsRandom(std::uint32_t seed = 1) : state_(seed) {}

  // srand: the state becomes the seed.
  void Seed(std::uint32_t seed) { state_ = seed; }

  // rand: state := state * 214013 + 2531011 (mod 2^32); the draw is bits 16 to 30.
  int Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFFu);
  }

 private:
  std::uint32_t state_;
};

}  // namespace linecoder
