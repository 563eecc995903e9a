// A small MDI program driven by queued input: a frame with a menu bar and
// accelerators, documents with a timer and painting.  Checks MDI activation,
// the Window menu, maximise, tile and cascade, accelerators, keyboard menus
// and the rendered pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "mw/mw_windows.h"
#include "support/qls_testutil.h"

namespace {

enum : UINT {
  IDM_NEW = 100, IDM_CLOSE = 101, IDM_TILE = 200, IDM_CASCADE = 201, IDM_ARRANGE = 202,
  IDM_FIRSTCHILD = 1000,
};
const HINSTANCE kApp = reinterpret_cast<HINSTANCE>(0x5150);

struct App {
  HWND frame = nullptr;
  HWND client = nullptr;
  HACCEL accel = nullptr;
  int docs = 0;
  std::vector<UINT> commands;
  std::vector<std::pair<HWND, UINT>> docLog;   // MDI-relevant messages of documents
  std::vector<std::pair<HWND, int>> ticks;
};
App g_app;
DWORD g_now = 5000;
DWORD clock() { return g_now; }

LRESULT docProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_CREATE: SetTimer(h, 1, 100, nullptr); break;
    case WM_MDIACTIVATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_DESTROY: g_app.docLog.emplace_back(h, m); break;
    case WM_TIMER: {
      int n = int(GetWindowLong(h, 0)) + 1;
      SetWindowLong(h, 0, n);
      g_app.ticks.emplace_back(h, n);
      InvalidateRect(h, nullptr, TRUE);
      break;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
      RECT box{2, 2, 12, 12};
      if (GetWindowLong(h, 0) > 0) FillRect(dc, &box, red);
      DeleteObject(red);
      SetBkMode(dc, TRANSPARENT);
      TextOut(dc, 20, 2, "doc", 3);
      EndPaint(h, &ps);
      return 0;
    }
    default: break;
  }
  return DefMDIChildProc(h, m, w, l);
}

LRESULT frameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_CREATE: {
      CLIENTCREATESTRUCT ccs{GetSubMenu(GetMenu(h), 1), IDM_FIRSTCHILD};
      g_app.client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, h,
                                  nullptr, kApp, &ccs);
      return 0;
    }
    case WM_COMMAND:
      g_app.commands.push_back(LOWORD(w));
      switch (LOWORD(w)) {
        case IDM_NEW: {
          std::string title = "Doc " + std::to_string(++g_app.docs);
          MDICREATESTRUCT cs{"Doc", title.c_str(), kApp, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};
          SendMessage(g_app.client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&cs));
          return 0;
        }
        case IDM_TILE: SendMessage(g_app.client, WM_MDITILE, MDITILE_VERTICAL, 0); return 0;
        case IDM_CASCADE: SendMessage(g_app.client, WM_MDICASCADE, 0, 0); return 0;
        default: break;
      }
      break;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
  }
  return DefFrameProc(h, g_app.client, m, w, l);
}

class MdiApp : public ::testing::Test {
 protected:
  void SetUp() override {
    MwResetWindows();
    MwSetClock(clock);
    g_app = App{};
    MwRegisterMenu(kApp, "MainMenu",
                   {{MF_POPUP, 0, "&File"},
                    {MF_STRING, IDM_NEW, "&New\tCtrl+N"},
                    {MF_SEPARATOR, 0, nullptr},
                    {MF_STRING | MF_END, IDM_CLOSE, "&Close"},
                    {MF_POPUP | MF_END, 0, "&Window"},
                    {MF_STRING, IDM_TILE, "&Tile\tF5"},
                    {MF_STRING, IDM_CASCADE, "&Cascade"},
                    {MF_STRING | MF_END, IDM_ARRANGE, "&Arrange Icons"}});
    MwRegisterAccelerators(kApp, MAKEINTRESOURCE(1),
                           {{FVIRTKEY | FCONTROL, 'N', IDM_NEW}, {FVIRTKEY, VK_F5, IDM_TILE}});
    WNDCLASS fc{};
    fc.lpfnWndProc = frameProc;
    fc.hInstance = kApp;
    fc.lpszClassName = "Frame";
    fc.lpszMenuName = "MainMenu";
    fc.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t(COLOR_APPWORKSPACE + 1));
    RegisterClass(&fc);
    WNDCLASS dc{};
    dc.lpfnWndProc = docProc;
    dc.hInstance = kApp;
    dc.lpszClassName = "Doc";
    dc.cbWndExtra = 4;
    dc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClass(&dc);
    g_app.accel = LoadAccelerators(kApp, MAKEINTRESOURCE(1));
    ASSERT_NE(g_app.accel, nullptr);
    g_app.frame = CreateWindow("Frame", "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                               640, 480, nullptr, nullptr, kApp, nullptr);
    ASSERT_NE(g_app.frame, nullptr);
    ASSERT_NE(g_app.client, nullptr);
    pump();
  }
  void TearDown() override {
    MwResetWindows();
    UnregisterClass("Frame", kApp);
    UnregisterClass("Doc", kApp);
  }
  // The program's message loop, run until the queue is empty.
  static void pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) break;
      if (TranslateMDISysAccel(g_app.client, &m)) continue;
      if (TranslateAccelerator(g_app.frame, g_app.accel, &m)) continue;
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  static void key(int vk, bool ctrl = false) {
    if (ctrl) MwInputKey(VK_CONTROL, true);
    MwInputKey(vk, true);
    MwInputKey(vk, false);
    if (ctrl) MwInputKey(VK_CONTROL, false);
  }
  static HWND active(BOOL* maximized = nullptr) {
    return reinterpret_cast<HWND>(SendMessage(g_app.client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized)));
  }
  static std::vector<std::string> windowMenu() {
    HMENU m = GetSubMenu(GetMenu(g_app.frame), 1);
    std::vector<std::string> out;
    for (int i = 0; i < GetMenuItemCount(m); i++) {
      char buf[64] = "";
      GetMenuString(m, UINT(i), buf, sizeof buf, MF_BYPOSITION);
      bool checked = GetMenuState(m, UINT(i), MF_BYPOSITION) & MF_CHECKED;
      out.push_back(std::string(checked ? "*" : "") + buf);
    }
    return out;
  }
  static HWND twoDocs() {
    key('N', true);
    key('N', true);
    pump();
    return active();
  }
};

TEST_F(MdiApp, AcceleratorsCreateDocumentsAndTheNewestIsActive) {
  HWND second = twoDocs();
  EXPECT_EQ(g_app.commands, (std::vector<UINT>{IDM_NEW, IDM_NEW}));
  ASSERT_EQ(g_app.docs, 2);
  HWND first = GetWindow(second, GW_HWNDNEXT);
  char title[32];
  GetWindowText(second, title, sizeof title);
  EXPECT_STREQ(title, "Doc 2");
  EXPECT_EQ(GetFocus(), second);
  EXPECT_EQ(GetDlgCtrlID(first), int(IDM_FIRSTCHILD));
  EXPECT_EQ(GetDlgCtrlID(second), int(IDM_FIRSTCHILD + 1));
  EXPECT_EQ(windowMenu(), (std::vector<std::string>{"&Tile\tF5", "&Cascade", "&Arrange Icons", "", "&1 Doc 1",
                                                    "*&2 Doc 2"}));
  std::vector<std::pair<HWND, UINT>> want{{first, WM_MDIACTIVATE}, {first, WM_SETFOCUS},
                                          {first, WM_MDIACTIVATE}, {second, WM_MDIACTIVATE},
                                          {first, WM_KILLFOCUS},   {second, WM_SETFOCUS}};
  EXPECT_EQ(g_app.docLog, want);
}

TEST_F(MdiApp, WindowMenuCommandActivatesAndCtrlF4Closes) {
  HWND second = twoDocs();
  HWND first = GetWindow(second, GW_HWNDNEXT);
  PostMessage(g_app.frame, WM_COMMAND, IDM_FIRSTCHILD, 0);
  pump();
  EXPECT_EQ(active(), first);
  EXPECT_EQ(GetFocus(), first);
  EXPECT_EQ(GetTopWindow(g_app.client), first);
  key(VK_F4, true);
  pump();
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(active(), second);
  EXPECT_EQ(GetDlgCtrlID(second), int(IDM_FIRSTCHILD)) << "ids close up";
  EXPECT_EQ(windowMenu().back(), "*&1 Doc 2");
  key(VK_F4, true);
  pump();
  EXPECT_EQ(active(), nullptr);
  EXPECT_EQ(windowMenu().size(), 3u) << "no list and no separator without documents";
}

TEST_F(MdiApp, MaximisedStateFollowsActivationAndShowsInTheFrameTitle) {
  HWND second = twoDocs();
  HWND first = GetWindow(second, GW_HWNDNEXT);
  SendMessage(g_app.client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(second), 0);
  BOOL max = FALSE;
  EXPECT_EQ(active(&max), second);
  EXPECT_TRUE(max);
  RECT cr, wr;
  GetClientRect(g_app.client, &cr);
  GetClientRect(second, &wr);
  EXPECT_EQ(wr.right, cr.right) << "the document fills the client";
  char title[64];
  GetWindowText(g_app.frame, title, sizeof title);
  EXPECT_STREQ(title, "Frame - [Doc 2]");
  SendMessage(g_app.client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first), 0);
  EXPECT_TRUE(IsZoomed(first));
  EXPECT_FALSE(IsZoomed(second));
  GetWindowText(g_app.frame, title, sizeof title);
  EXPECT_STREQ(title, "Frame - [Doc 1]");
  SendMessage(g_app.client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(first), 0);
  EXPECT_FALSE(IsZoomed(first));
  GetWindowText(g_app.frame, title, sizeof title);
  EXPECT_STREQ(title, "Frame");
}

TEST_F(MdiApp, TileAndCascadeArrangeTheDocuments) {
  HWND second = twoDocs();
  HWND first = GetWindow(second, GW_HWNDNEXT);
  key(VK_F5);
  pump();
  RECT cr, a, b;
  GetClientRect(g_app.client, &cr);
  GetWindowRect(first, &a);
  GetWindowRect(second, &b);
  EXPECT_EQ(a.right - a.left + b.right - b.left, cr.right - (cr.right % 2)) << "side by side";
  EXPECT_EQ(a.bottom - a.top, cr.bottom);
  EXPECT_NE(a.left, b.left);
  PostMessage(g_app.frame, WM_COMMAND, IDM_CASCADE, 0);
  pump();
  GetWindowRect(first, &a);
  GetWindowRect(second, &b);
  EXPECT_EQ(b.left - a.left, b.top - a.top);
  EXPECT_GT(b.left, a.left) << "the active document is cascaded last, in front";
  EnableMenuItem(GetMenu(g_app.frame), IDM_TILE, MF_GRAYED);
  g_app.commands.clear();
  key(VK_F5);
  pump();
  EXPECT_TRUE(g_app.commands.empty()) << "a grayed command is not sent by its accelerator";
}

TEST_F(MdiApp, MinimisedDocumentsLineUpAtTheBottom) {
  HWND second = twoDocs();
  HWND first = GetWindow(second, GW_HWNDNEXT);
  ShowWindow(first, SW_MINIMIZE);
  ShowWindow(second, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(first));
  MoveWindow(first, 200, 10, 160, 28, TRUE);
  SendMessage(g_app.client, WM_MDIICONARRANGE, 0, 0);
  RECT cr, a, b;
  GetClientRect(g_app.client, &cr);
  GetWindowRect(first, &a);
  GetWindowRect(second, &b);
  POINT pa{a.left, a.bottom}, pb{b.left, b.bottom};
  ScreenToClient(g_app.client, &pa);
  ScreenToClient(g_app.client, &pb);
  EXPECT_EQ(pa.y, cr.bottom);
  EXPECT_EQ(pb.y, cr.bottom);
  EXPECT_NE(pa.x, pb.x) << "side by side";
  ShowWindow(first, SW_RESTORE);
  EXPECT_FALSE(IsIconic(first));
  RECT r;
  GetClientRect(first, &r);
  EXPECT_GT(r.bottom, 100) << "the size from before minimising comes back";
}

TEST_F(MdiApp, KeyboardMenuChoosesACommand) {
  MwInputKey(VK_MENU, true);
  MwInputKey('F', true);
  MwInputKey('F', false);
  MwInputKey(VK_MENU, false);
  MwInputKey('N', true);
  MwInputKey('N', false);
  pump();
  EXPECT_EQ(g_app.commands, (std::vector<UINT>{IDM_NEW}));
  EXPECT_EQ(g_app.docs, 1);
}

TEST_F(MdiApp, MouseClicksOnTheMenuBarAndItsPopup) {
  RECT wr, cr;
  GetWindowRect(g_app.frame, &wr);
  GetClientRect(g_app.frame, &cr);
  POINT client{0, 0};
  ClientToScreen(g_app.frame, &client);
  int barY = client.y - GetSystemMetrics(SM_CYMENU) / 2;
  MwInputMouse(WM_LBUTTONDOWN, client.x + 8, barY);
  MwInputMouse(WM_LBUTTONUP, client.x + 8, barY);
  MwInputMouse(WM_LBUTTONDOWN, client.x + 20, client.y + 12);   // first item of the File popup
  MwInputMouse(WM_LBUTTONUP, client.x + 20, client.y + 12);
  pump();
  EXPECT_EQ(g_app.commands, (std::vector<UINT>{IDM_NEW}));
}

TEST_F(MdiApp, AltMinusOpensTheDocumentSystemMenu) {
  HWND second = twoDocs();
  MwInputKey(VK_MENU, true);
  MwInputKey(VK_SUBTRACT, true);    // Alt+minus
  MwInputKey(VK_SUBTRACT, false);
  MwInputKey(VK_MENU, false);
  MwInputChar('c');                 // "&Close"
  pump();
  EXPECT_FALSE(IsWindow(second));
  EXPECT_EQ(g_app.docs, 2);
  int beeps = MwBeepCount();
  MwInputKey(VK_MENU, true);
  MwInputKey('Q', true);            // no menu-bar item with Q
  MwInputKey('Q', false);
  MwInputKey(VK_MENU, false);
  pump();
  EXPECT_EQ(MwBeepCount(), beeps + 1);
}

TEST_F(MdiApp, PopupMenuTrackedByArrowKeys) {
  HMENU pop = CreatePopupMenu();
  AppendMenu(pop, MF_STRING, 11, "One");
  AppendMenu(pop, MF_SEPARATOR, 0, nullptr);
  AppendMenu(pop, MF_STRING, 12, "Two");
  key(VK_DOWN);
  key(VK_DOWN);
  key(VK_RETURN);
  EXPECT_EQ(TrackPopupMenu(pop, TPM_RETURNCMD, 50, 50, 0, g_app.frame, nullptr), 12) << "the separator is skipped";
  key(VK_ESCAPE);
  EXPECT_EQ(TrackPopupMenu(pop, TPM_RETURNCMD, 50, 50, 0, g_app.frame, nullptr), 0);
  DestroyMenu(pop);
}

TEST_F(MdiApp, TimersRepaintTheDocuments) {
  HWND second = twoDocs();
  HWND first = GetWindow(second, GW_HWNDNEXT);
  key(VK_F5);
  pump();
  g_now += 100;
  pump();
  ASSERT_EQ(g_app.ticks.size(), 2u);
  POINT p{5, 5};
  ClientToScreen(first, &p);
  EXPECT_EQ(MwScreenPixel(p.x, p.y), RGB(255, 0, 0));
  POINT q{5, 5};
  ClientToScreen(second, &q);
  EXPECT_EQ(MwScreenPixel(q.x, q.y), RGB(255, 0, 0));
  POINT r{15, 15};
  ClientToScreen(second, &r);
  EXPECT_EQ(MwScreenPixel(r.x, r.y), RGB(255, 255, 255));
  qls_test::TempDir dir;
  EXPECT_TRUE(MwSaveWindowPng(g_app.frame, dir.file("frame.png").c_str()));
  if (const char* out = std::getenv("MW_SHOT")) MwSaveWindowPng(g_app.frame, out);
}

}  // namespace

namespace {

// The frame's menu bar while a document is maximised: the frame is at (0, 0)
// with a 4-pixel border and a 20-pixel caption, so the bar spans y 24..44;
// its boxes are 17 pixels square, one pixel in from its ends.
constexpr RECT kSystemBox{5, 25, 22, 42};
constexpr RECT kRestoreBox{599, 25, 616, 42};
constexpr RECT kCloseBox{618, 25, 635, 42};

int inkIn(const RECT& r) {
  int n = 0;
  for (int y = r.top + 2; y < r.bottom - 2; ++y)
    for (int x = r.left + 2; x < r.right - 2; ++x) n += MwScreenPixel(x, y) == RGB(0, 0, 0);
  return n;
}

void clickAt(const RECT& r) {
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  MwInputMouse(WM_LBUTTONDOWN, x, y);
  MwInputMouse(WM_LBUTTONUP, x, y);
}

}  // namespace

TEST_F(MdiApp, AMaximisedDocumentsBoxesInTheMenuBarRestoreAndCloseIt) {
  HWND doc = twoDocs();
  SendMessage(g_app.client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(doc), 0);
  pump();
  for (const RECT& box : {kSystemBox, kRestoreBox, kCloseBox})
    EXPECT_GT(inkIn(box), 6) << "a box at " << box.left << " with its symbol";
  clickAt(kRestoreBox);
  pump();
  EXPECT_FALSE(IsZoomed(doc)) << "the restore box restored the document";
  EXPECT_EQ(inkIn(kCloseBox), 0) << "the boxes left with the maximised state";
  SendMessage(g_app.client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(doc), 0);
  pump();
  // The system box opens the document's own system menu; Escape leaves it.
  clickAt(kSystemBox);
  key(VK_ESCAPE);
  pump();
  EXPECT_TRUE(IsWindow(doc));
  clickAt(kCloseBox);
  pump();
  EXPECT_FALSE(IsWindow(doc)) << "the close box closed the document";
  EXPECT_EQ(g_app.docs, 2);
}
