#pragma once
// What a shell's window holds, in the pixels of its design: every view draws from this
// (the Win32 view at these sizes, the terminal view scaled to character cells, the plain
// view only takes the texts).
#include <string>
#include <vector>

namespace ui {

// What the user can ask of a window: its two buttons (with their shortcuts) and closing.
enum class Input {
  kStart,       // the button that starts a run (F9, Enter, "Invia")
  kClose,       // the button that closes (F12, Esc, "Esci", the close box)
  kEndOfInput,  // the plain view's input has ended
  kTimeout,     // nothing happened within the time asked for
};

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

struct ProgressSpec {
  Rect rect;
  bool vertical = false;  // vertical bars fill from the bottom
  std::string unit;       // text after the number: "%" shows 45%, " %" shows 45 %
};

struct ButtonSpec {
  std::string caption;             // "[F9] Conferma", "Invia"
  Rect rect;
  Input input = Input::kStart;     // what a click or its shortcut asks for
  int functionKey = 0;             // shortcut F1..F12 (works even while disabled), 0: none
  std::vector<std::string> words;  // plain-view lines that press it ("F9", "Invia")
};

struct LabelSpec {
  std::string text;
  Rect rect;
};

struct WindowSpec {
  std::string caption;  // design caption; the shell shows the full one with Show()
  // The application's title, the caption of its error boxes (empty: the window's caption).
  std::string applicationTitle;
  int clientWidth = 0;
  int clientHeight = 0;
  // The window's font (empty name: the system's default GUI font).
  std::string fontName;
  int fontHeight = 0;  // pixels
  bool boldFont = false;
  std::vector<ProgressSpec> bars;
  // The list of operations (a radio group that only displays the current one), drawn
  // only when its rect is not empty. The plain view names each operation's line after
  // its item, so a window without the list may still name its operations here.
  Rect operationsRect;
  std::vector<std::string> operations;
  int operationColumns = 1;
  // The status text (empty rect: the window has none).
  Rect statusRect;
  std::vector<LabelSpec> labels;
  std::vector<ButtonSpec> buttons;
};

}  // namespace ui
