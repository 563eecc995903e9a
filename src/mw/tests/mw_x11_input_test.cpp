// Translation of X input and the clipboard's display seam, without a server:
// keysyms to virtual keys, buttons to mouse messages and double clicks,
// characters from the keyboard layout, clipboard text offered to and taken
// from other programs.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mw/mw_windows.h"
#include "mw/mw_x11.h"
#include "mw/mw_x11_internal.h"

namespace {

// The time the layer reads through MwSetClock. It moves only when a test adds to it, so click
// intervals are exact. It is not set back between tests, so only differences count.
DWORD g_input_now = 5000;
DWORD inputFakeClock() { return g_input_now; }

std::vector<MSG> g_msgs;
// Keeps mouse, character and key messages in arrival order and still passes each message to
// DefWindowProc. Time and point are stored as zero, so tests can check only window, message and
// parameters.
LRESULT recordProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if ((m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || m == WM_CHAR || m == WM_KEYDOWN ||
      m == WM_KEYUP)
    g_msgs.push_back(MSG{h, m, w, l, 0, {0, 0}});
  return DefWindowProc(h, m, w, l);
}

class X11InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MwResetWindows();
    MwSetClock(inputFakeClock);
    WNDCLASS wc{};
    // Without this style a window gets a second plain WM_LBUTTONDOWN instead of WM_LBUTTONDBLCLK.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = recordProc;
    wc.lpszClassName = "X11Record";
    ASSERT_NE(RegisterClass(&wc), 0);
    top_ = CreateWindow("X11Record", "t", WS_POPUP | WS_VISIBLE, 100, 50, 200, 100, nullptr,
                        nullptr, nullptr, nullptr);
    // Key messages go to the window with the focus, and inputKeyWithChar names no window, so top_
    // must hold the focus for recordProc to see the keys.
    SetFocus(top_);
    pump();
    // Drops whatever creation and focus produced, so each test starts with an empty record.
    g_msgs.clear();
  }
  void TearDown() override {
    // Windows go before their class, because UnregisterClass fails while a window of the class
    // still exists.
    MwResetWindows();
    UnregisterClass("X11Record", nullptr);
    MwSetClock(nullptr);
  }
  // PeekMessage returns false on an empty queue, so this ends instead of waiting as GetMessage
  // would. Messages posted during TranslateMessage or a dispatch are picked up by the same loop.
  static void pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  // Leaves out moves, so tests can compare button messages whether or not a press also brings a
  // WM_MOUSEMOVE.
  std::vector<UINT> mouseMessages() const {
    std::vector<UINT> v;
    for (const MSG& m : g_msgs)
      if (m.message != WM_MOUSEMOVE && m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST)
        v.push_back(m.message);
    return v;
  }
  HWND top_ = nullptr;
};

TEST(X11Keys, KeysymsMapToVirtualKeys) {
  // Several keysyms share one virtual key: both letter cases give the capital, and Return and the
  // keypad's Enter both give VK_RETURN. 0 means no virtual key, as for a dead accent or an
  // accented letter.
  struct Case {
    unsigned long keysym;
    int vk;
  } cases[] = {
      {XK_a, 'A'},           {XK_Z, 'Z'},           {XK_7, '7'},
      {XK_F1, VK_F1},        {XK_F12, VK_F12},      {XK_Return, VK_RETURN},
      {XK_KP_Enter, VK_RETURN}, {XK_Escape, VK_ESCAPE}, {XK_ISO_Left_Tab, VK_TAB},
      {XK_BackSpace, VK_BACK}, {XK_Delete, VK_DELETE}, {XK_Prior, VK_PRIOR},
      {XK_KP_Next, VK_NEXT}, {XK_Left, VK_LEFT},    {XK_KP_Down, VK_DOWN},
      {XK_Shift_R, VK_SHIFT}, {XK_Control_L, VK_CONTROL}, {XK_Alt_L, VK_MENU},
      {XK_KP_3, VK_NUMPAD0 + 3}, {XK_KP_Add, VK_ADD}, {XK_space, VK_SPACE},
      {XK_comma, 0xBC},      {XK_apostrophe, 0xDE}, {XK_bracketright, 0xDD},
      {XK_dead_acute, 0},    {XK_eacute, 0},        {0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(mw::vkOfKeysym(c.keysym), c.vk) << std::hex << c.keysym;
}

// The first argument is the key's unshifted keysym, the second the one in effect with the
// modifiers. On the keypad the second decides, so XK_KP_End with XK_KP_1 gives VK_NUMPAD0 + 1.
// Elsewhere the first does, so Shift with the 1 key remains '1' and not a key for the exclamation
// mark.
TEST(X11Keys, KeypadFollowsNumLock) {
  EXPECT_EQ(mw::vkOfKey(XK_KP_End, XK_KP_1), VK_NUMPAD0 + 1) << "Num Lock on";
  EXPECT_EQ(mw::vkOfKey(XK_KP_End, XK_KP_End), VK_END) << "Num Lock off";
  EXPECT_EQ(mw::vkOfKey(XK_KP_Delete, XK_KP_Decimal), VK_DECIMAL);
  EXPECT_EQ(mw::vkOfKey(XK_1, XK_exclam), '1') << "elsewhere the unshifted key decides";
  EXPECT_EQ(mw::vkOfKey(XK_a, XK_A), 'A');
}

TEST(X11Keys, ButtonsMapToMouseMessages) {
  EXPECT_EQ(mw::mouseMessageOfButton(1, true), WM_LBUTTONDOWN);
  EXPECT_EQ(mw::mouseMessageOfButton(1, false), WM_LBUTTONUP);
  EXPECT_EQ(mw::mouseMessageOfButton(2, true), WM_MBUTTONDOWN);
  EXPECT_EQ(mw::mouseMessageOfButton(3, false), WM_RBUTTONUP);
  EXPECT_EQ(mw::mouseMessageOfButton(4, true), 0u) << "wheel buttons are not clicks";
  // Button 0 stands for no button; the cursor test passes it to deliverPointer for a plain move.
  EXPECT_EQ(mw::mouseMessageOfButton(0, true), 0u);
}

TEST_F(X11InputTest, PointerEventsLandInClientCoordinates) {
  RECT rc;
  GetWindowRect(top_, &rc);
  // The position is relative to the rectangle passed in. The window is a borderless popup at 100,
  // 50, so 30, 20 is also its client position, while on the screen it is 130, 70.
  mw::deliverPointer(rc, 1, true, 30, 20);
  mw::deliverPointer(rc, 1, false, 31, 21);
  mw::deliverPointer(rc, 5, true, 31, 21);   // wheel: nothing
  pump();
  ASSERT_EQ(mouseMessages(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  // g_msgs is the unfiltered list, so a move recorded ahead of the press would be the entry
  // checked here.
  EXPECT_EQ(GET_X_LPARAM(g_msgs[0].lParam), 30);
  EXPECT_EQ(GET_Y_LPARAM(g_msgs[0].lParam), 20);
}

TEST_F(X11InputTest, DoubleClickNeedsTimeAndPlace) {
  RECT rc;
  GetWindowRect(top_, &rc);
  // Starting from 5000 the presses fall at 5000, 5200, 5400, 6300, 6400 and 6500. The press at
  // 5400 is quick and near, yet plain, because the double click used up the pair. The one at 6400
  // is too far from its predecessor but starts a new pair, which the press at 6500 completes.
  struct Step {
    DWORD dt;   // since the previous press
    int x;
    UINT expect;
  } steps[] = {
      {0, 10, WM_LBUTTONDOWN},
      {200, 11, WM_LBUTTONDBLCLK},   // quick, near
      {200, 11, WM_LBUTTONDOWN},     // a third press starts over
      {900, 11, WM_LBUTTONDOWN},     // too slow
      {100, 40, WM_LBUTTONDOWN},     // too far
      {100, 41, WM_LBUTTONDBLCLK},
  };
  for (const Step& s : steps) {
    g_input_now += s.dt;
    // Clearing per step makes the front entry this step's press; its release comes after it.
    g_msgs.clear();
    mw::deliverPointer(rc, 1, true, s.x, 10);
    mw::deliverPointer(rc, 1, false, s.x, 10);
    pump();
    ASSERT_FALSE(mouseMessages().empty());
    EXPECT_EQ(mouseMessages().front(), s.expect) << "after " << s.dt << " ms at x " << s.x;
  }
}

TEST_F(X11InputTest, PointerOverAWindowTakesItsClassCursor) {
  SetClassLong(top_, GCL_HCURSOR, static_cast<LONG>(0));
  SetCursor(nullptr);
  RECT rc;
  GetWindowRect(top_, &rc);
  // Button 0 makes this a move without a click.
  mw::deliverPointer(rc, 0, false, 5, 5);
  pump();
  EXPECT_EQ(GetCursor(), nullptr) << "a class without a cursor leaves it";
  WNDCLASS wc{};
  wc.lpfnWndProc = recordProc;
  wc.hCursor = LoadCursor(nullptr, IDC_CROSS);
  wc.lpszClassName = "X11Cross";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND cross = CreateWindow("X11Cross", "c", WS_POPUP | WS_VISIBLE, 400, 50, 100, 100, nullptr,
                            nullptr, nullptr, nullptr);
  RECT cr;
  GetWindowRect(cross, &cr);
  mw::deliverPointer(cr, 0, false, 10, 10);
  pump();
  // This comparison relies on LoadCursor giving the same handle each time for a predefined cursor.
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_CROSS));
  // A third cursor, neither null nor the cross, shows whether the move below changes anything. The
  // pointer is over the cross window, but top_ has the capture, so the cross must not come back.
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  SetCapture(top_);
  mw::deliverPointer(cr, 0, false, 11, 11);
  pump();
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT)) << "the capture window keeps its cursor";
  ReleaseCapture();
  DestroyWindow(cross);
  UnregisterClass("X11Cross", nullptr);
}

TEST_F(X11InputTest, CharactersComeFromTheKeyboardLayout) {
  // Keys whose character the layer could not guess from the key alone.
  mw::inputKeyWithChar(0xBC, true, ',');
  mw::inputKeyWithChar(0xBC, false, 0);
  mw::inputKeyWithChar(VK_SHIFT, true, 0);
  // The key and its character travel separately: the virtual key stays '1' while the layout
  // supplies '!'. Releases, Shift and F2 pass 0, which must produce no WM_CHAR.
  mw::inputKeyWithChar('1', true, '!');
  mw::inputKeyWithChar('1', false, 0);
  mw::inputKeyWithChar(VK_SHIFT, false, 0);
  mw::inputKeyWithChar('Q', true, 'q');
  mw::inputKeyWithChar(VK_F2, true, 0);
  pump();
  std::string chars;
  std::vector<WPARAM> downs;
  for (const MSG& m : g_msgs) {
    if (m.message == WM_CHAR) chars += char(m.wParam);
    if (m.message == WM_KEYDOWN) downs.push_back(m.wParam);
  }
  EXPECT_EQ(chars, ",!q");
  EXPECT_EQ(downs, (std::vector<WPARAM>{0xBC, VK_SHIFT, '1', 'Q', VK_F2}));
}

TEST(X11Text, LineEndsAndLatin1) {
  struct Case {
    const char* crlf;
    const char* lf;
  } ends[] = {{"a\r\nb", "a\nb"}, {"\r\n\r\n", "\n\n"}, {"a\rb", "a\rb"}, {"", ""}, {"x\r\n", "x\n"}};
  // Each pair is checked in both directions. A carriage return without a line feed is no line end
  // and passes through unchanged both ways.
  for (const Case& c : ends) {
    EXPECT_EQ(mw::crlfToLf(c.crlf), c.lf);
    EXPECT_EQ(mw::lfToCrlf(c.lf), c.crlf);
  }
  EXPECT_EQ(mw::lfToCrlf("a\r\nb"), "a\r\nb") << "existing CR-LF is kept";
  EXPECT_EQ(mw::latin1ToUtf8("caf\xE9"), "caf\xC3\xA9");
  EXPECT_EQ(mw::utf8ToLatin1("caf\xC3\xA9"), "caf\xE9");
  // The three bytes of one character become a single '?', not three.
  EXPECT_EQ(mw::utf8ToLatin1("\xE2\x82\xAC!"), "?!") << "outside Latin-1";
  EXPECT_EQ(mw::utf8ToLatin1("\xC3"), "?") << "truncated sequence";
}

// Clipboard text of other clients in and out: nothing outside Latin-1 turns
// into '?', and what came in as UTF-8 goes out as it came.
TEST(X11Text, ClipboardTextKeepsCharactersOutsideLatin1) {
  struct Case {
    const char* foreign;  // UTF-8 on the other client's clipboard
    const char* program;  // the program's text
  } cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\xE9"},                                  // Latin-1 holds it
      {"e\xE2\x82\xACu \xE4\xB8\xAD", "e\xE2\x82\xACu \xE4\xB8\xAD"},  // kept as UTF-8
      {"\xC3\xA9\xE2\x82\xAC", "\xC3\xA9\xE2\x82\xAC"},              // one beyond: all kept
      {"", ""},
  };
  // Conversion is all or nothing. In the fourth case the first character alone would fit in
  // Latin-1, but the second does not, so all five bytes stay UTF-8. Going out, text that is
  // already UTF-8 must not be encoded a second time.
  for (const Case& c : cases) {
    EXPECT_EQ(mw::clipTextIn(c.foreign), c.program) << c.foreign;
    EXPECT_EQ(mw::clipTextOut(c.program), c.foreign) << c.foreign;
  }
  EXPECT_EQ(mw::clipTextIn("a\xC3"), "a\xC3") << "a broken sequence is kept, not guessed at";
  EXPECT_EQ(mw::clipTextOut("\xE9t\xE9"), "\xC3\xA9t\xC3\xA9") << "Latin-1 text goes out as UTF-8";
}

// The clipboard's display seam with a stand-in display.
std::vector<std::string> g_offered;
bool g_foreignOwner = false;
std::vector<std::string> g_targets;
std::string g_foreignText;
std::string g_foreignDrawing;
// Text, then "name=bytes" of each format; "<empty>" for nothing.
void offered(const mw::ClipOffer& o) {
  std::string s = o.hasText ? o.text : "";
  // The bytes may include the block's terminating null, so they are cut at the first one; without
  // one, find returns npos and the whole string is kept.
  for (const auto& [name, bytes] : o.formats) s += "|" + name + "=" + bytes.substr(0, bytes.find('\0'));
  g_offered.push_back(o.empty() ? "<empty>" : s);
}
bool foreignOwner() { return g_foreignOwner; }
bool foreignTargets(std::vector<std::string>* names) {
  *names = g_targets;
  return g_foreignOwner;
}
bool fetchText(std::string* t) {
  *t = g_foreignText;
  return g_foreignOwner;
}
// Succeeds for one format name only; a request for another name fails even while a foreign owner
// is set.
bool fetchNamed(const std::string& name, std::string* bytes) {
  *bytes = g_foreignDrawing;
  return g_foreignOwner && name == "Quellis Drawing";
}

class X11ClipSeamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MwResetClipboard();
    auto& h = mw::displayHooks();
    h.clipboardChanged = offered;
    h.foreignOwner = foreignOwner;
    h.foreignTargets = foreignTargets;
    h.fetchForeignText = fetchText;
    h.fetchForeign = fetchNamed;
    g_offered.clear();
    g_foreignOwner = false;
    g_targets.clear();
    // Registering a name again gives the same number, so this is also the format the layer reports
    // when a foreign owner lists that name.
    drawing_ = RegisterClipboardFormat("Quellis Drawing");
  }
  void TearDown() override {
    mw::displayHooks() = mw::DisplayHooks{};
    MwResetClipboard();
  }
  // Returns a movable block with the terminating null included, as CF_TEXT requires.
  // SetClipboardData hands it over to the clipboard, so the tests do not free it.
  static HGLOBAL block(const char* s) {
    HGLOBAL h = GlobalAlloc(GHND, DWORD(std::strlen(s) + 1));
    std::memcpy(GlobalLock(h), s, std::strlen(s) + 1);
    GlobalUnlock(h);
    return h;
  }
  // GlobalSize can be larger than the size asked for, so the text ends at the first null. A null
  // handle gives a visible marker instead of being locked.
  static std::string textOf(HANDLE h) {
    if (!h) return "<null>";
    std::string s(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
    GlobalUnlock(h);
    return s.substr(0, s.find('\0'));
  }
  // Enumeration starts from 0, takes the previous format to find the next, and ends at 0. The
  // tests call this with the clipboard closed.
  static std::vector<UINT> formats() {
    std::vector<UINT> v;
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) v.push_back(f);
    return v;
  }
  UINT drawing_ = 0;
};

TEST_F(X11ClipSeamTest, WhatTheClipboardHoldsIsOfferedWhenItCloses) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block("one\r\ntwo"));
  EXPECT_TRUE(g_offered.empty()) << "nothing is offered while the clipboard is open";
  CloseClipboard();
  ASSERT_TRUE(OpenClipboard(nullptr));
  CloseClipboard();   // only looked at: nothing new
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(drawing_, block("lines"));
  SetClipboardData(CF_BITMAP, GlobalAlloc(GHND, 4));   // not for other programs
  CloseClipboard();
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  // Four open and close rounds give three offers, since the second changed nothing. The bitmap is
  // missing from the drawing's offer, and emptying counts as a change of its own.
  EXPECT_EQ(g_offered, (std::vector<std::string>{"one\r\ntwo", "|Quellis Drawing=lines", "<empty>"}));
}

TEST_F(X11ClipSeamTest, AnotherProgramsClipboardReplacesOurs) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block("ours"));
  SetClipboardData(drawing_, block("our lines"));
  CloseClipboard();
  EXPECT_EQ(CountClipboardFormats(), 2);

  // Another copy of the program copied text and a drawing.
  g_foreignOwner = true;
  g_targets = {"TARGETS", "UTF8_STRING", "STRING", "Quellis Drawing", "image/png"};
  g_foreignText = "theirs\r\nline";
  g_foreignDrawing = "their lines";
  // Five targets give two formats: both string targets fold into one CF_TEXT, the drawing's name
  // matches its registered format, and the other two match nothing.
  EXPECT_EQ(formats(), (std::vector<UINT>{CF_TEXT, drawing_}));
  EXPECT_EQ(CountClipboardFormats(), 2);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE h = GetClipboardData(CF_TEXT);
  EXPECT_EQ(textOf(h), "theirs\r\nline");
  // GlobalFree returns the handle when it fails and null when it succeeds, so getting h back means
  // the free was refused.
  EXPECT_EQ(GlobalFree(static_cast<HGLOBAL>(h)), h) << "the clipboard owns the fetched block";
  EXPECT_EQ(textOf(GetClipboardData(drawing_)), "their lines");
  EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
  CloseClipboard();

  // An owner offering neither.
  g_targets = {"TARGETS", "image/png"};
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(drawing_)) << "our own earlier drawing is gone";
  EXPECT_EQ(formats(), std::vector<UINT>{});
  EXPECT_EQ(CountClipboardFormats(), 0);

  // Copying again makes the content ours at once, before the display hears of it.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block("again"));
  // g_foreignOwner is still true here, so this passes only if the program's own new content wins
  // over the hooks.
  EXPECT_EQ(textOf(GetClipboardData(CF_TEXT)), "again");
  CloseClipboard();
  EXPECT_EQ(g_offered.back(), "again");
  g_foreignOwner = false;   // the display made us the owner
  EXPECT_EQ(formats(), std::vector<UINT>{CF_TEXT});
}

// Start-up: a batch run never opens a display, and a display that cannot be
// opened leaves the layer running without one.
TEST(X11Start, BatchRunsAndMissingServersStayHeadless) {
  const char* old = std::getenv("DISPLAY");
  // Copied because setenv may invalidate the pointer getenv returned.
  std::string saved = old ? old : "";
  setenv("DISPLAY", ":4711", 1);   // nothing listens there
  // Writable arrays, because argv holds char* and string literals are const.
  char a0[] = "quellis", a1[] = "-c";
  char* argv[] = {a0, a1, nullptr};
  EXPECT_TRUE(MwMainwinInit(2, argv, 1, MW_INIT_PROGRAM | MW_INIT_NO_DISPLAY, "Ovanti Corporation"));
  EXPECT_FALSE(MwHasDisplay());
  EXPECT_EQ(MwGetArgs(), (std::vector<std::string>{"quellis", "-c"}));
  EXPECT_EQ(MwGetCompanyName(), "Ovanti Corporation");
  EXPECT_TRUE(MwMainwinInit(1, argv, 1, MW_INIT_PROGRAM | MW_INIT_OWN_WINDOWS, "Ovanti Corporation"));
  EXPECT_FALSE(MwHasDisplay()) << "the display cannot be opened";
  // A failed open must leave no pump hook behind.
  EXPECT_EQ(mw::displayHooks().pump, nullptr);
  MwMainwinClose(nullptr, 1, 0);
  // An unset DISPLAY differs from an empty one, so it is removed again if it was absent. The
  // checks above are EXPECTs, which do not return early, so a failed one still leads here.
  if (old) setenv("DISPLAY", saved.c_str(), 1);
  else unsetenv("DISPLAY");
}

}  // namespace
