#pragma once
// For the tests of the windows' terminal layouts: what is wrong with a layout on a screen
// of a given size (a part outside the window or the screen, two parts drawn over each
// other, a text longer than its room), and a check that a screen it does not fit on says
// how large a screen must be.
#include <string>
#include <vector>

#include "ui/terminal/screen_layout.h"

namespace ui::testing {

inline std::vector<std::string> LayoutProblems(const WindowSpec& spec, int cols, int lines) {
  using terminal::Box;
  const terminal::ScreenLayout layout = terminal::LayOut(spec, cols, lines);
  const std::string at = std::to_string(cols) + "x" + std::to_string(lines) + ": ";
  std::vector<std::string> problems;
  if (!layout.fits) {
    if (layout.neededCols <= cols && layout.neededLines <= lines)
      problems.push_back(at + "does not fit, yet needs no larger screen");
    else if (!terminal::LayOut(spec, layout.neededCols, layout.neededLines).fits)
      problems.push_back(at + "does not fit even on the size it asks for");
    return problems;
  }
  const Box screen{0, 0, lines, cols};
  const Box& w = layout.window;
  const Box inside{w.row + 1, w.col + 1, w.rows - 2, w.cols - 2};
  auto within = [](const Box& outer, const Box& b) {
    return b.row >= outer.row && b.col >= outer.col && b.Bottom() <= outer.Bottom() &&
           b.Right() <= outer.Right();
  };
  if (!within(screen, w)) problems.push_back(at + "window outside the screen");
  std::vector<std::pair<std::string, Box>> parts;
  for (std::size_t i = 0; i < layout.bars.size(); ++i)
    parts.emplace_back("bar " + std::to_string(i), layout.bars[i].box);
  for (std::size_t i = 0; i < layout.items.size(); ++i) {
    const terminal::ItemPlace& item = layout.items[i];
    if (item.lines.empty()) {
      problems.push_back(at + "item " + std::to_string(i + 1) + " has no line");
      continue;
    }
    parts.emplace_back("marker " + std::to_string(i + 1),
                       Box{item.lines.front().row, item.markerCol, 1, terminal::kMarkerWidth});
    for (const terminal::TextLine& l : item.lines) {
      if (static_cast<int>(l.text.size()) > l.width)
        problems.push_back(at + "item text longer than its room: " + l.text);
      parts.emplace_back("item " + std::to_string(i + 1), Box{l.row, l.col, 1, l.width});
    }
  }
  for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
    const terminal::ButtonPlace& b = layout.buttons[i];
    parts.emplace_back("button " + std::to_string(i), Box{b.row, b.col, 1, b.width});
  }
  for (const terminal::TextLine& l : layout.labels)
    parts.emplace_back("label " + l.text, Box{l.row, l.col, 1, static_cast<int>(l.text.size())});
  if (spec.statusRect.width > 0) parts.emplace_back("status", layout.status);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!within(inside, parts[i].second)) problems.push_back(at + parts[i].first + " outside the window");
    for (std::size_t j = i + 1; j < parts.size(); ++j) {
      // The lines of one item lie inside the operations list, which they share.
      if (parts[i].second.Overlaps(parts[j].second))
        problems.push_back(at + parts[i].first + " drawn over " + parts[j].first);
    }
  }
  return problems;
}

// The problems of the layout on screens from 8 x 4 to 200 x 60 cells, every `step`
// columns and lines apart.
inline std::vector<std::string> LayoutProblemsAtEverySize(const WindowSpec& spec, int colStep,
                                                           int lineStep) {
  std::vector<std::string> all;
  for (int cols = 8; cols <= 200; cols += colStep)
    for (int lines = 4; lines <= 60; lines += lineStep)
      for (std::string& problem : LayoutProblems(spec, cols, lines)) all.push_back(std::move(problem));
  return all;
}

}  // namespace ui::testing
