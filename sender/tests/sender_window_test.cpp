// The sender's window as the Windows view draws it: the client area, the two buttons at
// their places and the close box alone in the title bar.
#include "sender/sender_window.h"

#include <gtest/gtest.h>

#include "ui/win32/win32_view.h"

namespace sender {
namespace {

TEST(SenderWindow, TheWindowOfTheDesign) {
  ui::Win32View view(SenderWindow());
  view.Show("Invio Dati 7.0.1.4");
  HWND w = view.Window();
  ASSERT_NE(w, nullptr);
  char title[64] = "";
  GetWindowTextA(w, title, sizeof title);
  EXPECT_STREQ(title, "Invio Dati 7.0.1.4");
  RECT client;
  GetClientRect(w, &client);
  EXPECT_EQ(client.right - client.left, 369);
  EXPECT_EQ(client.bottom - client.top, 151);
  const LONG style = GetWindowLongA(w, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  struct Expected {
    const char* caption;
    RECT rect;
  };
  const Expected buttons[] = {{"Esci", {8, 112, 89, 145}}, {"Invia", {272, 112, 361, 145}}};
  for (std::size_t i = 0; i < 2; ++i) {
    HWND b = view.Button(i);
    ASSERT_NE(b, nullptr);
    char text[32] = "";
    GetWindowTextA(b, text, sizeof text);
    EXPECT_STREQ(text, buttons[i].caption);
    RECT r;
    GetWindowRect(b, &r);
    MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, buttons[i].rect.left) << text;
    EXPECT_EQ(r.top, buttons[i].rect.top) << text;
    EXPECT_EQ(r.right, buttons[i].rect.right) << text;
    EXPECT_EQ(r.bottom, buttons[i].rect.bottom) << text;
  }
  view.Close();
}

}  // namespace
}  // namespace sender
