// window_probe CAPTION: what the window manager knows of a transfer program's main window,
// for the window tests that drive the programs from outside (xdotool under Wine). Prints
//
//   window X Y WIDTH HEIGHT         the whole window, screen pixels
//   client X Y WIDTH HEIGHT         the client area: its screen origin and its size
//   button enabled|disabled TEXT    one line per push button, in creation order
//   box front|behind TEXT           the message box it owns, when one is up: whether it
//                                   is the foreground window (the one the keys go to)
//
// and ends with status 0; status 1 when no such window is shown.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr const char* kWindowClass = "TessaronExchangeWindow";

std::string TextOf(HWND w) {
  char text[512] = "";
  GetWindowTextA(w, text, sizeof text);
  return text;
}

std::string ClassOf(HWND w) {
  char name[128] = "";
  GetClassNameA(w, name, sizeof name);
  return name;
}

BOOL CALLBACK PrintButton(HWND child, LPARAM) {
  if (lstrcmpiA(ClassOf(child).c_str(), "Button") == 0) {
    std::printf("button %s %s\n", IsWindowEnabled(child) ? "enabled" : "disabled",
                TextOf(child).c_str());
  }
  return TRUE;
}

struct BoxSearch {
  HWND owner;
  HWND box;
};

// A message box is a top-level dialog (class #32770) owned by the window.
BOOL CALLBACK FindBox(HWND w, LPARAM param) {
  auto* search = reinterpret_cast<BoxSearch*>(param);
  if (GetWindow(w, GW_OWNER) == search->owner && IsWindowVisible(w) &&
      ClassOf(w) == "#32770") {
    search->box = w;
    return FALSE;
  }
  return TRUE;
}

// The text of the box's message: its static control that is not the icon.
BOOL CALLBACK FindMessageText(HWND child, LPARAM param) {
  auto* text = reinterpret_cast<std::string*>(param);
  if (lstrcmpiA(ClassOf(child).c_str(), "Static") == 0) {
    std::string t = TextOf(child);
    if (!t.empty()) {
      *text = t;
      return FALSE;
    }
  }
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_probe CAPTION\n");
    return 2;
  }
  HWND window = FindWindowA(kWindowClass, argv[1]);
  if (!window || !IsWindowVisible(window)) return 1;
  RECT frame, client;
  GetWindowRect(window, &frame);
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  std::printf("window %ld %ld %ld %ld\n", frame.left, frame.top, frame.right - frame.left,
              frame.bottom - frame.top);
  std::printf("client %ld %ld %ld %ld\n", origin.x, origin.y, client.right - client.left,
              client.bottom - client.top);
  EnumChildWindows(window, PrintButton, 0);
  BoxSearch search{window, nullptr};
  EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
  if (search.box) {
    std::string text;
    EnumChildWindows(search.box, FindMessageText, reinterpret_cast<LPARAM>(&text));
    std::printf("box %s %s\n", GetForegroundWindow() == search.box ? "front" : "behind",
                text.c_str());
  }
  return 0;
}
