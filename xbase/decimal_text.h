#pragma once
// Exact decimal numbers as text: numeric fields store their values as decimal text, and
// values move between them, fixed-point values and text without passing through a
// double, so that no digit changes on the way.
#include <optional>
#include <string>
#include <string_view>

#include "xbase/currency.h"

namespace xbase {

// A decimal number as its digits: no leading zeros in `whole`, no trailing zeros in
// `fraction`. Zero has both empty and is never negative.
struct DecimalText {
  bool negative = false;
  std::string whole;
  std::string fraction;

  bool IsZero() const { return whole.empty() && fraction.empty(); }
};

// Reads "[blanks][+|-]digits[.digits][blanks]" (either digit run may be empty, not both).
// Empty or all-blank text is zero. Returns false for anything else.
bool ParseDecimal(std::string_view text, DecimalText& out);

// Keeps `places` decimals, rounding half to even.
void RoundDecimal(DecimalText& d, unsigned places);

// Rounds to four decimals; nullopt when the value is outside the 64-bit range.
std::optional<Currency> DecimalToCurrency(DecimalText d);
DecimalText CurrencyToDecimal(Currency value);

// Shortest text: "123", "12.5", "-0.25", "0".
std::string ShortestText(const DecimalText& d);

// The text a numeric field of `width` with `decimals` stores: rounded half to even to
// `decimals`, exactly that many decimals, right-aligned. nullopt when it does not fit.
std::optional<std::string> FixedText(DecimalText d, unsigned width, unsigned decimals);

// The shortest decimal text that reads back as `value` (fixed notation); nullopt for
// infinities and NaN.
std::optional<DecimalText> DoubleToDecimal(double value);

}  // namespace xbase
