#include "xbase/currency.h"

#include <cmath>
#include <cstdint>

#include "xbase/decimal_text.h"

namespace xbase {
namespace {

// An unsigned 128-bit number as four 32-bit limbs, most significant first; enough for
// the product of two fixed-point values, without a compiler's 128-bit type (the 32-bit
// Windows build has none).
struct Wide {
  std::uint32_t limb[4] = {0, 0, 0, 0};
};

Wide Multiply(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  // Column sums of 32-bit pieces, with their carries.
  const std::uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  const std::uint64_t high = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
  Wide w;
  w.limb[3] = static_cast<std::uint32_t>(p00);
  w.limb[2] = static_cast<std::uint32_t>(mid);
  w.limb[1] = static_cast<std::uint32_t>(high);
  w.limb[0] = static_cast<std::uint32_t>(high >> 32);
  return w;
}

std::uint64_t Magnitude(Currency v) {
  return v < 0 ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v);
}

// a x b / divisor rounded to a whole number, halves to even; nullopt when it does not fit.
std::optional<Currency> MultiplyDivide(Currency a, Currency b, std::uint32_t divisor) {
  const bool negative = (a < 0) != (b < 0);
  Wide w = Multiply(Magnitude(a), Magnitude(b));
  // Long division by a 32-bit divisor, limb by limb.
  std::uint64_t remainder = 0;
  for (std::uint32_t& limb : w.limb) {
    const std::uint64_t part = (remainder << 32) | limb;
    limb = static_cast<std::uint32_t>(part / divisor);
    remainder = part % divisor;
  }
  if (w.limb[0] != 0 || w.limb[1] != 0) return std::nullopt;
  std::uint64_t q = (static_cast<std::uint64_t>(w.limb[2]) << 32) | w.limb[3];
  const std::uint64_t twice = 2 * remainder;
  if (twice > divisor || (twice == divisor && (q & 1) != 0)) ++q;
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;  // |INT64_MIN|
  if (q > (negative ? kLimit : kLimit - 1)) return std::nullopt;
  return negative ? static_cast<Currency>(~q + 1) : static_cast<Currency>(q);
}

}  // namespace

std::optional<Currency> ParseCurrency(std::string_view text) {
  DecimalText d;
  if (!ParseDecimal(text, d)) return std::nullopt;
  return DecimalToCurrency(d);
}

std::string FormatCurrency(Currency value) { return ShortestText(CurrencyToDecimal(value)); }

std::optional<Currency> CurrencyFromDouble(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // The shortest text that reads back as the same double is what the user sees and
  // means; rounding that text exactly keeps 2.00005 a tie that goes to even.
  auto d = DoubleToDecimal(value);
  if (!d) return std::nullopt;
  return DecimalToCurrency(*d);
}

double CurrencyToDouble(Currency value) {
  // Below 2^53 both operands are exact, so one division gives the nearest double.
  constexpr Currency kExact = Currency{1} << 53;
  if (value > -kExact && value < kExact) return static_cast<double>(value) / kCurrencyScale;
  const Currency whole = value / kCurrencyScale;
  const Currency fraction = value % kCurrencyScale;
  return static_cast<double>(whole) + static_cast<double>(fraction) / kCurrencyScale;
}

std::optional<Currency> CurrencyProduct(Currency a, Currency b) {
  return MultiplyDivide(a, b, static_cast<std::uint32_t>(kCurrencyScale));
}

std::optional<Currency> CurrencyLessPercent(Currency x, Currency percent) {
  // x x (100 - p) / 100, with 100 - p exact in ten-thousandths.
  if (percent == 0) return x;
  constexpr Currency kHundred = 100 * kCurrencyScale;
  Currency rest = 0;
  if (__builtin_sub_overflow(kHundred, percent, &rest)) return std::nullopt;
  return MultiplyDivide(x, rest, static_cast<std::uint32_t>(kCurrencyScale * 100));
}

}  // namespace xbase
