#pragma once
// Padded text: a text brought to a minimum width by adding a fill character on one
// side. Padding never shortens: a text as long as the width, or longer, comes back whole.
#include <cstddef>
#include <string>
#include <string_view>

namespace common {

// Fill characters, then the text.
std::string PadLeft(std::string_view text, char fill, std::size_t width);
// The text, then fill characters (the sender's code-table export).
std::string PadRight(std::string_view text, char fill, std::size_t width);

}  // namespace common
