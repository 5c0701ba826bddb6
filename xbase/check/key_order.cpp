#include "xbase/check/key_order.h"

#include <cstring>
#include <string_view>

namespace xbase::check {
namespace {

constexpr int kExponentBias = 52;
constexpr int kDigitBytes = 10;

// The sign of a packed number in its usual form: byte 1 holds the digit count above the
// flag bit 0x01 (and 0x80 for a negative value), the first digit is not zero, and every
// nibble after the digits is zero; zero itself is 34 01 00... False for any other form.
bool UsualForm(const std::uint8_t* k, int& sign) {
  if ((k[1] & 0x03) != 0x01) return false;
  const int count = (k[1] >> 2) & 0x1F;
  const std::uint8_t* digits = k + 2;
  if (count == 0) {
    if (k[0] != kExponentBias || k[1] != 0x01) return false;
    for (int i = 0; i < kDigitBytes; ++i)
      if (digits[i] != 0) return false;
    sign = 0;
    return true;
  }
  if (count > 2 * kDigitBytes || (digits[0] >> 4) == 0) return false;
  if (count % 2 == 1 && (digits[count / 2] & 0x0F) != 0) return false;
  for (int i = (count + 1) / 2; i < kDigitBytes; ++i)
    if (digits[i] != 0) return false;
  sign = (k[1] & 0x80) ? -1 : 1;
  return true;
}

}  // namespace

int CompareTagKeys(mdx::KeyType type, const std::uint8_t* a, const std::uint8_t* b, int length) {
  const int bytes = std::memcmp(a, b, static_cast<std::size_t>(length));
  if (bytes == 0 || type == mdx::KeyType::kCharacter) return bytes < 0 ? -1 : bytes > 0 ? 1 : 0;
  int signA = 0, signB = 0;
  if (type == mdx::KeyType::kNumeric && length == mdx::kNumericKeyLength && UsualForm(a, signA) &&
      UsualForm(b, signB)) {
    if (signA != signB) return signA < signB ? -1 : 1;
    if (signA == 0) return 0;
    // Same sign: the larger exponent, then the larger digits, is the larger magnitude.
    int magnitude = a[0] != b[0] ? (a[0] < b[0] ? -1 : 1) : std::memcmp(a + 2, b + 2, kDigitBytes);
    magnitude = magnitude < 0 ? -1 : magnitude > 0 ? 1 : 0;
    return signA > 0 ? magnitude : -magnitude;
  }
  return mdx::CompareKeys(type, {reinterpret_cast<const char*>(a), static_cast<std::size_t>(length)},
                          {reinterpret_cast<const char*>(b), static_cast<std::size_t>(length)});
}

}  // namespace xbase::check
