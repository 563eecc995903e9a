// Top-level windows on a virtual X server, watched from a second connection:
// the X window follows what the program does to its window (show, title,
// move and size, painting, capture, hide, destroy), a key the server gives
// to a window the program has just destroyed reaches the program's focus,
// the server's focus leaves a closing box for another window of the
// program, and pointer events queued together keep their order.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "mw/mw_windows.h"
#include "mw/mw_x11.h"
#include "x11/x11_testutil.h"
// Xlib last: it defines short macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "x11/x11_clipowner.h"

namespace {

class X11WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x11_test::VirtualDisplay::available()) GTEST_SKIP() << "Xvfb is not installed";
    XInitThreads();
    xvfb_ = std::make_unique<x11_test::VirtualDisplay>();
    ASSERT_FALSE(xvfb_->name().empty()) << "Xvfb did not start";
    ASSERT_TRUE(MwOpenDisplay(xvfb_->name().c_str()));
    peer_ = XOpenDisplay(xvfb_->name().c_str());
    ASSERT_NE(peer_, nullptr);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t(COLOR_WINDOW + 1));
    wc.lpszClassName = "X11Plain";
    RegisterClass(&wc);
  }
  void TearDown() override {
    MwResetWindows();
    MwResetClipboard();
    UnregisterClass("X11Plain", nullptr);
    MwCloseDisplay();
    if (peer_) XCloseDisplay(peer_);
    xvfb_.reset();
  }

  // Runs the program's side (queue and display) until `ok` holds, at most 5 s.
  template <class F>
  bool until(F ok) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
      MSG m;
      while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
      MwFlushDisplay();
      if (ok()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // The top-level X window with this WM_NAME (0: none); `viewable` if mapped.
  Window find(const std::string& title, bool* viewable = nullptr) {
    Window r, p, *kids = nullptr, found = 0;
    unsigned n = 0;
    XQueryTree(peer_, DefaultRootWindow(peer_), &r, &p, &kids, &n);
    for (unsigned i = 0; i < n && !found; ++i) {
      char* name = nullptr;
      if (XFetchName(peer_, kids[i], &name) && name && title == name) found = kids[i];
      if (name) XFree(name);
    }
    if (kids) XFree(kids);
    if (found && viewable) {
      XWindowAttributes a;
      XGetWindowAttributes(peer_, found, &a);
      *viewable = a.map_state == IsViewable;
    }
    return found;
  }

  bool geometryIs(Window w, int x, int y, int cx, int cy) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(peer_, w, &a)) return false;
    return a.x == x && a.y == y && a.width == cx && a.height == cy;
  }

  unsigned long screenPixel(int x, int y) {
    XImage* im = XGetImage(peer_, DefaultRootWindow(peer_), x, y, 1, 1, AllPlanes, ZPixmap);
    unsigned long p = im ? XGetPixel(im, 0, 0) & 0xFFFFFF : ~0ul;
    if (im) XDestroyImage(im);
    return p;
  }

  bool pointerGrabbedByOthers() {
    int r = XGrabPointer(peer_, DefaultRootWindow(peer_), False, ButtonPressMask, GrabModeAsync,
                         GrabModeAsync, None, None, CurrentTime);
    if (r == GrabSuccess) XUngrabPointer(peer_, CurrentTime);
    XSync(peer_, False);
    return r == AlreadyGrabbed;
  }

  std::unique_ptr<x11_test::VirtualDisplay> xvfb_;
  Display* peer_ = nullptr;
};

TEST_F(X11WindowTest, XWindowFollowsTheProgramsWindow) {
  HWND h = CreateWindow("X11Plain", "First", WS_POPUP | WS_CAPTION | WS_SYSMENU, 100, 100, 200,
                        150, nullptr, nullptr, nullptr, nullptr);
  Window xw = 0;
  bool viewable = false;
  until([] { return true; });
  XSync(peer_, False);
  EXPECT_EQ(find("First"), 0u) << "no X window while hidden";
  ShowWindow(h, SW_SHOWNORMAL);
  ASSERT_TRUE(until([&] { return (xw = find("First", &viewable)) && viewable; }));
  EXPECT_TRUE(geometryIs(xw, 100, 100, 200, 150));

  SetWindowText(h, "Second");
  EXPECT_TRUE(until([&] { return find("Second") == xw; })) << "the title follows";
  MoveWindow(h, 150, 120, 220, 160, TRUE);
  EXPECT_TRUE(until([&] { return geometryIs(xw, 150, 120, 220, 160); }));

  // What the program paints reaches the server without a repaint request.
  HDC dc = GetDC(h);
  RECT r{10, 10, 50, 50};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &r, red);
  DeleteObject(red);
  ReleaseDC(h, dc);
  POINT p{20, 20};
  ClientToScreen(h, &p);
  EXPECT_TRUE(until([&] { return screenPixel(p.x, p.y) == 0xFF0000; }));

  // Capture holds the pointer, so that no other client can take it.
  SetCapture(h);
  EXPECT_TRUE(until([&] { return pointerGrabbedByOthers(); }));
  ReleaseCapture();
  EXPECT_TRUE(until([&] { return !pointerGrabbedByOthers(); }));

  ShowWindow(h, SW_HIDE);
  EXPECT_TRUE(until([&] { return find("Second", &viewable) == xw && !viewable; }));
  DestroyWindow(h);
  EXPECT_TRUE(until([&] { return find("Second") == 0; })) << "the X window goes with the window";
}

TEST_F(X11WindowTest, PopupsWithoutCaptionArePlacedByTheProgram) {
  HWND h = CreateWindow("X11Plain", "Drop", WS_POPUP | WS_BORDER | WS_VISIBLE, 30, 40, 80, 60,
                        nullptr, nullptr, nullptr, nullptr);
  Window xw = 0;
  bool viewable = false;
  ASSERT_TRUE(until([&] { return (xw = find("Drop", &viewable)) && viewable; }));
  XWindowAttributes a;
  XGetWindowAttributes(peer_, xw, &a);
  EXPECT_TRUE(a.override_redirect) << "menus and lists are not managed";
  DestroyWindow(h);
}

TEST_F(X11WindowTest, FocusFromTheServerActivates) {
  HWND a = CreateWindow("X11Plain", "A", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 150, 100,
                        nullptr, nullptr, nullptr, nullptr);
  HWND b = CreateWindow("X11Plain", "B", WS_POPUP | WS_CAPTION | WS_VISIBLE, 300, 10, 150, 100,
                        nullptr, nullptr, nullptr, nullptr);
  SetActiveWindow(a);
  Window xa = 0, xb = 0;
  ASSERT_TRUE(until([&] {
    bool va = false, vb = false;
    xa = find("A", &va);
    xb = find("B", &vb);
    return va && vb;
  }));
  // The X focus follows the program's active window...
  EXPECT_TRUE(until([&] {
    Window f = 0;
    int revert = 0;
    XGetInputFocus(peer_, &f, &revert);
    return f == xa;
  }));
  // ...and focus given by another client (a window manager) activates.
  XSetInputFocus(peer_, xb, RevertToParent, CurrentTime);
  XFlush(peer_);
  EXPECT_TRUE(until([&] { return GetActiveWindow() == b && GetFocus() == b; }));
  // Focus leaving for another program deactivates.
  Window other = XCreateSimpleWindow(peer_, DefaultRootWindow(peer_), 600, 400, 50, 50, 0, 0, 0);
  XMapWindow(peer_, other);
  XSync(peer_, False);
  ASSERT_TRUE(until([&] {
    XWindowAttributes at;
    XGetWindowAttributes(peer_, other, &at);
    return at.map_state == IsViewable;
  }));
  XSetInputFocus(peer_, other, RevertToParent, CurrentTime);
  XFlush(peer_);
  EXPECT_TRUE(until([&] { return GetActiveWindow() == nullptr; }));
  DestroyWindow(a);
  DestroyWindow(b);
}

// The keys (their virtual-key codes) the windows of class "X11Keys" got.
std::string& keysGot() {
  static std::string got;
  return got;
}
LRESULT CALLBACK keysProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_KEYDOWN) keysGot() += static_cast<char>(w);
  return DefWindowProc(h, m, w, l);
}

// A key typed just as a box closes comes to the box's X window, which has
// the server's focus until the program next talks to the server: it goes
// to the window the program's focus is back on, as the keys after it do.
TEST_F(X11WindowTest, AKeyTypedAsABoxClosesGoesToTheWindowBelowIt) {
  WNDCLASS wc{};
  wc.lpfnWndProc = keysProc;
  wc.lpszClassName = "X11Keys";
  RegisterClass(&wc);
  keysGot().clear();
  HWND dialog = CreateWindow("X11Keys", "Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 20, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
  HWND box = CreateWindow("X11Plain", "Box", WS_POPUP | WS_CAPTION | WS_VISIBLE, 60, 60, 150, 100, dialog,
                          nullptr, nullptr, nullptr);
  SetActiveWindow(box);
  Window xbox = 0;
  const auto serverFocus = [&] {
    Window f = 0;
    int revert = 0;
    XGetInputFocus(peer_, &f, &revert);
    return f;
  };
  ASSERT_TRUE(until([&] { return (xbox = find("Box")) != 0 && serverFocus() == xbox; }));
  DestroyWindow(box);
  SetActiveWindow(dialog);
  SetFocus(dialog);
  ASSERT_EQ(serverFocus(), xbox) << "the box's X window goes at the program's next turn";
  XKeyEvent k{};
  k.type = KeyPress;
  k.display = peer_;
  k.window = xbox;
  k.root = DefaultRootWindow(peer_);
  k.time = CurrentTime;
  k.x = k.y = 5;
  k.same_screen = True;
  k.keycode = XKeysymToKeycode(peer_, XK_k);
  XSendEvent(peer_, xbox, True, KeyPressMask, reinterpret_cast<XEvent*>(&k));
  XSync(peer_, False);
  EXPECT_TRUE(until([&] { return keysGot() == "K"; })) << "the dialog got \"" << keysGot() << "\"";
  DestroyWindow(dialog);
  UnregisterClass("X11Keys", nullptr);
}

// Closing or hiding the box that has the server's focus moves the focus to
// a window of the program before the box's X window goes, never by way of
// the root window (where a key typed then is lost unless the pointer is
// over one of the program's windows).  A box replaced by one not on the
// screen yet leaves its owner holding the focus without activating it.
TEST_F(X11WindowTest, TheServersFocusLeavesABoxBeforeItsWindowGoes) {
  const auto serverFocus = [&] {
    Window f = 0;
    int revert = 0;
    XGetInputFocus(peer_, &f, &revert);
    return f;
  };
  const Window root = DefaultRootWindow(peer_);
  enum class Way { Destroyed, Hidden, Replaced };
  for (const Way way : {Way::Destroyed, Way::Hidden, Way::Replaced}) {
    SCOPED_TRACE(way == Way::Destroyed ? "destroyed" : way == Way::Hidden ? "hidden" : "replaced");
    HWND dialog = CreateWindow("X11Plain", "Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 20, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
    HWND box = CreateWindow("X11Plain", "Box", WS_POPUP | WS_CAPTION | WS_VISIBLE, 60, 60, 150, 100, dialog,
                            nullptr, nullptr, nullptr);
    SetActiveWindow(box);
    Window xdialog = 0, xbox = 0;
    ASSERT_TRUE(until([&] { return (xdialog = find("Dialog")) && (xbox = find("Box")) && serverFocus() == xbox; }));
    XSelectInput(peer_, root, FocusChangeMask);
    XSync(peer_, True);
    HWND next = dialog;
    if (way == Way::Destroyed) {
      DestroyWindow(box);
    } else if (way == Way::Hidden) {
      ShowWindow(box, SW_HIDE);
    } else {
      DestroyWindow(box);
      next = CreateWindow("X11Plain", "Next", WS_POPUP | WS_CAPTION | WS_VISIBLE, 80, 80, 150, 100, dialog,
                          nullptr, nullptr, nullptr);
    }
    SetActiveWindow(next);

    Window xnext = 0;
    EXPECT_TRUE(until([&] {
      xnext = next == dialog ? xdialog : find("Next");
      return xnext && serverFocus() == xnext;
    }));
    EXPECT_TRUE(until([&] { return GetActiveWindow() == next; })) << "the window the program activated stays active";
    XSync(peer_, False);
    int toRoot = 0;
    while (XPending(peer_) > 0) {
      XEvent e;
      XNextEvent(peer_, &e);
      toRoot += e.type == FocusIn && e.xfocus.window == root;
    }
    EXPECT_EQ(toRoot, 0) << "the server's focus fell to the root window";
    XSelectInput(peer_, root, NoEventMask);
    if (next != dialog) DestroyWindow(next);
    DestroyWindow(box);
    DestroyWindow(dialog);
    until([] { return true; });
  }
}

// The mouse messages of the windows of class "X11Mouse": "M x,y", "D x,y"
// and "U x,y" in client coordinates, separated by spaces.
std::string& mouseGot() {
  static std::string got;
  return got;
}
LRESULT CALLBACK mouseProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  const char* kind = m == WM_MOUSEMOVE ? "M" : m == WM_LBUTTONDOWN ? "D" : m == WM_LBUTTONUP ? "U" : nullptr;
  if (kind) {
    if (!mouseGot().empty()) mouseGot() += ' ';
    mouseGot() += std::string(kind) + std::to_string(short(LOWORD(l))) + "," + std::to_string(short(HIWORD(l)));
  }
  return DefWindowProc(h, m, w, l);
}

// A drag whose events piled up while the program was busy (a move, the
// press, two moves, the release all queued at once) arrives in its order:
// the moves after the press are not folded into the move before it.
TEST_F(X11WindowTest, MovesQueuedBehindAPressStayBehindIt) {
  WNDCLASS wc{};
  wc.lpfnWndProc = mouseProc;
  wc.lpszClassName = "X11Mouse";
  RegisterClass(&wc);
  HWND h = CreateWindow("X11Mouse", "Drag", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr, nullptr, nullptr,
                        nullptr);
  SetActiveWindow(h);
  Window xw = 0;
  bool viewable = false;
  ASSERT_TRUE(until([&] { return (xw = find("Drag", &viewable)) && viewable; }));
  until([] { return true; });
  mouseGot().clear();
  struct Step {
    int type;
    int x, y;
  };
  const Step steps[] = {{MotionNotify, 10, 10}, {ButtonPress, 10, 10}, {MotionNotify, 40, 30},
                        {MotionNotify, 60, 50}, {ButtonRelease, 60, 50}, {MotionNotify, 70, 55},
                        {MotionNotify, 80, 60}};
  for (const Step& s : steps) {
    XEvent e{};
    e.type = s.type;
    if (s.type == MotionNotify) {
      XMotionEvent& m = e.xmotion;
      m.window = xw;
      m.root = DefaultRootWindow(peer_);
      m.x = s.x;
      m.y = s.y;
      m.x_root = 100 + s.x;
      m.y_root = 100 + s.y;
      m.same_screen = True;
      m.state = 0;
      XSendEvent(peer_, xw, False, PointerMotionMask, &e);
    } else {
      XButtonEvent& b = e.xbutton;
      b.window = xw;
      b.root = DefaultRootWindow(peer_);
      b.x = s.x;
      b.y = s.y;
      b.x_root = 100 + s.x;
      b.y_root = 100 + s.y;
      b.same_screen = True;
      b.button = Button1;
      XSendEvent(peer_, xw, False, s.type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
    }
  }
  XSync(peer_, False);
  EXPECT_TRUE(until([&] { return mouseGot().find("M80,60") != std::string::npos; })) << mouseGot();
  EXPECT_EQ(mouseGot(), "M10,10 D10,10 M60,50 U60,50 M80,60");
  DestroyWindow(h);
  UnregisterClass("X11Mouse", nullptr);
}

// Asks the CLIPBOARD owner for a form from the test's connection; empty when refused.
std::string convertFrom(Display* d, const char* target, const std::function<void()>& serve) {
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  Atom prop = XInternAtom(d, "PEER_DATA", False);
  XConvertSelection(d, XInternAtom(d, "CLIPBOARD", False), XInternAtom(d, target, False), prop, w,
                    CurrentTime);
  XFlush(d);
  std::string out;
  XEvent e;
  for (int i = 0; i < 250; ++i) {
    serve();   // the program answers while its queue runs
    if (XCheckTypedWindowEvent(d, w, SelectionNotify, &e)) {
      Atom type;
      int format;
      unsigned long n, after;
      unsigned char* data = nullptr;
      if (e.xselection.property != None &&
          XGetWindowProperty(d, w, prop, 0, 1 << 20, False, AnyPropertyType, &type, &format, &n,
                             &after, &data) == Success && data)
        out.assign(reinterpret_cast<char*>(data), n);
      if (data) XFree(data);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  XDestroyWindow(d, w);
  return out;
}

TEST_F(X11WindowTest, RegisteredFormatsTravelBetweenCopiesOfTheProgram) {
  UINT drawing = RegisterClipboardFormat("Quellis Graphics Design File");
  const std::string bytes("GDF\0\1\2 lines", 12);
  // This copy copies a drawing: another copy gets it under the format's name.
  HGLOBAL mem = GlobalAlloc(GHND, DWORD(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), static_cast<char*>(GlobalLock(mem)));
  GlobalUnlock(mem);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(drawing, mem);
  CloseClipboard();
  auto serve = [] {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  };
  EXPECT_EQ(convertFrom(peer_, "Quellis Graphics Design File", serve), bytes);
  EXPECT_EQ(convertFrom(peer_, "UTF8_STRING", serve), "") << "no text was copied";

  // The other copy copies one: this copy sees it, and nothing of its own.
  x11_test::ClipboardOwner other(xvfb_->name(), {{"Quellis Graphics Design File", "other drawing"}});
  EXPECT_TRUE(IsClipboardFormatAvailable(drawing));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(EnumClipboardFormats(0), drawing);
  HANDLE h = GetClipboardData(drawing);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(h)), GlobalSize(h)), "other drawing");
  GlobalUnlock(h);
  CloseClipboard();
  EXPECT_EQ(other.served(), 1);
}

TEST_F(X11WindowTest, DrawingOutsideWindowsShowsWhileItIsThere) {
  HWND h = CreateWindow("X11Plain", "Under", WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 20, 200, 150,
                        nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(until([&] {
    bool v = false;
    return find("Under", &v) && v;
  }));
  unsigned long before = screenPixel(400, 300);
  // As a menu pops up: drawn through the screen's DC, partly over the window.
  HDC dc = GetDC(nullptr);
  RECT popup{180, 100, 420, 320};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &popup, red);
  DeleteObject(red);
  ReleaseDC(nullptr, dc);
  EXPECT_TRUE(until([&] { return screenPixel(400, 300) == 0xFF0000 && screenPixel(190, 110) == 0xFF0000; }))
      << "shown outside and inside the window";
  EXPECT_NE(screenPixel(430, 300), 0xFF0000u);
  // As the menu closes: the desktop is painted again.
  RedrawWindow(GetDesktopWindow(), &popup, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_TRUE(until([&] { return screenPixel(400, 300) == before; })) << "gone with the drawing";
  DestroyWindow(h);
}

// The display's watch: a box whose text names an internal error and a
// window titled with one are both noted, so that the test running would
// fail; this one raises them itself and tolerates them.
int answerAtOnce(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }

TEST_F(X11WindowTest, InternalErrorsOnTheDisplayAreNoted) {
  EXPECT_TRUE(xvfb_->internalErrors().empty());
  MwMessageBoxHook old = MwSetMessageBoxHook(answerAtOnce);
  MessageBoxA(nullptr, "Internal Error: (QLS) Something\nsecond line", "Quellis Manager", MB_OK);
  MessageBoxA(nullptr, "Nothing wrong", "Quellis Manager", MB_OK);
  MwSetMessageBoxHook(old);
  HWND h = CreateWindow("X11Plain", "Quellis - Internal Error", WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 20,
                        200, 150, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(until([&] { return xvfb_->internalErrors().size() == 2; }));
  const std::vector<std::string> seen = xvfb_->internalErrors();
  EXPECT_NE(seen[0].find("Quellis Manager\tInternal Error: (QLS) Something\\nsecond line"), std::string::npos)
      << seen[0];
  EXPECT_NE(seen[1].find("Quellis - Internal Error"), std::string::npos) << seen[1];
  EXPECT_EQ(xvfb_->boxes().size(), 2u) << "every box is in the log";
  xvfb_->tolerate("raised by the test itself");
  DestroyWindow(h);
}

}  // namespace
