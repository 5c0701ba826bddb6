#pragma once
// The form's date converter `cd`: a date serial from year, month and day, 0 for an
// impossible date.
#include <cstdint>

#include "common/dates.h"

namespace receiver {

struct DateConverter {
  double FromYmd(std::uint16_t year, std::uint16_t month, std::uint16_t day) const {
    return common::DateFromYmd(year, month, day);
  }
};

}  // namespace receiver
