#pragma once
// Fixed-point values: a signed 64-bit count of ten-thousandths (four decimal places).
// Decimal text is parsed exactly; a fifth and further decimals round half to even.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace xbase {

using Currency = std::int64_t;
inline constexpr Currency kCurrencyScale = 10000;

// Parses decimal text ("-12.5", " 7", "1e3" is not accepted). Leading and trailing blanks
// are ignored; empty text is 0. Returns nullopt for text that is not a number or does not
// fit the 64-bit range.
std::optional<Currency> ParseCurrency(std::string_view text);

// Shortest decimal text: 1250000 -> "125", 125000 -> "12.5", -5 -> "-0.0005".
std::string FormatCurrency(Currency value);

// Exact conversion from a double, rounding to four decimals half to even. nullopt when
// the value is not finite or out of range.
std::optional<Currency> CurrencyFromDouble(double value);
double CurrencyToDouble(Currency value);

// a x b, rounded to four decimals, halves to even. nullopt when the result does not fit.
std::optional<Currency> CurrencyProduct(Currency a, Currency b);
// x less `percent` percent, x x (1 - percent / 100), computed exactly and then rounded
// to four decimals, halves to even (one rounding per discount step). nullopt when the
// result does not fit.
std::optional<Currency> CurrencyLessPercent(Currency x, Currency percent);

}  // namespace xbase
