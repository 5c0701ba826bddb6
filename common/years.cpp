/*
 * Each function picks a century with one comparison and adds it, with no range check: SummaryYear
 * turns 105 into 2005.
 */
#include "common/years.h"

namespace common {
namespace {
constexpr Currency kYear = xbase::kCurrencyScale;
}

Currency SummaryYear(Currency twoDigitYear) {
  const Currency whole = twoDigitYear / kYear * kYear;  // whole part, toward zero
  return (twoDigitYear > 80 * kYear ? 1900 * kYear : 2000 * kYear) + whole;
}

int ExchangeDateYear(int twoDigitYear) {
  return (twoDigitYear > 80 ? 1900 : 2000) + twoDigitYear;
}

// Keeps the fraction, unlike SummaryYear: 79.5 gives 2079.5.
Currency CustomerSummaryYear(Currency twoDigitYear) {
  return (twoDigitYear < 80 * kYear ? 2000 * kYear : 1900 * kYear) + twoDigitYear;
}

}  // namespace common
