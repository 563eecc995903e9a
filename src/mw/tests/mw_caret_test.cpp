// The caret on the screen buffer: the pixels it inverts for each size and
// place, its blinking by the timer, and its being off while its window
// paints and after it is hidden, destroyed or its window goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mw/mw_windows.h"

namespace {

DWORD g_now = 1000;
DWORD fakeClock() { return g_now; }

// The caret pixel the window's paint saw, and whether it painted.
COLORREF g_seenWhilePainting = CLR_INVALID;
POINT g_probe{0, 0};

LRESULT caretWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    POINT p = g_probe;
    ClientToScreen(h, &p);
    g_seenWhilePainting = MwScreenPixel(p.x, p.y);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

constexpr int kLeft = 100, kTop = 50;   // the window's client origin on the screen

class CaretTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MwResetWindows();
    MwSetClock(fakeClock);
    WNDCLASS wc{};
    wc.lpfnWndProc = caretWindowProc;
    wc.lpszClassName = "CaretWindow";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    ASSERT_NE(RegisterClass(&wc), 0);
    window_ = CreateWindow("CaretWindow", "", WS_POPUP | WS_VISIBLE, kLeft, kTop, 200, 100, nullptr, nullptr,
                           nullptr, nullptr);
    pump();
  }
  void TearDown() override {
    DestroyCaret();
    MwResetWindows();
    UnregisterClass("CaretWindow", nullptr);
    MwSetClock(nullptr);
  }
  static void pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  // The client pixels that are not white, as their bounding box (empty: none).
  static RECT inverted() {
    RECT box{0, 0, 0, 0};
    bool any = false;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x)
        if (MwScreenPixel(kLeft + x, kTop + y) != RGB(255, 255, 255)) {
          if (!any) box = RECT{x, y, x + 1, y + 1};
          box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                     std::max<LONG>(box.bottom, y + 1)};
          any = true;
        }
    return box;
  }
  static std::string text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  }
  HWND window_ = nullptr;
};

TEST_F(CaretTest, TheCaretInvertsItsRectangleAtItsPoint) {
  struct Case {
    const char* what;
    int width, height, x, y;
    RECT expected;
  } cases[] = {
      {"a text caret standing on the bottom line", 0, -12, 10, 30, {10, 18, 11, 30}},
      {"a block of 4 by 4", 4, 4, 20, 40, {20, 40, 24, 44}},
      {"a wide caret reaching left", -3, 5, 50, 5, {47, 5, 50, 10}},
      {"border size for 0 by 0", 0, 0, 7, 8, {7, 8, 8, 9}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(CreateCaret(window_, nullptr, c.width, c.height)) << c.what;
    ASSERT_TRUE(SetCaretPos(c.x, c.y));
    EXPECT_EQ(text(inverted()), "0,0-0,0") << c.what << ": a new caret is hidden";
    ASSERT_TRUE(ShowCaret(window_));
    EXPECT_EQ(text(inverted()), text(c.expected)) << c.what;
    EXPECT_EQ(MwScreenPixel(kLeft + c.expected.left, kTop + c.expected.top), RGB(0, 0, 0)) << "white inverted";
    POINT at{};
    ASSERT_TRUE(GetCaretPos(&at));
    EXPECT_EQ(at.x, c.x);
    EXPECT_EQ(at.y, c.y);
    ASSERT_TRUE(DestroyCaret());
    EXPECT_EQ(text(inverted()), "0,0-0,0") << c.what << ": destroying takes it off";
  }
  EXPECT_FALSE(DestroyCaret()) << "none left";
  EXPECT_FALSE(SetCaretPos(1, 1));
}

TEST_F(CaretTest, ItBlinksMovesAndHidesWithoutLeavingMarks) {
  ASSERT_TRUE(CreateCaret(window_, nullptr, 2, 10));
  SetCaretBlinkTime(500);
  SetCaretPos(30, 20);
  ShowCaret(nullptr);
  const std::string on = "30,20-32,30";
  EXPECT_EQ(text(inverted()), on);
  // Each blink time the caret changes; a move shows it at once in its new place.
  g_now += 500;
  pump();
  EXPECT_EQ(text(inverted()), "0,0-0,0") << "off after one blink time";
  g_now += 500;
  pump();
  EXPECT_EQ(text(inverted()), on) << "on again";
  SetCaretPos(60, 20);
  EXPECT_EQ(text(inverted()), "60,20-62,30") << "moved, and nothing left where it was";
  // Hidden twice needs two shows.
  HideCaret(window_);
  HideCaret(window_);
  EXPECT_EQ(text(inverted()), "0,0-0,0");
  g_now += 500;
  pump();
  EXPECT_EQ(text(inverted()), "0,0-0,0") << "a hidden caret does not blink";
  ShowCaret(window_);
  EXPECT_EQ(text(inverted()), "0,0-0,0");
  ShowCaret(window_);
  EXPECT_EQ(text(inverted()), "60,20-62,30");
  EXPECT_FALSE(ShowCaret(nullptr)) << "already shown";
}

TEST_F(CaretTest, PaintingSeesNoCaretAndTheCaretGoesWithItsWindow) {
  ASSERT_TRUE(CreateCaret(window_, nullptr, 1, 10));
  SetCaretPos(40, 40);
  ShowCaret(window_);
  g_probe = POINT{40, 45};
  ASSERT_EQ(MwScreenPixel(kLeft + 40, kTop + 45), RGB(0, 0, 0));
  InvalidateRect(window_, nullptr, TRUE);
  UpdateWindow(window_);
  EXPECT_EQ(g_seenWhilePainting, RGB(255, 255, 255)) << "the caret is off while the window paints";
  EXPECT_EQ(text(inverted()), "40,40-41,50") << "and on again after EndPaint";
  // Scrolling takes it off too, so that it is not carried along.
  ScrollWindow(window_, 0, 20, nullptr, nullptr);
  pump();
  EXPECT_EQ(text(inverted()), "40,40-41,50");
  DestroyWindow(window_);
  POINT at{};
  EXPECT_FALSE(GetCaretPos(&at)) << "the caret went with its window";
}

}  // namespace
