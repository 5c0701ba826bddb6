#include "ui/terminal/terminal_view.h"

#include <curses.h>

#include <algorithm>
#include <chrono>
#include <clocale>

namespace ui {
namespace {

constexpr int kBarColour = 1;
constexpr int kErrorColour = 2;

}  // namespace

TerminalView::TerminalView(const WindowSpec& spec)
    : spec_(spec), progress_(spec.bars.size(), 0) {}

TerminalView::~TerminalView() { Close(); }

TerminalView::Cells TerminalView::ToCells(const Rect& r) const {
  Cells c;
  c.row = top_ + r.y / cellHeight_;
  c.col = left_ + r.x / cellWidth_;
  c.rows = std::max(1, (r.y + r.height) / cellHeight_ - r.y / cellHeight_);
  c.cols = std::max(1, (r.x + r.width) / cellWidth_ - r.x / cellWidth_);
  return c;
}

// Picks the cell size and centres the window on the screen (a border row and column on
// each side, and the caption in the top border).
void TerminalView::Layout() {
  // As wide as the terminal allows (long item texts), at most one cell per 4 pixels.
  cellWidth_ = std::max(4, (spec_.clientWidth + COLS - 3) / std::max(1, COLS - 2));
  cellHeight_ = 16;
  while (spec_.clientWidth / cellWidth_ + 2 > COLS && cellWidth_ < 64) ++cellWidth_;
  while (spec_.clientHeight / cellHeight_ + 2 > LINES && cellHeight_ < 128) ++cellHeight_;
  int width = spec_.clientWidth / cellWidth_ + 2;
  int height = spec_.clientHeight / cellHeight_ + 2;
  top_ = std::max(0, (LINES - height) / 2) + 1;
  left_ = std::max(0, (COLS - width) / 2) + 1;
}

void TerminalView::DrawText(int row, int col, int width, const std::string& text,
                            int attributes) {
  if (width <= 0) return;
  std::string shown = text.substr(0, static_cast<std::size_t>(width));
  attron(attributes);
  mvaddnstr(row, col, shown.c_str(), width);
  attroff(attributes);
}

void TerminalView::DrawFrame(const Cells& c, const std::string& title) {
  mvaddch(c.row, c.col, ACS_ULCORNER);
  mvhline(c.row, c.col + 1, ACS_HLINE, c.cols - 2);
  mvaddch(c.row, c.col + c.cols - 1, ACS_URCORNER);
  mvvline(c.row + 1, c.col, ACS_VLINE, c.rows - 2);
  mvvline(c.row + 1, c.col + c.cols - 1, ACS_VLINE, c.rows - 2);
  mvaddch(c.row + c.rows - 1, c.col, ACS_LLCORNER);
  mvhline(c.row + c.rows - 1, c.col + 1, ACS_HLINE, c.cols - 2);
  mvaddch(c.row + c.rows - 1, c.col + c.cols - 1, ACS_LRCORNER);
  if (!title.empty()) DrawText(c.row, c.col + 2, c.cols - 4, " " + title + " ", A_BOLD);
}

void TerminalView::DrawBar(std::size_t i) {
  const ProgressSpec& bar = spec_.bars[i];
  Cells c = ToCells(bar.rect);
  int percent = std::clamp(progress_[i], 0, 100);
  int barAttr = has_colors() ? COLOR_PAIR(kBarColour) | A_REVERSE : A_REVERSE;
  if (c.rows < 3 && !bar.vertical) {
    // Too low for a frame: one line between brackets.
    DrawThinBar(c, percent, bar.unit, barAttr);
    return;
  }
  DrawFrame(c, "");
  int innerRows = c.rows - 2, innerCols = c.cols - 2;
  for (int r = 0; r < innerRows; ++r) {
    for (int k = 0; k < innerCols; ++k) {
      bool filled = bar.vertical ? (innerRows - r) * 100 <= percent * innerRows
                                 : (k + 1) * 100 <= percent * innerCols;
      mvaddch(c.row + 1 + r, c.col + 1 + k, ' ' | (filled ? barAttr : 0));
    }
  }
  std::string text = std::to_string(percent) + bar.unit;
  int row = c.row + 1 + innerRows / 2;
  int col = c.col + 1 + std::max(0, (innerCols - static_cast<int>(text.size())) / 2);
  DrawText(row, col, innerCols, text, A_BOLD);
}

void TerminalView::DrawThinBar(const Cells& c, int percent, const std::string& unit,
                               int barAttr) {
  int row = c.row + (c.rows - 1) / 2;
  int innerCols = std::max(1, c.cols - 2);
  std::string text = std::to_string(percent) + unit;
  int textCol = std::max(0, (innerCols - static_cast<int>(text.size())) / 2);
  mvaddch(row, c.col, '[');
  for (int k = 0; k < innerCols; ++k) {
    bool filled = (k + 1) * 100 <= percent * innerCols;
    int t = k - textCol;
    chtype ch = t >= 0 && t < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[t]) : ' ';
    mvaddch(row, c.col + 1 + k, ch | (filled ? barAttr : 0) | (ch != ' ' ? A_BOLD : 0));
  }
  mvaddch(row, c.col + 1 + innerCols, ']');
}

// The items fill the columns from top to bottom, as a radio group lays them out; the
// item in progress is marked (*).
void TerminalView::DrawOperations() {
  if (spec_.operations.empty() || spec_.operationsRect.width <= 0) return;
  Cells c = ToCells(spec_.operationsRect);
  DrawFrame(c, "");
  int n = static_cast<int>(spec_.operations.size());
  int columns = std::max(1, spec_.operationColumns);
  int perColumn = (n + columns - 1) / columns;
  int innerRows = c.rows - 2, innerCols = c.cols - 2;
  int columnWidth = innerCols / columns;
  for (int i = 0; i < n; ++i) {
    int column = i / perColumn, slot = i % perColumn;
    int row = c.row + 1 + (innerRows * (2 * slot + 1)) / (2 * perColumn);
    int col = c.col + 1 + column * columnWidth + 1;
    bool current = i + 1 == selected_;
    std::string text = std::string(current ? "(*) " : "( ) ") + spec_.operations[i];
    DrawText(row, col, columnWidth - 1, text, current ? A_BOLD | A_REVERSE : 0);
  }
}

void TerminalView::DrawButtons() {
  for (const ButtonSpec& b : spec_.buttons) {
    Cells c = ToCells(b.rect);
    // A disabled button loses its brackets as well as its brightness, so that it reads
    // as disabled on any terminal.
    std::string text = (buttonsEnabled_ ? "< " : "  ") + b.caption + (buttonsEnabled_ ? " >" : "  ");
    int col = c.col + std::max(0, (c.cols - static_cast<int>(text.size())) / 2);
    DrawText(c.row + (c.rows - 1) / 2, col, static_cast<int>(text.size()), text,
             buttonsEnabled_ ? A_BOLD : A_DIM);
  }
}

void TerminalView::Draw() {
  if (!shown_ || closed_) return;
  erase();
  Layout();
  Cells window{top_ - 1, left_ - 1, spec_.clientHeight / cellHeight_ + 2,
               spec_.clientWidth / cellWidth_ + 2};
  DrawFrame(window, caption_);
  for (std::size_t i = 0; i < spec_.bars.size(); ++i) DrawBar(i);
  DrawOperations();
  for (const LabelSpec& l : spec_.labels) {
    Cells c = ToCells(l.rect);
    DrawText(c.row, c.col, c.cols, l.text, A_BOLD);
  }
  if (spec_.statusRect.width > 0) {
    Cells c = ToCells(spec_.statusRect);
    int attr = has_colors() ? COLOR_PAIR(kErrorColour) | A_BOLD : A_BOLD;
    DrawText(c.row, c.col, c.cols, status_, attr);
  }
  DrawButtons();
  move(LINES - 1, 0);
  refresh();
}

void TerminalView::Show(const std::string& caption) {
  caption_ = caption;
  if (!shown_) {
    std::setlocale(LC_ALL, "");  // line drawing in the terminal's own character set
    initscr();
    cbreak();
    noecho();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    curs_set(0);
    if (has_colors()) {
      start_color();
      init_pair(kBarColour, COLOR_RED, COLOR_BLACK);
      init_pair(kErrorColour, COLOR_RED, COLOR_BLACK);
    }
    shown_ = true;
  }
  Draw();
}

void TerminalView::SelectOperation(int k) {
  if (k == selected_) return;
  selected_ = k;
  Draw();
}

void TerminalView::SetProgress(int bar, int percent) {
  if (bar < 0 || bar >= static_cast<int>(progress_.size()) || progress_[bar] == percent) return;
  progress_[bar] = percent;
  Draw();
}

void TerminalView::SetStatusText(const std::string& text) {
  if (text == status_) return;
  status_ = text;
  Draw();
}

void TerminalView::EnableButtons(bool enabled) {
  if (enabled == buttonsEnabled_) return;
  buttonsEnabled_ = enabled;
  Draw();
}

void TerminalView::OperationDone(int, std::int64_t) {}

void TerminalView::Note(const std::string&) {}

// A box in the middle of the window with the message broken into lines.
bool TerminalView::ShowError(const std::string& message) {
  if (!shown_ || closed_) return false;
  int width = std::min(COLS - 4, 60);
  int textWidth = width - 4;
  std::vector<std::string> lines;
  std::string current;
  for (char ch : message) {
    if (ch == '\n' || static_cast<int>(current.size()) == textWidth) {
      lines.push_back(current);
      current.clear();
      if (ch == '\n') continue;
    }
    current += ch;
  }
  lines.push_back(current);
  int height = static_cast<int>(lines.size()) + 4;
  Cells box{std::max(0, (LINES - height) / 2), std::max(0, (COLS - width) / 2), height, width};
  for (int r = 0; r < box.rows; ++r) mvhline(box.row + r, box.col, ' ', box.cols);
  DrawFrame(box, "Errore");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    DrawText(box.row + 1 + static_cast<int>(i), box.col + 2, textWidth, lines[i], 0);
  }
  std::string ok = "< OK >";
  DrawText(box.row + box.rows - 2, box.col + (box.cols - static_cast<int>(ok.size())) / 2,
           static_cast<int>(ok.size()), ok, A_BOLD | A_REVERSE);
  refresh();
  flushinp();  // keys typed during the run must not answer the box unseen
  timeout(-1);
  while (true) {
    int key = getch();
    if (key == '\n' || key == KEY_ENTER || key == 27 || key == ' ' || key == '\r') break;
    if (key == ERR) return false;
  }
  Draw();
  return true;
}

void TerminalView::Close() {
  if (shown_ && !closed_) {
    closed_ = true;
    endwin();
  }
}

Input TerminalView::WaitInput(std::optional<std::int64_t> timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  while (true) {
    int waitMs = -1;
    if (timeoutMs) {
      auto elapsed =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      waitMs = static_cast<int>(std::max<std::int64_t>(0, *timeoutMs - elapsed));
    }
    timeout(waitMs);
    int key = getch();
    if (key == ERR) {
      if (timeoutMs) return Input::kTimeout;
      return Input::kEndOfInput;  // the terminal has gone
    }
    if (key == KEY_RESIZE) {
      Draw();
      continue;
    }
    for (const ButtonSpec& b : spec_.buttons) {
      if (b.functionKey > 0 && key == KEY_F(b.functionKey)) return b.input;
    }
    if (key == '\n' || key == '\r' || key == KEY_ENTER) return Input::kStart;
    // Esc, or the terminal's close key: the close box.
    if (key == 27 || key == KEY_CLOSE) return Input::kClose;
  }
}

}  // namespace ui
