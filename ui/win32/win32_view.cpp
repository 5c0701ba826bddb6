/*
 * Turns a shell's calls into a real window and window messages into inputs. The setters store a
 * value, return early when it did not change, and otherwise repaint at once; painting draws from
 * the spec and those stored values. In the other direction WindowProc passes messages to Handle,
 * which queues an input, and WaitInput pumps messages until the queue holds one. The first Show
 * creates the window and Close ends it for good. WaitInput has to run on the thread that called
 * Show, because Windows delivers a window's messages to the thread that created it.
 */
#include "ui/win32/win32_view.h"

#include <algorithm>

namespace ui {
namespace {

constexpr const char* kWindowClass = "TessaronExchangeWindow";
// Button 2 clicks as command 102 and its function key arrives as 202, so Handle gets the button
// index back by subtraction. The two ranges stay apart for up to 100 buttons.
constexpr int kButtonCommand = 100;       // + button index: a click
constexpr int kShortcutCommand = 200;     // + button index: its function key
constexpr COLORREF kBarColour = RGB(220, 0, 0);
constexpr COLORREF kStatusColour = RGB(200, 0, 0);
constexpr COLORREF kBarTextOnFill = RGB(255, 255, 255);
constexpr COLORREF kBarTextOnEmpty = RGB(0, 0, 0);

// A RECT holds edges, with right and bottom just outside the area: x 10 and width 50 give left 10,
// right 60.
RECT ToRect(const Rect& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

void RegisterWindowClass(WNDPROC proc) {
  // A class name can be registered once in a process, so later views reuse the class of the first
  // one.
  static bool registered = false;
  if (registered) return;
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kWindowClass;
  RegisterClassA(&wc);
  registered = true;
}

}  // namespace

Win32View::Win32View(const WindowSpec& spec) : spec_(spec), progress_(spec.bars.size(), 0) {}

Win32View::~Win32View() {
  Close();
  if (accelerators_) DestroyAcceleratorTable(accelerators_);
  // A font is deleted only when Create made it for a named face; the default GUI font is a stock
  // object that the system owns.
  if (font_ && !spec_.fontName.empty()) DeleteObject(font_);
}

void Win32View::Create() {
  RegisterWindowClass(&Win32View::WindowProc);
  const DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_TOOLWINDOW;
  // The spec gives the client area. The adjusted frame adds caption and borders around it and may
  // start at negative coordinates, so the outer size is taken as the difference of its edges.
  RECT frame{0, 0, spec_.clientWidth, spec_.clientHeight};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  // With a screen 1920 wide and a window 600 wide, x is 660. The floor of 0 keeps the left edge on
  // the screen when the window is wider than it.
  const int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
  const int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
  // Passing `this` as the creation parameter is what lets WindowProc find the view in WM_NCCREATE.
  window_ = CreateWindowExA(exStyle, kWindowClass, spec_.caption.c_str(), style, x, y, width,
                            height, nullptr, nullptr, GetModuleHandleA(nullptr), this);

  font_ = spec_.fontName.empty()
              ? static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))
              : CreateFontA(-spec_.fontHeight, 0, 0, 0, spec_.boldFont ? FW_BOLD : FW_NORMAL, 0,
                            0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, DEFAULT_PITCH,
                            spec_.fontName.c_str());

  std::vector<ACCEL> keys;
  for (std::size_t i = 0; i < spec_.buttons.size(); ++i) {
    const ButtonSpec& b = spec_.buttons[i];
    HWND button = CreateWindowExA(
        0, "BUTTON", b.caption.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
        b.rect.x, b.rect.y, b.rect.width, b.rect.height, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButtonCommand + i)),
        GetModuleHandleA(nullptr), nullptr);
    SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    buttons_.push_back(button);
    if (b.functionKey >= 1 && b.functionKey <= 24) {
      // Virtual key codes of the function keys are consecutive, so functionKey 9 gives VK_F1 + 8,
      // which is VK_F9.
      keys.push_back(ACCEL{FVIRTKEY, static_cast<WORD>(VK_F1 + b.functionKey - 1),
                           static_cast<WORD>(kShortcutCommand + i)});
    }
  }
  if (!keys.empty()) accelerators_ = CreateAcceleratorTableA(keys.data(), static_cast<int>(keys.size()));
}

LRESULT CALLBACK Win32View::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lparam);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* view = reinterpret_cast<Win32View*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  // window_ is still null while CreateWindowExA runs and null again once Close has begun, so
  // messages sent at those times get the default handling instead of reaching a view that is half
  // built or closing.
  if (view && view->window_ == hwnd) return view->Handle(message, wparam, lparam);
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

LRESULT Win32View::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND: {
      // A click and its shortcut end in the same input of the button's spec. Nothing is acted on
      // here: the input waits in the queue until WaitInput takes it.
      const int id = LOWORD(wparam);
      const int count = static_cast<int>(spec_.buttons.size());
      if (id >= kButtonCommand && id < kButtonCommand + count) {
        inputs_.push_back(spec_.buttons[id - kButtonCommand].input);
      } else if (id >= kShortcutCommand && id < kShortcutCommand + count) {
        inputs_.push_back(spec_.buttons[id - kShortcutCommand].input);
      }
      return 0;
    }
    case WM_CLOSE:  // the close box: the shell decides
      // The default handling would destroy the window. Queuing the input leaves it open until
      // Close is called.
      inputs_.push_back(Input::kClose);
      return 0;
    case WM_ERASEBKGND:  // WM_PAINT fills the background with the rest
      return 1;
    case WM_PAINT: {
      // Drawn off the screen first and then copied in one go, so that a repaint during a
      // run never shows a half-drawn window.
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window_, &ps);
      HDC memory = CreateCompatibleDC(dc);
      // The bitmap is made from the window's DC, because a fresh memory DC holds a monochrome
      // bitmap and one made from it would lose the colours.
      HBITMAP bitmap = CreateCompatibleBitmap(dc, spec_.clientWidth, spec_.clientHeight);
      HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
      RECT all{0, 0, spec_.clientWidth, spec_.clientHeight};
      FillRect(memory, &all, GetSysColorBrush(COLOR_BTNFACE));
      Paint(memory);
      // The whole client area was drawn in memory, but just the part that needs repainting is
      // copied to the screen.
      BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
             ps.rcPaint.bottom - ps.rcPaint.top, memory, ps.rcPaint.left, ps.rcPaint.top,
             SRCCOPY);
      // A bitmap cannot be deleted while it is selected in a DC, so the old one goes back first.
      SelectObject(memory, oldBitmap);
      DeleteObject(bitmap);
      DeleteDC(memory);
      EndPaint(window_, &ps);
      return 0;
    }
    default:
      return DefWindowProcA(window_, message, wparam, lparam);
  }
}

void Win32View::PaintBar(HDC dc, std::size_t i) {
  const ProgressSpec& bar = spec_.bars[i];
  RECT r = ToRect(bar.rect);
  // BF_ADJUST shrinks `r` to the inside of the sunken edge, so the fill and the text below do not
  // cover the border.
  DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  // SetProgress stores the value as given; the range is enforced here, for the length of the fill
  // and for the text.
  const int percent = std::clamp(progress_[i], 0, 100);
  RECT fill = r;
  if (bar.vertical) {
    // Inside edges at top 10 and bottom 110 with 45 percent put the top of the fill at 110 - 45 =
    // 65, so the bar grows upwards.
    fill.top = r.bottom - (r.bottom - r.top) * percent / 100;
  } else {
    fill.right = r.left + (r.right - r.left) * percent / 100;
  }
  HBRUSH red = CreateSolidBrush(kBarColour);
  FillRect(dc, &fill, red);
  DeleteObject(red);
  // The percentage stays readable wherever the filled part reaches: white over the red,
  // black over the empty part, each drawn clipped to its own part.
  RECT empty = r;
  if (bar.vertical) {
    empty.bottom = fill.top;
  } else {
    empty.left = fill.right;
  }
  const std::string text = std::to_string(percent) + bar.unit;
  SetBkMode(dc, TRANSPARENT);
  // Both calls centre the text in the same box `r`, so the white and the black halves of a digit
  // meet exactly at the edge of the fill.
  DrawClipped(dc, text, r, fill, kBarTextOnFill);
  DrawClipped(dc, text, r, empty, kBarTextOnEmpty);
}

void Win32View::DrawClipped(HDC dc, const std::string& text, RECT box, const RECT& clip,
                            COLORREF colour) {
  // At 0 percent the filled part has no area, at 100 percent the empty part has none.
  if (clip.right <= clip.left || clip.bottom <= clip.top) return;
  // Clip regions only shrink when intersected. Without restoring the DC, the second text would be
  // clipped to the first part as well and vanish.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
  SetTextColor(dc, colour);
  DrawTextA(dc, text.c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  RestoreDC(dc, saved);
}

// A radio group that only shows: the items fill the columns from top to bottom, the
// current one has its dot.
void Win32View::PaintOperations(HDC dc) {
  if (spec_.operations.empty() || spec_.operationsRect.width <= 0) return;
  RECT group = ToRect(spec_.operationsRect);
  DrawEdge(dc, &group, EDGE_ETCHED, BF_RECT);
  const int n = static_cast<int>(spec_.operations.size());
  const int columns = std::max(1, spec_.operationColumns);
  // Rounded up so that every item finds a column: 7 items in 2 columns give 4 per column, the
  // second holding 3.
  const int perColumn = (n + columns - 1) / columns;
  const int innerTop = group.top + 8, innerHeight = group.bottom - group.top - 16;
  const int columnWidth = (group.right - group.left - 16) / columns;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  for (int i = 0; i < n; ++i) {
    const int column = i / perColumn, slot = i % perColumn;
    // The centre of the item's slot, multiplied before dividing to lose little to rounding: with
    // an inner height of 80 and 4 items a column, the slots lie at 10, 30, 50 and 70.
    const int centreY = innerTop + innerHeight * (2 * slot + 1) / (2 * perColumn);
    const int left = group.left + 8 + column * columnWidth;
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Ellipse(dc, left, centreY - 6, left + 12, centreY + 6);
    // selected_ counts from 1, so its initial 0 leaves every item without a dot.
    if (i + 1 == selected_) {
      SelectObject(dc, GetStockObject(BLACK_BRUSH));
      Ellipse(dc, left + 3, centreY - 3, left + 9, centreY + 3);
    }
    RECT text{left + 18, centreY - 9, left + columnWidth - 4, centreY + 9};
    DrawTextA(dc, spec_.operations[i].c_str(), -1, &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  }
  SelectObject(dc, oldBrush);
}

void Win32View::Paint(HDC dc) {
  // The font is selected once for the bars, the list, the labels and the status text, and the DC's
  // own font is put back at the end.
  HGDIOBJ oldFont = SelectObject(dc, font_);
  for (std::size_t i = 0; i < spec_.bars.size(); ++i) PaintBar(dc, i);
  PaintOperations(dc);
  SetBkMode(dc, TRANSPARENT);
  for (const LabelSpec& l : spec_.labels) {
    RECT r = ToRect(l.rect);
    SetTextColor(dc, RGB(0, 0, 0));
    DrawTextA(dc, l.text.c_str(), -1, &r, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
  }
  if (spec_.statusRect.width > 0) {
    RECT r = ToRect(spec_.statusRect);
    SetTextColor(dc, kStatusColour);
    DrawTextA(dc, status_.c_str(), -1, &r, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
  }
  SelectObject(dc, oldFont);
}

void Win32View::Repaint(const Rect& area) {
  // Before Show and after Close there is nothing to draw on; the setter has stored its value, and
  // the first paint shows it.
  if (!window_) return;
  const RECT r = ToRect(area);
  InvalidateRect(window_, &r, FALSE);
  // UpdateWindow sends WM_PAINT straight to the window procedure, past the message queue, which is
  // why the change appears without a message loop.
  UpdateWindow(window_);
}

void Win32View::Show(const std::string& caption) {
  // A closed view does not open again. Another Show on an open one changes the caption and keeps
  // the window.
  if (closed_) return;
  if (!window_) Create();
  SetWindowTextA(window_, caption.c_str());
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
}

void Win32View::SelectOperation(int k) {
  if (k == selected_) return;
  selected_ = k;
  Repaint(spec_.operationsRect);
}

void Win32View::SetProgress(int bar, int percent) {
  // An index outside the spec's bars is ignored, so a shell may report progress for a bar that
  // this window lacks.
  if (bar < 0 || bar >= static_cast<int>(progress_.size()) || progress_[bar] == percent) return;
  progress_[bar] = percent;
  Repaint(spec_.bars[bar].rect);
}

void Win32View::SetStatusText(const std::string& text) {
  if (text == status_) return;
  status_ = text;
  Repaint(spec_.statusRect);
}

void Win32View::EnableButtons(bool enabled) {
  for (HWND b : buttons_) EnableWindow(b, enabled ? TRUE : FALSE);
  if (window_) UpdateWindow(window_);
}

// This window has no place for an operation's figures, log lines or a countdown, so this call and
// the next two change nothing.
void Win32View::OperationDone(int, const OperationFigures&) {}

void Win32View::Note(const std::string&) {}

void Win32View::ShowAutomaticStart(std::optional<std::int64_t>) {}

bool Win32View::ShowError(const std::string& message) {
  char caption[256] = "";
  if (!spec_.applicationTitle.empty()) {
    // Copies at most 255 characters and adds the closing zero, so a long title is cut.
    lstrcpynA(caption, spec_.applicationTitle.c_str(), sizeof caption);
  } else if (window_) {
    GetWindowTextA(window_, caption, sizeof caption);
  }
  // The box belongs to the window (which it disables while it is up) and comes up in
  // front with the keyboard, so that Enter answers it at once: a run does not return to
  // the message loop, and the window may not have been the active one when it began.
  if (window_) SetForegroundWindow(window_);
  MessageBoxA(window_, message.c_str(), caption,
              MB_OK | MB_ICONERROR | MB_APPLMODAL | MB_SETFOREGROUND);
  return true;
}

void Win32View::Close() {
  if (closed_) return;
  // The flag is set first so that the destructor's own call to Close, or any repeated one, returns
  // at once.
  closed_ = true;
  if (window_) {
    HWND w = window_;
    // Cleared before DestroyWindow, whose messages then go to the default handling. The buttons,
    // being child windows, are destroyed with it.
    window_ = nullptr;
    DestroyWindow(w);
  }
}

bool Win32View::PumpOne() {
  MSG msg;
  // The null window takes messages for any window of this thread, the buttons included.
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    // PeekMessageA has removed the quit message, so it is turned into a close input that the shell
    // will see.
    inputs_.push_back(Input::kClose);
    return true;
  }
  // A key that matches a shortcut sends its WM_COMMAND from inside TranslateAcceleratorA, so the
  // input is queued by the time it returns. Dispatching that key as well would handle it twice.
  if (!window_ || !accelerators_ || !TranslateAcceleratorA(window_, accelerators_, &msg)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

// Inputs queued earlier, such as keys handled while another call pumped messages, are returned
// first, in order and without waiting.
Input Win32View::WaitInput(std::optional<std::int64_t> timeoutMs) {
  const ULONGLONG start = GetTickCount64();
  while (inputs_.empty()) {
    // Stops at the first input and leaves later messages in the system's queue for the next call.
    while (inputs_.empty() && PumpOne()) {
    }
    if (!inputs_.empty()) break;
    if (!window_) return Input::kEndOfInput;  // no window left to give input
    DWORD wait = INFINITE;
    if (timeoutMs) {
      // Any message ends the wait below, so the rest is worked out from the start each time: with
      // a limit of 5000 ms and a wake-up after 1200, the next wait is 3800. A limit of 0 handles
      // what is pending and then returns kTimeout.
      const ULONGLONG elapsed = GetTickCount64() - start;
      if (elapsed >= static_cast<ULONGLONG>(*timeoutMs)) return Input::kTimeout;
      wait = static_cast<DWORD>(*timeoutMs - static_cast<std::int64_t>(elapsed));
    }
    // The system queue has just been emptied, which matters because this wait wakes for new
    // messages and not for ones already looked at.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
  }
  Input input = inputs_.front();
  inputs_.pop_front();
  return input;
}

}  // namespace ui
