// Windows and the message queue: creation and destruction order, activation
// and focus, the tree, window words, posted and peeked messages, timers.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mw/mw_windows.h"

namespace {

struct Logged {
  HWND hwnd;
  UINT msg;
  WPARAM wp;
};

std::vector<Logged> g_log;
DWORD g_now = 1000;
DWORD fakeClock() { return g_now; }

LRESULT logProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  g_log.push_back({h, m, w});
  return DefWindowProc(h, m, w, l);
}

std::vector<UINT> messagesOf(HWND h, std::initializer_list<UINT> only = {}) {
  std::vector<UINT> out;
  for (const Logged& e : g_log) {
    if (h && e.hwnd != h) continue;
    if (only.size() && std::find(only.begin(), only.end(), e.msg) == only.end()) continue;
    out.push_back(e.msg);
  }
  return out;
}

// Registers a window class for a test: its name, procedure, background brush,
// class style and window-word bytes; the atom, 0 when it is refused.
ATOM registerTestClass(const char* name, WNDPROC proc, HBRUSH background = nullptr, UINT style = 0,
                       int wndExtra = 0) {
  WNDCLASS wc{};
  wc.lpszClassName = name;
  wc.lpfnWndProc = proc;
  wc.hbrBackground = background;
  wc.style = style;
  wc.cbWndExtra = wndExtra;
  return RegisterClass(&wc);
}

// The brush that stands for a system colour in a class's background.
HBRUSH sysColorBrush(int index) { return reinterpret_cast<HBRUSH>(std::intptr_t(index + 1)); }

class WinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MwResetWindows();
    MwSetClock(fakeClock);
    ASSERT_NE(registerTestClass("LogWindow", logProc, sysColorBrush(COLOR_WINDOW), 0, 8), 0);
    g_log.clear();
  }
  void TearDown() override {
    MwResetWindows();
    UnregisterClass("LogWindow", nullptr);
  }
  HWND top(const char* title = "top", DWORD style = WS_OVERLAPPEDWINDOW) {
    return CreateWindow("LogWindow", title, style, 10, 10, 300, 200, nullptr, nullptr, nullptr, nullptr);
  }
  static void pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
};

TEST_F(WinTest, CreationSendsTheDocumentedSequence) {
  HWND h = CreateWindow("logwindow", "hidden", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                        nullptr, nullptr, nullptr);
  ASSERT_TRUE(IsWindow(h)) << "class names match without regard to case";
  EXPECT_EQ(messagesOf(h), (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE,
                                              WM_CREATE, WM_SIZE, WM_MOVE}));
  g_log.clear();
  HWND child = CreateWindow("LogWindow", "", WS_CHILD, 5, 5, 50, 50, h, reinterpret_cast<HMENU>(7),
                            nullptr, nullptr);
  EXPECT_EQ(messagesOf(child), (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
  EXPECT_EQ(messagesOf(h), (std::vector<UINT>{WM_PARENTNOTIFY}));
  EXPECT_EQ(GetDlgCtrlID(child), 7);
  EXPECT_EQ(GetDlgItem(h, 7), child);
  EXPECT_EQ(GetParent(child), h);
}

TEST_F(WinTest, VisibleTopLevelWindowIsShownActivatedAndFocused) {
  HWND h = top("shown", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  std::vector<UINT> seq = messagesOf(h, {WM_CREATE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING,
                                         WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS,
                                         WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE});
  EXPECT_EQ(seq, (std::vector<UINT>{WM_CREATE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_NCACTIVATE,
                                    WM_ACTIVATE, WM_SETFOCUS, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}));
  EXPECT_EQ(GetActiveWindow(), h);
  EXPECT_EQ(GetFocus(), h);
  EXPECT_TRUE(IsWindowVisible(h));
}

TEST_F(WinTest, ActivationMovesBetweenWindowsInOrder) {
  HWND a = top("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND b = top("b", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  g_log.clear();
  SetActiveWindow(a);
  std::vector<std::pair<HWND, UINT>> seq;
  for (const Logged& e : g_log)
    if (e.msg == WM_NCACTIVATE || e.msg == WM_ACTIVATE || e.msg == WM_KILLFOCUS || e.msg == WM_SETFOCUS)
      seq.emplace_back(e.hwnd, e.msg);
  std::vector<std::pair<HWND, UINT>> want{{b, WM_NCACTIVATE}, {b, WM_ACTIVATE}, {a, WM_NCACTIVATE},
                                          {a, WM_ACTIVATE},   {b, WM_KILLFOCUS}, {a, WM_SETFOCUS}};
  EXPECT_EQ(seq, want);
  EXPECT_EQ(GetTopWindow(nullptr), a) << "the active window comes to the top";
}

TEST_F(WinTest, DestructionGoesParentFirstThenChildrenFirst) {
  HWND h = top();
  HWND c1 = CreateWindow("LogWindow", "", WS_CHILD, 0, 0, 10, 10, h, nullptr, nullptr, nullptr);
  HWND c2 = CreateWindow("LogWindow", "", WS_CHILD, 0, 0, 10, 10, c1, nullptr, nullptr, nullptr);
  g_log.clear();
  EXPECT_TRUE(DestroyWindow(h));
  std::vector<std::pair<HWND, UINT>> seq;
  for (const Logged& e : g_log)
    if (e.msg == WM_DESTROY || e.msg == WM_NCDESTROY) seq.emplace_back(e.hwnd, e.msg);
  std::vector<std::pair<HWND, UINT>> want{{h, WM_DESTROY},    {c1, WM_DESTROY},  {c2, WM_DESTROY},
                                          {c2, WM_NCDESTROY}, {c1, WM_NCDESTROY}, {h, WM_NCDESTROY}};
  EXPECT_EQ(seq, want);
  for (HWND w : {h, c1, c2}) EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0) << "messages to a destroyed window go nowhere";
}

TEST_F(WinTest, DestroyingTheFocusedChildMovesFocusAndActivation) {
  HWND a = top("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND b = top("b", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND c = CreateWindow("LogWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, b, nullptr, nullptr, nullptr);
  SetFocus(c);
  EXPECT_EQ(GetFocus(), c);
  DestroyWindow(c);
  EXPECT_EQ(GetFocus(), b);
  DestroyWindow(b);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
}

TEST_F(WinTest, TreeZOrderAndCoordinates) {
  HWND h = CreateWindow("LogWindow", "", WS_POPUP | WS_VISIBLE, 100, 50, 200, 100, nullptr, nullptr, nullptr, nullptr);
  HWND c1 = CreateWindow("LogWindow", "", WS_CHILD | WS_VISIBLE, 10, 20, 30, 30, h, nullptr, nullptr, nullptr);
  HWND c2 = CreateWindow("LogWindow", "", WS_CHILD | WS_VISIBLE, 15, 25, 30, 30, h, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetWindow(h, GW_CHILD), c2) << "new windows go on top";
  EXPECT_EQ(GetWindow(c2, GW_HWNDNEXT), c1);
  EXPECT_EQ(GetWindow(c1, GW_HWNDPREV), c2);
  SetWindowPos(c1, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(h, GW_CHILD), c1);
  POINT p{1, 2};
  ClientToScreen(c1, &p);
  EXPECT_EQ(p.x, 111);
  EXPECT_EQ(p.y, 72);
  RECT r;
  GetWindowRect(c2, &r);
  EXPECT_EQ(r.left, 115);
  EXPECT_EQ(r.top, 75);
  EXPECT_EQ(WindowFromPoint(POINT{112, 72}), c1);
  EXPECT_EQ(WindowFromPoint(POINT{290, 140}), h);
  POINT q{0, 0};
  MapWindowPoints(c1, c2, &q, 1);
  EXPECT_EQ(q.x, -5);
  EXPECT_EQ(q.y, -5);
  EXPECT_TRUE(IsChild(h, c1));
  int count = 0;
  EnumChildWindows(h, [](HWND, LPARAM lp) { ++*reinterpret_cast<int*>(lp); return TRUE; },
                   reinterpret_cast<LPARAM>(&count));
  EXPECT_EQ(count, 2);
}

TEST_F(WinTest, ClientAreaFollowsTheFrameStyle) {
  struct Case {
    DWORD style;
    int cx, cy;
  } cases[] = {
      {WS_POPUP, 200, 100},
      {WS_POPUP | WS_BORDER, 198, 98},
      {WS_OVERLAPPEDWINDOW, 200 - 8, 100 - 8 - 20},
      {WS_POPUP | WS_VSCROLL | WS_HSCROLL, 184, 84},
  };
  for (const Case& c : cases) {
    HWND h = CreateWindow("LogWindow", "", c.style, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    RECT rc;
    GetClientRect(h, &rc);
    EXPECT_EQ(rc.right, c.cx) << std::hex << c.style;
    EXPECT_EQ(rc.bottom, c.cy) << std::hex << c.style;
    RECT adj{0, 0, rc.right, rc.bottom};
    AdjustWindowRect(&adj, c.style, FALSE);
    if (!(c.style & (WS_VSCROLL | WS_HSCROLL))) {   // scroll bars are not part of the adjustment
      EXPECT_EQ(adj.right - adj.left, 200) << std::hex << c.style;
    }
    DestroyWindow(h);
  }
}

LRESULT subclassProc(HWND h, UINT m, WPARAM w, LPARAM l);
WNDPROC g_old = nullptr;
LRESULT subclassProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 1) return 42;
  return CallWindowProc(g_old, h, m, w, l);
}

TEST_F(WinTest, WindowWordsTextAndSubclassing) {
  HWND h = top();
  SetWindowLong(h, 0, 0x12345678);
  SetWindowWord(h, 4, 0xBEEF);
  EXPECT_EQ(GetWindowLong(h, 0), 0x12345678);
  EXPECT_EQ(GetWindowWord(h, 4), 0xBEEF);
  EXPECT_EQ(GetWindowLong(h, 6), 0) << "reads past the extra bytes give 0";
  EXPECT_EQ(DWORD(GetWindowLong(h, GWL_STYLE)) & WS_CAPTION, DWORD(WS_CAPTION));
  SetWindowText(h, "Hello");
  char buf[4];
  EXPECT_EQ(GetWindowText(h, buf, sizeof buf), 3) << "truncated to the buffer";
  EXPECT_STREQ(buf, "Hel");
  EXPECT_EQ(GetWindowTextLength(h), 5);
  g_old = reinterpret_cast<WNDPROC>(SetWindowLongPtr(h, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(subclassProc)));
  EXPECT_EQ(g_old, logProc);
  EXPECT_EQ(SendMessage(h, WM_USER + 1, 0, 0), 42);
  g_log.clear();
  SendMessage(h, WM_USER + 2, 0, 0);
  EXPECT_EQ(messagesOf(h), (std::vector<UINT>{WM_USER + 2})) << "other messages reach the old procedure";
  // The LONG form hands out procedure numbers that stand for the procedures.
  LONG oldNumber = SetWindowLongA(h, GWL_WNDPROC, logProc);
  EXPECT_NE(oldNumber, 0);
  EXPECT_EQ(CallWindowProc(reinterpret_cast<WNDPROC>(std::intptr_t(oldNumber)), h, WM_USER + 1, 0, 0), 42);
  EXPECT_EQ(SendMessage(h, WM_USER + 1, 0, 0), 0) << "logProc does not know the message";
  EXPECT_NE(SetWindowLong(h, GWL_WNDPROC, oldNumber), 0) << "restores by number";
  EXPECT_EQ(SendMessage(h, WM_USER + 1, 0, 0), 42) << "the subclass procedure is back";
  char cls[32];
  GetClassName(h, cls, sizeof cls);
  EXPECT_STREQ(cls, "LogWindow");
  EXPECT_TRUE(SetProp(h, "p", reinterpret_cast<HANDLE>(5)));
  EXPECT_EQ(GetProp(h, "p"), reinterpret_cast<HANDLE>(5));
  EXPECT_EQ(RemoveProp(h, "p"), reinterpret_cast<HANDLE>(5));
  EXPECT_EQ(GetProp(h, "p"), nullptr);
}

TEST_F(WinTest, PeekMessageHonoursRangesWindowsAndRemoveFlags) {
  HWND a = top("a");
  HWND b = top("b");
  PostMessage(a, WM_USER + 1, 1, 0);
  PostMessage(b, WM_USER + 2, 2, 0);
  PostMessage(a, WM_COMMAND, 3, 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
  EXPECT_EQ(m.wParam, 3u);
  ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER + 2));
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
  EXPECT_EQ(m.wParam, 1u);
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_COMMAND));
  PostQuitMessage(3);
  PostMessage(a, WM_USER, 0, 0);
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, UINT(WM_USER)) << "posted messages come before the quit";
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, UINT(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0)) << "nothing can arrive: no hang";
}

TEST_F(WinTest, SendMessageIsReentrant) {
  static HWND s_h;
  static int depth;
  registerTestClass("Recurse", [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_USER) return w == 0 ? 1 : w + SendMessage(s_h, WM_USER, w - 1, 0);
    (void)depth;
    return DefWindowProc(h, m, w, l);
  });
  s_h = CreateWindow("Recurse", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(SendMessage(s_h, WM_USER, 4, 0), 4 + 3 + 2 + 1 + 1);
}

TEST_F(WinTest, TimersFireAfterTheirIntervalAndAfterPaint) {
  HWND h = top("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  pump();
  EXPECT_EQ(SetTimer(h, 5, 100, nullptr), 5u);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  g_now += 100;
  InvalidateRect(h, nullptr, TRUE);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_PAINT)) << "paint comes before timers";
  DispatchMessage(&m);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_TIMER));
  EXPECT_EQ(m.wParam, 5u);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) << "one WM_TIMER per interval";
  g_now += 100;
  EXPECT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(MwTimerPeriod(h, 5), 100u);
  SetTimer(h, 5, 50, nullptr);
  EXPECT_EQ(MwTimerPeriod(h, 5), 50u) << "setting a timer again gives it the new period";
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) << "and starts it anew";
  g_now += 50;
  EXPECT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_TRUE(KillTimer(h, 5));
  EXPECT_EQ(MwTimerPeriod(h, 5), 0u);
  g_now += 500;
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  static int procCalls = 0;
  UINT id = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT, DWORD) { procCalls++; });
  EXPECT_NE(id, 0u);
  g_now += 10;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  DispatchMessage(&m);
  EXPECT_EQ(procCalls, 1);
  KillTimer(nullptr, id);
}

TEST_F(WinTest, KeyboardInputGoesToTheFocusAndIsTranslated) {
  HWND h = top("k", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND c = CreateWindow("LogWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, h, nullptr, nullptr, nullptr);
  SetFocus(c);
  pump();
  g_log.clear();
  MwInputKey(VK_SHIFT, true);
  MwInputKey('A', true);
  MwInputKey('A', false);
  MwInputKey(VK_SHIFT, false);
  MwInputKey('B', true);
  pump();
  std::vector<std::pair<UINT, WPARAM>> seq;
  for (const Logged& e : g_log)
    if (e.hwnd == c && (e.msg == WM_KEYDOWN || e.msg == WM_KEYUP || e.msg == WM_CHAR)) seq.emplace_back(e.msg, e.wp);
  std::vector<std::pair<UINT, WPARAM>> want{{WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, 'A'}, {WM_CHAR, 'A'},
                                            {WM_KEYUP, 'A'},        {WM_KEYUP, VK_SHIFT}, {WM_KEYDOWN, 'B'},
                                            {WM_CHAR, 'b'}};
  EXPECT_EQ(seq, want);
  EXPECT_LT(GetKeyState('B'), 0);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(WinTest, MouseInputHitsTheWindowUnderThePointOrTheCapture) {
  HWND h = CreateWindow("LogWindow", "", WS_POPUP | WS_VISIBLE, 100, 100, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND c = CreateWindow("LogWindow", "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, h, nullptr, nullptr, nullptr);
  pump();
  MSG m;
  MwInputMouse(WM_LBUTTONDOWN, 115, 117);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, c);
  EXPECT_EQ(m.message, UINT(WM_LBUTTONDOWN));
  EXPECT_EQ(GET_X_LPARAM(m.lParam), 5);
  EXPECT_EQ(GET_Y_LPARAM(m.lParam), 7);
  EXPECT_EQ(m.wParam & MK_LBUTTON, WPARAM(MK_LBUTTON));
  SetCapture(c);
  MwInputMouse(WM_MOUSEMOVE, 160, 160);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, c);
  EXPECT_EQ(GET_X_LPARAM(m.lParam), 50);
  ReleaseCapture();
  MwInputMouse(WM_MOUSEMOVE, 160, 160);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, h);
}

// A button pressed on a window and let go where no window takes it (a
// disabled window; under X a release outside the program's windows comes
// the same way, to no window): the button is up again, and the next move
// over the window no longer tells it the button is held.
TEST_F(WinTest, AButtonLetGoWhereNoWindowTakesItIsUpForTheNextMove) {
  HWND h = CreateWindow("LogWindow", "", WS_POPUP | WS_VISIBLE, 100, 100, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND off = CreateWindow("LogWindow", "", WS_POPUP | WS_VISIBLE | WS_DISABLED, 300, 100, 50, 50, nullptr, nullptr,
                          nullptr, nullptr);
  pump();
  struct Case {
    const char* what;
    UINT down, release;
    int vk;
    WPARAM held;
  } cases[] = {
      {"the left button", WM_LBUTTONDOWN, WM_LBUTTONUP, VK_LBUTTON, MK_LBUTTON},
      {"the right button", WM_RBUTTONDOWN, WM_RBUTTONUP, VK_RBUTTON, MK_RBUTTON},
  };
  for (const Case& c : cases) {
    MSG m;
    MwInputMouse(c.down, 150, 150);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) << c.what;
    EXPECT_EQ(m.message, c.down) << c.what;
    EXPECT_LT(GetKeyState(c.vk), 0) << c.what;
    MwInputMouse(c.release, 320, 120);
    MwInputMouse(WM_MOUSEMOVE, 160, 160);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) << c.what;
    EXPECT_EQ(m.hwnd, h) << c.what;
    EXPECT_EQ(m.message, UINT(WM_MOUSEMOVE)) << c.what << ": the release went to no window";
    EXPECT_EQ(m.wParam & c.held, WPARAM(0)) << c.what;
    EXPECT_GE(GetKeyState(c.vk), 0) << c.what;
    pump();
  }
  DestroyWindow(off);
  DestroyWindow(h);
}

// A new scroll position redraws its bar as a repaint of the whole frame
// draws it, and the rest of the frame stays as it was drawn, in every
// position of both bars.
TEST_F(WinTest, ANewScrollPositionLeavesTheFrameAWholeFrameRepaintDraws) {
  HWND h = CreateWindow("LogWindow", "Scrolled", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                        10, 10, 160, 120, nullptr, nullptr, nullptr, nullptr);
  SetScrollRange(h, SB_VERT, 0, 10, TRUE);
  SetScrollRange(h, SB_HORZ, 0, 10, TRUE);
  pump();
  const auto screen = [] {
    HDC from = GetDC(nullptr), copy = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmap(200, 160, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(copy, bmp);
    BitBlt(copy, 0, 0, 200, 160, from, 0, 0, SRCCOPY);
    std::vector<std::uint32_t> px(200 * 160);
    GetBitmapBits(bmp, static_cast<LONG>(px.size() * 4), px.data());
    SelectObject(copy, old);
    DeleteObject(bmp);
    DeleteDC(copy);
    ReleaseDC(nullptr, from);
    return px;
  };
  std::vector<std::uint32_t> before = screen();
  for (int pos : {3, 10, 0, 7}) {
    SCOPED_TRACE(pos);
    SetScrollPos(h, SB_VERT, pos, TRUE);
    SetScrollPos(h, SB_HORZ, 10 - pos, TRUE);
    const std::vector<std::uint32_t> moved = screen();
    EXPECT_NE(moved, before) << "the thumbs moved";
    RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    pump();
    const std::vector<std::uint32_t> whole = screen();
    ASSERT_EQ(moved.size(), whole.size());
    for (std::size_t k = 0; k < whole.size(); ++k)
      ASSERT_EQ(moved[k], whole[k]) << "x " << k % 200 << ", y " << k / 200;
    before = whole;
  }
  DestroyWindow(h);
}

// Once the queue has found nothing to paint it stops looking until a paint
// is given; every way of giving one is found by the next PeekMessage, also
// a paint a hidden window held when it is shown without being invalidated.
TEST_F(WinTest, APaintGivenAfterTheQueueFoundNoneIsFound) {
  struct paint_case {
    const char* what;
    std::function<HWND(HWND top, HWND child, HWND hidden)> give;  // the window that must paint
  };
  const auto nothing_queued = [] {
    MSG m;
    return !PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
  };
  const paint_case cases[] = {
      {"an invalidated client area",
       [](HWND h, HWND, HWND) {
         InvalidateRect(h, nullptr, TRUE);
         return h;
       }},
      {"an invalidated part of a child",
       [](HWND, HWND c, HWND) {
         const RECT r{2, 2, 6, 6};
         InvalidateRect(c, &r, FALSE);
         return c;
       }},
      {"a frame",
       [](HWND h, HWND, HWND) {
         RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOERASE);
         return h;
       }},
      {"an internal paint",
       [](HWND h, HWND, HWND) {
         RedrawWindow(h, nullptr, nullptr, RDW_INTERNALPAINT);
         return h;
       }},
      {"an internal paint of a hidden window, shown by its style",
       [&](HWND, HWND, HWND hidden) {
         RedrawWindow(hidden, nullptr, nullptr, RDW_INTERNALPAINT);
         EXPECT_TRUE(nothing_queued()) << "hidden, it does not paint";
         EXPECT_TRUE(nothing_queued());
         SetWindowLong(hidden, GWL_STYLE, GetWindowLong(hidden, GWL_STYLE) | WS_VISIBLE);
         return hidden;
       }},
  };
  for (const paint_case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND h = top("painted", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND child =
        CreateWindow("LogWindow", "", WS_CHILD | WS_VISIBLE, 5, 5, 50, 50, h, nullptr, nullptr, nullptr);
    HWND hidden = CreateWindow("LogWindow", "", WS_CHILD, 60, 5, 50, 50, h, nullptr, nullptr, nullptr);
    pump();
    ASSERT_TRUE(nothing_queued());
    const HWND painter = c.give(h, child, hidden);
    MSG m{};
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_PAINT));
    EXPECT_EQ(m.hwnd, painter);
    DispatchMessage(&m);
    pump();
    EXPECT_TRUE(nothing_queued());
    DestroyWindow(h);
  }
}

TEST_F(WinTest, ScrollBarsReportClicksAndClampPositions) {
  static std::vector<WPARAM> codes;
  codes.clear();
  registerTestClass("Scroller", [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_VSCROLL) codes.push_back(LOWORD(w));
    return DefWindowProc(h, m, w, l);
  });
  HWND h = CreateWindow("Scroller", "", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 100, 200, nullptr, nullptr,
                        nullptr, nullptr);
  SetScrollRange(h, SB_VERT, 0, 10, TRUE);
  EXPECT_EQ(SetScrollPos(h, SB_VERT, 50, TRUE), 0);
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 10) << "clamped to the range";
  SetScrollPos(h, SB_VERT, 0, TRUE);
  MwInputMouse(WM_LBUTTONDOWN, 95, 195);   // the down arrow
  MwInputMouse(WM_LBUTTONDOWN, 95, 100);   // the track below the thumb
  pump();
  EXPECT_EQ(codes, (std::vector<WPARAM>{SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEDOWN, SB_ENDSCROLL}));
  codes.clear();
  static std::vector<int> positions;
  positions.clear();
  SetScrollPos(h, SB_VERT, 0, TRUE);
  MwInputMouse(WM_LBUTTONDOWN, 95, 20);    // on the thumb, at the top of the track
  MwInputMouse(WM_MOUSEMOVE, 95, 100);
  MwInputMouse(WM_LBUTTONUP, 95, 200);     // past the end: the last position
  SetWindowLongPtr(h, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(+[](HWND hh, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_VSCROLL) codes.push_back(LOWORD(w)), positions.push_back(HIWORD(w));
    return DefWindowProc(hh, m, w, l);
  }));
  pump();
  ASSERT_EQ(codes, (std::vector<WPARAM>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
  EXPECT_GT(positions[0], 0);
  EXPECT_LT(positions[0], 10);
  EXPECT_EQ(positions[1], 10);
  SetScrollRange(h, SB_VERT, 0, 0, TRUE);
  RECT rc;
  GetClientRect(h, &rc);
  EXPECT_EQ(rc.right, 100) << "an empty range hides the bar";
  DestroyWindow(h);
  UnregisterClass("Scroller", nullptr);
}

// Showing or hiding a scroll bar resizes the client area of a window that
// keeps its size: the window hears of it by WM_SIZE with the new size.
TEST_F(WinTest, AScrollBarShownOrHiddenSendsTheNewClientSize) {
  static std::vector<LPARAM> sizes;
  sizes.clear();
  registerTestClass("BarSizer", [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_SIZE) sizes.push_back(l);
    return DefWindowProc(h, m, w, l);
  });
  HWND h = CreateWindow("BarSizer", "", WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, 100, 80, nullptr,
                        nullptr, nullptr, nullptr);
  SetScrollRange(h, SB_BOTH, 0, 0, TRUE);
  RECT full;
  GetClientRect(h, &full);
  sizes.clear();
  SetScrollRange(h, SB_VERT, 0, 10, TRUE);
  RECT narrower;
  GetClientRect(h, &narrower);
  ASSERT_LT(narrower.right, full.right) << "the bar takes its width from the client area";
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(LOWORD(sizes[0]), narrower.right);
  EXPECT_EQ(HIWORD(sizes[0]), narrower.bottom);
  SetScrollRange(h, SB_VERT, 0, 0, TRUE);
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(LOWORD(sizes[1]), full.right) << "hidden again, the client area is as wide as before";
  SetScrollRange(h, SB_VERT, 0, 0, TRUE);
  EXPECT_EQ(sizes.size(), 2u) << "no change, no message";
  DestroyWindow(h);
  UnregisterClass("BarSizer", nullptr);
}

// Drawing with R2_XORPEN on a window's own DC outside WM_PAINT (drag
// feedback) is on the screen at once, and a second drawing takes it away,
// whatever is pending to be painted.
TEST_F(WinTest, XorOnAnOwnDcOutsidePaintShowsAtOnce) {
  registerTestClass("XorDrawer", DefWindowProc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), CS_OWNDC);
  HWND h = CreateWindow("XorDrawer", "", WS_POPUP | WS_VISIBLE, 20, 30, 60, 40, nullptr, nullptr, nullptr, nullptr);
  UpdateWindow(h);
  const COLORREF before = MwScreenPixel(20 + 10, 30 + 5);
  InvalidateRect(h, nullptr, FALSE);  // a paint pending for the whole window
  HDC dc = GetDC(h);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 255));
  HGDIOBJ old = SelectObject(dc, pen);
  SetROP2(dc, R2_XORPEN);
  MoveToEx(dc, 0, 5, nullptr);
  LineTo(dc, 40, 5);
  EXPECT_EQ(MwScreenPixel(20 + 10, 30 + 5), before ^ RGB(0, 255, 255)) << "the feedback is on the screen";
  MoveToEx(dc, 0, 5, nullptr);
  LineTo(dc, 40, 5);
  EXPECT_EQ(MwScreenPixel(20 + 10, 30 + 5), before) << "drawn again, it is gone";
  SetROP2(dc, R2_COPYPEN);
  SelectObject(dc, old);
  DeleteObject(pen);
  ReleaseDC(h, dc);
  DestroyWindow(h);
  UnregisterClass("XorDrawer", nullptr);
}

TEST_F(WinTest, OwnDcKeepsItsStateAcrossGetDc) {
  registerTestClass("OwnDc", DefWindowProc, nullptr, CS_OWNDC);
  HWND h = CreateWindow("OwnDc", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  HDC a = GetDC(h);
  SetTextColor(a, RGB(1, 2, 3));
  ReleaseDC(h, a);
  HDC b = GetDC(h);
  EXPECT_EQ(a, b);
  EXPECT_EQ(GetTextColor(b), RGB(1, 2, 3));
  ReleaseDC(h, b);
  MoveWindow(h, 100, 100, 50, 50, TRUE);
  SetPixel(b, 0, 0, RGB(9, 9, 9));
  EXPECT_EQ(MwScreenPixel(100, 100), RGB(9, 9, 9)) << "the kept DC follows the window";
  DestroyWindow(h);
  UnregisterClass("OwnDc", nullptr);
}

}  // namespace

namespace {

TEST_F(WinTest, PlacementKeepsTheNormalRectangleWhileMaximisedOrMinimised) {
  HWND h = CreateWindow("LogWindow", "P", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 300, 200, nullptr, nullptr,
                        nullptr, nullptr);
  WINDOWPLACEMENT p{};
  ASSERT_TRUE(GetWindowPlacement(h, &p));
  EXPECT_EQ(p.showCmd, UINT(SW_SHOWNORMAL));
  EXPECT_EQ(p.rcNormalPosition.left, 10);
  EXPECT_EQ(p.rcNormalPosition.bottom, 220);
  ShowWindow(h, SW_MAXIMIZE);
  ASSERT_TRUE(GetWindowPlacement(h, &p));
  EXPECT_EQ(p.showCmd, UINT(SW_SHOWMAXIMIZED));
  EXPECT_EQ(p.rcNormalPosition.top, 20) << "the rectangle it goes back to";
  EXPECT_EQ(p.rcNormalPosition.right, 310);
  ShowWindow(h, SW_MINIMIZE);
  ASSERT_TRUE(GetWindowPlacement(h, &p));
  EXPECT_EQ(p.showCmd, UINT(SW_SHOWMINIMIZED));
  EXPECT_EQ(p.rcNormalPosition.left, 10);
  EXPECT_FALSE(GetWindowPlacement(nullptr, &p));
  DestroyWindow(h);
}

// A maximised child with scroll bars fills its parent's client area with its
// client area and its bars: the bars stay in sight; only the frame lies
// outside.
TEST_F(WinTest, AMaximisedChildKeepsItsScrollBarsInSight) {
  HWND parent = CreateWindow("LogWindow", "P", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                             nullptr);
  HWND child = CreateWindow("LogWindow", "C", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                            10, 10, 200, 150, parent, nullptr, nullptr, nullptr);
  SetScrollRange(child, SB_VERT, 0, 50, TRUE);
  SetScrollRange(child, SB_HORZ, 0, 50, TRUE);
  ShowWindow(child, SW_MAXIMIZE);
  RECT client;
  GetClientRect(child, &client);
  EXPECT_EQ(client.right, 400 - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(client.bottom, 300 - GetSystemMetrics(SM_CYHSCROLL));
  POINT origin{0, 0};
  ClientToScreen(child, &origin);
  EXPECT_EQ(origin.x, 0) << "the client area starts at the parent's";
  EXPECT_EQ(origin.y, 0);
  // Without bars the client area is the parent's whole client area.
  SetScrollRange(child, SB_BOTH, 0, 0, TRUE);
  ShowWindow(child, SW_RESTORE);
  ShowWindow(child, SW_MAXIMIZE);
  GetClientRect(child, &client);
  EXPECT_EQ(client.right, 400);
  EXPECT_EQ(client.bottom, 300);
  DestroyWindow(parent);
}

}  // namespace

namespace {

std::string rectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

}  // namespace

// With nobody else to move windows (no window manager), a drag on the
// caption moves the frame and a drag on a border or corner sizes it, no
// smaller than its tracking size; Escape from the keyboard puts it back.
TEST_F(WinTest, DragsOnTheCaptionAndBordersMoveAndSizeTheFrame) {
  struct Case {
    const char* what;
    POINT from, to;
    RECT expected;
  } cases[] = {
      {"the caption moves it", {200, 112}, {250, 162}, {150, 150, 450, 350}},
      {"the bottom-right corner sizes it", {398, 298}, {448, 338}, {100, 100, 450, 340}},
      {"the left border moves the left edge only", {101, 200}, {61, 240}, {60, 100, 400, 300}},
      {"the top border stops at the smallest height", {250, 101}, {250, 400}, {100, 273, 400, 300}},
  };
  for (const Case& c : cases) {
    HWND h = CreateWindow("LogWindow", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                          nullptr, nullptr, nullptr);
    pump();
    g_log.clear();
    MwInputMouse(WM_LBUTTONDOWN, c.from.x, c.from.y);
    MwInputMouse(WM_MOUSEMOVE, (c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2);
    MwInputMouse(WM_MOUSEMOVE, c.to.x, c.to.y);
    MwInputMouse(WM_LBUTTONUP, c.to.x, c.to.y);
    pump();
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(rectText(r), rectText(c.expected)) << c.what;
    EXPECT_EQ(messagesOf(h, {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}),
              (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}))
        << c.what;
    EXPECT_EQ(GetCapture(), nullptr) << c.what;
    DestroyWindow(h);
  }
  // Move from the system menu: arrow keys, then Escape puts it back.
  HWND h = CreateWindow("LogWindow", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                        nullptr, nullptr, nullptr);
  pump();
  MwInputKey(VK_RIGHT, true);
  MwInputKey(VK_DOWN, true);
  MwInputKey(VK_RETURN, true);
  SendMessage(h, WM_SYSCOMMAND, SC_MOVE, 0);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(rectText(r), "108,108-408,308") << "moved by the keys, kept with Enter";
  MwInputKey(VK_LEFT, true);
  MwInputKey(VK_ESCAPE, true);
  SendMessage(h, WM_SYSCOMMAND, SC_SIZE, 0);
  GetWindowRect(h, &r);
  EXPECT_EQ(rectText(r), "108,108-408,308") << "Escape puts it back";
  // A maximised window does not move.
  ShowWindow(h, SW_MAXIMIZE);
  GetWindowRect(h, &r);
  MwInputMouse(WM_LBUTTONDOWN, 300, 10);
  MwInputMouse(WM_MOUSEMOVE, 350, 60);
  MwInputMouse(WM_LBUTTONUP, 350, 60);
  pump();
  RECT after;
  GetWindowRect(h, &after);
  EXPECT_EQ(rectText(after), rectText(r));
}

// A box that opens while a window is being moved or sized (a message the
// drag's loop dispatched) disables the top-level window: the drag ends
// where it was, and the pointer's later moves and the button going up
// leave the window be; the same for a scroll bar's thumb.  Both for a
// top-level window and for a child one sized inside its frame.
namespace {

LRESULT boxOpenerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The press that starts the drag posts what opens the box, which the
  // drag's loop takes before the pointer's next move.
  if (m == WM_NCLBUTTONDOWN) PostMessage(h, WM_APP, 0, 0);
  if (m == WM_APP) {
    // What a modal box does to its owner, and undoes when it closes.
    HWND owner = h;
    while (GetWindowLong(owner, GWL_STYLE) & WS_CHILD) owner = GetParent(owner);
    EnableWindow(owner, FALSE);
    EnableWindow(owner, TRUE);
    return 0;
  }
  return logProc(h, m, w, l);
}

}  // namespace

TEST_F(WinTest, ABoxOpenedDuringADragEndsTheDrag) {
  ASSERT_NE(registerTestClass("BoxOpener", boxOpenerProc, sysColorBrush(COLOR_WINDOW)), 0);
  struct Case {
    const char* what;
    bool child;
    bool thumb;  // the vertical scroll bar's thumb dragged, not the left border
  } cases[] = {
      {"a top-level window sized by its left border", false, false},
      {"a child window sized by its left border inside its frame", true, false},
      {"a top-level window's scroll bar thumb", false, true},
      {"a child window's scroll bar thumb", true, true},
  };
  for (const Case& c : cases) {
    HWND frame = CreateWindow("LogWindow", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 600, 500, nullptr,
                              nullptr, nullptr, nullptr);
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL | (c.child ? WS_CHILD : 0);
    HWND h = CreateWindow("BoxOpener", "sized", style, 100, 100, 300, 200, c.child ? frame : nullptr, nullptr,
                          nullptr, nullptr);
    SetScrollRange(h, SB_VERT, 0, 100, FALSE);
    pump();
    g_log.clear();
    RECT before;
    GetWindowRect(h, &before);
    const RECT client = [&] {
      RECT r;
      GetClientRect(h, &r);
      MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&r), 2);
      return r;
    }();
    // The left border's middle, or the thumb at the top of the scroll bar
    // (below its arrow).
    const POINT from = c.thumb ? POINT{client.right + 4, client.top + 20}
                               : POINT{before.left + 1, (before.top + before.bottom) / 2};
    MwInputMouse(WM_LBUTTONDOWN, from.x, from.y);
    MwInputMouse(WM_MOUSEMOVE, from.x - 40, from.y + 60);
    MwInputMouse(WM_LBUTTONUP, from.x - 40, from.y + 60);
    pump();
    RECT after;
    GetWindowRect(h, &after);
    EXPECT_EQ(rectText(after), rectText(before)) << c.what;
    int tracked = 0;
    for (const Logged& e : g_log) tracked += e.hwnd == h && e.msg == WM_VSCROLL && LOWORD(e.wp) == SB_THUMBTRACK;
    EXPECT_EQ(tracked, 0) << c.what;
    EXPECT_EQ(GetCapture(), nullptr) << c.what;
    DestroyWindow(h);
    DestroyWindow(frame);
  }
  UnregisterClass("BoxOpener", nullptr);
}

// A thumb drag or a move that starts while another window holds the mouse
// (its drag under way) takes the mouse from it for good: that window is told
// once by WM_CAPTURECHANGED and does not hold the mouse after the loop, so
// that it no longer takes the clicks meant for others.  A window that held
// the mouse itself when its own bar's thumb was dragged (a dropped list)
// holds it again afterwards.
TEST_F(WinTest, ALoopThatFollowsTheMouseKeepsItFromTheWindowThatHeldIt) {
  struct Case {
    const char* what;
    LPARAM hit;
    bool itself;  // the dragged window held the mouse, not another
  } cases[] = {
      {"a scroll bar's thumb dragged", HTVSCROLL, false},
      {"a window moved by its caption", HTCAPTION, false},
      {"a window sized by its left border", HTLEFT, false},
      {"a window's own thumb dragged while it holds the mouse", HTVSCROLL, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND holder = CreateWindow("LogWindow", "holder", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 300, 200, 150, nullptr,
                               nullptr, nullptr, nullptr);
    HWND h = CreateWindow("LogWindow", "dragged", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL, 50, 50, 300, 200,
                          nullptr, nullptr, nullptr, nullptr);
    SetScrollRange(h, SB_VERT, 0, 100, FALSE);
    pump();
    RECT wr, client;
    GetWindowRect(h, &wr);
    GetClientRect(h, &client);
    MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const POINT from = c.hit == HTVSCROLL  ? POINT{client.right + 4, client.top + 20}
                       : c.hit == HTLEFT   ? POINT{wr.left + 1, (wr.top + wr.bottom) / 2}
                                           : POINT{(wr.left + wr.right) / 2, wr.top + 8};
    SetCapture(c.itself ? h : holder);
    g_log.clear();
    // The pointer's path while the loop runs; the press that starts it is
    // what the window's frame gets.
    MwInputMouse(WM_MOUSEMOVE, from.x - 20, from.y + 30);
    MwInputMouse(WM_LBUTTONUP, from.x - 20, from.y + 30);
    SendMessage(h, WM_NCLBUTTONDOWN, WPARAM(c.hit), MAKELPARAM(from.x, from.y));
    pump();
    EXPECT_EQ(GetCapture(), c.itself ? h : nullptr);
    EXPECT_EQ(messagesOf(holder, {WM_CAPTURECHANGED}).size(), c.itself ? 0u : 1u);
    RECT after;
    GetWindowRect(h, &after);
    if (c.hit != HTVSCROLL) EXPECT_NE(rectText(after), rectText(wr)) << "the loop ran";
    else EXPECT_FALSE(messagesOf(h, {WM_VSCROLL}).empty()) << "the loop ran";
    ReleaseCapture();
    DestroyWindow(h);
    DestroyWindow(holder);
  }
}

// An owned window stays above its owner whatever raises the owner: the
// loading box of a project stays in front while a box of the same owner
// comes and goes and the owner is activated again.
TEST_F(WinTest, OwnedWindowsStayAboveTheirOwner) {
  HWND frame = top("frame");
  ShowWindow(frame, SW_SHOW);
  HWND loading = CreateWindow("LogWindow", "loading", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50, 100, 40, frame,
                              nullptr, nullptr, nullptr);
  HWND other = top("other");
  ShowWindow(other, SW_SHOW);
  HWND box = CreateWindow("LogWindow", "box", WS_POPUP | WS_CAPTION | WS_VISIBLE, 60, 60, 100, 40, loading, nullptr,
                          nullptr, nullptr);
  SetActiveWindow(frame);
  SetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  std::vector<HWND> order;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
    if (h == frame || h == loading || h == other || h == box) order.push_back(h);
  EXPECT_EQ(order, (std::vector<HWND>{box, loading, frame, other}))
      << "the box above its owner the loading box, that above the frame";
  pump();
  EXPECT_NE(MwScreenPixel(55, 52), MwScreenPixel(20, 150)) << "the loading box is painted over the frame";
}

namespace {

// What is pending is painted at once (RedrawWindow on the desktop with
// RDW_UPDATENOW, as a caller does before a long computation): the desktop's
// background goes only where no window is, also over an area it still had
// to paint when a window came there and was painted meanwhile.
TEST_F(WinTest, PaintingWhatIsPendingNowLeavesTheWindowsOnTheDesktop) {
  HWND gone = CreateWindow("LogWindow", "gone", WS_POPUP | WS_VISIBLE, 20, 20, 100, 100, nullptr, nullptr,
                           nullptr, nullptr);
  pump();
  DestroyWindow(gone);  // the desktop has the area to paint
  HWND come = CreateWindow("LogWindow", "come", WS_POPUP | WS_VISIBLE, 20, 20, 100, 100, nullptr, nullptr,
                           nullptr, nullptr);
  UpdateWindow(come);
  ASSERT_EQ(MwScreenPixel(60, 60), GetSysColor(COLOR_WINDOW));
  ASSERT_NE(GetSysColor(COLOR_BACKGROUND), GetSysColor(COLOR_WINDOW));
  RedrawWindow(nullptr, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_EQ(MwScreenPixel(60, 60), GetSysColor(COLOR_WINDOW)) << "the desktop's background over the window";
  DestroyWindow(come);
  RedrawWindow(nullptr, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_EQ(MwScreenPixel(60, 60), GetSysColor(COLOR_BACKGROUND)) << "where no window is";
}

// A parent that does not clip its children paints its background over them;
// a child that painted that area already (at once, before the parent's turn
// came) paints it again after the parent, so that it shows whole.
TEST_F(WinTest, AChildPaintsAgainAfterAParentThatPaintedOverIt) {
  ASSERT_NE(registerTestClass("GreyParent", DefWindowProc, sysColorBrush(COLOR_APPWORKSPACE)), 0);
  HWND parent = CreateWindow("GreyParent", "parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                             nullptr, nullptr);
  HWND child = CreateWindow("LogWindow", "", WS_CHILD | WS_VISIBLE, 20, 20, 100, 100, parent, nullptr,
                            nullptr, nullptr);
  pump();
  ASSERT_EQ(MwScreenPixel(60, 60), GetSysColor(COLOR_WINDOW));
  ASSERT_NE(GetSysColor(COLOR_APPWORKSPACE), GetSysColor(COLOR_WINDOW));
  const RECT area{10, 10, 90, 90};
  RedrawWindow(parent, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  UpdateWindow(child);  // the child first, at once
  pump();               // then the parent's background
  EXPECT_EQ(MwScreenPixel(60, 60), GetSysColor(COLOR_WINDOW)) << "the parent's background over the child";
  EXPECT_EQ(MwScreenPixel(15, 15), GetSysColor(COLOR_APPWORKSPACE));
  DestroyWindow(parent);
  UnregisterClass("GreyParent", nullptr);
}

// A child that does not clip its siblings paints over the sibling floating
// above it (a view under a small framed window with a view of its own, as
// the Fit Editor's Unplaced Cells window lies over its placed view): the
// floating window and its child paint again after it, however the lower
// one's paint comes (the queue, UpdateWindow, RedrawWindow at once, a
// scroll that copies the view's picture over it).
TEST_F(WinTest, AWindowAboveASiblingThatPaintedOverItPaintsAgain) {
  ASSERT_NE(registerTestClass("GreyView", DefWindowProc, sysColorBrush(COLOR_APPWORKSPACE)), 0);
  ASSERT_NE(GetSysColor(COLOR_APPWORKSPACE), GetSysColor(COLOR_WINDOW));
  const struct {
    const char* how;
    void (*repaint)(HWND);
  } cases[] = {
      {"queued", [](HWND view) {
         InvalidateRect(view, nullptr, TRUE);
         pump();
       }},
      {"UpdateWindow", [](HWND view) {
         InvalidateRect(view, nullptr, TRUE);
         UpdateWindow(view);
         pump();
       }},
      {"RedrawWindow", [](HWND view) {
         RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
         pump();
       }},
      {"ScrollWindow", [](HWND view) {  // the view's grey moved right over the floating window
         ScrollWindow(view, 150, 0, nullptr, nullptr);
         ValidateRect(view, nullptr);
         pump();
       }},
  };
  for (const auto& c : cases) {
    HWND parent = CreateWindow("GreyView", "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                               nullptr, nullptr);
    HWND view = CreateWindow("GreyView", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 300, 200, parent, nullptr,
                             nullptr, nullptr);
    // Made later, so above the view; hidden at first, as the floating window is.
    HWND floating = CreateWindow("LogWindow", "floating", WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_CLIPSIBLINGS,
                                 150, 50, 120, 120, parent, nullptr, nullptr, nullptr);
    HWND inner = CreateWindow("LogWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 60, 40, floating, nullptr, nullptr,
                              nullptr);
    pump();
    SetWindowPos(floating, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
    pump();
    POINT in_floating{80, 60}, in_inner{10, 10};
    ClientToScreen(floating, &in_floating);
    ClientToScreen(inner, &in_inner);
    ASSERT_EQ(MwScreenPixel(in_floating.x, in_floating.y), GetSysColor(COLOR_WINDOW)) << c.how;
    ASSERT_EQ(MwScreenPixel(in_inner.x, in_inner.y), GetSysColor(COLOR_WINDOW)) << c.how;
    c.repaint(view);
    EXPECT_EQ(MwScreenPixel(in_floating.x, in_floating.y), GetSysColor(COLOR_WINDOW))
        << c.how << ": the view's background over the floating window";
    EXPECT_EQ(MwScreenPixel(in_inner.x, in_inner.y), GetSysColor(COLOR_WINDOW)) << c.how << ": over its child";
    EXPECT_EQ(MwScreenPixel(40, 40), GetSysColor(COLOR_APPWORKSPACE)) << c.how << ": the view itself";
    DestroyWindow(parent);
  }
  UnregisterClass("GreyView", nullptr);
}

}  // namespace
