// The Windows window of a shell, under the real window manager (Wine in CI).
#include "ui/win32/win32_view.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

// The tests rely on these places and positions: button 0 closes, button 1 starts, and the bar
// fills the left 73 pixels over the full height of 341.
WindowSpec Spec() {
  WindowSpec spec;
  spec.caption = "Ricezione Dati";
  spec.clientWidth = 643;
  spec.clientHeight = 341;
  spec.bars.push_back({{0, 0, 73, 341}, true, "%"});
  spec.operationsRect = {73, 0, 569, 289};
  spec.operations = {"Anagrafica Clienti e Fornitori", "Indirizzi di spedizione", "Costi"};
  spec.operationColumns = 2;
  spec.buttons = {{"[F12] Ritorno", {97, 297, 160, 36}, Input::kClose, 12, {"F12"}},
                  {"[F9] Conferma", {457, 297, 160, 36}, Input::kStart, 9, {"F9"}}};
  return spec;
}

// Posts the key to the window's queue, to be handled when WaitInput runs. In the key-up message
// the two top bits mark a key that was down and is now released, as for a real key.
void PressKey(HWND window, WPARAM key) {
  PostMessageA(window, WM_KEYDOWN, key, 1);
  PostMessageA(window, WM_KEYUP, key, 0xC0000001);
}

TEST(Win32View, ShowsTheWindowWithItsCaptionAndClientArea) {
  Win32View view(Spec());
  view.Show("Ricezione Dati 7.0.1.6");
  HWND w = view.Window();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(IsWindowVisible(w));
  char title[64] = "";
  GetWindowTextA(w, title, sizeof title);
  EXPECT_STREQ(title, "Ricezione Dati 7.0.1.6");
  RECT client;
  GetClientRect(w, &client);
  // The spec's size is that of the client area, so the frame and title bar come on top of it.
  EXPECT_EQ(client.right - client.left, 643);
  EXPECT_EQ(client.bottom - client.top, 341);
  EXPECT_TRUE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  // `w` keeps the old handle, so the test can tell a destroyed window from one the view merely
  // forgot.
  view.Close();
  EXPECT_EQ(view.Window(), nullptr);
  EXPECT_FALSE(IsWindow(w));
}

// One window serves the tests below: showing a window costs seconds under Wine.
class Win32ViewInput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    shared_ = new Win32View(Spec());
    shared_->Show("x");
  }
  static void TearDownTestSuite() {
    delete shared_;
    shared_ = nullptr;
  }
  // The window is shared, and the shortcut test leaves its buttons disabled.
  void SetUp() override { shared_->EnableButtons(true); }
  static Win32View* shared_;
};
Win32View* Win32ViewInput::shared_ = nullptr;

TEST_F(Win32ViewInput, ShortcutsWorkWhileTheButtonsAreDisabled) {
  Win32View& view = *shared_;
  PressKey(view.Window(), VK_F9);
  EXPECT_EQ(view.WaitInput(2000), Input::kStart);
  view.EnableButtons(false);
  EXPECT_FALSE(IsWindowEnabled(view.Button(1)));
  PressKey(view.Window(), VK_F12);
  EXPECT_EQ(view.WaitInput(2000), Input::kClose);
  PressKey(view.Window(), VK_F9);
  EXPECT_EQ(view.WaitInput(2000), Input::kStart);
}

TEST_F(Win32ViewInput, ButtonsAndTheCloseBoxGiveTheirInputs) {
  Win32View& view = *shared_;
  // SendMessage returns only after the click is handled, so the view has to keep the input until
  // the WaitInput that follows.
  SendMessageA(view.Button(1), BM_CLICK, 0, 0);
  EXPECT_EQ(view.WaitInput(2000), Input::kStart);
  SendMessageA(view.Button(0), BM_CLICK, 0, 0);
  EXPECT_EQ(view.WaitInput(2000), Input::kClose);
  PostMessageA(view.Window(), WM_CLOSE, 0, 0);
  EXPECT_EQ(view.WaitInput(2000), Input::kClose);
  // The close box leaves the decision to the shell: the window is still there.
  EXPECT_TRUE(IsWindow(view.Window()));
}

// Holds only if the earlier tests took out every input they caused, since a leftover one would be
// returned in place of the timeout.
TEST_F(Win32ViewInput, NothingWithinTheTimeLimitIsATimeout) {
  Win32View& view = *shared_;
  EXPECT_EQ(view.WaitInput(30), Input::kTimeout);
}

TEST_F(Win32ViewInput, TheBarFillsFromTheBottomInRed) {
  Win32View& view = *shared_;
  view.SelectOperation(2);
  EXPECT_EQ(view.SelectedOperation(), 2);
  // No messages are processed between this call and GetPixel, so the fill must be on the screen
  // when SetProgress returns.
  view.SetProgress(0, 50);
  EXPECT_EQ(view.Progress(0), 50);
  HDC dc = GetDC(view.Window());
  // At 50 percent the fill begins near y = 170 of 341: y = 320 lies within it, y = 20 above it.
  COLORREF low = GetPixel(dc, 10, 320);
  COLORREF high = GetPixel(dc, 10, 20);
  ReleaseDC(view.Window(), dc);
  // Comes after ReleaseDC because GTEST_SKIP leaves the test at once.
  if (low == CLR_INVALID) GTEST_SKIP() << "the display gives no pixels";
  EXPECT_EQ(low, RGB(220, 0, 0));
  EXPECT_NE(high, RGB(220, 0, 0));
}

}  // namespace
}  // namespace ui
