// The standard controls driven by messages and by synthetic mouse and key
// input: notifications to the parent, check states, text and selection,
// list contents and selection modes, owner drawing and rendering.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mw/mw_windows.h"

namespace {

// Drives the standard controls with messages and synthetic input, then checks what their parent
// was told, the state they report and the pixels they paint. The fixture creates one parent window
// whose procedure records notifications, scroll requests and owner-draw messages in globals, which
// SetUp empties before each test. Tests add controls through make, and the input helpers pump the
// message queue before they return, so a check that follows them sees the finished result. Notes
// are told apart by control id, which is why loops often give each new control its own.
struct Note {
  int id;
  UINT code;
};
std::vector<Note> g_notes;
std::vector<UINT> g_ownerMsgs;
std::vector<int> g_scroll;  // LOWORD of WM_VSCROLL requests
HWND g_focusOnSelEnd = nullptr;  // where the parent puts the focus on CBN_SELENDOK

LRESULT parentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COMMAND) g_notes.push_back({LOWORD(w), HIWORD(w)});
  // The focus moves inside the notification, while the combo box is still closing its list. That
  // is the moment the test needs: the box must not take the focus back afterwards.
  if (m == WM_COMMAND && HIWORD(w) == CBN_SELENDOK && g_focusOnSelEnd != nullptr) SetFocus(g_focusOnSelEnd);
  if (m == WM_VSCROLL) g_scroll.push_back(LOWORD(w));
  if (m == WM_MEASUREITEM) {
    auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
    // Heights differ by item so that positions can be checked: items 0, 1 and 2 are 10, 15 and 20
    // high, which puts item 2 at 25.
    mi->itemHeight = 10 + mi->itemID * 5;
    g_ownerMsgs.push_back(m);
    return TRUE;
  }
  if (m == WM_DRAWITEM) {
    auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(l);
    // The brush carries the state into the pixels: black means drawn selected, gray, RGB(128, 128,
    // 128), means drawn unselected. Tests read the state back from the screen.
    FillRect(di->hDC, &di->rcItem, static_cast<HBRUSH>(GetStockObject(
                                       (di->itemState & ODS_SELECTED) ? BLACK_BRUSH : GRAY_BRUSH)));
    g_ownerMsgs.push_back(m);
    return TRUE;
  }
  if (m == WM_DELETEITEM) g_ownerMsgs.push_back(m);
  return DefWindowProc(h, m, w, l);
}

class CtlTest : public ::testing::Test {
 protected:
  HWND parent = nullptr;
  void SetUp() override {
    MwResetWindows();
    MwRegisterControls();
    WNDCLASS wc{};
    wc.lpfnWndProc = parentProc;
    wc.lpszClassName = "CtlParent";
    // A class background may be a system colour index plus one instead of a real brush. The pixel
    // tests rely on this colour: whatever a control leaves unpainted shows COLOR_BTNFACE.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t(COLOR_BTNFACE + 1));
    RegisterClass(&wc);
    parent = CreateWindow("CtlParent", "p", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, nullptr,
                          nullptr, nullptr, nullptr);
    // The records are emptied after the parent is created, so nothing its creation sent is left
    // for the test to count.
    g_notes.clear();
    g_ownerMsgs.clear();
    g_scroll.clear();
    g_focusOnSelEnd = nullptr;
  }
  void TearDown() override {
    MwResetWindows();
    UnregisterClass("CtlParent", nullptr);
  }
  HWND make(const char* cls, const char* text, DWORD style, int id, int x = 10, int y = 10, int cx = 120,
            int cy = 20) {
    // For a child window the menu argument carries the control id, which comes back in the low
    // word of WM_COMMAND.
    HWND c = CreateWindow(cls, text, style | WS_CHILD | WS_VISIBLE, x, y, cx, cy, parent,
                          reinterpret_cast<HMENU>(std::intptr_t(id)), nullptr, nullptr);
    // Painting is brought up to date here, so a later pixel check starts from a painted control.
    UpdateWindow(parent);
    return c;
  }
  static void pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      // Key presses become characters only through TranslateMessage; without it, controls that act
      // on WM_CHAR would miss keys sent through keys().
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  // Clicks at a client point of a control.
  static void click(HWND c, int x, int y, bool dbl = false) {
    POINT p{x, y};
    // MwInputMouse takes screen coordinates, while the tests think in the control's own.
    ClientToScreen(c, &p);
    MwInputMouse(WM_LBUTTONDOWN, p.x, p.y);
    MwInputMouse(WM_LBUTTONUP, p.x, p.y);
    // The second press makes a double click only if the layer's clock shows it soon after the
    // first; a test that sets a fast clock gets two single clicks.
    if (dbl) {
      MwInputMouse(WM_LBUTTONDOWN, p.x, p.y);
      MwInputMouse(WM_LBUTTONUP, p.x, p.y);
    }
    pump();
  }
  // Each key is pressed and released in turn. To hold a modifier, callers press it with MwInputKey
  // before this call and release it after, which works because the queue is emptied before
  // returning.
  static void keys(std::initializer_list<int> vks) {
    for (int vk : vks) {
      MwInputKey(vk, true);
      MwInputKey(vk, false);
    }
    pump();
  }
  // Characters go in without key presses, so '\r' and '\b' stand for Enter and Backspace typed
  // into an edit.
  static void chars(const char* s) {
    for (; *s; ++s) MwInputChar(*s);
    pump();
  }
  // The list a dropped combo box shows: the window just below its field.
  static HWND droppedList(HWND cb) {
    RECT r;
    GetWindowRect(cb, &r);
    // The probe lies 5 pixels below the box, so this finds a list that opened downwards only; the
    // test of a list opening above the box probes for itself. The class name check turns any other
    // window at that point into nullptr.
    HWND list = WindowFromPoint(POINT{r.left + 5, r.bottom + 5});
    char cls[16] = "";
    GetClassName(list, cls, sizeof cls);
    return std::string(cls) == "LISTBOX" ? list : nullptr;
  }
  // Keeps the order in which the notes arrived, so callers can compare whole sequences or look at
  // the last one.
  static std::vector<UINT> codes(int id) {
    std::vector<UINT> out;
    for (const Note& n : g_notes)
      if (n.id == id) out.push_back(n.code);
    return out;
  }
};

// ---- buttons -----------------------------------------------------------------

TEST_F(CtlTest, ButtonKindsChangeStateOnClickAndNotify) {
  // Each entry holds the check state after three clicks in a row, which shows the whole cycle: a
  // three-state box goes 1, 2, 0, while a radio button stays at 1 because clicking it again does
  // not uncheck it.
  struct Case {
    DWORD style;
    std::vector<UINT> afterClicks;  // BM_GETCHECK after each of three clicks
  } cases[] = {
      {BS_PUSHBUTTON, {0, 0, 0}},
      {BS_CHECKBOX, {0, 0, 0}},  // not automatic: the program checks it
      {BS_AUTOCHECKBOX, {1, 0, 1}},
      {BS_AUTO3STATE, {1, 2, 0}},
      {BS_AUTORADIOBUTTON, {1, 1, 1}},
  };
  static DWORD now = 0;
  // Each reading of the clock moves it on by a second. The variable is static because a lambda
  // used as a plain function pointer cannot capture.
  MwSetClock([] { return now += 1000; });  // clicks far apart: never a double click
  int id = 1;
  for (const Case& c : cases) {
    HWND b = make("BUTTON", "Go", c.style, ++id);
    g_notes.clear();
    for (UINT want : c.afterClicks) {
      click(b, 5, 5);
      EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), LRESULT(want)) << c.style;
    }
    // A click is reported whether or not it changed the check state, so each kind gives three
    // notes.
    EXPECT_EQ(codes(id), std::vector<UINT>(3, BN_CLICKED)) << c.style;
    DestroyWindow(b);
  }
  MwSetClock(nullptr);
}

TEST_F(CtlTest, ReleasingOutsideCancelsAndSpaceClicks) {
  HWND b = make("BUTTON", "Check", BS_AUTOCHECKBOX, 7);
  POINT in{5, 5}, out{300, 300};
  ClientToScreen(b, &in);
  ClientToScreen(b, &out);
  // The press captures the mouse, so the button still hears of the release although it happens far
  // outside. It must then end the press without a click or a change of state.
  MwInputMouse(WM_LBUTTONDOWN, in.x, in.y);
  MwInputMouse(WM_MOUSEMOVE, out.x, out.y);
  MwInputMouse(WM_LBUTTONUP, out.x, out.y);
  pump();
  EXPECT_TRUE(codes(7).empty());
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(GetFocus(), b) << "pressing gives the focus";
  // This works only because the cancelled press left the focus on the button; the key goes to the
  // window with the focus.
  keys({VK_SPACE});
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(codes(7), std::vector<UINT>{BN_CLICKED});
  // BM_SETCHECK with the indeterminate state only holds for three-state boxes
  SendMessage(b, BM_SETCHECK, BST_INDETERMINATE, 0);
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_CHECKED);
}

// The focus moved away (Tab) while the mouse button is down on a button:
// the press ends without a click, and the button lets the mouse go, so
// that the next click reaches the window under it.
TEST_F(CtlTest, AButtonLosingTheFocusWhilePressedLetsTheMouseGo) {
  for (DWORD style : {DWORD(BS_PUSHBUTTON), DWORD(BS_AUTOCHECKBOX), DWORD(BS_AUTORADIOBUTTON)}) {
    HWND b = make("BUTTON", "Held", style | WS_TABSTOP, 21);
    HWND other = make("BUTTON", "Other", BS_PUSHBUTTON | WS_TABSTOP, 22, 10, 50);
    g_notes.clear();
    POINT in{5, 5};
    ClientToScreen(b, &in);
    MwInputMouse(WM_LBUTTONDOWN, in.x, in.y);
    pump();
    // The capture is what the test is about, so there is no point in going on if the press did not
    // take it.
    ASSERT_EQ(GetCapture(), b) << style;
    SetFocus(other);
    // The release falls on the very point of the press. It would count as a click if losing the
    // focus had not already ended the press.
    MwInputMouse(WM_LBUTTONUP, in.x, in.y);
    pump();
    EXPECT_EQ(GetCapture(), nullptr) << style << ": the mouse stays with the button";
    EXPECT_TRUE(codes(21).empty()) << style;
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << style;
    click(other, 5, 5);
    EXPECT_EQ(codes(22), std::vector<UINT>{BN_CLICKED})
        << style << ": the next click reaches the other button";
    DestroyWindow(b);
    DestroyWindow(other);
  }
}

TEST_F(CtlTest, AutoRadioButtonsUncheckTheirGroupOnly) {
  HWND r1 = make("BUTTON", "a", BS_AUTORADIOBUTTON | WS_GROUP, 11, 10, 10);
  HWND r2 = make("BUTTON", "b", BS_AUTORADIOBUTTON, 12, 10, 40);
  HWND r3 = make("BUTTON", "c", BS_AUTORADIOBUTTON | WS_GROUP, 13, 10, 70);  // next group
  // A group runs from one WS_GROUP control to the next in sibling order. Sending each button to
  // the bottom in turn fixes that order as r1, r2, r3, so r1 and r2 share a group and r3 starts
  // another.
  for (HWND h : {r1, r2, r3}) SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SendMessage(r3, BM_SETCHECK, BST_CHECKED, 0);
  click(r1, 3, 3);
  click(r2, 3, 3);
  EXPECT_EQ(SendMessage(r1, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessage(r2, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessage(r3, BM_GETCHECK, 0, 0), 1) << "another group";
  click(r2, 3, 3, true);
  auto notes = codes(12);
  EXPECT_NE(std::find(notes.begin(), notes.end(), BN_DOUBLECLICKED), notes.end());
}

TEST_F(CtlTest, OwnerDrawButtonAndStaticShapesRender) {
  HWND b = make("BUTTON", "", BS_OWNERDRAW, 20, 10, 10, 40, 20);
  HWND s = make("STATIC", "", SS_BLACKRECT, 21, 100, 10, 30, 30);
  HWND f = make("STATIC", "", SS_GRAYFRAME, 22, 150, 10, 30, 30);
  UpdateWindow(parent);
  RECT rb, rs, rf;
  GetWindowRect(b, &rb);
  GetWindowRect(s, &rs);
  GetWindowRect(f, &rf);
  // The gray comes from the parent's answer to WM_DRAWITEM, so this pixel proves that the button
  // asked its parent to draw it.
  EXPECT_EQ(MwScreenPixel(rb.left + 5, rb.top + 5), RGB(128, 128, 128)) << "drawn by the parent";
  EXPECT_EQ(MwScreenPixel(rs.left + 15, rs.top + 15), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(MwScreenPixel(rf.left, rf.top + 15), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(MwScreenPixel(rf.left + 15, rf.top + 15), GetSysColor(COLOR_BTNFACE)) << "a frame is not filled";
  POINT p{rb.left + 5, rb.top + 5};
  // The button is pressed and not yet released, so the pumped repaint must carry ODS_SELECTED,
  // which the parent paints black. The click is reported only after the release.
  MwInputMouse(WM_LBUTTONDOWN, p.x, p.y);
  pump();
  EXPECT_EQ(MwScreenPixel(p.x, p.y), RGB(0, 0, 0)) << "drawn selected while pressed";
  MwInputMouse(WM_LBUTTONUP, p.x, p.y);
  pump();
  EXPECT_EQ(codes(20), std::vector<UINT>{BN_CLICKED});
}

TEST_F(CtlTest, StaticTextIsDrawnAndReplaced) {
  HWND s = make("STATIC", "", SS_LEFT, 30, 10, 10, 200, 20);
  RECT r;
  GetWindowRect(s, &r);
  // Counts the pixels in the static's rectangle that differ from the parent's face colour; an
  // empty static gives 0, so anything above that is text.
  auto inked = [&] {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += MwScreenPixel(x, y) != GetSysColor(COLOR_BTNFACE);
    return n;
  };
  EXPECT_EQ(inked(), 0);
  SetWindowText(s, "Device: EPM7128");
  UpdateWindow(parent);
  // The limit is a loose one, well below what a line of text covers, so that the check does not
  // hang on the exact glyphs.
  EXPECT_GT(inked(), 20);
}

// A plain static lets the mouse through to its parent; with SS_NOTIFY it takes it.
WNDPROC g_parentProc = nullptr;
std::vector<UINT> g_parentMouse;
// Stands in front of parentProc and passes each message on, so the fixture goes on recording
// notifications while presses are noted here.
LRESULT CALLBACK recordMouse(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) g_parentMouse.push_back(msg);
  return CallWindowProc(g_parentProc, h, msg, wp, lp);
}

TEST_F(CtlTest, PlainStaticsLetTheMouseThroughToTheParent) {
  HWND plain = make("STATIC", "Input: top.scf", SS_LEFT, 31, 10, 10, 200, 20);
  HWND notify = make("STATIC", "Click me", SS_LEFT | SS_NOTIFY, 32, 10, 40, 200, 20);
  g_parentMouse.clear();
  g_parentProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(parent, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(recordMouse)));
  // The static with SS_NOTIFY is clicked first, so the list must still be empty; the single entry
  // found after the second click can then only come from the plain one.
  click(notify, 5, 5);
  EXPECT_TRUE(g_parentMouse.empty());
  click(plain, 5, 5);
  EXPECT_EQ(g_parentMouse, (std::vector<UINT>{WM_LBUTTONDOWN}));
  SetWindowLongPtr(parent, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(g_parentProc));
}

// ---- edits ---------------------------------------------------------------------

TEST_F(CtlTest, EditTypingSelectionAndNotifications) {
  HWND e = make("EDIT", "", WS_BORDER, 40, 10, 10, 200, 20);
  SetFocus(e);
  chars("hello world");
  char buf[64];
  GetWindowText(e, buf, sizeof buf);
  EXPECT_STREQ(buf, "hello world");
  EXPECT_EQ(codes(40).size(), 1 + 2 * 11u) << "EN_SETFOCUS, then EN_UPDATE and EN_CHANGE per character";
  EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
  // Shift+Home selects back to the start; typing replaces the selection
  MwInputKey(VK_SHIFT, true);
  // The caret stands at 11 after typing, and five steps left with Shift held bring it to 6.
  // EM_GETSEL gives the lower end first, whichever end the caret is at, so the result is 6 and 11,
  // the word "world".
  keys({VK_LEFT, VK_LEFT, VK_LEFT, VK_LEFT, VK_LEFT});
  MwInputKey(VK_SHIFT, false);
  pump();
  DWORD a = 0, b = 0;
  SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 6u);
  EXPECT_EQ(b, 11u);
  // The first character replaces the selection, giving "hello there"; three backspaces leave
  // "hello th", and "ere" completes it again. This covers replacing, deleting and inserting in one
  // go.
  chars("there\b\b\bere");
  GetWindowText(e, buf, sizeof buf);
  EXPECT_STREQ(buf, "hello there");
  keys({VK_HOME, VK_DELETE});
  GetWindowText(e, buf, sizeof buf);
  EXPECT_STREQ(buf, "ello there");
  // Undo takes back the last change alone, the deleted "h", and not the typing before it.
  EXPECT_TRUE(SendMessage(e, EM_UNDO, 0, 0));
  GetWindowText(e, buf, sizeof buf);
  EXPECT_STREQ(buf, "hello there");
  // a click puts the caret between characters
  click(e, 2, 10);
  // Pixel 2 lies at the very start of the text, so the caret goes before the first character.
  // Equal ends mean that nothing is selected.
  SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(b, 0u);
}

TEST_F(CtlTest, EditLimitReadOnlyStylesAndReplaceSel) {
  HWND e = make("EDIT", "", ES_UPPERCASE, 41);
  SetFocus(e);
  SendMessage(e, EM_LIMITTEXT, 5, 0);
  // The first five characters are taken and turned into capitals; the rest are refused with
  // EN_MAXTEXT, which is therefore the last note.
  chars("abcdefg");
  char buf[16];
  GetWindowText(e, buf, sizeof buf);
  EXPECT_STREQ(buf, "ABCDE");
  EXPECT_EQ(codes(41).back(), EN_MAXTEXT);
  SendMessage(e, EM_SETREADONLY, TRUE, 0);
  // A read-only edit must refuse both the added character and the backspace.
  chars("x\b");
  GetWindowText(e, buf, sizeof buf);
  EXPECT_STREQ(buf, "ABCDE");
  SendMessage(e, EM_SETREADONLY, FALSE, 0);
  // Positions 1 to 3 cover "BC". The replacement goes through the style as typing does, so "z"
  // arrives as "Z" and the text becomes "AZDE".
  SendMessage(e, EM_SETSEL, 1, 3);
  SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("z"));
  GetWindowText(e, buf, sizeof buf);
  EXPECT_STREQ(buf, "AZDE");
  SetWindowText(e, "one\r\ntwo");  // a single-line edit drops line breaks
  GetWindowText(e, buf, sizeof buf);
  // Six characters are accepted although the limit is still five: EM_LIMITTEXT holds for what the
  // user types, not for text set by the program.
  EXPECT_STREQ(buf, "onetwo");
}

TEST_F(CtlTest, EditCutCopyPasteGoThroughTheClipboard) {
  MwResetClipboard();
  HWND a = make("EDIT", "netlist", 0, 43, 10, 10, 200, 20);
  HWND b = make("EDIT", "x", 0, 44, 10, 40, 200, 20);
  SendMessage(a, EM_SETSEL, 0, 3);
  SendMessage(a, WM_CUT, 0, 0);
  // An empty selection at 1 is a caret after "x". Each paste leaves the caret behind what it
  // inserted, so two of them give "xnetnet".
  SendMessage(b, EM_SETSEL, 1, 1);
  SendMessage(b, WM_PASTE, 0, 0);
  SendMessage(b, WM_PASTE, 0, 0);
  char buf[32];
  GetWindowText(a, buf, sizeof buf);
  EXPECT_STREQ(buf, "list");
  GetWindowText(b, buf, sizeof buf);
  EXPECT_STREQ(buf, "xnetnet");
  SendMessage(a, EM_SETPASSWORDCHAR, '*', 0);
  SendMessage(a, EM_SETSEL, 0, -1);
  // The clipboard still holds "net" from the cut, so finding it there afterwards shows that the
  // copy did nothing.
  SendMessage(a, WM_COPY, 0, 0);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "net") << "a password is not copied";
  CloseClipboard();
  MwResetClipboard();
}

TEST_F(CtlTest, MultiLineEditLines) {
  HWND e = make("EDIT", "", ES_MULTILINE | ES_WANTRETURN, 42, 10, 10, 200, 60);
  SetFocus(e);
  // A typed '\r' is stored as two characters, CR and LF. "first" fills 0 to 4 and its break 5 and
  // 6, so the second line starts at 7; its 11 characters and break put "x" at 20. The indexes in
  // the table follow from this.
  chars("first\rsecond line\rx");
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 3);
  struct Case {
    UINT msg;
    WPARAM wp;
    LRESULT expected;
  } cases[] = {
      {EM_LINEINDEX, 0, 0},     {EM_LINEINDEX, 1, 7},       {EM_LINEINDEX, 2, 20},   {EM_LINEINDEX, 3, -1},
      {EM_LINELENGTH, 8, 11},   {EM_LINEFROMCHAR, 6, 0},    {EM_LINEFROMCHAR, 7, 1}, {EM_LINEFROMCHAR, 21, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(SendMessage(e, c.msg, c.wp, 0), c.expected) << c.msg << " " << c.wp;
  // EM_GETLINE has no argument for the buffer size and reads it from the buffer's first word, so
  // that must be set before each call. The returned text need not be terminated, which is why the
  // comparison below uses the returned length.
  char line[32] = {};
  *reinterpret_cast<WORD*>(line) = sizeof line;
  EXPECT_EQ(SendMessage(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 11);
  EXPECT_EQ(std::string(line, 11), "second line");
  keys({VK_UP});  // from column 1 of "x" to column 1 of "second line"
  DWORD a = 0;
  SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), 0);
  // The second line starts at 7, so column 1 is position 8.
  EXPECT_EQ(a, 8u);
}

TEST_F(CtlTest, MultiLineEditTabStopsPositionsAndScrolling) {
  HWND e = make("EDIT", "", ES_MULTILINE | WS_VSCROLL, 43, 10, 10, 200, 60);
  HDC dc = GetDC(e);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  ReleaseDC(e, dc);
  const int unit = int(tm.tmAveCharWidth), lh = int(tm.tmHeight);
  std::string text;
  // Each line is "ab\tc\td": "c" is character 3, "d" is 5, and with the two characters of the line
  // break the next line starts at 8. The positions asked for below are these.
  for (int line = 0; line < 20; ++line) text += (line ? "\r\n" : "") + std::string("ab\tc\td");
  SetWindowText(e, text.c_str());
  // The answer packs x into the low word and y into the high word. Both go through short, so that
  // a position scrolled out to the left or the top comes back negative instead of large.
  auto at = [e](int pos) {
    LRESULT r = SendMessage(e, EM_POSFROMCHAR, WPARAM(pos), 0);
    return std::pair<int, int>(short(LOWORD(r)), short(HIWORD(r)));
  };
  // Without tab stops a tab reaches the next multiple of 32 dialog units.
  EXPECT_EQ(at(3), std::make_pair(2 + 8 * unit, 0));
  // A dialog unit is a quarter of the average character width, so 24 units are six characters. A
  // single stop repeats: "c" lands at 6 characters and "d" at 12, each after the 2-pixel left
  // margin.
  int every = 6 * 4;  // six characters
  SendMessage(e, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&every));
  EXPECT_EQ(at(3), std::make_pair(2 + 6 * unit, 0));
  EXPECT_EQ(at(5), std::make_pair(2 + 12 * unit, 0));
  EXPECT_EQ(at(8), std::make_pair(2, lh)) << "the second line";
  // The text's end is still a valid position; one past it is not, and gives -1.
  EXPECT_EQ(SendMessage(e, EM_POSFROMCHAR, WPARAM(text.size() + 1), 0), -1);
  RECT rc{};
  SendMessage(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rc));
  EXPECT_EQ(rc.left, 2);
  // A click lands on the character under it, tabs counted.
  SendMessage(e, WM_LBUTTONDOWN, 0, MAKELPARAM(2 + 6 * unit + 1, 1));
  SendMessage(e, WM_LBUTTONUP, 0, MAKELPARAM(2 + 6 * unit + 1, 1));
  DWORD a = 0;
  SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), 0);
  EXPECT_EQ(a, 3u);

  // Only whole lines count as shown. The last first line is the one that leaves the final page
  // filled, so with a line height of 15, four rows show and scrolling stops at 16.
  const int rows = 60 / lh, last = 20 - rows;
  // Thumb positions are read against this range, so it must be set before the thumb cases run.
  SetScrollRange(e, SB_VERT, 0, 100, FALSE);
  // The cases run on one edit, each from where the one before left it. A thumb position is scaled
  // from the range to the 20 lines: 50 of 100 gives 10, 34 gives 6.8, rounded to 7, and 100 is
  // held at the last full page.
  struct Case {
    int code, pos, first;
  } cases[] = {{SB_LINEDOWN, 0, 1}, {SB_PAGEDOWN, 0, 1 + rows}, {SB_LINEUP, 0, rows}, {SB_BOTTOM, 0, last},
               {SB_LINEDOWN, 0, last}, {SB_TOP, 0, 0},           {SB_LINEUP, 0, 0},   {SB_THUMBPOSITION, 50, 10},
               {SB_THUMBPOSITION, 34, 7}, {SB_THUMBTRACK, 100, last}};
  for (const Case& c : cases) {
    SendMessage(e, WM_VSCROLL, MAKEWPARAM(c.code, c.pos), 0);
    EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), c.first) << c.code << " " << c.pos;
  }
  // EM_SCROLL takes the same codes but the thumb's.
  EXPECT_TRUE(SendMessage(e, EM_SCROLL, SB_TOP, 0));
  EXPECT_TRUE(SendMessage(e, EM_SCROLL, SB_PAGEDOWN, 0));
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), rows);
  // A thumb code needs a position, which this message has no room for, so it is refused.
  EXPECT_FALSE(SendMessage(e, EM_SCROLL, SB_THUMBPOSITION, 0));
}

// ---- list boxes ------------------------------------------------------------------

std::vector<std::string> itemsOf(HWND lb) {
  std::vector<std::string> v;
  for (int i = 0; i < SendMessage(lb, LB_GETCOUNT, 0, 0); ++i) {
    char buf[64];
    // LB_GETTEXT is not told how large the buffer is, so the buffer must be longer than any item
    // the tests add.
    SendMessage(lb, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
    v.push_back(buf);
  }
  return v;
}

TEST_F(CtlTest, SortedListFindsAndKeepsItemData) {
  HWND lb = make("LISTBOX", "", LBS_SORT | LBS_NOTIFY, 50, 10, 10, 150, 100);
  // Sorting ignores case: "Net" comes before "node" by its second letter, and is not put first for
  // its capital.
  for (const char* s : {"pin", "Net", "bus", "node"}) SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  EXPECT_EQ(itemsOf(lb), (std::vector<std::string>{"bus", "Net", "node", "pin"}));
  EXPECT_EQ(SendMessage(lb, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("zz")), 1) << "inserting ignores sorting";
  // A search starts after the given item and wraps round. The list is now bus, zz, Net, node, pin:
  // from 2 the next "n" is 3, and from 3 the search passes the end and returns to 2. The plain
  // search matches a beginning, the exact one the whole text, both without regard to case.
  struct Case {
    UINT msg;
    int start;
    const char* key;
    LRESULT expected;
  } cases[] = {
      {LB_FINDSTRING, -1, "n", 2},      {LB_FINDSTRING, 2, "n", 3},  {LB_FINDSTRING, 3, "n", 2},
      {LB_FINDSTRINGEXACT, -1, "NODE", 3}, {LB_FINDSTRINGEXACT, -1, "no", LB_ERR}, {LB_FINDSTRING, -1, "q", LB_ERR},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SendMessage(lb, c.msg, WPARAM(c.start), reinterpret_cast<LPARAM>(c.key)), c.expected) << c.key;
  // Item 3 is "node"; deleting item 0 moves it to 2, and its value must be found there.
  SendMessage(lb, LB_SETITEMDATA, 3, 1234);
  SendMessage(lb, LB_DELETESTRING, 0, 0);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 2, 0), 1234) << "data moves with its item";
  EXPECT_EQ(SendMessage(lb, LB_GETTEXTLEN, 9, 0), LB_ERR);
}

TEST_F(CtlTest, TabStopsPlaceTextColumns) {
  HWND lb = make("LISTBOX", "", LBS_USETABSTOPS, 52, 10, 10, 300, 60);
  const int stops[] = {8, 40};
  EXPECT_TRUE(SendMessage(lb, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops)));
  SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("\tX\tW"));
  UpdateWindow(parent);
  RECT r;
  GetWindowRect(lb, &r);
  const int ih = int(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
  // The first inked column of the item in each part of the row.
  auto first_ink = [&](int from, int to) {
    for (int x = r.left + from; x < r.left + to; ++x)
      for (int y = r.top + 1; y < r.top + ih; ++y)
        if (MwScreenPixel(x, y) != GetSysColor(COLOR_WINDOW)) return x - r.left;
    return -1;
  };
  const int unit = LOWORD(GetDialogBaseUnits());
  // Stops are given in dialog units, four to the base width. With a base width of 8 pixels, the
  // stops at 8 and 40 lie at 16 and 80.
  const int stop1 = 8 * unit / 4, stop2 = 40 * unit / 4;
  EXPECT_EQ(first_ink(2, stop1), -1) << "nothing before the first stop";
  EXPECT_GE(first_ink(stop1, stop2), stop1) << "X at the first stop";
  EXPECT_GE(first_ink(stop2, 290), stop2) << "W at the second stop";
  HWND plain = make("LISTBOX", "", 0, 53, 10, 80, 300, 60);
  EXPECT_FALSE(SendMessage(plain, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops)))
      << "only with LBS_USETABSTOPS";
}

TEST_F(CtlTest, SingleSelectionByMouseAndKeys) {
  HWND lb = make("LISTBOX", "", LBS_NOTIFY, 51, 10, 10, 150, 60);
  for (int i = 0; i < 10; ++i) {
    std::string s = "item" + std::to_string(i);
    SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  }
  int ih = int(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
  // One pixel below the first item's height is inside item 1. The two keys that follow go to the
  // list because the click also gave it the focus.
  click(lb, 5, ih + 1);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
  keys({VK_DOWN, VK_DOWN});
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 3);
  keys({VK_END});
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 9);
  EXPECT_GT(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 0) << "scrolled to show the selection";
  // One change is reported for the click and one for each of the three keys. The focus note comes
  // first, since the press moves the focus before it selects.
  EXPECT_EQ(codes(51), (std::vector<UINT>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE}));
  // The list was scrolled to its end; without this the click near the top would hit a later item.
  SendMessage(lb, LB_SETTOPINDEX, 0, 0);
  click(lb, 5, 1, true);
  EXPECT_EQ(codes(51).back(), LBN_DBLCLK);
  // LB_ERR is the normal return when the selection is cleared, not a sign of failure.
  EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, WPARAM(-1), 0), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR) << "-1 clears the selection";
  // The unselected list is painted first, so the highlight found below proves that LB_SETCURSEL
  // itself asked for a repaint.
  UpdateWindow(parent);
  SendMessage(lb, LB_SETCURSEL, 0, 0);
  UpdateWindow(parent);
  RECT r;
  GetWindowRect(lb, &r);
  // The probe is near the right edge, beyond the short text, so it meets the bar's background and
  // not a letter.
  EXPECT_EQ(MwScreenPixel(r.right - 5, r.top + 2), GetSysColor(COLOR_HIGHLIGHT));
}

// A key that leaves the selection and the caret as they were tells the
// parent nothing (owners reload what an item stands for on LBN_SELCHANGE);
// one that moves either is told once.  A click on the selected item is
// still told: owners put its text back over what was typed into a field.
TEST_F(CtlTest, ListKeysThatKeepTheSelectionSendNoChange) {
  struct Case {
    const char* what;
    DWORD style;
    int items;
    int from;  // the item selected first, -1: none
    WPARAM key;  // 0: a click on the item `from` again
    int selected;
    bool told;
  } cases[] = {
      {"Home on the first item", 0, 4, 0, VK_HOME, 0, false},
      {"Up on the first item", 0, 4, 0, VK_UP, 0, false},
      {"Prior on the first item", 0, 4, 0, VK_PRIOR, 0, false},
      {"End on the last item", 0, 4, 3, VK_END, 3, false},
      {"Down on the last item", 0, 4, 3, VK_DOWN, 3, false},
      {"Next on the last item", 0, 4, 3, VK_NEXT, 3, false},
      {"Down on a one-item list", 0, 1, 0, VK_DOWN, 0, false},
      {"Up on the first item of an extended list", LBS_EXTENDEDSEL, 4, 0, VK_UP, 0, false},
      {"Down on the first item", 0, 4, 0, VK_DOWN, 1, true},
      {"End on the first item", 0, 4, 0, VK_END, 3, true},
      {"Down with nothing selected", 0, 4, -1, VK_DOWN, 0, true},
      {"Down on the first item of an extended list", LBS_EXTENDEDSEL, 4, 0, VK_DOWN, 1, true},
      {"a click on the selected item", 0, 4, 1, 0, 1, true},
  };
  int id = 120;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++id;
    // The box is tall enough to show its four items, so each click position can be worked out from
    // the item height without any scrolling.
    HWND lb = make("LISTBOX", "", c.style | LBS_NOTIFY, id, 10, 10, 150, 200);
    for (int i = 0; i < c.items; ++i) {
      const std::string s = "item" + std::to_string(i);
      SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    }
    const int ih = int(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
    SetFocus(lb);
    // (An extended list's anchor comes with a click; a click on a single
    // selection list would make the case's own click a double click.)
    if (c.from >= 0 && c.style == 0) SendMessage(lb, LB_SETCURSEL, WPARAM(c.from), 0);
    if (c.from >= 0 && c.style != 0) click(lb, 5, c.from * ih + 1);
    // Selecting the first item by a click or taking the focus also notifies, so the count starts
    // only here.
    g_notes.clear();
    if (c.key != 0)
      keys({int(c.key)});
    else
      click(lb, 5, c.from * ih + 1);
    // A single-selection list is judged by its selection, an extended one by its caret, the item
    // that the keys move.
    EXPECT_EQ(c.style == 0 ? SendMessage(lb, LB_GETCURSEL, 0, 0) : SendMessage(lb, LB_GETCARETINDEX, 0, 0),
              c.selected);
    const std::vector<UINT> got = codes(id);
    // Only LBN_SELCHANGE is counted, so other notes, such as those about the focus, do not matter.
    EXPECT_EQ(std::count(got.begin(), got.end(), UINT(LBN_SELCHANGE)), c.told ? 1 : 0);
    DestroyWindow(lb);
  }
}

// LB_SELECTSTRING selects the found item in a list of either selection
// kind, and the list shows it selected at once.
TEST_F(CtlTest, ASelectedStringIsDrawnSelected) {
  struct Case {
    const char* what;
    DWORD style;
  } cases[] = {{"single selection", 0}, {"multiple selection", LBS_MULTIPLESEL}, {"extended selection", LBS_EXTENDEDSEL}};
  int id = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND lb = make("LISTBOX", "", c.style, id++, 10, 10, 100, 100);
    for (const char* s : {"a", "b", "c"}) SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    // The list is painted before anything is selected, so the highlight can only come from a
    // repaint that the selection caused.
    UpdateWindow(parent);
    const int ih = int(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ(SendMessage(lb, LB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("c")), 2);
    // LB_GETSEL gives LB_ERR, a negative number, for a bad index, so the test asks for more than 0
    // and not just for a value other than 0.
    EXPECT_GT(SendMessage(lb, LB_GETSEL, 2, 0), 0);
    UpdateWindow(parent);
    RECT r;
    GetWindowRect(lb, &r);
    // Two full items and half of the third below the border: with items 16 high this is row 42,
    // the middle of "c".
    EXPECT_EQ(MwScreenPixel(r.right - 5, r.top + 2 + 2 * ih + ih / 2), GetSysColor(COLOR_HIGHLIGHT))
        << "the found item drawn selected";
    DestroyWindow(lb);
  }
}

TEST_F(CtlTest, MultipleAndExtendedSelection) {
  HWND m = make("LISTBOX", "", LBS_MULTIPLESEL, 52, 10, 10, 100, 200);
  HWND x = make("LISTBOX", "", LBS_EXTENDEDSEL, 53, 150, 10, 100, 200);
  for (HWND lb : {m, x})
    for (const char* s : {"a", "b", "c", "d", "e"}) SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  int ih = int(SendMessage(m, LB_GETITEMHEIGHT, 0, 0));
  // The array has room for 8 indexes, more than the five items each list holds; the returned count
  // tells how many were filled in.
  auto selected = [](HWND lb) {
    int items[8];
    int n = int(SendMessage(lb, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(items)));
    return std::vector<int>(items, items + n);
  };
  // With LBS_MULTIPLESEL each click switches its own item and leaves the others alone: 0 on, 2 on,
  // 0 off leaves only 2.
  click(m, 5, 1);
  click(m, 5, 2 * ih + 1);
  click(m, 5, 1);  // toggles off again
  EXPECT_EQ(selected(m), std::vector<int>{2});
  // The plain click sets the anchor at item 0, and the click with Shift selects from there to item
  // 3. The click with Control then takes item 1 out and keeps the rest.
  click(x, 5, 1);
  MwInputKey(VK_SHIFT, true);
  click(x, 5, 3 * ih + 1);
  MwInputKey(VK_SHIFT, false);
  EXPECT_EQ(selected(x), (std::vector<int>{0, 1, 2, 3}));
  MwInputKey(VK_CONTROL, true);
  click(x, 5, ih + 1);
  MwInputKey(VK_CONTROL, false);
  EXPECT_EQ(selected(x), (std::vector<int>{0, 2, 3}));
  click(x, 5, 4 * ih + 1);
  EXPECT_EQ(selected(x), std::vector<int>{4}) << "a plain click selects only that item";
  EXPECT_EQ(SendMessage(x, LB_GETSELCOUNT, 0, 0), 1);
  // Index -1 addresses all items at once, so the count goes from 1 to 5.
  EXPECT_EQ(SendMessage(x, LB_SETSEL, TRUE, -1), 0);
  EXPECT_EQ(SendMessage(x, LB_GETSELCOUNT, 0, 0), 5);
  EXPECT_EQ(SendMessage(x, LB_SETCURSEL, 1, 0), LB_ERR) << "only for single selection";
}

TEST_F(CtlTest, OwnerDrawVariableListMeasuresDrawsAndDeletes) {
  HWND lb = make("LISTBOX", "", LBS_OWNERDRAWVARIABLE, 54, 10, 10, 100, 100);
  for (DWORD d : {7u, 8u, 9u}) SendMessage(lb, LB_ADDSTRING, 0, LPARAM(d));
  EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 1, 0), 8) << "without LBS_HASSTRINGS the value is the item data";
  EXPECT_EQ(SendMessage(lb, LB_GETITEMHEIGHT, 2, 0), 20);
  RECT ir;
  SendMessage(lb, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&ir));
  // The top of item 2 is the sum of the two heights before it, as the parent measured them.
  EXPECT_EQ(ir.top, 10 + 15);
  // Measuring and the first painting have already been recorded; clearing them leaves just the
  // repaint that the new selection causes.
  g_ownerMsgs.clear();
  SendMessage(lb, LB_SETCURSEL, 1, 0);
  UpdateWindow(parent);
  EXPECT_EQ(std::count(g_ownerMsgs.begin(), g_ownerMsgs.end(), WM_DRAWITEM), 3);
  RECT r;
  GetWindowRect(lb, &r);
  // Item 1 covers rows 10 to 24 and item 0 rows 0 to 9, so rows 12 and 2 each meet one item.
  EXPECT_EQ(MwScreenPixel(r.left + 5, r.top + 12), RGB(0, 0, 0)) << "item 1 drawn selected";
  EXPECT_EQ(MwScreenPixel(r.left + 5, r.top + 2), RGB(128, 128, 128));
  g_ownerMsgs.clear();
  SendMessage(lb, LB_RESETCONTENT, 0, 0);
  // Each item is reported once when the list is emptied, so that an owner can release what its
  // item data stands for.
  EXPECT_EQ(g_ownerMsgs, std::vector<UINT>(3, UINT(WM_DELETEITEM)));
}

// A list longer than its box scrolls by its bar: the arrows by an item, the
// shaft by a page, never past the last item; the bar shows the top item.
TEST_F(CtlTest, AListScrollsByItsScrollBar) {
  HWND lb = make("LISTBOX", "", WS_VSCROLL, 56, 10, 10, 100, 100);
  for (int i = 0; i < 20; ++i)
    SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(i).c_str()));
  UpdateWindow(parent);
  RECT wr;
  GetWindowRect(lb, &wr);
  // A page is one item less than the box shows, so one item stays in sight as a guide. With 6
  // items shown, a page moves by 5 and the last top item is 14.
  const int shown = int(100 / SendMessage(lb, LB_GETITEMHEIGHT, 0, 0)), last = 20 - shown;
  // The cases build on each other. With 6 items shown the top goes 1, 2, 1, 6, 11, then is held at
  // 14 for all 20 presses, and one page back gives 9.
  struct Case {
    const char* where;
    POINT at;
    int times;
    int top;
  } cases[] = {
      {"the down arrow", {wr.right - 5, wr.bottom - 5}, 1, 1},
      {"the down arrow again", {wr.right - 5, wr.bottom - 5}, 1, 2},
      {"the up arrow", {wr.right - 5, wr.top + 5}, 1, 1},
      {"the shaft below the thumb", {wr.right - 5, wr.bottom - 25}, 1, 1 + (shown - 1)},
      {"the shaft below the thumb again", {wr.right - 5, wr.bottom - 25}, 1, 1 + 2 * (shown - 1)},
      {"the down arrow past the end", {wr.right - 5, wr.bottom - 5}, 20, last},
      {"the shaft above the thumb", {wr.right - 5, wr.top + 25}, 1, last - (shown - 1)},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < c.times; ++i) {
      MwInputMouse(WM_LBUTTONDOWN, c.at.x, c.at.y);
      MwInputMouse(WM_LBUTTONUP, c.at.x, c.at.y);
      // The queue is emptied after each press, so that the list has scrolled before the next one
      // arrives.
      pump();
    }
    UpdateWindow(parent);
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), c.top) << c.where;
    // The structure's size has to be filled in before the call, and SIF_ALL asks for range, page
    // and position together.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(lb, SB_VERT, &si);
    EXPECT_EQ(si.nPos, c.top) << c.where;
    EXPECT_EQ(si.nMax, 19) << c.where;
  }
}

// ---- combo boxes -------------------------------------------------------------------

TEST_F(CtlTest, ComboBoxStylesShareTheListAndNotify) {
  struct Case {
    DWORD style;
    bool hasEdit;
    bool dropsDown;
  } cases[] = {{CBS_SIMPLE, true, false}, {CBS_DROPDOWN, true, true}, {CBS_DROPDOWNLIST, false, true}};
  int id = 70;
  for (const Case& c : cases) {
    ++id;
    // With CBS_SORT the items stand as ATF1502, epm7032, xc9536, whatever their case. So index 2
    // is "xc9536", and Up moves to "epm7032" at 1.
    HWND cb = make("COMBOBOX", "", c.style | CBS_SORT | WS_TABSTOP, id, 10, 10, 150, 120);
    for (const char* s : {"xc9536", "epm7032", "ATF1502"})
      SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    EXPECT_EQ(SendMessage(cb, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(cb, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("EPM7032")), 1);
    EXPECT_EQ(SendMessage(cb, CB_SETCURSEL, 2, 0), 2);
    char buf[32];
    GetWindowText(cb, buf, sizeof buf);
    EXPECT_STREQ(buf, "xc9536") << c.style;
    SetFocus(cb);
    RECT before;
    GetWindowRect(cb, &before);
    g_notes.clear();
    SendMessage(cb, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 1);
    GetWindowText(cb, buf, sizeof buf);
    EXPECT_STREQ(buf, "epm7032");
    EXPECT_EQ(codes(id), std::vector<UINT>{CBN_SELCHANGE}) << c.style;
    SendMessage(cb, CB_SHOWDROPDOWN, TRUE, 0);
    // A simple box shows its list all the time and has nothing to drop, so it reports false even
    // after being asked.
    EXPECT_EQ(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0), LRESULT(c.dropsDown));
    RECT after;
    GetWindowRect(cb, &after);
    if (c.dropsDown) {
      EXPECT_EQ(after.bottom - after.top, before.bottom - before.top) << "the box keeps its height";
      HWND list = droppedList(cb);
      ASSERT_NE(list, nullptr) << "the list shows below the field";
      EXPECT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_POPUP) << "in a window of its own";
      RECT lr;
      GetWindowRect(list, &lr);
      EXPECT_EQ(lr.top, after.bottom);
      EXPECT_EQ(lr.right - lr.left, after.right - after.left);
      EXPECT_EQ(codes(id).back(), CBN_DROPDOWN);
      SendMessage(cb, WM_KEYDOWN, VK_RETURN, 0);
      EXPECT_EQ(codes(id).back(), CBN_CLOSEUP);
      EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
    }
    if (c.hasEdit) {
      chars("x");
      EXPECT_EQ(codes(id).back(), CBN_EDITCHANGE) << "typing goes to the edit";
    } else {
      // Without an edit, the field can show nothing but an item, so setting a text that is not in
      // the list changes nothing.
      SetWindowText(cb, "nothere");
      GetWindowText(cb, buf, sizeof buf);
      EXPECT_STREQ(buf, "epm7032") << "a drop-down list only takes its items";
    }
    DestroyWindow(cb);
  }
}

// A key that would move the selection past either end, or to the item
// already selected, leaves the box as it is and tells the parent nothing:
// owners reload what an item stands for on CBN_SELCHANGE.  Over typed text
// the key puts the item's text back, which is a change and is told.
TEST_F(CtlTest, ComboKeysThatKeepTheSelectionSendNoChange) {
  struct Case {
    const char* what;
    DWORD style;
    int items;
    int from;
    WPARAM key;
    const char* typed;  // typed into the edit before the key (nullptr: none)
    int selected;       // the item selected after the key
    bool told;          // CBN_SELCHANGE sent
  } cases[] = {
      {"Home on the first item", CBS_DROPDOWNLIST, 3, 0, VK_HOME, nullptr, 0, false},
      {"Up on the first item", CBS_DROPDOWNLIST, 3, 0, VK_UP, nullptr, 0, false},
      {"End on the last item", CBS_DROPDOWNLIST, 3, 2, VK_END, nullptr, 2, false},
      {"Down on the last item", CBS_DROPDOWNLIST, 3, 2, VK_DOWN, nullptr, 2, false},
      {"Down on a one-item box", CBS_DROPDOWNLIST, 1, 0, VK_DOWN, nullptr, 0, false},
      {"Home on a one-item edit box", CBS_DROPDOWN, 1, 0, VK_HOME, nullptr, 0, false},
      {"Down on the first item", CBS_DROPDOWNLIST, 3, 0, VK_DOWN, nullptr, 1, true},
      {"End on the first item", CBS_DROPDOWN, 3, 0, VK_END, nullptr, 2, true},
      {"Down with nothing selected", CBS_DROPDOWNLIST, 3, -1, VK_DOWN, nullptr, 0, true},
      {"End over typed text that begins the last item", CBS_DROPDOWN, 3, 2, VK_END, "Le", 2, true},
  };
  int id = 100;
  for (const Case& c : cases) {
    ++id;
    HWND cb = make("COMBOBOX", "", c.style | WS_TABSTOP, id, 10, 10, 150, 150);
    // The box is not sorted, so an item's index is also its index in this array; the last check
    // uses that to find the expected text.
    const char* names[] = {"Letter", "A4", "Legal"};
    for (int i = 0; i < c.items; ++i) SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i]));
    SendMessage(cb, CB_SETCURSEL, WPARAM(c.from), 0);
    SetFocus(cb);
    if (c.typed != nullptr) {
      // The edit covers the box's corner. Getting the box itself back would mean there is no child
      // there, and the typing below would go nowhere useful.
      HWND edit = ChildWindowFromPoint(cb, POINT{1, 1});
      ASSERT_NE(edit, cb) << c.what;
      // Selecting the whole field first makes the typed text replace it instead of being added to
      // it.
      SendMessage(edit, EM_SETSEL, 0, -1);
      chars(c.typed);
    }
    // Typing sends notes of its own, so they are dropped before the key under test.
    g_notes.clear();
    SendMessage(cb, WM_KEYDOWN, c.key, 0);
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), c.selected) << c.what;
    const std::vector<UINT> got = codes(id);
    EXPECT_EQ(std::count(got.begin(), got.end(), UINT(CBN_SELCHANGE)), c.told ? 1 : 0) << c.what;
    char buf[16];
    GetWindowText(cb, buf, sizeof buf);
    // The text is compared in the silent cases too: a key that tells the parent nothing must also
    // leave the field showing its item.
    EXPECT_STREQ(buf, names[c.selected]) << c.what;
    DestroyWindow(cb);
  }
}

TEST_F(CtlTest, DroppedComboClosesWhenAnItemIsClicked) {
  for (DWORD style : {DWORD(CBS_DROPDOWN), DWORD(CBS_DROPDOWNLIST)}) {
    HWND cb = make("COMBOBOX", "", style | WS_TABSTOP, 90, 10, 10, 150, 150);
    for (const char* s : {"Letter", "A4", "Legal"}) SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessage(cb, CB_SETCURSEL, 0, 0);
    SetFocus(cb);
    SendMessage(cb, CB_SHOWDROPDOWN, TRUE, 0);
    UpdateWindow(parent);
    ASSERT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
    // The handle is kept, because the same list window is dropped a second time below and
    // droppedList would not find it while it is hidden.
    HWND list = droppedList(cb);
    ASSERT_TRUE(list && IsWindowVisible(list));
    LRESULT itemH = SendMessage(list, LB_GETITEMHEIGHT, 0, 0);
    g_notes.clear();
    click(list, 20, int(itemH + itemH / 2));  // the second item
    EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0)) << style;
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 1);
    char buf[16];
    GetWindowText(cb, buf, sizeof buf);
    EXPECT_STREQ(buf, "A4");
    // The order matters to owners: the new selection is told first, then that it was accepted, and
    // last that the list has closed.
    EXPECT_EQ(codes(90), (std::vector<UINT>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    // A CBS_DROPDOWN box passes the focus to its edit, a CBS_DROPDOWNLIST box keeps it, so either
    // is right.
    EXPECT_TRUE(GetFocus() == cb || IsChild(cb, GetFocus())) << "the focus is back on the combo box";
    // clicking the item that is already selected closes the list as well;
    // a parent that moves the focus when the selection ends keeps it moved
    // (a toolbar gives it to its tool)
    HWND other = make("EDIT", "", 0, 89, 200, 200, 50, 20);
    g_focusOnSelEnd = other;
    SetFocus(cb);
    SendMessage(cb, CB_SHOWDROPDOWN, TRUE, 0);
    UpdateWindow(parent);
    click(list, 20, int(itemH + itemH / 2));
    EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(GetFocus(), other) << style;
    // Cleared before the edit is destroyed, so that no later note makes parentProc focus a window
    // that is gone.
    g_focusOnSelEnd = nullptr;
    DestroyWindow(other);
    DestroyWindow(cb);
  }
}

TEST_F(CtlTest, TypingIntoAComboSelectsTheItemItBegins) {
  HWND cb = make("COMBOBOX", "", CBS_DROPDOWN | WS_TABSTOP, 91, 10, 10, 150, 150);
  for (const char* s : {"8", "10", "12"}) SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessage(cb, CB_SETCURSEL, 0, 0);
  HWND edit = ChildWindowFromPoint(cb, POINT{1, 1});
  ASSERT_NE(edit, cb);
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, -1);
  chars("1");
  // "10" and "12" both begin with "1", and the first in the list wins. Only the selection follows
  // the typing: had the field been completed to "10", the next character could not give "11".
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 1) << "\"1\" begins \"10\"";
  chars("1");
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), CB_ERR) << "no item begins \"11\"";
  char buf[16];
  GetWindowText(cb, buf, sizeof buf);
  EXPECT_STREQ(buf, "11") << "the typed text stays";
}

TEST_F(CtlTest, FocusComingToAComboSelectsItsWholeField) {
  HWND before = make("EDIT", "", WS_TABSTOP, 95, 10, 200, 100, 20);
  HWND cb = make("COMBOBOX", "C1", CBS_DROPDOWN | WS_TABSTOP, 94, 10, 10, 150, 150);
  HWND edit = ChildWindowFromPoint(cb, POINT{1, 1});
  ASSERT_NE(edit, cb);
  // The focus has to be elsewhere first, or setting it on the box might be no change at all and
  // select nothing.
  SetFocus(before);
  SetFocus(cb);
  EXPECT_EQ(GetFocus(), edit);
  // The field held "C1". It ends as "C2" only if the whole field was selected when the focus
  // arrived; a bare caret would have kept the old text as well.
  chars("C2");
  char buf[16];
  GetWindowText(cb, buf, sizeof buf);
  EXPECT_STREQ(buf, "C2") << "the typed text replaced the field";
  // the focus moving inside the box keeps the caret where it is
  SendMessage(edit, EM_SETSEL, 2, 2);
  // The first argument names the window that loses the focus. Here it is the box's own edit, so
  // the box must not select the field again, or the "x" would replace "C2" instead of following
  // it.
  SendMessage(cb, WM_SETFOCUS, reinterpret_cast<WPARAM>(edit), 0);
  chars("x");
  GetWindowText(cb, buf, sizeof buf);
  EXPECT_STREQ(buf, "C2x");
}

TEST_F(CtlTest, AComboBoxsScrollBarsAreItsLists) {
  HWND cb = make("COMBOBOX", "", CBS_DROPDOWN | WS_VSCROLL | WS_HSCROLL, 93, 10, 10, 150, 150);
  RECT window, client;
  GetWindowRect(cb, &window);
  GetClientRect(cb, &client);
  // Scroll bars on the box itself would narrow its client area, so equal sizes show that the
  // styles were passed on to the list.
  EXPECT_EQ(client.right, window.right - window.left) << "the field is as wide as the box";
  EXPECT_EQ(client.bottom, window.bottom - window.top);
  SendMessage(cb, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_TRUE(GetWindowLong(droppedList(cb), GWL_STYLE) & WS_VSCROLL);
}

TEST_F(CtlTest, ComboSelectionFieldHeightIsItsOwn) {
  HWND cb = make("COMBOBOX", "", CBS_DROPDOWNLIST, 92, 10, 10, 150, 150);
  const LRESULT item = SendMessage(cb, CB_GETITEMHEIGHT, 0, 0);
  // Index -1 stands for the selection field; indexes from 0 up mean the items of the list.
  EXPECT_EQ(SendMessage(cb, CB_SETITEMHEIGHT, WPARAM(-1), 30), 0);
  EXPECT_EQ(SendMessage(cb, CB_GETITEMHEIGHT, WPARAM(-1), 0), 30);
  EXPECT_EQ(SendMessage(cb, CB_GETITEMHEIGHT, 0, 0), item) << "the list's items keep their height";
  RECT r;
  GetWindowRect(cb, &r);
  EXPECT_EQ(r.bottom - r.top, 30);
  SendMessage(cb, CB_SHOWDROPDOWN, TRUE, 0);
  RECT list;
  GetWindowRect(droppedList(cb), &list);
  EXPECT_EQ(list.top, r.bottom) << "the list still drops below the field";
}

// The dropped list is a pop-up above every window: it shows whole below a
// box at the bottom of its parent, above the box where the screen ends, and
// never takes the activation from the box's window.
TEST_F(CtlTest, ADroppedListShowsWholeAboveOtherWindows) {
  struct Case {
    // In the second case the parent is 200 high and starts 200 above the screen's lower end, so
    // its bottom meets that end. A box on its last rows then has no room below for the list.
    int frameTop;      // screen row of the parent window
    bool opensAbove;   // the screen ends below the box
  } cases[] = {{0, false}, {GetSystemMetrics(SM_CYSCREEN) - 200, true}};
  for (const Case& c : cases) {
    SetWindowPos(parent, nullptr, 0, c.frameTop, 500, 200, SWP_NOZORDER);
    RECT client;
    GetClientRect(parent, &client);
    // a box on the parent's last rows: its list reaches beyond the parent
    HWND cb = make("COMBOBOX", "", CBS_DROPDOWNLIST, 96, 10, client.bottom - 30, 150, 150);
    for (const char* s : {"1", "2", "3", "4", "5"})
      SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessage(cb, CB_SETCURSEL, 0, 0);
    SetFocus(cb);
    SendMessage(cb, CB_SHOWDROPDOWN, TRUE, 0);
    UpdateWindow(parent);
    pump();
    RECT box, pr;
    GetWindowRect(cb, &box);
    GetWindowRect(parent, &pr);
    // Going down, the probe lies 20 pixels below the parent's edge, so it finds the list only if
    // the parent does not clip it. Going up, it lies just above the box.
    const POINT probe{box.left + 5, c.opensAbove ? box.top - 5 : pr.bottom + 20};
    HWND list = WindowFromPoint(probe);
    char cls[16] = "";
    GetClassName(list, cls, sizeof cls);
    ASSERT_STREQ(cls, "LISTBOX") << c.frameTop;
    RECT lr;
    GetWindowRect(list, &lr);
    EXPECT_EQ(c.opensAbove ? lr.bottom : lr.top, c.opensAbove ? box.top : box.bottom);
    // The height given at creation covers field and list together: a field 20 high leaves 130 for
    // the list, even when it opens upwards.
    EXPECT_EQ(lr.bottom - lr.top, 150 - (box.bottom - box.top)) << "the height the box was made with";
    EXPECT_EQ(MwScreenPixel(probe.x, probe.y), GetSysColor(COLOR_WINDOW)) << "the list is painted there";
    EXPECT_EQ(GetActiveWindow(), parent);
    SendMessage(cb, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_FALSE(IsWindowVisible(list));
    DestroyWindow(cb);
    EXPECT_FALSE(IsWindow(list)) << "the list goes with its box";
  }
}

// While the list is dropped it holds the mouse: a press outside it closes
// it without reaching what lies there (once closed, the next click does), a
// press on the box's own field closes it too, and one on the list's scroll
// bar scrolls the list and leaves it open.
TEST_F(CtlTest, APressOutsideTheDroppedListClosesItAndReachesNothingElse) {
  HWND button = make("BUTTON", "b", BS_PUSHBUTTON, 97, 200, 10, 60, 20);
  // A height of 80 for field and list is too little for nine items, so the list can scroll, as the
  // last part of the test needs.
  HWND cb = make("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, 98, 10, 10, 150, 80);
  for (const char* s : {"1", "2", "3", "4", "5", "6", "7", "8", "9"})
    SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessage(cb, CB_SETCURSEL, 2, 0);
  RECT box;
  GetWindowRect(cb, &box);
  const auto screenClick = [](UINT down, POINT p) {
    MwInputMouse(down, p.x, p.y);
    // Each button-up message has the number after its button-down message, for the left and the
    // right button alike.
    MwInputMouse(down + 1, p.x, p.y);
    pump();
  };
  struct Case {
    const char* where;
    UINT down;
    POINT at;
    std::vector<UINT> codes;
  } cases[] = {
      {"the button", WM_LBUTTONDOWN, {0, 0}, {CBN_SELENDCANCEL, CBN_CLOSEUP}},
      {"the button, right", WM_RBUTTONDOWN, {0, 0}, {CBN_SELENDCANCEL, CBN_CLOSEUP}},
      {"the parent", WM_LBUTTONDOWN, {300, 200}, {CBN_SELENDCANCEL, CBN_CLOSEUP}},
      {"the box's arrow", WM_LBUTTONDOWN, {box.right - 5, box.top + 5}, {CBN_SELENDOK, CBN_CLOSEUP}},
  };
  POINT buttonAt{5, 5};
  ClientToScreen(button, &buttonAt);
  for (Case& c : cases) {
    // An x of 0 marks the cases that press the button; its screen position is known only once the
    // window exists, so it is filled in here.
    if (c.at.x == 0) c.at = buttonAt;
    SetFocus(cb);
    SendMessage(cb, CB_SHOWDROPDOWN, TRUE, 0);
    UpdateWindow(parent);
    ASSERT_NE(droppedList(cb), nullptr);
    g_notes.clear();
    screenClick(c.down, c.at);
    EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0)) << c.where;
    // A press elsewhere gives up the choice, CBN_SELENDCANCEL, while one on the box's own arrow
    // accepts it, CBN_SELENDOK. The selection stays at 2 either way.
    EXPECT_EQ(codes(98), c.codes) << c.where;
    EXPECT_TRUE(codes(97).empty()) << c.where << ": the press reached nothing else";
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 2) << c.where;
    EXPECT_EQ(GetCapture(), nullptr) << c.where;
  }
  // The same press that had no effect on the button while the list was open must work now;
  // otherwise the empty notes above would prove little.
  screenClick(WM_LBUTTONDOWN, buttonAt);
  EXPECT_EQ(codes(97), std::vector<UINT>{BN_CLICKED}) << "with the list closed a click reaches the button";

  SendMessage(cb, CB_SHOWDROPDOWN, TRUE, 0);
  UpdateWindow(parent);
  HWND list = droppedList(cb);
  ASSERT_NE(list, nullptr);
  RECT lr;
  GetWindowRect(list, &lr);
  const LRESULT top = SendMessage(list, LB_GETTOPINDEX, 0, 0);
  screenClick(WM_LBUTTONDOWN, POINT{lr.right - 5, lr.bottom - 5});  // the scroll bar's down arrow
  EXPECT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0)) << "scrolling keeps the list open";
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), top + 1);
  // Working the scroll bar needs the mouse for itself, so the list has to take it back afterwards.
  // Without that, the next press outside would no longer close it.
  EXPECT_EQ(GetCapture(), list) << "the list holds the mouse again";
  // The list moved on by one item, so its first row now shows item top + 1, and clicking that row
  // selects it.
  screenClick(WM_LBUTTONDOWN, POINT{lr.left + 5, lr.top + 5});
  EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), top + 1) << "the first item shown after scrolling";
}

// ---- scroll bars -----------------------------------------------------------------------

TEST_F(CtlTest, ScrollBarTurnsClicksAndKeysIntoRequests) {
  HWND sb = make("SCROLLBAR", "", SBS_VERT, 80, 10, 10, 16, 200);
  SendMessage(sb, SBM_SETRANGE, 0, 10);
  // The return value is the position before the call, so it is 0 although 20 was asked for and 10
  // was stored.
  EXPECT_EQ(SendMessage(sb, SBM_SETPOS, 20, TRUE), 0);
  EXPECT_EQ(SendMessage(sb, SBM_GETPOS, 0, 0), 10) << "clamped to the range";
  SendMessage(sb, SBM_SETPOS, 0, TRUE);
  // The bar is 200 high: row 3 is on the top arrow and 196 on the bottom one. With the position at
  // 0 the thumb is near the top, so 150 lies below it.
  click(sb, 8, 3);      // the top arrow
  click(sb, 8, 196);    // the bottom arrow
  click(sb, 8, 150);    // the shaft below the thumb
  SetFocus(sb);
  keys({VK_HOME});
  // Each action sends its request and then SB_ENDSCROLL, the keyboard's Home included, which asks
  // for SB_TOP.
  EXPECT_EQ(g_scroll, (std::vector<int>{SB_LINEUP, SB_ENDSCROLL, SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEDOWN,
                                        SB_ENDSCROLL, SB_TOP, SB_ENDSCROLL}));
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  SendMessage(sb, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&si));
  EXPECT_EQ(si.nMax, 10);
  // The control only asks; moving the thumb is left to the parent. This parent just records the
  // requests, so the position is still 0.
  EXPECT_EQ(si.nPos, 0);
}

TEST_F(CtlTest, ScrollBarCallsWithSbCtlReachTheControl) {
  HWND sb = make("SCROLLBAR", "", SBS_HORZ, 81, 10, 10, 200, 16);
  EXPECT_TRUE(SetScrollRange(sb, SB_CTL, -5, 50, TRUE));
  int lo = 0, hi = 0;
  EXPECT_TRUE(GetScrollRange(sb, SB_CTL, &lo, &hi));
  EXPECT_EQ(lo, -5);
  EXPECT_EQ(hi, 50);
  EXPECT_EQ(SetScrollPos(sb, SB_CTL, 20, TRUE), 0) << "the previous position";
  EXPECT_EQ(GetScrollPos(sb, SB_CTL), 20);
  EXPECT_EQ(SendMessage(sb, SBM_GETPOS, 0, 0), 20);
  SetScrollPos(sb, SB_CTL, 99, FALSE);
  EXPECT_EQ(GetScrollPos(sb, SB_CTL), 50) << "clamped to the range";
  // Only page and position are marked as set, so the range stays -5 to 50. With a page of 10 the
  // highest position is 50 - 10 + 1 = 41, and the requested 45 is brought down to it.
  SCROLLINFO si{sizeof si, SIF_PAGE | SIF_POS, 0, 0, 10, 45, 0};
  EXPECT_EQ(SetScrollInfo(sb, SB_CTL, &si, TRUE), 41) << "the page limits the position";
  SCROLLINFO got{sizeof got, SIF_ALL, 0, 0, 0, 0, 0};
  EXPECT_TRUE(GetScrollInfo(sb, SB_CTL, &got));
  EXPECT_EQ(got.nMin, -5);
  EXPECT_EQ(got.nMax, 50);
  EXPECT_EQ(got.nPage, 10u);
  EXPECT_EQ(got.nPos, 41);
  // the parent's own window scroll bars are left alone
  EXPECT_EQ(GetScrollPos(parent, SB_HORZ), 0);
  EXPECT_EQ(GetScrollPos(nullptr, SB_CTL), 0);
  EXPECT_FALSE(SetScrollRange(nullptr, SB_CTL, 0, 1, FALSE));
}

TEST_F(CtlTest, TickCountFollowsTheLayerClock) {
  static DWORD now = 5000;
  MwSetClock([] { return now; });
  EXPECT_EQ(GetTickCount(), 5000u);
  now = 5100;
  EXPECT_EQ(GetTickCount(), 5100u);
  MwSetClock(nullptr);
  HWND b = make("BUTTON", "x", BS_PUSHBUTTON, 60);
  // The message is posted, not sent, so the click happens only when the queue is worked through;
  // Yield has to do that by itself, since the test does not pump.
  PostMessage(b, BM_CLICK, 0, 0);
  Yield();
  EXPECT_EQ(codes(60), std::vector<UINT>{BN_CLICKED}) << "Yield handles what is queued";
}

// The shown texts: a caption that wraps past its static's height has its
// last line cut; a static that paints again keeps one copy of each line;
// a hidden static shows nothing; a text whose static is cut by its parent
// is cut too.
TEST_F(CtlTest, ShownTextsTellWhatAWindowCutsAway) {
  // Recording must be on before the statics are painted, since texts are noted as they are drawn.
  MwRecordShownTexts(true);
  HWND fits = CreateWindow("STATIC", "One line", WS_CHILD | WS_VISIBLE, 10, 10, 200, 20, parent,
                           reinterpret_cast<HMENU>(1), nullptr, nullptr);
  HWND wraps = CreateWindow("STATIC", "A caption far too long for its box", WS_CHILD | WS_VISIBLE, 10, 40, 90, 20,
                            parent, reinterpret_cast<HMENU>(2), nullptr, nullptr);
  // This static starts at 460 in a parent 500 wide, so at most 40 pixels of it can show, although
  // the static itself is wide enough for its text.
  HWND past = CreateWindow("STATIC", "Past the edge", WS_CHILD | WS_VISIBLE, 460, 80, 200, 20, parent,
                           reinterpret_cast<HMENU>(3), nullptr, nullptr);
  UpdateWindow(parent);
  auto of = [](HWND w) {
    std::vector<MwShownText> out;
    for (const MwShownText& t : MwShownTexts())
      if (t.window == w) out.push_back(t);
    return out;
  };
  ASSERT_EQ(of(fits).size(), 1u);
  EXPECT_EQ(of(fits)[0].text, "One line");
  EXPECT_FALSE(of(fits)[0].cut);
  EXPECT_FALSE(of(fits)[0].upward);
  const std::vector<MwShownText> lines = of(wraps);
  // The number of lines depends on the font, so the test asks for at least two and looks at the
  // first, which fits, and the last, which does not.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_FALSE(lines[0].cut);
  EXPECT_TRUE(lines.back().cut) << lines.back().text;
  ASSERT_EQ(of(past).size(), 1u);
  EXPECT_TRUE(of(past)[0].cut) << "the parent ends before the text does";
  InvalidateRect(fits, nullptr, TRUE);
  UpdateWindow(fits);
  EXPECT_EQ(of(fits).size(), 1u) << "painted again, still one";
  ShowWindow(fits, SW_HIDE);
  EXPECT_TRUE(of(fits).empty());
  // Turning the recording off also drops what was collected, so nothing is carried into a later
  // test.
  MwRecordShownTexts(false);
  EXPECT_TRUE(MwShownTexts().empty());
}

}  // namespace
