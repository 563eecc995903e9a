// A window with its own device context (CS_OWNDC) painting part of itself,
// as the waveform editor does: inside BeginPaint the kept context draws
// only into the update region, after EndPaint into the whole client area
// again; a clip narrowed between SaveDC and RestoreDC does not outlive the
// paint; and the clipping calls answer ERROR when they fail.
#include <gtest/gtest.h>

#include "mw/mw_windows.h"

namespace {

HDC painted_dc = nullptr;
RECT narrowed{};

LRESULT CALLBACK own_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_PAINT) return DefWindowProc(window, message, wparam, lparam);
  PAINTSTRUCT ps{};
  BeginPaint(window, &ps);
  HDC dc = GetDC(window);  // the kept context, the paint's own
  painted_dc = dc;
  RECT all{0, 0, 60, 40};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, narrowed.left, narrowed.top, narrowed.right, narrowed.bottom);
  RestoreDC(dc, saved);
  EndPaint(window, &ps);
  return 0;
}

class OwnDcPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    MwResetWindows();
    WNDCLASS wc{};
    wc.lpszClassName = "OwnDcPaint";
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = own_proc;
    RegisterClass(&wc);
    window_ = CreateWindow("OwnDcPaint", "", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr, nullptr, nullptr, nullptr);
    UpdateWindow(window_);
    HDC dc = GetDC(window_);
    RECT all{0, 0, 60, 40};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  void TearDown() override { MwResetWindows(); }
  HWND window_ = nullptr;
};

TEST_F(OwnDcPaint, APaintDrawsOnlyItsRegionAndTheContextIsWholeAgainAfter) {
  narrowed = RECT{0, 0, 5, 5};
  const RECT strip{20, 0, 30, 40};
  InvalidateRect(window_, &strip, FALSE);
  UpdateWindow(window_);
  HDC dc = GetDC(window_);
  EXPECT_EQ(dc, painted_dc);
  EXPECT_EQ(GetPixel(dc, 25, 10), RGB(0, 0, 0)) << "inside the update region";
  EXPECT_EQ(GetPixel(dc, 10, 10), RGB(255, 255, 255)) << "outside it nothing was drawn";
  EXPECT_EQ(GetPixel(dc, 50, 30), RGB(255, 255, 255)) << "readable after the paint: no clip kept";
  SetPixel(dc, 50, 30, RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(dc, 50, 30), RGB(1, 2, 3)) << "drawing reaches the whole client again";
}

TEST_F(OwnDcPaint, ClippingCallsAnswerErrorWhenTheyFail) {
  EXPECT_EQ(IntersectClipRect(nullptr, 0, 0, 1, 1), ERROR);
  EXPECT_EQ(SelectClipRgn(nullptr, nullptr), ERROR);
  HDC dc = GetDC(window_);
  EXPECT_NE(IntersectClipRect(dc, 0, 0, 10, 10), ERROR);
  EXPECT_NE(SelectClipRgn(dc, nullptr), ERROR);
}

}  // namespace
