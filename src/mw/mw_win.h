// Windows, the message queue, timers, painting and window scroll bars.
// Every window exists without a display: it receives its messages and paints
// into the layer's screen buffer (see mw_gdi.h).
#pragma once

#include "mw/mw_winconst.h"

// ---- window classes ----------------------------------------------------
ATOM RegisterClass(const WNDCLASS* wc);                 // class names match without regard to case
BOOL UnregisterClass(LPCSTR name, HINSTANCE inst);      // fails while windows of the class exist
BOOL GetClassInfo(HINSTANCE inst, LPCSTR name, WNDCLASS* out);
int GetClassName(HWND hwnd, LPSTR buf, int size);
LONG GetClassLong(HWND hwnd, int index);                // GCL_* or an offset into the class extra bytes
LONG SetClassLong(HWND hwnd, int index, LONG value);
WORD GetClassWord(HWND hwnd, int index);
WORD SetClassWord(HWND hwnd, int index, WORD value);

// ---- creation and destruction ------------------------------------------
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                    int cx, int cy, HWND parent, HMENU menu, HINSTANCE inst, LPVOID param);
HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int cx, int cy,
                  HWND parent, HMENU menu, HINSTANCE inst, LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// ---- window words, text and tree ---------------------------------------
LONG GetWindowLong(HWND hwnd, int index);               // GWL_* or an offset into the extra bytes
LONG SetWindowLong(HWND hwnd, int index, LONG value);   // GWL_WNDPROC subclasses
std::intptr_t GetWindowLongPtr(HWND hwnd, int index);
std::intptr_t SetWindowLongPtr(HWND hwnd, int index, std::intptr_t value);
WORD GetWindowWord(HWND hwnd, int index);
WORD SetWindowWord(HWND hwnd, int index, WORD value);
BOOL SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, LPSTR buf, int size);
int GetWindowTextLength(HWND hwnd);
HWND GetParent(HWND hwnd);                              // the parent of a child, else the owner
HWND SetParent(HWND child, HWND parent);
HWND GetWindow(HWND hwnd, UINT rel);
HWND GetTopWindow(HWND hwnd);
HWND GetNextWindow(HWND hwnd, UINT rel);
HWND GetDesktopWindow();
BOOL IsChild(HWND parent, HWND hwnd);
int GetDlgCtrlID(HWND hwnd);
HWND GetDlgItem(HWND dlg, int id);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lp);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lp);
HWND FindWindow(LPCSTR className, LPCSTR title);
HWND WindowFromPoint(POINT pt);
HWND ChildWindowFromPoint(HWND parent, POINT pt);
BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data);
HANDLE GetProp(HWND hwnd, LPCSTR name);
HANDLE RemoveProp(HWND hwnd, LPCSTR name);

// ---- position, size and visibility -------------------------------------
BOOL ShowWindow(HWND hwnd, int cmd);                    // returns whether it was visible before
BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags);
BOOL BringWindowToTop(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL GetClientRect(HWND hwnd, RECT* rc);
BOOL GetWindowRect(HWND hwnd, RECT* rc);                // screen coordinates
BOOL ClientToScreen(HWND hwnd, POINT* pt);
BOOL ScreenToClient(HWND hwnd, POINT* pt);
int MapWindowPoints(HWND from, HWND to, POINT* pts, UINT count);
BOOL AdjustWindowRect(RECT* rc, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(RECT* rc, DWORD style, BOOL menu, DWORD exStyle);

// ---- activation, focus, capture, enabling ------------------------------
BOOL EnableWindow(HWND hwnd, BOOL enable);              // returns whether it was disabled before
BOOL IsWindowEnabled(HWND hwnd);
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
SHORT GetKeyState(int vk);
SHORT GetAsyncKeyState(int vk);
BOOL GetCursorPos(POINT* pt);
BOOL SetCursorPos(int x, int y);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int ShowCursor(BOOL show);

// ---- messages ----------------------------------------------------------
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
BOOL PostThreadMessage(DWORD thread, UINT msg, WPARAM wp, LPARAM lp);
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
BOOL TranslateMessage(const MSG* msg);                  // WM_KEYDOWN -> WM_CHAR
LRESULT DispatchMessage(const MSG* msg);
void PostQuitMessage(int code);
BOOL WaitMessage();
BOOL InSendMessage();
DWORD GetMessageTime();
DWORD GetMessagePos();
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
HHOOK SetWindowsHookEx(int kind, HOOKPROC proc, HINSTANCE inst, DWORD thread);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wp, LPARAM lp);

// ---- timers ------------------------------------------------------------
UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT id);

// ---- painting ----------------------------------------------------------
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
BOOL InvalidateRect(HWND hwnd, const RECT* rc, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rc);
BOOL ValidateRgn(HWND hwnd, HRGN rgn);
BOOL GetUpdateRect(HWND hwnd, RECT* rc, BOOL erase);
int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rc, HRGN rgn, UINT flags);
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);
BOOL LockWindowUpdate(HWND hwnd);

// ---- window scroll bars ------------------------------------------------
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);   // returns the previous position
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max);
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* si, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* si);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);

// ---- system colours and metrics ----------------------------------------
BOOL MessageBeep(UINT type);                            // counted, silent without a display
int MwBeepCount();
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
BOOL SetSysColors(int count, const int* which, const COLORREF* values);
int GetSystemMetrics(int index);

// ---- rectangles --------------------------------------------------------
BOOL SetRect(RECT* rc, int l, int t, int r, int b);
BOOL SetRectEmpty(RECT* rc);
BOOL CopyRect(RECT* dst, const RECT* src);
BOOL IsRectEmpty(const RECT* rc);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rc, POINT pt);
BOOL OffsetRect(RECT* rc, int dx, int dy);
BOOL InflateRect(RECT* rc, int dx, int dy);
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);
BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b);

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
