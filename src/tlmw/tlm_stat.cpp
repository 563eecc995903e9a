// The status bar: a 20-pixel strip along the bottom of the frame showing the
// status text of one key.  A key shown by a module stays until another
// replaces it; one shown by the toolbar or the palette (erase flag) is also
// cleared by the window's one-second timer once the pointer has left them.

#include <cstring>
#include <strings.h>

#include "genlib/ge_string.h"
#include "mw/mw_windows.h"
#include "tlmw/tlm.h"
#include "tlmw/tlm_internal.h"

// Holds one current key and turns it into text only at paint time. An update compares the new key
// with the current one, stores it and forces an immediate repaint, which looks the text up in the
// status table. The window's timer clears a key by sending an empty one through the same update.
// The font and the table must be set up before a text can appear, and shutdown empties the shared
// state again.
int tlm_status_file_exist = 0;

namespace {

constexpr UINT kTimerId = 1;
constexpr UINT kTimerPeriod = 1000;
constexpr COLORREF kLightGrey = RGB(192, 192, 192);

char tlm_keyword[TLM_STAT_KEY_SIZE];
int tlm_timer_erase = 0;
UINT tlm_timer_id = 0;
HFONT tlm_status_font = nullptr;

void paint(HWND window) {
  PAINTSTRUCT ps;
  // BeginPaint runs even for a hidden or iconic window, because it validates the update region;
  // without it WM_PAINT would keep coming back.
  HDC dc = BeginPaint(window, &ps);
  if (IsWindowVisible(window) && !IsIconic(window)) {
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveToEx(dc, client.left, client.top, nullptr);
    LineTo(dc, client.right, client.top);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    MoveToEx(dc, client.left, client.top + 1, nullptr);
    LineTo(dc, client.right, client.top + 1);
    MoveToEx(dc, client.left, client.top + 1, nullptr);
    LineTo(dc, client.left, client.bottom);
    SelectObject(dc, old_pen);
    // An empty key, or one without an entry in the table, leaves the bar plain grey.
    const char* text = tlm_keyword[0] != '\0' ? tlm_b_stat_get_info(tlm_keyword) : nullptr;
    if (text != nullptr) {
      HGDIOBJ old_font = SelectObject(dc, tlm_status_font);
      SetBkColor(dc, kLightGrey);
      SetTextColor(dc, RGB(0, 0, 0));
      TextOutA(dc, 10, 3, text, static_cast<int>(std::strlen(text)));
      // The window class has its own DC, which keeps selections between paints, so the old font is
      // put back here.
      SelectObject(dc, old_font);
    }
  }
  EndPaint(window, &ps);
}

void create(HWND window) {
  HDC dc = GetDC(window);
  SetBkColor(dc, kLightGrey);
  ReleaseDC(window, dc);
  tlm_keyword[0] = '\0';
  if (tlm_timer_id != 0) KillTimer(window, tlm_timer_id);
  tlm_timer_id = SetTimer(window, kTimerId, kTimerPeriod, nullptr);
}

void close(HWND window) {
  KillTimer(window, tlm_timer_id);
  tlm_timer_id = 0;
  DestroyWindow(window);
}

}  // namespace

void tlm_c_stat_init() {
  tlm_status_font = CreateFont(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
  tlm_status_file_exist = tlm_b_stat_init();
}

HWND tlm_c_stat_create_status_bar(HWND frame) {
  RECT area;
  GetClientRect(frame, &area);
  // Created without WS_VISIBLE, so updates return 0 until the window is shown.
  HWND window = CreateWindow(TLM_STATUS_BAR_CLASS, nullptr, WS_CHILD | WS_CLIPSIBLINGS, 0,
                              area.bottom - TLM_STATUS_BAR_HEIGHT, area.right, TLM_STATUS_BAR_HEIGHT, frame,
                              nullptr, tlm_current_instance, nullptr);
  tlm_status_hwnd = window;
  if (window == nullptr) tlm_u_msgs_ierr(2, "tlm_c_stat_create_status_bar");
  return window;
}

// Returns 1 only when the key changed and was repainted. A null key counts as empty, and trailing
// blanks are cut: "abc  " gives n = 3 and is stored as "abc".
int tlm_c_stat_update_status_bar(HWND window, int loaded, const char* key, int erase) {
  if (window == nullptr || !IsWindow(window) || !loaded || !IsWindowVisible(window)) return 0;
  char wanted[TLM_STAT_KEY_SIZE];
  ge_strncpy(wanted, key != nullptr ? key : "", sizeof wanted);
  std::size_t n = std::strlen(wanted);
  while (n > 0 && wanted[n - 1] == ' ') --n;
  if (n > 0) wanted[n] = '\0';
  // A repeated key, case ignored, causes no repaint and leaves the erase flag as it was.
  if (strcasecmp(wanted, tlm_keyword) == 0) return 0;
  RECT area;
  GetClientRect(window, &area);
  // Leaves the two border lines at the top and the one at the left out of the repaint.
  area.left += 1;
  area.top += 2;
  InvalidateRect(window, &area, FALSE);
  // The key must be stored before WM_PAINT is sent, since the paint reads it.
  ge_strncpy(tlm_keyword, wanted, sizeof tlm_keyword);
  SendMessageA(window, WM_PAINT, 0, 0);
  tlm_timer_erase = erase;
  return 1;
}

LRESULT tlm_c_stat_status_bar_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: create(window); return 0;
    case WM_PAINT: paint(window); return 0;
    case WM_CLOSE: close(window); return 0;
    case WM_TIMER:
      // After the first clearing, later ticks compare "" with "" and return early, so an idle bar
      // is not redrawn each second.
      if (!tlm_c_stat_cursor_on_tool() && tlm_timer_erase)
        tlm_c_stat_update_status_bar(window, tlm_status_file_exist, "", 1);
      return 0;
    case TLM_QLSM_HELP: hlp_display_help_topic("ke_basic_statusbar"); return 0;
    default: return DefWindowProc(window, message, wparam, lparam);
  }
}

int tlm_c_stat_cursor_on_tool() {
  return tlm_c_stat_cursor_in_win(tlm_tool_hwnd) || tlm_c_stat_cursor_in_win(tlm_palette_hwnd) ? 1 : 0;
}

int tlm_c_stat_cursor_in_win(HWND window) {
  if (window == nullptr || !IsWindow(window) || !IsWindowVisible(window)) return 0;
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(window, &p);
  RECT area;
  GetClientRect(window, &area);
  return PtInRect(&area, p) ? 1 : 0;
}

HWND tlm_c_stat_end(HWND window) {
  tlm_b_stat_end();
  tlm_status_file_exist = 0;
  // The window closes before its font is deleted, as painting selects that font.
  if (window != nullptr && IsWindow(window)) SendMessageA(window, WM_CLOSE, 0, 0);
  if (tlm_status_font != nullptr) DeleteObject(tlm_status_font);
  tlm_status_font = nullptr;
  tlm_keyword[0] = '\0';
  return nullptr;
}

const char* tlm_c_stat_get_keyword() { return tlm_keyword; }
