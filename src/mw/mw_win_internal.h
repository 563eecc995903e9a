// Internal records of the window layer, shared by the files that implement
// windows, the queue, painting, menus and MDI.  Not for the program's modules.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mw/mw_gdi_internal.h"
#include "mw/mw_win.h"

namespace mw {

struct WndClass {
  WNDCLASS wc{};
  std::string name;
  std::string menuName;
  bool menuById = false;
  std::vector<BYTE> extra;
  int windows = 0;                  // live windows of the class
};

struct ScrollBar {
  int min = 0;
  int max = 100;
  int page = 0;
  int pos = 0;
  bool shown = false;               // visible because of WS_HSCROLL/WS_VSCROLL
  bool dragging = false;            // the thumb is being dragged
  int trackPos = 0;                 // where the dragged thumb is (32-bit, unlike the message's)
};

struct Window {
  HWND h = nullptr;
  std::shared_ptr<WndClass> cls;
  std::string title;
  DWORD style = 0;
  DWORD exStyle = 0;
  HINSTANCE inst = nullptr;
  HMENU menu = nullptr;             // menu bar of a top-level window
  int id = 0;                       // control id of a child window
  HWND parent = nullptr;            // the desktop for top-level windows
  HWND owner = nullptr;
  std::vector<HWND> children;       // z-order, topmost first
  RECT rect{0, 0, 0, 0};            // window rectangle in the parent's client coordinates
  RECT client{0, 0, 0, 0};          // client rectangle in window coordinates
  RECT restore{0, 0, 0, 0};         // rectangle before maximise/minimise
  WNDPROC proc = nullptr;
  std::vector<BYTE> extra;
  LONG userData = 0;
  std::map<std::string, HANDLE> props;
  Rgn update;                       // client coordinates
  bool erase = false;
  bool ncDirty = false;
  bool internalPaint = false;
  bool ncActive = false;
  bool destroying = false;
  bool created = false;
  bool sizeSent = false;            // the first WM_SIZE/WM_MOVE went out
  bool redraw = true;               // WM_SETREDRAW
  ScrollBar hbar, vbar;
  HDC ownDc = nullptr;
  HWND mdiClient = nullptr;         // for frames: the MDI client; set by MDI code
  std::intptr_t layerData = 0;      // per-window data of the MDI client
};

// "#<number>" for a name given as a number (MAKEINTRESOURCE).
std::string numberKey(LPCSTR name);

Window* win(HWND h);                // NULL for handles that are not (or no longer) windows
Window& desktop();
HWND desktopHandle();
bool isTopLevel(const Window& w);
HWND topLevelOf(HWND h);
RECT windowRectScreen(const Window& w);
RECT clientRectScreen(const Window& w);
bool reallyVisible(const Window& w);
std::vector<HWND> childrenOf(HWND h);   // a copy, safe against changes while iterating
void resetWindowsState();
void eraseWindow(HWND h);
void resetInputState();
void resetQueueState();

// Queue and painting services.
// Called by whatever gives a window something to paint (an update region,
// a dirty frame, an internal paint): until then, once a look over every
// window found none, the queue has no WM_PAINT to look for.
void notePaintPending();
// Whether any window, shown or not, has something to paint.
bool anyWindowHasPaint();
void removeWindowMessages(HWND h);
void killWindowTimers(HWND h);
void exposeArea(HWND parent, const RECT& rcClient);   // invalidate an uncovered area
void invalidateWindowAll(HWND h, bool erase, bool frame);
void nonClientPaint(HWND h, HRGN rgn);
int hitTest(const Window& w, POINT screenPt);
void calcClient(const Window& w, const RECT& wr, RECT* client);  // client in window coords
void scrollBarClick(HWND h, int bar, POINT screenPt);
bool setActive(HWND h, int how);
void sendParentNotify(HWND h, UINT event);

// The caret (mw_caret.cpp): painting and scrolling of its window take it
// off the screen around their work; it goes with its window.
void caretPaintBegin(HWND h);
void caretPaintEnd(HWND h);
void caretWindowGone(HWND h);

// Registers the layer's own window classes ("MDICLIENT").
void ensureSystemClasses();

// Menu services (mw_menu.cpp).
// The height of a window's menu bar `width` pixels wide: a line per row of
// titles (the bar wraps), 0 without a menu.
int menuBarHeight(HWND h, int width);
// Whether the frame of `w` was laid out for another menu bar height than its
// menu needs now (mw_windef.cpp).
bool menuBarHeightChanged(const Window& w);
void drawMenuBar(HDC dc, HWND h, const RECT& rc);
void destroyMenuTree(HMENU m);
LRESULT menuKeyLoop(HWND h, int ch);            // SC_KEYMENU
LRESULT menuMouseLoop(HWND h, POINT screenPt);  // SC_MOUSEMENU / click in the bar
LRESULT systemMenuLoop(HWND h, const POINT* at = nullptr);  // the window's system menu, by key or click
// Whether a menu (bar or popup) is being tracked now.
bool menuTracking();
// The screen rectangles of the open popup menus: no window paints there
// while they are open (visibleRegion leaves them out).
const std::vector<RECT>& openPopupAreas();

// The window report (mw_report.cpp), when MW_WINDOW_REPORT names a file:
// SIGUSR1 asks for it, the display's idle wait writes it.
void startWindowReport();
int windowReportWakeFd();            // -1 when no report was asked for
void writeWindowReportIfAsked();
void appendMenuReport(std::string& out);   // the bar and open menus (mw_menu.cpp)

// Modal loops (menus) share this step: gets one message for the loop and
// passes it to the message-filter hook.  False when nothing can arrive.
bool modalGetMessage(MSG* msg, int filterCode);
bool modalPeekMessage(MSG* msg);

// The boxes of a frame (caption and, for a maximised document window, the
// menu bar): a raised box with its symbol (mw_windef.cpp).
enum FrameGlyph { kGlyphSystem, kGlyphMinimize, kGlyphMaximize, kGlyphRestore, kGlyphClose };
void drawFrameBox(HDC dc, RECT r, int glyph);
// The maximised document window of a frame's MDI client; NULL when none.
HWND maximizedMdiChild(HWND frame);

// System colours: brushes cached per index.
HBRUSH sysColorBrush(int index);

}  // namespace mw
