#include "xbase/currency.h"

#include <cmath>
#include <cstdint>

#include "xbase/decimal_text.h"

namespace xbase {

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

}  // namespace xbase
