#pragma once
// The two-digit year that the staging invoice summaries and due-date rows carry in
// `taareg` and `baareg`: the third and fourth characters of the text form of the local
// four-digit year, as a whole number, so 2007 gives 7 and 1999 gives 99. The AS/400
// widens it again (81 to 99 as 19xx, 0 to 80 as 20xx).
#include <cstdint>
#include <optional>
#include <string_view>

namespace sender {

// nullopt when the text has fewer than three characters or its third and fourth are no
// whole number (a year such as 12 or 0, or 12.5).
std::optional<std::int32_t> TwoDigitYear(std::string_view yearText);

}  // namespace sender
