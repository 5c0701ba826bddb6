#pragma once
// Table, field and index names match without regard to letter case (ASCII).
#include <string_view>

namespace common {

bool SameName(std::string_view a, std::string_view b);

}  // namespace common
