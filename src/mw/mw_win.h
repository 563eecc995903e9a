// Windows, the message queue, timers, painting and window scroll bars.
// Every window exists without a display: it receives its messages and paints
// into the layer's screen buffer (see mw_gdi.h).
#pragma once

#include "mw/mw_winconst.h"

// ---- window classes ----------------------------------------------------
ATOM RegisterClass(const WNDCLASS* wc);                 // class names match without regard to case
BOOL UnregisterClass(LPCSTR name, HINSTANCE inst);      // fails while windows of the class exist
BOOL GetClassInfo(HINSTANCE inst, LPCSTR name, WNDCLASS* out);  // copies a registered class
int GetClassName(HWND hwnd, LPSTR buf, int size);  // the window's class name
LONG GetClassLong(HWND hwnd, int index);                // GCL_* or an offset into the class extra bytes
LONG SetClassLong(HWND hwnd, int index, LONG value);  // sets a GCL_* value or class extra bytes
WORD GetClassWord(HWND hwnd, int index);  // reads class extra bytes
WORD SetClassWord(HWND hwnd, int index, WORD value);  // writes class extra bytes

// ---- creation and destruction ------------------------------------------
// creates a window: WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE (or the show sequence)
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                    int cx, int cy, HWND parent, HMENU menu, HINSTANCE inst, LPVOID param);
// CreateWindowEx without an extended style
HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int cx, int cy,
                  HWND parent, HMENU menu, HINSTANCE inst, LPVOID param);
BOOL DestroyWindow(HWND hwnd);  // WM_DESTROY top-down, WM_NCDESTROY bottom-up
BOOL IsWindow(HWND hwnd);  // whether the handle names a live window
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);  // the default handling of every message
// calls a (saved) window procedure
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// ---- window words, text and tree ---------------------------------------
LONG GetWindowLong(HWND hwnd, int index);               // GWL_* or an offset into the extra bytes
LONG SetWindowLong(HWND hwnd, int index, LONG value);   // GWL_WNDPROC takes a procedure number
// Subclassing: installs `proc`; returns the old procedure's number, which
// CallWindowProc and SetWindowLong(GWL_WNDPROC) accept in place of it.
LONG SetWindowLong(HWND hwnd, int index, WNDPROC proc);
inline LONG GetWindowLongA(HWND h, int i) { return GetWindowLong(h, i); }
inline LONG SetWindowLongA(HWND h, int i, LONG v) { return SetWindowLong(h, i, v); }
inline LONG SetWindowLongA(HWND h, int i, WNDPROC p) { return SetWindowLong(h, i, p); }
std::intptr_t GetWindowLongPtr(HWND hwnd, int index);  // full-width window values (procedures, pointers)
std::intptr_t SetWindowLongPtr(HWND hwnd, int index, std::intptr_t value);  // sets a full-width window value
WORD GetWindowWord(HWND hwnd, int index);  // reads window extra bytes
WORD SetWindowWord(HWND hwnd, int index, WORD value);  // writes window extra bytes
BOOL SetWindowText(HWND hwnd, LPCSTR text);  // sends WM_SETTEXT
int GetWindowText(HWND hwnd, LPSTR buf, int size);  // sends WM_GETTEXT; returns the length copied
int GetWindowTextLength(HWND hwnd);  // sends WM_GETTEXTLENGTH
HWND GetParent(HWND hwnd);                              // the parent of a child, else the owner
HWND SetParent(HWND child, HWND parent);  // moves a window under another parent
HWND GetWindow(HWND hwnd, UINT rel);  // GW_* relation: z-order neighbours, first child, owner
HWND GetTopWindow(HWND hwnd);  // the topmost child
HWND GetNextWindow(HWND hwnd, UINT rel);  // same as GetWindow
HWND GetDesktopWindow();  // the window covering the screen
BOOL IsChild(HWND parent, HWND hwnd);  // whether hwnd is a descendant of parent
int GetDlgCtrlID(HWND hwnd);  // the control id of a child window
HWND GetDlgItem(HWND dlg, int id);  // the child with a control id
// calls proc for every descendant until it returns FALSE
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lp);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lp);  // calls proc for every top-level window
HWND FindWindow(LPCSTR className, LPCSTR title);  // a top-level window by class and/or title
HWND WindowFromPoint(POINT pt);  // the visible window under a screen point
HWND ChildWindowFromPoint(HWND parent, POINT pt);  // the child (or the parent) at a client point
BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data);  // attaches a named value to a window
HANDLE GetProp(HWND hwnd, LPCSTR name);  // reads a named value
HANDLE RemoveProp(HWND hwnd, LPCSTR name);  // removes a named value and returns it

// ---- position, size and visibility -------------------------------------
BOOL ShowWindow(HWND hwnd, int cmd);                    // returns whether it was visible before
// moves and sizes; repaints unless told not to
BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint);
// position, size, z-order and visibility in one call
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags);
BOOL BringWindowToTop(HWND hwnd);  // raises to the top of its siblings
// The show state and the rectangle the window has when neither minimised nor maximised.
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL IsWindowVisible(HWND hwnd);  // visible with all its ancestors
BOOL IsIconic(HWND hwnd);  // minimised
BOOL IsZoomed(HWND hwnd);  // maximised
BOOL GetClientRect(HWND hwnd, RECT* rc);  // the client area from (0,0)
BOOL GetWindowRect(HWND hwnd, RECT* rc);                // screen coordinates
BOOL ClientToScreen(HWND hwnd, POINT* pt);  // client to screen coordinates
BOOL ScreenToClient(HWND hwnd, POINT* pt);  // screen to client coordinates
int MapWindowPoints(HWND from, HWND to, POINT* pts, UINT count);  // between two windows (NULL: the screen)
BOOL AdjustWindowRect(RECT* rc, DWORD style, BOOL menu);  // client rectangle to window rectangle
BOOL AdjustWindowRectEx(RECT* rc, DWORD style, BOOL menu, DWORD exStyle);  // the same with an extended style

// ---- activation, focus, capture, enabling ------------------------------
BOOL EnableWindow(HWND hwnd, BOOL enable);              // returns whether it was disabled before
BOOL IsWindowEnabled(HWND hwnd);  // not WS_DISABLED
HWND SetActiveWindow(HWND hwnd);  // activates a top-level window; returns the previous one
HWND GetActiveWindow();  // the active top-level window
HWND GetForegroundWindow();  // the active window
BOOL SetForegroundWindow(HWND hwnd);  // activates a window
HWND SetFocus(HWND hwnd);  // WM_KILLFOCUS to the old, WM_SETFOCUS to the new; returns the old
HWND GetFocus();  // the window with the keyboard focus
HWND SetCapture(HWND hwnd);  // mouse input goes to this window
BOOL ReleaseCapture();  // mouse input follows the pointer again
HWND GetCapture();  // the capture window
SHORT GetKeyState(int vk);  // key state as of the last message taken (high bit: down)
SHORT GetAsyncKeyState(int vk);  // same as GetKeyState without a display
BOOL GetCursorPos(POINT* pt);  // pointer position on the screen
BOOL SetCursorPos(int x, int y);  // moves the pointer
HCURSOR SetCursor(HCURSOR cursor);  // sets the pointer shape; returns the old
HCURSOR GetCursor();  // the pointer shape
int ShowCursor(BOOL show);  // display counter of the pointer

// ---- messages ----------------------------------------------------------
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);  // waits for a message; FALSE for WM_QUIT
// takes (PM_REMOVE) or looks at a message without waiting
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);  // queues a message
BOOL PostThreadMessage(DWORD thread, UINT msg, WPARAM wp, LPARAM lp);  // queues a message without a window
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);  // calls the window procedure now
BOOL TranslateMessage(const MSG* msg);                  // WM_KEYDOWN -> WM_CHAR
LRESULT DispatchMessage(const MSG* msg);  // sends a taken message to its window (or timer procedure)
void PostQuitMessage(int code);  // makes GetMessage return FALSE
BOOL WaitMessage();  // waits until something may arrive
BOOL InSendMessage();  // always FALSE: one thread
DWORD GetMessageTime();  // time of the last message taken
DWORD GetMessagePos();  // pointer position of the last message taken
inline LRESULT SendMessageA(HWND h, UINT m, WPARAM w, LPARAM l) { return SendMessage(h, m, w, l); }
inline BOOL PostMessageA(HWND h, UINT m, WPARAM w, LPARAM l) { return PostMessage(h, m, w, l); }
inline int GetWindowTextA(HWND h, LPSTR b, int n) { return GetWindowText(h, b, n); }
inline BOOL SetWindowTextA(HWND h, LPCSTR t) { return SetWindowText(h, t); }

// Message hooks: only the message-filter hook (WH_MSGFILTER) is kept; it sees
// messages of the layer's own modal loops (menus).
using HOOKPROC = LRESULT (*)(int, WPARAM, LPARAM);
MW_DECLARE_HANDLE(HHOOK);
inline constexpr int WH_MSGFILTER = -1;
inline constexpr int MSGF_DIALOGBOX = 0;
inline constexpr int MSGF_MENU = 2;
inline constexpr int MSGF_MOVE = 3;
inline constexpr int MSGF_SIZE = 4;
inline constexpr int MSGF_SCROLLBAR = 5;
// installs a message-filter hook
HHOOK SetWindowsHookEx(int kind, HOOKPROC proc, HINSTANCE inst, DWORD thread);
BOOL UnhookWindowsHookEx(HHOOK hook);  // removes a hook
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wp, LPARAM lp);  // passes to the next hook

// ---- timers ------------------------------------------------------------
UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc);  // WM_TIMER every `elapse` ms (or calls proc)
BOOL KillTimer(HWND hwnd, UINT id);  // stops a timer
// The period in ms a window's timer was last set to; 0 when it has none.
UINT MwTimerPeriod(HWND hwnd, UINT id);

// ---- painting ----------------------------------------------------------
// starts painting: DC clipped to the update region, background erased
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);  // ends painting
BOOL InvalidateRect(HWND hwnd, const RECT* rc, BOOL erase);  // adds to the update region (NULL: whole client)
BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase);  // adds a region to the update region
BOOL ValidateRect(HWND hwnd, const RECT* rc);  // removes from the update region
BOOL ValidateRgn(HWND hwnd, HRGN rgn);  // removes a region from the update region
BOOL GetUpdateRect(HWND hwnd, RECT* rc, BOOL erase);  // bounding box of the update region
int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase);  // copies the update region
BOOL UpdateWindow(HWND hwnd);  // paints now if anything is invalid (with children)
// invalidates, validates and paints by RDW_* flags
BOOL RedrawWindow(HWND hwnd, const RECT* rc, HRGN rgn, UINT flags);
// moves client pixels; the uncovered part is invalidated
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);
BOOL LockWindowUpdate(HWND hwnd);  // accepted, without effect

// ---- window scroll bars ------------------------------------------------
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);   // returns the previous position
int GetScrollPos(HWND hwnd, int bar);  // scroll bar position
BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max);  // scroll bar range
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* si, BOOL redraw);  // range, page and position at once
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* si);  // reads range, page and position
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);  // shows or hides a window scroll bar

// ---- system colours and metrics ----------------------------------------
BOOL MessageBeep(UINT type);                            // counted, silent without a display
int MwBeepCount();
DWORD GetSysColor(int index);  // a system colour
HBRUSH GetSysColorBrush(int index);  // a shared brush of a system colour
BOOL SetSysColors(int count, const int* which, const COLORREF* values);  // changes system colours
int GetSystemMetrics(int index);  // sizes of frames, bars and the screen

// ---- rectangles --------------------------------------------------------
BOOL SetRect(RECT* rc, int l, int t, int r, int b);  // fills a RECT
BOOL SetRectEmpty(RECT* rc);  // all zero
BOOL CopyRect(RECT* dst, const RECT* src);  // copies
BOOL IsRectEmpty(const RECT* rc);  // no area
BOOL EqualRect(const RECT* a, const RECT* b);  // same corners
BOOL PtInRect(const RECT* rc, POINT pt);  // inside, right and bottom excluded
BOOL OffsetRect(RECT* rc, int dx, int dy);  // moves
BOOL InflateRect(RECT* rc, int dx, int dy);  // grows on all sides
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);  // common part; FALSE when empty
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);  // bounding box of both
BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b);  // a minus b when b cuts a whole side

// ---- the caret ---------------------------------------------------------
// One caret for the program, in one window's client area: a rectangle
// drawn inverted, blinking.  A negative width or height reaches left of or
// above the caret's point (a text caret standing on the text's bottom
// line); 0 takes the border size.  A bitmap gives its size.  It starts
// hidden; painting and scrolling of its window take it off meanwhile.
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);  // replaces any other
BOOL DestroyCaret();  // FALSE when there is none
BOOL SetCaretPos(int x, int y);  // client coordinates
BOOL GetCaretPos(POINT* pt);  // client coordinates
BOOL ShowCaret(HWND hwnd);  // undoes one HideCaret (NULL: whichever window owns it)
BOOL HideCaret(HWND hwnd);  // hidden until as many ShowCaret calls
BOOL SetCaretBlinkTime(UINT ms);  // time on and time off
UINT GetCaretBlinkTime();

// ---- layer control (no Win32 counterpart) ------------------------------
// Input as a display would deliver it: keys go to the focus window, mouse
// events to the capture window or the window under the point (screen
// coordinates).  Queued; they reach windows through GetMessage/PeekMessage.
void MwInputKey(int vk, bool down);
void MwInputChar(char ch);
void MwInputMouse(UINT msg, int x, int y);
// Milliseconds since start; tests may install their own clock.
DWORD MwNow();
void MwSetClock(DWORD (*clock)());
// What GetMessage does when nothing is queued and no timer is due: the
// display layer installs its event wait here.  Returns false when nothing
// can ever arrive (then GetMessage returns a WM_QUIT instead of hanging).
void MwSetIdleWait(bool (*wait)(DWORD timeoutMs));
// Size of the screen buffer (headless default 1024 x 768).
void MwSetScreenSize(int cx, int cy);
// Destroys every window and resets the layer's window state.
void MwResetWindows();
