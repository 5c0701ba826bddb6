/*
 * Does exact decimal arithmetic on digit strings. DecimalText is the hub: ParseDecimal,
 * CurrencyToDecimal and DoubleToDecimal produce it, and DecimalToCurrency, ShortestText and
 * FixedText turn it into its targets. Normalize restores its canonical form after parsing,
 * rounding and currency conversion, and the text functions rely on that form, writing a "0" where
 * `whole` is empty.
 */
#include "xbase/decimal_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace xbase {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Zeros go before the sign is judged, so "-0.00" becomes a plain zero; 007.50 becomes 7 and 5.
void Normalize(DecimalText& d) {
  std::size_t lead = 0;
  while (lead < d.whole.size() && d.whole[lead] == '0') ++lead;
  d.whole.erase(0, lead);
  while (!d.fraction.empty() && d.fraction.back() == '0') d.fraction.pop_back();
  if (d.IsZero()) d.negative = false;
}

// Adds one unit in the last place of `digits` (a run of decimal digits); returns true
// when the carry runs out of the top.
bool IncrementDigits(std::string& digits) {
  // Runs from the last digit: "199" becomes "200" and returns false, "99" becomes "00" and returns
  // true. An empty run returns true too, which lets 0.7 round to 1.
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}

}  // namespace

bool ParseDecimal(std::string_view text, DecimalText& out) {
  // Reset first, so a failed parse loses the old value and may leave some digits behind.
  out = DecimalText{};
  std::size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  text = text.substr(begin, end - begin);
  if (text.empty()) return true;

  std::size_t i = 0;
  if (text[i] == '+' || text[i] == '-') out.negative = text[i++] == '-';
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) out.whole += text[i++], ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) out.fraction += text[i++], ++digits;
  }
  // Refuses a lone sign or point and any leftover text such as "1 2", yet takes "5." and ".5".
  if (digits == 0 || i != text.size()) return false;
  Normalize(out);
  return true;
}

void RoundDecimal(DecimalText& d, unsigned places) {
  // Shorter fractions stay as they are; FixedText and DecimalToCurrency add the missing zeros
  // themselves.
  if (d.fraction.size() <= places) return;
  const char first = d.fraction[places];
  const bool restNonZero = d.fraction.find_first_not_of('0', places + 1) != std::string::npos;
  d.fraction.resize(places);
  bool up = first > '5' || (first == '5' && restNonZero);
  if (first == '5' && !restNonZero) {
    // A tie: round to the even neighbour of the last kept digit.
    const char last = places > 0 ? d.fraction.back() : (d.whole.empty() ? '0' : d.whole.back());
    // To two places, 2.125 stays at 2.12 and 2.135 goes up to 2.14.
    up = (last - '0') % 2 == 1;
  }
  if (up) {
    // Joined so that a carry can cross the point: 9.996 to two places gives "999", then "000" with
    // a carry, then "1000", split into 10 and 00.
    std::string digits = d.whole + d.fraction;
    if (IncrementDigits(digits)) digits.insert(digits.begin(), '1');
    d.whole = digits.substr(0, digits.size() - places);
    d.fraction = digits.substr(digits.size() - places);
  }
  Normalize(d);
}

std::optional<Currency> DecimalToCurrency(DecimalText d) {
  RoundDecimal(d, 4);
  std::string digits = d.whole + d.fraction + std::string(4 - d.fraction.size(), '0');
  // The negative range reaches one unit further than the positive.
  const std::uint64_t limit =
      static_cast<std::uint64_t>(std::numeric_limits<Currency>::max()) + (d.negative ? 1 : 0);
  std::uint64_t magnitude = 0;
  for (char c : digits) {
    const unsigned digit = static_cast<unsigned>(c - '0');
    // Tested before multiplying, so `magnitude` never exceeds `limit` or wraps.
    if (magnitude > (limit - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  if (!d.negative) return static_cast<Currency>(magnitude);
  // Subtracting 1 before the negation keeps the lowest value reachable, whose magnitude has no
  // positive counterpart.
  return magnitude == 0 ? 0 : static_cast<Currency>(-static_cast<Currency>(magnitude - 1) - 1);
}

DecimalText CurrencyToDecimal(Currency value) {
  DecimalText d;
  d.negative = value < 0;
  const std::uint64_t magnitude =
      d.negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  d.whole = std::to_string(magnitude / kCurrencyScale);
  std::string fraction = std::to_string(magnitude % kCurrencyScale);
  // Restores the zeros to_string drops: a remainder of 500 becomes "0500", and Normalize leaves
  // "05".
  d.fraction = std::string(4 - fraction.size(), '0') + fraction;
  Normalize(d);
  return d;
}

std::string ShortestText(const DecimalText& d) {
  std::string text = d.negative ? "-" : "";
  text += d.whole.empty() ? "0" : d.whole;
  if (!d.fraction.empty()) text += '.' + d.fraction;
  return text;
}

std::optional<std::string> FixedText(DecimalText d, unsigned width, unsigned decimals) {
  RoundDecimal(d, decimals);
  std::string text = d.negative ? "-" : "";
  text += d.whole.empty() ? "0" : d.whole;
  // Rounding has left at most `decimals` digits, so the subtraction cannot wrap: 12.5 with two
  // decimals becomes 12.50.
  if (decimals > 0) text += '.' + d.fraction + std::string(decimals - d.fraction.size(), '0');
  if (text.size() > width) return std::nullopt;
  return std::string(width - text.size(), ' ') + text;
}

std::optional<DecimalText> DoubleToDecimal(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (result.ec != std::errc()) return std::nullopt;
  DecimalText d;
  // to_chars writes no terminating zero, so the view takes its length from result.ptr.
  if (!ParseDecimal(std::string_view(buffer, result.ptr - buffer), d)) return std::nullopt;
  return d;
}

}  // namespace xbase
