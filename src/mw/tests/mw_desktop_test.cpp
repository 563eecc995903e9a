// The layer as a desktop behaves for a person at the mouse and the keys,
// with input as the X display hands it over (pointer events by their screen
// position, keys with the character the keyboard layout gives): clicks reach
// the controls inside group boxes, disabled controls look disabled and take
// no keys, a command key types nothing, the key that chooses a menu item
// stays in the menu, the third state of a check box shows, and what a
// closed window covered is painted again by its owners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mw/mw_windows.h"
#include "mw/mw_x11_internal.h"

namespace {

HINSTANCE inst() {
  static int tag;
  return reinterpret_cast<HINSTANCE>(&tag);
}

constexpr int kGroup = 200, kRadio1 = 201, kRadio2 = 202, kCheck = 203, kList = 204, kCombo = 205, kEdit = 206;
constexpr int kLabel = 207, kNew = 208, kLog = 209, kTri = 210;

std::vector<std::pair<HWND, UINT>> g_chars;  // WM_CHAR messages and where they went
std::vector<int> g_commands;

std::intptr_t plainProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) {
    for (const char* s : {"alpha", "beta", "gamma"}) {
      SendDlgItemMessage(dlg, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      SendDlgItemMessage(dlg, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    }
    return TRUE;
  }
  if (msg == WM_COMMAND) g_commands.push_back(LOWORD(wp));
  return FALSE;
}

// The log-name dialog: its first control, the edit for the vector file, is
// disabled by the dialog as it starts (no test vectors wanted).
std::intptr_t logProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) {
    SetDlgItemText(dlg, kEdit, "vectors.vec");
    EnableWindow(GetDlgItem(dlg, kEdit), FALSE);
    return TRUE;
  }
  if (msg == WM_COMMAND) g_commands.push_back(LOWORD(wp));
  return FALSE;
}

// The group box's members, inside its frame.
std::vector<MwDlgItem> members() {
  return {{"BUTTON", "&One", kRadio1, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 12, 16, 50, 10},
          {"BUTTON", "&Two", kRadio2, BS_AUTORADIOBUTTON, 12, 28, 50, 10},
          {"BUTTON", "&Check", kCheck, BS_AUTOCHECKBOX | WS_TABSTOP, 12, 40, 50, 10},
          {"LISTBOX", "", kList, LBS_NOTIFY | WS_BORDER | WS_TABSTOP, 70, 16, 60, 40},
          {"COMBOBOX", "", kCombo, CBS_DROPDOWNLIST | WS_TABSTOP, 140, 16, 50, 60},
          {"EDIT", "", kEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 12, 56, 100, 12}};
}

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MwResetWindows();
    MwRegisterControls();
    g_chars.clear();
    g_commands.clear();
  }
  void TearDown() override { MwResetWindows(); }

  static void pump() {
    MSG m;
    for (int i = 0; i < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
      if (m.message == WM_CHAR) g_chars.emplace_back(m.hwnd, UINT(m.wParam));
      char cls[16] = "";
      HWND dlg = GetActiveWindow();
      GetClassName(dlg, cls, sizeof cls);
      if (std::string(cls) == "#32770" && IsDialogMessage(dlg, &m)) continue;
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  // A press and release of the left button at a screen point, as the display
  // delivers them (by the pointer's root position).
  static void clickAt(POINT p) {
    mw::deliverPointer(RECT{}, 1, true, p.x, p.y);
    mw::deliverPointer(RECT{}, 1, false, p.x, p.y);
    pump();
  }
  static POINT centreOf(HWND c) {
    RECT r;
    GetWindowRect(c, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // A key as the display gives it: down with the layout's character, up.
  static void key(int vk, int ch = 0) {
    mw::inputKeyWithChar(vk, true, ch);
    mw::inputKeyWithChar(vk, false, 0);
  }
  static void type(const char* s) {
    for (; *s; ++s) key(std::toupper(static_cast<unsigned char>(*s)), *s);
    pump();
  }
  HWND open(const char* name, DLGPROC proc) {
    HWND dlg = CreateDialogParam(inst(), name, nullptr, proc, 0);
    ShowWindow(dlg, SW_SHOW);
    UpdateWindow(dlg);
    pump();
    return dlg;
  }
  // The count of pixels of a colour in a window's rectangle on the screen.
  static int pixels(HWND h, COLORREF colour) {
    RECT r;
    GetWindowRect(h, &r);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += MwScreenPixel(x, y) == colour;
    return n;
  }
};

// ---- group boxes ---------------------------------------------------------------

// Each member of a group box takes a click at its centre, with the group box
// before its members in the template (on top of them) and after them.
TEST_F(DesktopTest, ClicksReachTheControlsInsideAGroupBox) {
  const MwDlgItem group{"BUTTON", "&Kinds", kGroup, BS_GROUPBOX, 4, 4, 200, 70};
  for (bool groupFirst : {true, false}) {
    std::vector<MwDlgItem> items;
    if (groupFirst) items.push_back(group);
    for (const MwDlgItem& m : members()) items.push_back(m);
    if (!groupFirst) items.push_back(group);
    MwRegisterDialog(inst(), "GROUPED", {WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 220, 90, "Grouped"}, items);
    HWND dlg = open("GROUPED", plainProc);
    ASSERT_NE(dlg, nullptr);
    const char* order = groupFirst ? "group box first" : "group box last";
    auto item = [&](int id) { return GetDlgItem(dlg, id); };

    clickAt(centreOf(item(kRadio2)));
    EXPECT_EQ(IsDlgButtonChecked(dlg, kRadio2), BST_CHECKED) << order;
    clickAt(centreOf(item(kCheck)));
    EXPECT_EQ(IsDlgButtonChecked(dlg, kCheck), BST_CHECKED) << order;
    EXPECT_EQ(GetFocus(), item(kCheck)) << order;
    RECT row;
    SendMessage(item(kList), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    POINT inRow{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    ClientToScreen(item(kList), &inRow);
    clickAt(inRow);
    EXPECT_EQ(SendMessage(item(kList), LB_GETCURSEL, 0, 0), 1) << order;
    clickAt(centreOf(item(kEdit)));
    EXPECT_EQ(GetFocus(), item(kEdit)) << order;
    mw::deliverPointer(RECT{}, 1, true, centreOf(item(kCombo)).x, centreOf(item(kCombo)).y);
    pump();
    EXPECT_TRUE(SendMessage(item(kCombo), CB_GETDROPPEDSTATE, 0, 0)) << order << ": the list dropped";
    mw::deliverPointer(RECT{}, 1, false, centreOf(item(kCombo)).x, centreOf(item(kCombo)).y);
    pump();
    DestroyWindow(dlg);
    pump();
  }
}

// ---- disabled controls ----------------------------------------------------------

void registerLogDialog() {
  MwRegisterDialog(inst(), "LOG", {WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 200, 80, "Inputs"},
                   {{"EDIT", "", kEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 4, 100, 12},
                    {"BUTTON", "Start &New", kNew, BS_AUTOCHECKBOX | WS_TABSTOP, 4, 20, 60, 10},
                    {"STATIC", "&Log:", kLabel, SS_LEFT, 4, 36, 30, 8},
                    {"EDIT", "", kLog, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 36, 100, 12},
                    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 50, 60, 40, 14}});
}

// The dialog disables its first control as it starts: the focus goes past
// it, a click on it gives it nothing, keys never reach it, and it shows
// grayed on the face colour.
TEST_F(DesktopTest, ADisabledEditTakesNoKeysAndLooksDisabled) {
  registerLogDialog();
  HWND dlg = open("LOG", logProc);
  HWND edit = GetDlgItem(dlg, kEdit);
  EXPECT_NE(GetFocus(), edit) << "the focus went to the first control that takes it";
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kNew));
  clickAt(centreOf(edit));
  EXPECT_NE(GetFocus(), edit);
  char text[64];
  GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "vectors.vec");
  // Drawn as disabled: the face colour inside, the text gray, never black.
  EXPECT_GT(pixels(edit, GetSysColor(COLOR_BTNFACE)), 500);
  EXPECT_EQ(pixels(edit, GetSysColor(COLOR_WINDOW)), 0);
  EXPECT_GT(pixels(edit, GetSysColor(COLOR_GRAYTEXT)), 10);

  // Disabled while it has the focus: the focus moves on, keys go there.
  EnableWindow(edit, TRUE);
  SetFocus(edit);
  EnableWindow(edit, FALSE);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kNew)) << "the next control took the focus";
  key(VK_TAB);
  pump();
  EXPECT_NE(GetFocus(), edit) << "Tab passes the disabled control by";
  // A disabled window given the focus (as a dialog may, pointing at a
  // field it finds wrong) gets none of the keys; the letters do not act as
  // the dialog's own either, but Enter presses its default button.
  SetFocus(edit);
  g_chars.clear();
  type("xy");
  GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "vectors.vec");
  for (const auto& c : g_chars) EXPECT_NE(c.first, edit) << "a character reached the disabled edit";
  EXPECT_TRUE(g_chars.empty()) << "the letters acted as the dialog's own";
  g_commands.clear();
  key(VK_RETURN, '\r');
  pump();
  EXPECT_EQ(g_commands, (std::vector<int>{IDOK})) << "Enter with the focus on a disabled control";
  DestroyWindow(dlg);
}

// Disabled check boxes, radio buttons, lists, combo boxes and edits show
// their marks and texts grayed: less black ink than while enabled (frames
// may stay black), and gray ink.
TEST_F(DesktopTest, DisabledControlsAreDrawnGrayed) {
  MwRegisterDialog(inst(), "ALL", {WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 220, 90, "All"}, members());
  HWND dlg = open("ALL", plainProc);
  CheckDlgButton(dlg, kRadio1, BST_CHECKED);
  CheckDlgButton(dlg, kCheck, BST_CHECKED);
  SetDlgItemText(dlg, kEdit, "text");
  SetFocus(nullptr);
  for (int id : {kRadio1, kCheck, kList, kCombo, kEdit}) {
    HWND c = GetDlgItem(dlg, id);
    UpdateWindow(dlg);
    const int black = pixels(c, RGB(0, 0, 0)), gray = pixels(c, GetSysColor(COLOR_GRAYTEXT));
    EnableWindow(c, FALSE);
    UpdateWindow(dlg);
    EXPECT_LT(pixels(c, RGB(0, 0, 0)), black) << id << ": the black ink went gray";
    EXPECT_GT(pixels(c, GetSysColor(COLOR_GRAYTEXT)), gray) << id;
  }
  DestroyWindow(dlg);
}

// ---- keys ---------------------------------------------------------------------------

LRESULT recordProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COMMAND) g_commands.push_back(LOWORD(w));
  return DefWindowProc(h, m, w, l);
}

HWND makeRecorder(HMENU menu) {
  WNDCLASS wc{};
  wc.lpfnWndProc = recordProc;
  wc.lpszClassName = "DeskRecord";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t(COLOR_WINDOW + 1));
  RegisterClass(&wc);
  HWND h = CreateWindow("DeskRecord", "r", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, menu,
                        nullptr, nullptr);
  SetFocus(h);
  return h;
}

// Keys pressed with Ctrl are commands: they bring a control character or
// none, though the keyboard layout names a printable one for the key.
TEST_F(DesktopTest, CtrlKeysTypeNoPrintableCharacter) {
  HWND h = makeRecorder(nullptr);
  struct Case {
    int vk, ch;
    bool ctrl;
    int expect;  // the character, -1 for none
  } cases[] = {
      {'1', '1', true, -1}, {'1', '1', false, '1'}, {0xBC, ',', true, -1},
      {'A', 1, true, 1},    {'A', 'a', false, 'a'}, {VK_RETURN, '\r', true, '\r'},
  };
  for (const Case& c : cases) {
    g_chars.clear();
    if (c.ctrl) mw::inputKeyWithChar(VK_CONTROL, true, 0);
    key(c.vk, c.ch);
    if (c.ctrl) mw::inputKeyWithChar(VK_CONTROL, false, 0);
    pump();
    if (c.expect < 0) {
      EXPECT_TRUE(g_chars.empty()) << "key " << c.vk << " with Ctrl";
    } else {
      ASSERT_EQ(g_chars.size(), 1u) << "key " << c.vk << (c.ctrl ? " with Ctrl" : "");
      EXPECT_EQ(int(g_chars[0].second), c.expect);
    }
  }
  DestroyWindow(h);
  UnregisterClass("DeskRecord", nullptr);
}

// Alt+F opens the menu, Enter chooses its item: the command runs and the
// window beneath gets no Enter character afterwards.
TEST_F(DesktopTest, TheKeyThatChoosesAMenuItemStaysInTheMenu) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 0x101, "&Open");
  AppendMenu(file, MF_STRING, 0x102, "&Save");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(file), "&File");
  HWND h = makeRecorder(bar);
  mw::inputKeyWithChar(VK_MENU, true, 0);
  key('F', 'f');
  mw::inputKeyWithChar(VK_MENU, false, 0);
  key(VK_DOWN);
  key(VK_RETURN, '\r');
  pump();
  EXPECT_EQ(g_commands, (std::vector<int>{0x101}));
  for (const auto& c : g_chars) EXPECT_NE(c.second, UINT('\r')) << "the Enter reached the window";
  // Escape that closes the menu brings no character either.
  g_chars.clear();
  mw::inputKeyWithChar(VK_MENU, true, 0);
  key('F', 'f');
  mw::inputKeyWithChar(VK_MENU, false, 0);
  key(VK_ESCAPE, 27);
  key(VK_ESCAPE, 27);
  pump();
  for (const auto& c : g_chars) EXPECT_NE(c.second, 27u) << "the Escape reached the window";
  DestroyWindow(h);
  UnregisterClass("DeskRecord", nullptr);
}

// ---- three states ---------------------------------------------------------------

// A three-state box draws its third state unlike both others: no tick in
// it, so that "no value" is not read as "on".
TEST_F(DesktopTest, AThreeStateBoxShowsItsThirdState) {
  MwRegisterDialog(inst(), "TRI", {WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 120, 40, "Tri"},
                   {{"BUTTON", "", kTri, BS_AUTO3STATE | WS_TABSTOP, 4, 4, 12, 12},
                    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 40, 20, 40, 14}});
  HWND dlg = open("TRI", plainProc);
  HWND box = GetDlgItem(dlg, kTri);
  SetFocus(GetDlgItem(dlg, IDOK));
  auto look = [&](UINT state) {
    CheckDlgButton(dlg, kTri, state);
    UpdateWindow(dlg);
    RECT r;
    GetWindowRect(box, &r);
    std::vector<COLORREF> px;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) px.push_back(MwScreenPixel(x, y));
    return px;
  };
  const auto off = look(BST_UNCHECKED), on = look(BST_CHECKED), third = look(BST_INDETERMINATE);
  EXPECT_NE(third, on);
  EXPECT_NE(third, off);
  EXPECT_NE(on, off);
  look(BST_CHECKED);
  const int blackOn = pixels(box, RGB(0, 0, 0));
  look(BST_INDETERMINATE);
  EXPECT_LT(pixels(box, RGB(0, 0, 0)), blackOn) << "the tick's ink is not in the third state";
  // A click steps through the three states.
  CheckDlgButton(dlg, kTri, BST_UNCHECKED);
  for (UINT expect : {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}) {
    clickAt(centreOf(box));
    EXPECT_EQ(IsDlgButtonChecked(dlg, kTri), expect);
  }
  DestroyWindow(dlg);
}

// ---- what a closed window covered ------------------------------------------------

// The pixels of a screen rectangle.
std::vector<COLORREF> screenArea(const RECT& r) {
  std::vector<COLORREF> px;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) px.push_back(MwScreenPixel(x, y));
  return px;
}

std::intptr_t closeProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// A window with a scroll bar laid one pixel into its frame, as the text
// editor lays its own: a box, a dialog and a menu over it come and go, and
// the window, frame and scroll bar alike, shows again as before, painted
// by its owners.
TEST_F(DesktopTest, WhatAClosedWindowCoveredIsPaintedAgain) {
  HWND h = makeRecorder(nullptr);
  SetWindowLong(h, GWL_STYLE, GetWindowLong(h, GWL_STYLE) | WS_CLIPCHILDREN);
  MoveWindow(h, 40, 40, 220, 160, TRUE);
  RECT client;
  GetClientRect(h, &client);
  CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, client.right - 16, 0, 17, client.bottom, h,
               reinterpret_cast<HMENU>(std::intptr_t(1)), nullptr, nullptr);
  pump();
  RECT whole;
  GetWindowRect(h, &whole);
  const std::vector<COLORREF> before = screenArea(whole);

  MwRegisterDialog(inst(), "COVER", {WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME, 0, 0, 200, 120, "Cover"},
                   {{"LISTBOX", "", kList, WS_BORDER, 4, 4, 190, 100}});
  HWND cover = CreateDialogParam(inst(), "COVER", nullptr, closeProc, 0);
  SetWindowPos(cover, HWND_TOP, 100, 20, 0, 0, SWP_NOSIZE);
  pump();
  ASSERT_NE(screenArea(whole), before) << "the dialog covers the window";
  DestroyWindow(cover);
  pump();
  EXPECT_EQ(screenArea(whole), before) << "after a dialog";

  MwUseDialogMessageBoxes();
  key(VK_RETURN, '\r');
  MessageBoxA(h, "A box over the window, long enough to reach past its frame on either side", "Box", MB_OK);
  MwSetMessageBoxHook(nullptr);
  pump();
  EXPECT_EQ(screenArea(whole), before) << "after a box";

  HMENU menu = CreatePopupMenu();
  for (const char* item : {"&One", "&Two", "T&hree", "&Four", "Fi&ve"}) AppendMenu(menu, MF_STRING, 1, item);
  key(VK_ESCAPE, 27);
  TrackPopupMenu(menu, 0, whole.right - 40, whole.top + 30, 0, h, nullptr);
  DestroyMenu(menu);
  pump();
  EXPECT_EQ(screenArea(whole), before) << "after a menu";
  DestroyWindow(h);
  UnregisterClass("DeskRecord", nullptr);
}

// A menu's item lies over another window: the click chooses the item, and
// the window beneath is neither activated nor clicked, also when the press
// comes quickly after one on that window, at its place: a double click for
// the window, a plain press for the menu.
UINT g_beneathDouble = 0;
LRESULT beneathProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_LBUTTONDBLCLK || m == WM_NCLBUTTONDBLCLK) ++g_beneathDouble;
  return DefWindowProc(h, m, w, l);
}

TEST_F(DesktopTest, AClickOnAMenuItemStaysInTheMenu) {
  HWND owner = makeRecorder(nullptr);
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = beneathProc;
  wc.lpszClassName = "DeskBeneath";
  RegisterClass(&wc);
  HWND beneath = CreateWindow("DeskBeneath", "beneath", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 450, 200, 300, 200,
                              nullptr, nullptr, nullptr, nullptr);
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 0x201, "&First");
  AppendMenu(menu, MF_STRING, 0x202, "&Second");
  // The menu opens at (460, 210), inside `beneath` (beside `owner`): its first item's middle
  // is 12 pixels down, the second's 20 below that.
  SetActiveWindow(owner);
  pump();
  mw::deliverPointer(RECT{}, 1, true, 480, 242);
  mw::deliverPointer(RECT{}, 1, false, 480, 242);
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 460, 210, 0, owner, nullptr), 0x202);
  EXPECT_EQ(GetActiveWindow(), owner) << "the window beneath the item was activated";

  clickAt(POINT{480, 222});   // on the window itself: it is activated
  SetActiveWindow(owner);
  g_beneathDouble = 0;
  mw::deliverPointer(RECT{}, 1, true, 480, 222);
  mw::deliverPointer(RECT{}, 1, false, 480, 222);
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 460, 210, 0, owner, nullptr), 0x201);
  pump();
  EXPECT_EQ(g_beneathDouble, 0u) << "the press in the menu reached the window as a double click";
  DestroyMenu(menu);
  DestroyWindow(beneath);
  DestroyWindow(owner);
  UnregisterClass("DeskBeneath", nullptr);
  UnregisterClass("DeskRecord", nullptr);
}

// A menu that would reach past the screen's bottom right opens the other
// way, up and to the left of the point it was asked for, so that all of it
// can be seen and clicked.
TEST_F(DesktopTest, AMenuNearTheScreensCornerOpensWithinIt) {
  HWND owner = makeRecorder(nullptr);
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 0x301, "&First");
  AppendMenu(menu, MF_STRING, 0x302, "&Second");
  // Two items of 20 pixels in a frame of 2: the first ends 44 pixels above
  // the point, 10 pixels into it is its middle.
  mw::deliverPointer(RECT{}, 1, true, 990, 760 - 44 + 12);
  mw::deliverPointer(RECT{}, 1, false, 990, 760 - 44 + 12);
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 1000, 760, 0, owner, nullptr), 0x301);
  DestroyMenu(menu);
  DestroyWindow(owner);
  UnregisterClass("DeskRecord", nullptr);
}

// A minimised window comes back with a double click on its caption, also
// when its class asks for no double clicks (those are for its client area).
TEST_F(DesktopTest, ADoubleClickOnAMinimisedWindowRestoresIt) {
  HWND h = makeRecorder(nullptr);
  ShowWindow(h, SW_MINIMIZE);
  pump();
  ASSERT_TRUE(IsIconic(h));
  RECT r;
  GetWindowRect(h, &r);
  const POINT caption{(r.left + r.right) / 2, r.top + GetSystemMetrics(SM_CYFRAME) + 4};
  clickAt(caption);
  clickAt(caption);
  EXPECT_FALSE(IsIconic(h)) << "restored";
  DestroyWindow(h);
  UnregisterClass("DeskRecord", nullptr);
}

}  // namespace
