/*
 * Draws the window with curses and reads its keys. The setters store what they are given and call
 * Draw, which paints the whole screen again from that stored state, using a layout kept until the
 * screen's size changes. Show starts curses, so nothing is drawn before it; Close ends curses, and
 * nothing is drawn after it. WaitInput sleeps in getch and wakes by itself to keep the countdown
 * in the footer moving; ShowError lays a box over the window and waits for its own key.
 */
#include "ui/terminal/terminal_view.h"

#include <curses.h>

#include <algorithm>
#include <clocale>

#include "ui/text_wrap.h"

namespace ui {
namespace {

// Colour pairs count from 1, since curses keeps pair 0 for the terminal's default colours.
constexpr int kBarColour = 1;
constexpr int kErrorColour = 2;
constexpr int kErrorBoxWidth = 60;

}  // namespace

TerminalView::TerminalView(const WindowSpec& spec) : spec_(spec), progress_(spec.bars.size(), 0) {}

// Gives the terminal back even when the owner never called Close; after a Close it does nothing.
TerminalView::~TerminalView() { Close(); }

void TerminalView::DrawText(int row, int col, int width, const std::string& text,
                            int attributes) {
  // A start outside the screen draws nothing, and a width past the right edge is cut: column 70
  // with width 20 on 80 columns leaves 10.
  if (width <= 0 || row < 0 || row >= LINES || col < 0 || col >= COLS) return;
  width = std::min(width, COLS - col);
  const std::string shown = text.substr(0, static_cast<std::size_t>(width));
  attron(attributes);
  mvaddnstr(row, col, shown.c_str(), width);
  attroff(attributes);
}

void TerminalView::DrawFrame(const Box& c, const std::string& title) {
  mvaddch(c.row, c.col, ACS_ULCORNER);
  mvhline(c.row, c.col + 1, ACS_HLINE, c.cols - 2);
  mvaddch(c.row, c.col + c.cols - 1, ACS_URCORNER);
  mvvline(c.row + 1, c.col, ACS_VLINE, c.rows - 2);
  mvvline(c.row + 1, c.col + c.cols - 1, ACS_VLINE, c.rows - 2);
  mvaddch(c.row + c.rows - 1, c.col, ACS_LLCORNER);
  mvhline(c.row + c.rows - 1, c.col + 1, ACS_HLINE, c.cols - 2);
  mvaddch(c.row + c.rows - 1, c.col + c.cols - 1, ACS_LRCORNER);
  // The title starts two cells in, with a blank on each side: a frame 60 wide leaves it 54 cells.
  if (!title.empty()) DrawText(c.row, c.col + 2, c.cols - 4, " " + CutText(title, c.cols - 6) + " ", A_BOLD);
}

void TerminalView::DrawBar(std::size_t i) {
  const ProgressSpec& spec = spec_.bars[i];
  const terminal::BarPlace& place = layout_.bars[i];
  // Only the drawing is clamped; progress_ keeps the value as given, so 150 shows as 100.
  const int percent = std::clamp(progress_[i], 0, 100);
  const int barAttr = has_colors() ? COLOR_PAIR(kBarColour) | A_REVERSE : A_REVERSE;
  const std::string text = std::to_string(percent) + spec.unit;
  Box inner = place.box;
  if (place.framed) {
    DrawFrame(place.box, "");
    inner = {inner.row + 1, inner.col + 1, inner.rows - 2, inner.cols - 2};
  } else if (!spec.vertical) {
    // One line between brackets.
    inner = {inner.row + (inner.rows - 1) / 2, inner.col + 1, 1, inner.cols - 2};
    mvaddch(inner.row, inner.col - 1, '[');
    mvaddch(inner.row, inner.Right(), ']');
  }
  const int textRow = inner.row + (inner.rows - 1) / 2;
  // A text wider than the bar starts at the bar's first cell and loses its end there.
  const int textCol = inner.col + std::max(0, (inner.cols - static_cast<int>(text.size())) / 2);
  for (int r = 0; r < inner.rows; ++r) {
    for (int k = 0; k < inner.cols; ++k) {
      // A cell is filled once the percentage reaches its far end: 55 on 10 cells fills 5. A
      // vertical bar fills from the bottom, so 30 on 10 rows fills rows 7 to 9.
      const bool filled = spec.vertical ? (inner.rows - r) * 100 <= percent * inner.rows
                                        : (k + 1) * 100 <= percent * inner.cols;
      chtype ch = ' ';
      const int t = inner.col + k - textCol;
      // The figure is drawn as part of the bar, each character with its own cell's fill, so it
      // stays readable where the fill ends. The cast keeps a byte above 127 from spilling into the
      // attribute bits.
      if (inner.row + r == textRow && t >= 0 && t < static_cast<int>(text.size()))
        ch = static_cast<unsigned char>(text[t]) | A_BOLD;
      mvaddch(inner.row + r, inner.col + k, ch | (filled ? barAttr : 0));
    }
  }
}

void TerminalView::DrawOperations() {
  if (layout_.items.empty()) return;
  if (layout_.operationsFramed) DrawFrame(layout_.operations, "");
  for (std::size_t i = 0; i < layout_.items.size(); ++i) {
    const terminal::ItemPlace& item = layout_.items[i];
    // selected_ counts from 1 and the items from 0, so 0 marks none.
    const bool current = static_cast<int>(i) + 1 == selected_;
    const int attr = current ? A_BOLD | A_REVERSE : 0;
    if (item.lines.empty()) continue;
    DrawText(item.lines.front().row, item.markerCol, terminal::kMarkerWidth,
             current ? "(*) " : "( ) ", attr);
    for (const terminal::TextLine& line : item.lines) DrawText(line.row, line.col, line.width, line.text, attr);
  }
}

void TerminalView::DrawButtons() {
  for (std::size_t i = 0; i < spec_.buttons.size(); ++i) {
    const terminal::ButtonPlace& place = layout_.buttons[i];
    // A disabled button loses its brackets as well as its brightness, so that it reads
    // as disabled on any terminal.
    const std::string& caption = spec_.buttons[i].caption;
    // Both forms are the caption plus 4 cells, the width the layout reserved, so the caption does
    // not move when the state changes.
    const std::string text = buttonsEnabled_ ? "< " + caption + " >" : "  " + caption + "  ";
    DrawText(place.row, place.col, place.width, text, buttonsEnabled_ ? A_BOLD : A_DIM);
  }
}

std::optional<std::int64_t> TerminalView::MsUntilCountdownChanges() const {
  if (!startDue_) return std::nullopt;
  const std::int64_t left =
      std::chrono::duration_cast<std::chrono::milliseconds>(*startDue_ - SteadyClock::now()).count();
  // Once the start is due the footer stays at 0, so there is no further change to wake for.
  if (left <= 0) return std::nullopt;
  const std::int64_t shown = (left + 999) / 1000;  // whole seconds, rounded up
  // With 2500 ms left the footer shows 3 and changes to 2 when 2000 are left, so the result is
  // 500; with exactly 3000 left it is 1000.
  return left - (shown - 1) * 1000;
}

std::string TerminalView::FooterText() const {
  // The countdown hides the note, which is kept and shows again when the countdown is taken away.
  if (!startDue_) return note_;
  const std::int64_t left =
      std::chrono::duration_cast<std::chrono::milliseconds>(*startDue_ - SteadyClock::now()).count();
  return "automatic start in " + std::to_string(std::max<std::int64_t>(0, (left + 999) / 1000)) + " s";
}

// The bottom border of the window, with the footer's text in it.
void TerminalView::DrawFooter() {
  // WaitInput calls this without looking at the layout, and a screen that is too small has no
  // window border to draw on.
  if (!layout_.fits) return;
  const Box& w = layout_.window;
  const int row = w.Bottom() - 1;
  // The border is drawn over the old text first, because WaitInput calls this without an erase and
  // a shorter text would leave the end of the longer one behind.
  mvhline(row, w.col + 1, ACS_HLINE, w.cols - 2);
  const std::string text = FooterText();
  if (!text.empty()) DrawText(row, w.col + 2, w.cols - 4, " " + CutText(text, w.cols - 6) + " ", A_BOLD);
}

void TerminalView::DrawTooSmall() {
  std::vector<std::string> lines{CutText(caption_, COLS)};
  const std::string message = "This terminal (" + std::to_string(COLS) + " x " +
                              std::to_string(LINES) + ") is too small for the window: make it at least " +
                              std::to_string(layout_.neededCols) + " x " +
                              std::to_string(layout_.neededLines) + ".";
  for (std::string& line : WrapText(message, COLS)) lines.push_back(std::move(line));
  // Rows that do not fit are dropped from the end, so the caption is the last to go.
  for (int r = 0; r < static_cast<int>(lines.size()) && r < LINES; ++r)
    DrawText(r, 0, COLS, lines[r], r == 0 ? A_BOLD : 0);
}

void TerminalView::Draw() {
  // Setters may be called before Show or after Close; their values are stored, but curses must not
  // be touched then.
  if (!shown_ || closed_) return;
  erase();
  // The layout depends only on the screen's size: made again when the size changes.
  if (COLS != layoutCols_ || LINES != layoutLines_) {
    layout_ = terminal::LayOut(spec_, COLS, LINES);
    layoutCols_ = COLS;
    layoutLines_ = LINES;
  }
  if (!layout_.fits) {
    DrawTooSmall();
  } else {
    DrawFrame(layout_.window, caption_);
    for (std::size_t i = 0; i < spec_.bars.size(); ++i) DrawBar(i);
    DrawOperations();
    for (const terminal::TextLine& l : layout_.labels) DrawText(l.row, l.col, l.width, l.text, A_BOLD);
    if (spec_.statusRect.width > 0) {
      const Box& c = layout_.status;
      const int attr = has_colors() ? COLOR_PAIR(kErrorColour) | A_BOLD : A_BOLD;
      DrawText(c.row, c.col, c.cols, CutText(status_, c.cols), attr);
    }
    DrawButtons();
    DrawFooter();
  }
  // Parks the cursor in the bottom left corner, out of the way on terminals where it cannot be
  // hidden.
  move(LINES - 1, 0);
  refresh();
}

void TerminalView::Show(const std::string& caption) {
  caption_ = caption;
  // Curses is started by the first call only; a later one just changes the caption.
  if (!shown_) {
    std::setlocale(LC_ALL, "");  // line drawing in the terminal's own character set
    initscr();
    cbreak();
    noecho();
    // Makes function keys arrive as single codes, which WaitInput compares with KEY_F.
    keypad(stdscr, TRUE);
    // Esc is also the first byte of function key sequences; curses waits only 25 ms for the rest
    // before it reports Esc itself.
    set_escdelay(25);
    curs_set(0);
    // Known only after initscr, and init_pair needs start_color first. Without colours the drawing
    // falls back to reverse and bold.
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
  // Bars count from 0. An unchanged percentage returns early, since Draw repaints the whole
  // window.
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

// The window has no place for an operation's figures.
void TerminalView::OperationDone(int, const OperationFigures&) {}

void TerminalView::Note(const std::string& line) {
  if (line == note_) return;
  note_ = line;
  Draw();
}

void TerminalView::ShowAutomaticStart(std::optional<std::int64_t> dueInMs) {
  if (dueInMs) {
    // Kept as a point in time, so each drawing works out for itself how much is left.
    startDue_ = SteadyClock::now() + std::chrono::milliseconds(*dueInMs);
  } else if (!startDue_) {
    return;
  } else {
    startDue_.reset();
  }
  Draw();
}

// A box in the middle of the screen with the message broken into lines at word
// boundaries; a message taller than the screen is cut, marked.
void TerminalView::DrawErrorBox(const std::string& message) {
  // 80 columns give a width of 60 and 50 give 46; below 12 columns the margin is given up, so 6
  // columns give 6.
  const int width = std::max(std::min(COLS, 8), std::min(COLS - 4, kErrorBoxWidth));
  const int textWidth = std::max(1, width - 4);
  std::vector<std::string> lines = WrapText(message, textWidth);
  // The other 4 rows are the two borders, a blank row and the OK button: 24 rows leave 20 for the
  // message.
  const int maxLines = std::max(1, LINES - 4);
  if (static_cast<int>(lines.size()) > maxLines) {
    lines.resize(static_cast<std::size_t>(maxLines));
    std::string& last = lines.back();
    // Makes room for the mark: a full last line of 56 becomes 55 and the '~'.
    if (static_cast<int>(last.size()) >= textWidth) last.resize(static_cast<std::size_t>(textWidth - 1));
    last += '~';
  }
  const int height = static_cast<int>(lines.size()) + 4;
  const Box box{std::max(0, (LINES - height) / 2), std::max(0, (COLS - width) / 2), height, width};
  // Blanks the window's cells behind the box, which is drawn over it without an erase.
  for (int r = 0; r < box.rows; ++r) mvhline(box.row + r, box.col, ' ', box.cols);
  DrawFrame(box, "Errore");
  for (std::size_t i = 0; i < lines.size(); ++i)
    DrawText(box.row + 1 + static_cast<int>(i), box.col + 2, textWidth, lines[i], 0);
  const std::string ok = "< OK >";
  DrawText(box.Bottom() - 2, box.col + std::max(0, (box.cols - static_cast<int>(ok.size())) / 2),
           static_cast<int>(ok.size()), ok, A_BOLD | A_REVERSE);
  refresh();
}

bool TerminalView::ShowError(const std::string& message) {
  if (!shown_ || closed_) return false;
  DrawErrorBox(message);
  flushinp();  // keys typed during the run must not answer the box unseen
  // WaitInput leaves its last time limit set in curses; with it getch would return ERR when the
  // time ran out, and the box would be taken as unanswered.
  timeout(-1);
  while (true) {
    const int key = getch();
    if (key == '\n' || key == KEY_ENTER || key == 27 || key == ' ' || key == '\r') break;
    // With no limit set, ERR means that no answer can be read.
    if (key == ERR) return false;
    if (key == KEY_RESIZE) {
      // Draw erases the screen and lays the window out anew, so the box must be drawn again after
      // it, at its new size.
      Draw();
      DrawErrorBox(message);
    }
  }
  Draw();
  return true;
}

void TerminalView::Close() {
  // endwin needs an initscr before it and runs once. shown_ stays true, so a later Show does not
  // start curses again.
  if (shown_ && !closed_) {
    closed_ = true;
    endwin();
  }
}

Input TerminalView::WaitInput(std::optional<std::int64_t> timeoutMs) {
  const auto start = SteadyClock::now();
  while (true) {
    std::optional<std::int64_t> wait;  // nullopt: without limit
    if (timeoutMs) {
      const auto elapsed =
          std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
      // Measured from the call's start, so a countdown wake-up or an unused key does not lengthen
      // the wait: of 3000 ms, a key after 1200 leaves 1800.
      wait = std::max<std::int64_t>(0, *timeoutMs - elapsed);
    }
    // Wake when the countdown shows its next value.
    const std::optional<std::int64_t> countdown = MsUntilCountdownChanges();
    // On a tie the caller's limit wins, so the call returns kTimeout instead of going round again
    // for the footer.
    const bool forCountdown = countdown && (!wait || *countdown < *wait);
    if (forCountdown) wait = countdown;
    timeout(wait ? static_cast<int>(*wait) : -1);
    const int key = getch();
    if (key == ERR) {
      // This wake-up was the countdown's and the caller's time is not up, so only the footer is
      // redrawn and the wait goes on.
      if (forCountdown) {
        DrawFooter();
        move(LINES - 1, 0);
        refresh();
        continue;
      }
      if (timeoutMs) return Input::kTimeout;
      return Input::kEndOfInput;  // the terminal has gone
    }
    // Curses reports a change of the screen's size as a key; Draw then makes the layout for the
    // new size.
    if (key == KEY_RESIZE) {
      Draw();
      continue;
    }
    for (const ButtonSpec& b : spec_.buttons) {
      // Buttons are tried before the fixed keys, in the spec's order; a functionKey of 0 matches
      // nothing.
      if (b.functionKey > 0 && key == KEY_F(b.functionKey)) return b.input;
    }
    if (key == '\n' || key == '\r' || key == KEY_ENTER) return Input::kStart;
    // Esc, or the terminal's close key: the close box.
    if (key == 27 || key == KEY_CLOSE) return Input::kClose;
  }
}

}  // namespace ui
