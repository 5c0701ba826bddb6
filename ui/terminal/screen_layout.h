#pragma once
// Where the terminal view draws each part of a window on a screen of a given size. The
// window's pixel design is scaled to the screen (at most one cell per 4 pixels across and
// per 16 pixels down, so a large terminal shows it at its natural size, centred); then
// each part is fitted to the cells it gets: a bar drops its frame when it has no room for
// one, the operations list sizes its columns to their items and wraps an item that does
// not fit onto a second row where there are rows to spare (cutting it, marked, where there
// are none), and a label or status text runs on to the window's edge when nothing else is
// on its row. A screen on which the parts would be drawn over each other does not fit:
// the layout then says so, with the smallest size that does.
#include <string>
#include <vector>

#include "ui/window_spec.h"

namespace ui::terminal {

struct Box {
  int row = 0, col = 0, rows = 0, cols = 0;
  int Bottom() const { return row + rows; }  // first row below
  int Right() const { return col + cols; }   // first column to the right
  bool Overlaps(const Box& o) const {
    return row < o.Bottom() && o.row < Bottom() && col < o.Right() && o.col < Right();
  }
};

struct BarPlace {
  Box box;
  bool framed = false;  // a box around the bar; otherwise it fills its cells (a horizontal
                        // bar one row high is drawn between brackets)
};

// A line of text at a place; `text` is already fitted to `width`.
struct TextLine {
  int row = 0, col = 0, width = 0;
  std::string text;
};

// An item of the operations list: its marker ("(*) " or "( ) ") goes at `markerCol` on
// the first line's row; the lines of its text follow the marker.
struct ItemPlace {
  int markerCol = 0;
  std::vector<TextLine> lines;
};

// The place of a button's text, "< caption >", `width` cells wide.
struct ButtonPlace {
  int row = 0, col = 0, width = 0;
};

struct ScreenLayout {
  bool fits = false;
  // When it does not fit: the smallest screen on which it does.
  int neededCols = 0, neededLines = 0;

  Box window;  // its border included; the caption goes in the top border
  std::vector<BarPlace> bars;       // one per WindowSpec::bars
  Box operations;                   // empty when the window has no list
  bool operationsFramed = false;
  std::vector<ItemPlace> items;     // one per WindowSpec::operations
  std::vector<TextLine> labels;     // one per WindowSpec::labels
  Box status;                       // the room of the status text (one row)
  std::vector<ButtonPlace> buttons; // one per WindowSpec::buttons
};

inline constexpr int kMarkerWidth = 4;  // "(*) "

// The layout of `spec` on a screen of `cols` x `lines` cells.
ScreenLayout LayOut(const WindowSpec& spec, int cols, int lines);

}  // namespace ui::terminal
