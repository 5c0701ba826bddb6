#pragma once
// Text laid out in character cells and lines: a message broken into lines for a box, a
// label cut to its room with a mark that shows the cut, a message put on one line.
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Breaks `text` into lines of at most `width` characters. Lines break at blanks (the
// blanks at a break are dropped) and at line ends; a word is never split while it fits on
// a line of its own, so a name such as TESSARON_ALIASES stays whole. A word longer than a
// line (a long path) is broken after its last "/" or "\" that fits, and only where it has
// none, at the width. Always at least one line.
std::vector<std::string> WrapText(std::string_view text, int width);

// `text` when it fits in `width` characters; otherwise its first width - 1 characters
// and the cut mark "~".
std::string CutText(std::string_view text, int width);

// `text` on one line, for a log: its line ends become blanks.
std::string OneLine(std::string_view text);

}  // namespace ui
