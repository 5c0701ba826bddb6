#pragma once
// Widening the two-digit years that arrive from the AS/400 to four digits. Two pivots are
// in use: the invoice summaries and the table-exchange dates read 81..99 as 19xx and
// 0..80 as 20xx; the customer/supplier summaries read 80..99 as 19xx and 0..79 as 20xx.
#include "xbase/currency.h"

namespace common {

using Currency = xbase::Currency;

// Invoice, VAT-rate and due-date summaries: a year value above 80 gets 1900 added, any
// other 2000, both to its whole part (the comparison is on the decimal value).
Currency SummaryYear(Currency twoDigitYear);

// Table-exchange dates (ddmmyy slots): 81..99 give 1981..1999, 0..80 give 2000..2080.
int ExchangeDateYear(int twoDigitYear);

// Customer/supplier summaries: a value below 80 gets 2000 added, any other 1900, both
// on the fixed-point value itself.
Currency CustomerSummaryYear(Currency twoDigitYear);

}  // namespace common
