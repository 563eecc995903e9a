// Menus built at run time and from registered templates, their item state,
// the system menu, accelerator tables and the resource registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "mw/mw_windows.h"

namespace {

const HINSTANCE kMod = reinterpret_cast<HINSTANCE>(0x7070);

std::string itemText(HMENU m, UINT item, UINT flags) {
  char buf[64] = "";
  GetMenuString(m, item, buf, sizeof buf, flags);
  return buf;
}

TEST(Menus, InsertModifyDeleteByCommandAndPosition) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 10, "&Open");
  AppendMenu(file, MF_STRING, 12, "&Save");
  InsertMenu(file, 12, MF_BYCOMMAND | MF_STRING, 11, "&Close");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(file), "&File");
  EXPECT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(GetMenuItemID(file, 1), 11u) << "inserted before the item with id 12";
  EXPECT_EQ(GetMenuItemID(bar, 0), UINT(-1)) << "popups have no id";
  EXPECT_EQ(GetSubMenu(bar, 0), file);
  EXPECT_EQ(itemText(bar, 11, MF_BYCOMMAND), "&Close") << "commands are found inside popups";
  EXPECT_TRUE(ModifyMenu(bar, 11, MF_BYCOMMAND | MF_STRING, 21, "&Quit"));
  EXPECT_EQ(itemText(file, 1, MF_BYPOSITION), "&Quit");
  EXPECT_EQ(GetMenuItemID(file, 1), 21u);
  EXPECT_TRUE(DeleteMenu(file, 0, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemID(file, 0), 21u);
  EXPECT_FALSE(DeleteMenu(file, 99, MF_BYCOMMAND));
  EXPECT_TRUE(RemoveMenu(bar, 0, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(file)) << "RemoveMenu keeps the popup";
  AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(file), "&File");
  EXPECT_TRUE(DestroyMenu(bar));
  EXPECT_FALSE(IsMenu(file)) << "destroying a menu destroys its popups";
}

TEST(Menus, EnableAndCheckReturnThePreviousState) {
  HMENU m = CreatePopupMenu();
  AppendMenu(m, MF_STRING, 1, "One");
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  EXPECT_EQ(EnableMenuItem(m, 1, MF_GRAYED | MF_DISABLED), 0u);
  EXPECT_EQ(EnableMenuItem(m, 1, MF_ENABLED), UINT(MF_GRAYED | MF_DISABLED));
  EXPECT_EQ(EnableMenuItem(m, 7, MF_ENABLED), UINT(-1));
  EXPECT_EQ(CheckMenuItem(m, 1, MF_CHECKED), DWORD(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(m, 0, MF_BYPOSITION | MF_UNCHECKED), DWORD(MF_CHECKED));
  EXPECT_EQ(GetMenuState(m, 1, MF_BYPOSITION) & MF_SEPARATOR, UINT(MF_SEPARATOR));
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(m), "&Edit");
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) >> 8, 2u) << "popups report their item count";
  DestroyMenu(bar);
}

TEST(Menus, TemplatesLoadByInstanceAndNameOrId) {
  MwRegisterMenu(kMod, MAKEINTRESOURCE(300),
                 {{MF_POPUP, 0, "&View"},
                  {MF_STRING, 1, "&Zoom"},
                  {MF_POPUP | MF_END, 0, "&More"},
                  {MF_STRING | MF_END, 2, "&Deep"},
                  {MF_STRING | MF_END, 3, "&Help"}});
  HMENU m = LoadMenu(kMod, MAKEINTRESOURCE(300));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetMenuItemCount(m), 2);
  HMENU view = GetSubMenu(m, 0);
  EXPECT_EQ(GetMenuItemCount(view), 2);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(view, 1), 0), 2u);
  EXPECT_EQ(GetMenuItemID(m, 1), 3u);
  EXPECT_EQ(LoadMenu(reinterpret_cast<HINSTANCE>(0x7071), MAKEINTRESOURCE(300)), nullptr)
      << "another module does not see it";
  MwRegisterMenu(kMod, "Named", {{MF_STRING | MF_END, 9, "&Only"}});
  HMENU n = LoadMenu(kMod, "NAMED");
  ASSERT_NE(n, nullptr) << "names match without regard to case";
  EXPECT_EQ(GetMenuItemID(n, 0), 9u);
  DestroyMenu(m);
  DestroyMenu(n);
}

TEST(Accelerators, TablesFromResourcesAndCopies) {
  MwRegisterAccelerators(kMod, "Keys", {{FVIRTKEY | FCONTROL, 'S', 5}, {0, 'q', 6}});
  HACCEL a = LoadAccelerators(kMod, "Keys");
  ASSERT_NE(a, nullptr);
  ACCEL out[4];
  EXPECT_EQ(CopyAcceleratorTable(a, nullptr, 0), 2);
  EXPECT_EQ(CopyAcceleratorTable(a, out, 4), 2);
  EXPECT_EQ(out[1].cmd, 6);
  MwResetWindows();
  WNDCLASS wc{};
  wc.lpszClassName = "AccelTarget";
  static std::vector<WPARAM> commands;
  commands.clear();
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_COMMAND) commands.push_back(w);
    return DefWindowProc(h, m, w, l);
  };
  RegisterClass(&wc);
  HWND h = CreateWindow("AccelTarget", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  struct Case {
    MSG msg;
    bool ctrlDown;
    bool used;
  } cases[] = {
      {{h, WM_KEYDOWN, 'S', 0, 0, {}}, true, true},
      {{h, WM_KEYDOWN, 'S', 0, 0, {}}, false, false},
      {{h, WM_CHAR, 'q', 0, 0, {}}, false, true},
      {{h, WM_CHAR, 'Q', 0, 0, {}}, false, false},
  };
  for (Case& c : cases) {
    MwInputKey(VK_CONTROL, c.ctrlDown);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    EXPECT_EQ(TranslateAccelerator(h, a, &c.msg) != 0, c.used) << char(c.msg.wParam) << c.ctrlDown;
  }
  EXPECT_EQ(commands, (std::vector<WPARAM>{MAKEWPARAM(5, 1), MAKEWPARAM(6, 1)}));
  DestroyAcceleratorTable(a);
  MwResetWindows();
  UnregisterClass("AccelTarget", nullptr);
}

TEST(Menus, SystemMenuAndMenuBarOfAWindow) {
  MwResetWindows();
  WNDCLASS wc{};
  wc.lpszClassName = "MenuOwner";
  wc.lpfnWndProc = DefWindowProc;
  RegisterClass(&wc);
  HWND h = CreateWindow("MenuOwner", "m", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  RECT before;
  GetClientRect(h, &before);
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_STRING, 1, "&Go");
  EXPECT_TRUE(SetMenu(h, bar));
  EXPECT_EQ(GetMenu(h), bar);
  RECT after;
  GetClientRect(h, &after);
  EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU)) << "the bar takes room from the client";
  HMENU sys = GetSystemMenu(h, FALSE);
  EXPECT_NE(GetMenuState(sys, SC_CLOSE, MF_BYCOMMAND), UINT(-1));
  EXPECT_EQ(GetSystemMenu(h, FALSE), sys);
  DestroyWindow(h);
  EXPECT_FALSE(IsMenu(bar)) << "a window's menu goes with it";
  UnregisterClass("MenuOwner", nullptr);
}

TEST(Menus, ItemsAddedWhenTheMenuOpensCanBeChosen) {
  MwResetWindows();
  static std::vector<WPARAM> commands;
  commands.clear();
  WNDCLASS wc{};
  wc.lpszClassName = "Growing";
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_INITMENU && GetMenuItemCount(reinterpret_cast<HMENU>(w)) == 1)
      AppendMenu(reinterpret_cast<HMENU>(w), MF_STRING, 2, "&Bee");
    if (m == WM_COMMAND) commands.push_back(LOWORD(w));
    return DefWindowProc(h, m, w, l);
  };
  RegisterClass(&wc);
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_STRING, 1, "&Ay");
  HWND h = CreateWindow("Growing", "g", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, bar, nullptr,
                        nullptr);
  MwInputKey(VK_MENU, true);
  MwInputKey(VK_MENU, false);   // Alt alone selects the bar
  MwInputKey(VK_RIGHT, true);   // to the item added on WM_INITMENU
  MwInputKey(VK_RETURN, true);
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  EXPECT_EQ(commands, (std::vector<WPARAM>{2}));
  DestroyWindow(h);
  UnregisterClass("Growing", nullptr);
}

TEST(Resources, BitmapsIconsCursorsAndRawData) {
  const std::uint32_t px[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  MwRegisterBitmap(kMod, MAKEINTRESOURCE(5), 2, 2, px);
  HBITMAP b = LoadBitmap(kMod, MAKEINTRESOURCE(5));
  ASSERT_NE(b, nullptr);
  BITMAP bm;
  GetObject(b, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 2);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 255));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(b);
  EXPECT_EQ(LoadBitmap(kMod, MAKEINTRESOURCE(6)), nullptr);
  EXPECT_NE(LoadCursor(nullptr, IDC_WAIT), nullptr);
  EXPECT_NE(LoadIcon(nullptr, IDI_ASTERISK), nullptr);
  const char data[] = "template";
  MwRegisterResource(kMod, RT_DIALOG, MAKEINTRESOURCE(40), data, sizeof data);
  HRSRC r = FindResource(kMod, MAKEINTRESOURCE(40), RT_DIALOG);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(SizeofResource(kMod, r), sizeof data);
  EXPECT_STREQ(static_cast<const char*>(LockResource(LoadResource(kMod, r))), "template");
  EXPECT_EQ(FindResource(kMod, MAKEINTRESOURCE(40), RT_MENU), nullptr);
}

}  // namespace

namespace {

// What the menu owner was told while the user moved over its menus.
struct MenuWatch {
  std::vector<HMENU> opened;           // WM_INITMENUPOPUP, in order
  std::vector<UINT> selected;          // WM_MENUSELECT item ids (positions for popups)
  std::vector<UINT> commands;
  COLORREF underTwo = 0;               // the screen under "Two" when it was selected
  int arrowInk = 0;                    // white pixels of the arrow when "Recent" was selected
  RECT twoItem{}, recentItem{};
  int exits = 0;                       // WM_EXITMENULOOP
};
MenuWatch g_watch;

LRESULT watchProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_INITMENUPOPUP) g_watch.opened.push_back(reinterpret_cast<HMENU>(w));
  if (m == WM_COMMAND) g_watch.commands.push_back(LOWORD(w));
  if (m == WM_EXITMENULOOP) ++g_watch.exits;
  if (m == WM_MENUSELECT && HIWORD(w) != 0xFFFF) {
    g_watch.selected.push_back(LOWORD(w));
    if (LOWORD(w) == 12) g_watch.underTwo = MwScreenPixel(g_watch.twoItem.left + 3, g_watch.twoItem.top + 2);
    if (HIWORD(w) & MF_POPUP && LOWORD(w) == 1) {
      const RECT& r = g_watch.recentItem;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.right - 14; x < r.right - 4; ++x) g_watch.arrowInk += MwScreenPixel(x, y) == RGB(255, 255, 255);
    }
  }
  return DefWindowProc(h, m, w, l);
}

int systemTextWidth(const char* s) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SIZE sz{};
  GetTextExtentPoint32(dc, s, int(std::strlen(s)), &sz);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return sz.cx;
}

POINT middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace

// The bar's titles sit from x = 4 (the frame's border) with 16 pixels
// around their text; a popup opens under its title, 2 pixels in, with items
// 20 pixels high, at least 80 wide and 40 (52 with a submenu arrow) wider
// than their text; a submenu opens at its item's right edge.
TEST(Menus, AnOpenMenuFollowsTheMouseHighlightsAndOpensSubmenus) {
  MwResetWindows();
  g_watch = MenuWatch{};
  WNDCLASS wc{};
  wc.lpszClassName = "Watched";
  wc.lpfnWndProc = watchProc;
  RegisterClass(&wc);
  HMENU recent = CreatePopupMenu();
  AppendMenu(recent, MF_STRING, 11, "&One");
  AppendMenu(recent, MF_STRING, 12, "&Two");
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 1, "&Open");
  AppendMenu(file, MF_POPUP, reinterpret_cast<std::uintptr_t>(recent), "&Recent");
  HMENU edit = CreatePopupMenu();
  AppendMenu(edit, MF_STRING, 21, "&Copy");
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(file), "&File");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(edit), "&Edit");
  HWND h = CreateWindow("Watched", "w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, bar, nullptr,
                        nullptr);
  UpdateWindow(h);
  const int fileW = systemTextWidth("File") + 16, editW = systemTextWidth("Edit") + 16;
  const RECT fileTitle{4, 24, 4 + fileW, 44}, editTitle{4 + fileW, 24, 4 + fileW + editW, 44};
  const int popupW = std::max({80, systemTextWidth("Open") + 40, systemTextWidth("Recent") + 52});
  g_watch.recentItem = RECT{6, 66, 6 + popupW, 86};
  const int subLeft = g_watch.recentItem.right;
  g_watch.twoItem = RECT{subLeft + 2, 88, subLeft + 82, 108};
  auto input = [](UINT msg, POINT p) { MwInputMouse(msg, p.x, p.y); };
  input(WM_LBUTTONDOWN, middle(fileTitle));
  input(WM_LBUTTONUP, middle(fileTitle));
  input(WM_MOUSEMOVE, middle(editTitle));
  input(WM_MOUSEMOVE, middle(fileTitle));
  input(WM_MOUSEMOVE, middle(g_watch.recentItem));
  input(WM_MOUSEMOVE, middle(g_watch.twoItem));
  input(WM_LBUTTONDOWN, middle(g_watch.twoItem));
  input(WM_LBUTTONUP, middle(g_watch.twoItem));
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  EXPECT_EQ(g_watch.opened, (std::vector<HMENU>{file, edit, file, recent})) << "the open menu followed the mouse";
  ASSERT_FALSE(g_watch.selected.empty());
  EXPECT_EQ(g_watch.selected.back(), 12u);
  EXPECT_EQ(g_watch.underTwo, GetSysColor(COLOR_HIGHLIGHT)) << "the item under the pointer is highlighted";
  EXPECT_GT(g_watch.arrowInk, 6) << "the submenu item shows its arrow";
  EXPECT_EQ(g_watch.commands, (std::vector<UINT>{12}));
  DestroyWindow(h);
  UnregisterClass("Watched", nullptr);
}

// From the keyboard: Right on an item with a submenu opens that submenu and
// Left closes it again; Right on any other item (or with no item selected)
// moves to the next menu of the bar.
TEST(Menus, RightOpensASubmenuAndOtherwiseMovesToTheNextMenu) {
  MwResetWindows();
  g_watch = MenuWatch{};
  WNDCLASS wc{};
  wc.lpszClassName = "KeyWatched";
  wc.lpfnWndProc = watchProc;
  RegisterClass(&wc);
  HMENU recent = CreatePopupMenu();
  AppendMenu(recent, MF_STRING, 11, "&One");
  AppendMenu(recent, MF_STRING, 12, "&Two");
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 1, "&Open");
  AppendMenu(file, MF_POPUP, reinterpret_cast<std::uintptr_t>(recent), "&Recent");
  HMENU edit = CreatePopupMenu();
  AppendMenu(edit, MF_STRING, 21, "&Copy");
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(file), "&File");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(edit), "&Edit");
  HWND h = CreateWindow("KeyWatched", "w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, bar, nullptr,
                        nullptr);
  UpdateWindow(h);
  auto press = [](int vk) {
    MwInputKey(vk, true);
    MwInputKey(vk, false);
  };
  // F10 selects the bar; Down opens File on Open; Right on Open goes to Edit;
  // Left back to File; Down Down to Recent, Right opens it, Down Return
  // chooses One.
  press(VK_F10);
  for (int vk : {VK_DOWN, VK_RIGHT, VK_LEFT, VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_RIGHT, VK_DOWN, VK_RETURN})
    press(vk);
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  EXPECT_EQ(g_watch.opened, (std::vector<HMENU>{file, edit, file, recent, recent}))
      << "Right on Open moved to Edit; Right on Recent opened it, twice around a Left";
  EXPECT_EQ(g_watch.commands, (std::vector<UINT>{11}));
  DestroyWindow(h);
  UnregisterClass("KeyWatched", nullptr);
}

// After Escape closes a dropdown the bar stays selected; one press on
// another title opens its menu.  A disabled window (the frame under a modal
// box) takes no click, its menu bar included; enabled again, it does.
TEST(Menus, OneClickOpensAMenuAfterEscapeAndNoneOnADisabledWindow) {
  MwResetWindows();
  g_watch = MenuWatch{};
  WNDCLASS wc{};
  wc.lpszClassName = "Watched";
  wc.lpfnWndProc = watchProc;
  RegisterClass(&wc);
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 1, "&Open");
  HMENU edit = CreatePopupMenu();
  AppendMenu(edit, MF_STRING, 21, "&Copy");
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(file), "&File");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(edit), "&Edit");
  HWND h = CreateWindow("Watched", "w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, bar, nullptr,
                        nullptr);
  UpdateWindow(h);
  const int fileW = systemTextWidth("File") + 16, editW = systemTextWidth("Edit") + 16;
  const RECT fileTitle{4, 24, 4 + fileW, 44}, editTitle{4 + fileW, 24, 4 + fileW + editW, 44};
  const POINT copy{6 + fileW + 20, 56};  // the first item of Edit's dropdown
  auto input = [](UINT msg, POINT p) { MwInputMouse(msg, p.x, p.y); };
  auto drain = [] {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  };

  // Disabled: the press on File opens nothing.
  EnableWindow(h, FALSE);
  input(WM_LBUTTONDOWN, middle(fileTitle));
  input(WM_LBUTTONUP, middle(fileTitle));
  drain();
  EXPECT_TRUE(g_watch.opened.empty()) << "a disabled window's menu bar took the click";
  EnableWindow(h, TRUE);

  input(WM_LBUTTONDOWN, middle(fileTitle));
  input(WM_LBUTTONUP, middle(fileTitle));
  MwInputKey(VK_ESCAPE, true);
  MwInputKey(VK_ESCAPE, false);
  input(WM_MOUSEMOVE, middle(editTitle));
  input(WM_LBUTTONDOWN, middle(editTitle));
  input(WM_LBUTTONUP, middle(editTitle));
  input(WM_MOUSEMOVE, copy);
  input(WM_LBUTTONDOWN, copy);
  input(WM_LBUTTONUP, copy);
  drain();
  EXPECT_EQ(g_watch.opened, (std::vector<HMENU>{file, edit})) << "one click opened Edit";
  EXPECT_EQ(g_watch.commands, (std::vector<UINT>{21}));
  DestroyWindow(h);
  UnregisterClass("Watched", nullptr);
}

namespace {
// Presses that reach the window beneath the menu mode.
int g_beneath_presses = 0;
LRESULT beneathProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_LBUTTONDOWN) ++g_beneath_presses;
  return DefWindowProc(h, m, w, l);
}
}  // namespace

// A press outside the bar while the bar is selected with no menu dropped
// (F10, or Escape after a title's menu opened) ends the menu mode and
// reaches the window under the pointer; one that closes a dropped menu only
// closes it.  Either way the next click on a title opens its menu.
TEST(Menus, APressOutsideTheBarWithNoMenuDroppedReachesTheWindowBeneath) {
  MwResetWindows();
  WNDCLASS wc{};
  wc.lpszClassName = "Watched";
  wc.lpfnWndProc = watchProc;
  RegisterClass(&wc);
  WNDCLASS pc{};
  pc.lpszClassName = "Pressed";
  pc.lpfnWndProc = beneathProc;
  RegisterClass(&pc);
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 1, "&Open");
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(file), "&File");
  HWND h = CreateWindow("Watched", "w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, bar, nullptr,
                        nullptr);
  CreateWindow("Pressed", "", WS_CHILD | WS_VISIBLE, 200, 100, 100, 60, h, nullptr, nullptr, nullptr);
  UpdateWindow(h);
  const RECT fileTitle{4, 24, 4 + systemTextWidth("File") + 16, 44};
  const POINT inChild{250, 160};  // screen: the child's client (the frame's client starts at 4,44)
  auto input = [](UINT msg, POINT p) { MwInputMouse(msg, p.x, p.y); };
  auto key = [](int vk) {
    MwInputKey(vk, true);
    MwInputKey(vk, false);
  };
  auto drain = [] {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  };
  struct press_case {
    const char* what;
    bool f10;      // the bar selected by F10, else File's menu opened by a click
    bool escape;   // Escape pressed before the press
    int pressed;   // presses the child is given
  } cases[] = {
      {"Escape closed File's menu", false, true, 1},
      {"F10 selected the bar", true, false, 1},
      {"File's menu dropped", false, false, 0},
  };
  for (const press_case& c : cases) {
    SCOPED_TRACE(c.what);
    g_watch = MenuWatch{};
    g_beneath_presses = 0;
    if (c.f10) {
      key(VK_F10);
    } else {
      input(WM_LBUTTONDOWN, middle(fileTitle));
      input(WM_LBUTTONUP, middle(fileTitle));
    }
    if (c.escape) key(VK_ESCAPE);
    input(WM_MOUSEMOVE, inChild);
    input(WM_LBUTTONDOWN, inChild);
    input(WM_LBUTTONUP, inChild);
    drain();
    EXPECT_EQ(g_beneath_presses, c.pressed) << "presses the window beneath took";
    EXPECT_EQ(g_watch.exits, 1) << "the menu mode ended";
    input(WM_MOUSEMOVE, middle(fileTitle));
    input(WM_LBUTTONDOWN, middle(fileTitle));
    input(WM_LBUTTONUP, middle(fileTitle));
    key(VK_ESCAPE);
    key(VK_ESCAPE);
    drain();
    EXPECT_EQ(g_watch.opened.back(), file) << "a click on File opens its menu again";
    EXPECT_TRUE(g_watch.commands.empty());
  }
  DestroyWindow(h);
  UnregisterClass("Watched", nullptr);
  UnregisterClass("Pressed", nullptr);
}

// Ctrl+Alt+Shift and the other combinations, pressed as keys through the
// queue: a key message with Ctrl held carries no Alt bit, the key state does.
TEST(Accelerators, ModifierCombinationsPressedThroughTheQueue) {
  MwResetWindows();
  static std::vector<WPARAM> commands;
  commands.clear();
  WNDCLASS wc{};
  wc.lpszClassName = "Keyed";
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_COMMAND) commands.push_back(LOWORD(w));
    return DefWindowProc(h, m, w, l);
  };
  RegisterClass(&wc);
  HWND h = CreateWindow("Keyed", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  SetFocus(h);
  const ACCEL table[] = {
      {FVIRTKEY | FCONTROL | FALT | FSHIFT, 'V', 1}, {FVIRTKEY | FCONTROL | FALT, 'V', 2},
      {FVIRTKEY | FCONTROL | FSHIFT, 'V', 3},        {FVIRTKEY | FALT, 'V', 4},
      {FVIRTKEY | FCONTROL, 'V', 5},                 {FVIRTKEY | FSHIFT, VK_F4, 6},
      {FVIRTKEY, VK_F1, 7},
  };
  HACCEL accel = CreateAcceleratorTable(table, int(std::size(table)));
  struct Case {
    std::vector<int> held;
    int key;
    WPARAM command;
  } cases[] = {
      {{VK_CONTROL, VK_MENU, VK_SHIFT}, 'V', 1}, {{VK_CONTROL, VK_MENU}, 'V', 2}, {{VK_CONTROL, VK_SHIFT}, 'V', 3},
      {{VK_MENU}, 'V', 4},                       {{VK_CONTROL}, 'V', 5},         {{VK_SHIFT}, VK_F4, 6},
      {{}, VK_F1, 7},                            {{VK_SHIFT}, 'V', 0},
  };
  for (const Case& c : cases) {
    commands.clear();
    for (int vk : c.held) MwInputKey(vk, true);
    MwInputKey(c.key, true);
    MwInputKey(c.key, false);
    for (auto it = c.held.rbegin(); it != c.held.rend(); ++it) MwInputKey(*it, false);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (TranslateAccelerator(h, accel, &m)) continue;
      if (m.message == WM_SYSKEYUP || m.message == WM_SYSCHAR) continue;  // no menu bar to open here
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    EXPECT_EQ(commands, c.command ? std::vector<WPARAM>{c.command} : std::vector<WPARAM>{})
        << "command " << c.command;
  }
  DestroyAcceleratorTable(accel);
  DestroyWindow(h);
  UnregisterClass("Keyed", nullptr);
}

// The message-box icons carry their symbols: a cross, a question mark, an
// exclamation mark and an "i", in a colour apart from their ground.
TEST(Resources, MessageBoxIconsShowTheirSymbols) {
  struct Case {
    LPCSTR id;
    COLORREF ground, symbol;
  } cases[] = {
      {IDI_HAND, RGB(255, 0, 0), RGB(255, 255, 255)},
      {IDI_QUESTION, RGB(0, 128, 0), RGB(255, 255, 255)},
      {IDI_EXCLAMATION, RGB(255, 255, 0), RGB(0, 0, 0)},
      {IDI_ASTERISK, RGB(0, 0, 255), RGB(255, 255, 255)},
  };
  std::vector<std::vector<bool>> shapes;
  for (const Case& c : cases) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmap(32, 32, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT all{0, 0, 32, 32};
    HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
    FillRect(dc, &all, grey);
    DeleteObject(grey);
    ASSERT_TRUE(DrawIcon(dc, 0, 0, LoadIcon(nullptr, c.id)));
    int ground = 0, symbol = 0;
    std::vector<bool> shape;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        COLORREF p = GetPixel(dc, x, y);
        ground += p == c.ground;
        symbol += p == c.symbol;
        shape.push_back(p == c.symbol);
      }
    EXPECT_GT(ground, 300) << c.ground;
    EXPECT_GT(symbol, 30) << "the symbol of icon " << reinterpret_cast<std::uintptr_t>(c.id);
    shapes.push_back(shape);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  EXPECT_NE(shapes[1], shapes[3]) << "question and information differ in their symbols";
}

// A letter several items share selects them in turn (Enter chooses); a
// letter of one item chooses it at once.
TEST(Menus, ALetterSharedByItemsSelectsThemInTurn) {
  MwResetWindows();
  WNDCLASS wc{};
  wc.lpszClassName = "Lettered";
  wc.lpfnWndProc = DefWindowProc;
  RegisterClass(&wc);
  HWND h = CreateWindow("Lettered", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, 1, "&Timing SNF Extractor");
  AppendMenu(popup, MF_STRING, 2, "Fitter Se&ttings...");
  AppendMenu(popup, MF_STRING, 3, "&Optimize");
  struct Case {
    std::string keys;   // characters, then Enter when it ends with '\n'
    BOOL chosen;
  } cases[] = {{"t\n", 1}, {"tt\n", 2}, {"ttt\n", 1}, {"o", 3}, {"tto", 3}};
  for (const Case& c : cases) {
    for (char k : c.keys) {
      if (k == '\n') MwInputKey(VK_RETURN, true);
      else MwInputChar(k);
    }
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, h, nullptr), c.chosen) << c.keys;
  }
  DestroyMenu(popup);
  DestroyWindow(h);
  UnregisterClass("Lettered", nullptr);
}

// A window that holds the mouse (a drag under way) when a context menu
// opens loses it and is told, however the menu ends: the button's release
// goes to the menu, and the window must not hold the mouse afterwards.
namespace {
int g_captureChanged = 0;
LRESULT CALLBACK captureWatch(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CAPTURECHANGED) ++g_captureChanged;
  return DefWindowProc(h, m, w, l);
}
}  // namespace

TEST(Menus, AContextMenuTakesTheMouseFromTheWindowThatHeldIt) {
  MwResetWindows();
  WNDCLASS wc{};
  wc.lpszClassName = "Dragging";
  wc.lpfnWndProc = captureWatch;
  RegisterClass(&wc);
  HWND h = CreateWindow("Dragging", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, 1, "&Insert");
  AppendMenu(popup, MF_STRING, 2, "&Delete");
  struct Case {
    const char* what;
    char letter;  // an item's letter, or 0 for Escape
    BOOL chosen;
  } cases[] = {{"closed by Escape", 0, 0}, {"an item chosen by its letter", 'i', 1}};
  for (const Case& c : cases) {
    SetCapture(h);
    ASSERT_EQ(GetCapture(), h);
    g_captureChanged = 0;
    if (c.letter != 0) MwInputChar(c.letter);
    else MwInputKey(VK_ESCAPE, true);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, h, nullptr), c.chosen) << c.what;
    EXPECT_EQ(GetCapture(), nullptr) << c.what;
    EXPECT_EQ(g_captureChanged, 1) << c.what;
  }
  DestroyMenu(popup);
  DestroyWindow(h);
  UnregisterClass("Dragging", nullptr);
}

namespace {

// A window under the dropdowns that paints its client in one colour, and
// what the test saw of the screen while a dropdown was open.
struct UnderWatch {
  COLORREF fill = RGB(0, 0, 255);
  COLORREF changeTo = RGB(255, 0, 0);  // taken when a dropdown opens
  POINT probe{};                       // a point inside the dropdown
  std::vector<COLORREF> whileOpen;     // the probe's pixel after each paint while it was open
  POINT title{};                       // a point of the title whose dropdown is open
  HMENU titled = nullptr;              // that dropdown
  std::vector<COLORREF> titleWhileOpen;
  bool open = false;
};
UnderWatch g_under;

LRESULT underProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_INITMENUPOPUP:
      // The window changes as the dropdown opens: it is painted after.
      g_under.fill = g_under.changeTo;
      g_under.open = true;
      g_under.titled = reinterpret_cast<HMENU>(w);
      InvalidateRect(h, nullptr, FALSE);
      break;
    case WM_EXITMENULOOP:
      g_under.open = false;
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      HBRUSH b = CreateSolidBrush(g_under.fill);
      FillRect(dc, &ps.rcPaint, b);
      DeleteObject(b);
      EndPaint(h, &ps);
      if (g_under.open) {
        g_under.whileOpen.push_back(MwScreenPixel(g_under.probe.x, g_under.probe.y));
        g_under.titleWhileOpen.push_back(MwScreenPixel(g_under.title.x, g_under.title.y));
      }
      return 0;
    }
    default:
      break;
  }
  return DefWindowProc(h, m, w, l);
}

class DropdownOverAWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    MwResetWindows();
    g_under = UnderWatch{};
    WNDCLASS wc{};
    wc.lpszClassName = "Under";
    wc.lpfnWndProc = underProc;
    RegisterClass(&wc);
    file_ = CreatePopupMenu();
    for (UINT id = 1; id <= 3; ++id) AppendMenu(file_, MF_STRING, id, "&Item");
    edit_ = CreatePopupMenu();
    AppendMenu(edit_, MF_STRING, 21, "&Copy");
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(file_), "&File");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(edit_), "&Edit");
    fileW_ = systemTextWidth("File") + 16;
    fileTitle_ = RECT{4, 24, 4 + fileW_, 44};
    editTitle_ = RECT{4 + fileW_, 24, 4 + fileW_ + systemTextWidth("Edit") + 16, 44};
    // The dropdown opens under its title at the client's top (y 44): three
    // items of 20 pixels, at least 80 wide.
    g_under.probe = POINT{fileTitle_.left + 70, 50};
    h_ = CreateWindow("Under", "w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, bar, nullptr,
                      nullptr);
    UpdateWindow(h_);
  }
  void TearDown() override {
    DestroyWindow(h_);
    UnregisterClass("Under", nullptr);
  }
  static void drain() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  HMENU file_ = nullptr, edit_ = nullptr;
  int fileW_ = 0;
  RECT fileTitle_{}, editTitle_{};
  HWND h_ = nullptr;
};

// The window turns red as the dropdown opens.  While it is open the window's
// paint leaves it alone; once it closes (the input has run out), the area it
// covered shows red: nothing comes back from when it opened.
TEST_F(DropdownOverAWindow, TheWindowBeneathShowsAsItIsNowOnceItCloses) {
  EXPECT_EQ(MwScreenPixel(g_under.probe.x, g_under.probe.y), RGB(0, 0, 255));
  MwInputMouse(WM_LBUTTONDOWN, middle(fileTitle_).x, middle(fileTitle_).y);
  MwInputMouse(WM_LBUTTONUP, middle(fileTitle_).x, middle(fileTitle_).y);
  drain();
  ASSERT_FALSE(g_under.whileOpen.empty()) << "the window painted while the dropdown was open";
  for (COLORREF c : g_under.whileOpen)
    EXPECT_EQ(c, GetSysColor(COLOR_MENU)) << "painted over the open dropdown";
  EXPECT_EQ(MwScreenPixel(g_under.probe.x, g_under.probe.y), RGB(255, 0, 0)) << "a stale strip where it was";
  EXPECT_EQ(MwScreenPixel(g_under.probe.x, 150), RGB(255, 0, 0));
}

// The dropdown reaches past the frame's bottom border: when it closes, the
// frame's border and menu bar are painted again, and the title whose
// dropdown is open by then stays selected.
TEST_F(DropdownOverAWindow, ARepaintedMenuBarKeepsTheOpenTitleSelected) {
  MoveWindow(h_, 0, 0, 400, 90, TRUE);
  UpdateWindow(h_);
  g_under.changeTo = g_under.fill;
  g_under.title = POINT{editTitle_.left + 3, editTitle_.top + 2};
  MwInputMouse(WM_LBUTTONDOWN, middle(fileTitle_).x, middle(fileTitle_).y);
  MwInputMouse(WM_LBUTTONUP, middle(fileTitle_).x, middle(fileTitle_).y);
  MwInputMouse(WM_MOUSEMOVE, middle(editTitle_).x, middle(editTitle_).y);
  drain();
  EXPECT_EQ(g_under.titled, edit_);
  ASSERT_FALSE(g_under.titleWhileOpen.empty()) << "the frame was painted while Edit's dropdown was open";
  EXPECT_EQ(g_under.titleWhileOpen.back(), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_NE(MwScreenPixel(g_under.title.x, g_under.title.y), GetSysColor(COLOR_HIGHLIGHT))
      << "unselected at the end";
}

// A frame too narrow for its bar: the Edit title, which would end past the
// frame's right edge, wraps onto a second line of the bar, where the pointer
// finds it; a frame narrower than a single title has it on a line of its
// own, drawn as far as the bar reaches.  Selected, a title is never drawn
// onto the screen beside the frame, where nothing would paint it away again.
TEST_F(DropdownOverAWindow, ANarrowFramesTitlesWrapAndAreDrawnOnlyInsideIt) {
  const int border = 4;
  struct Case {
    const char* what;
    int width;
  } cases[] = {
      {"Edit would end past the edge", editTitle_.left + 12 + border},
      {"narrower than the File title", fileW_ / 2 + 2 * border},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_under.titled = nullptr;
    MoveWindow(h_, 0, 0, c.width, 200, TRUE);
    UpdateWindow(h_);
    drain();
    POINT client{0, 0};
    ClientToScreen(h_, &client);
    EXPECT_EQ(client.y, fileTitle_.top + 2 * GetSystemMetrics(SM_CYMENU)) << "the bar has two lines";
    // Edit at the start of the second line.
    const POINT edit{border + 4, fileTitle_.bottom + GetSystemMetrics(SM_CYMENU) / 2};
    const POINT beside{c.width + 6, fileTitle_.top + 4};
    const COLORREF before = MwScreenPixel(beside.x, beside.y);
    // (File's dropdown would open over the second line: Edit is clicked
    // with no menu open.)
    MwInputMouse(WM_LBUTTONDOWN, edit.x, edit.y);
    MwInputMouse(WM_LBUTTONUP, edit.x, edit.y);
    drain();
    EXPECT_EQ(g_under.titled, edit_) << "the Edit title, on the bar's second line, took the click";
    EXPECT_EQ(MwScreenPixel(beside.x, beside.y), before) << "a selected title drawn beside the frame";
    MwInputKey(VK_ESCAPE, true);
    MwInputKey(VK_ESCAPE, false);
    MwInputKey(VK_ESCAPE, true);
    MwInputKey(VK_ESCAPE, false);
    drain();
  }
}

// A submenu opens over the right edge of the dropdown it comes from; when
// it closes (Left) and the dropdown stays open, the dropdown's edge is drawn
// again: its frame line, not the submenu's.
TEST_F(DropdownOverAWindow, ADropdownDrawsItsEdgeAgainWhenItsSubmenuCloses) {
  HMENU recent = CreatePopupMenu();
  AppendMenu(recent, MF_STRING, 11, "&One");
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 1, "&Open");
  AppendMenu(file, MF_POPUP, reinterpret_cast<std::uintptr_t>(recent), "&Recent");
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(file), "&File");
  SetMenu(h_, bar);
  UpdateWindow(h_);
  g_under.changeTo = g_under.fill;
  const int popupW = std::max({80, systemTextWidth("Open") + 40, systemTextWidth("Recent") + 52});
  const RECT recentItem{6, 66, 6 + popupW, 86};
  // The dropdown's last two columns, right of its items: a column of its
  // colour and its frame line.  The submenu's frame line and a column of its
  // colour lay there while it was open.
  g_under.title = POINT{recentItem.right, recentItem.top + 8};
  g_under.probe = POINT{recentItem.right + 1, recentItem.top + 8};
  MwInputMouse(WM_LBUTTONDOWN, middle(fileTitle_).x, middle(fileTitle_).y);
  MwInputMouse(WM_LBUTTONUP, middle(fileTitle_).x, middle(fileTitle_).y);
  MwInputMouse(WM_MOUSEMOVE, middle(recentItem).x, middle(recentItem).y);
  MwInputKey(VK_LEFT, true);
  MwInputKey(VK_LEFT, false);
  drain();
  ASSERT_FALSE(g_under.whileOpen.empty()) << "the window painted after the submenu closed";
  EXPECT_EQ(g_under.whileOpen.back(), GetSysColor(COLOR_WINDOWFRAME)) << "the dropdown's frame line";
  EXPECT_EQ(g_under.titleWhileOpen.back(), GetSysColor(COLOR_MENU))
      << "the dropdown's colour inside its frame";
  DestroyMenu(bar);
}

}  // namespace
