// The frame window: its class and the MDI client's, the creation of both
// with the saved position, the two window procedures, the background with
// the logo, the layout of the toolbar, status bar, palette and client, and
// the showing and hiding of toolbar and status bar.

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "clrw/clr.h"
#include "genlib/ge_cfg.h"
#include "genlib/app/ge_meter.h"
#include "genlib/ge_ui.h"
#include "mw/mw_windows.h"
#include "qlsw/qls.h"
#include "qlsw/qls_neighbours.h"
#include "tlmw/tlm.h"

namespace {

// Builds the main window, routes its messages and keeps its parts in place. Both window classes
// must be registered before qls_create_mdi_frame_window runs; during that call WM_CREATE makes the
// bars, the palette and the MDI client, whose handles are kept in the variables below. The frame
// procedure offers a message to help first, then to the supervisor dispatcher, and then handles it
// or hands it to the default frame procedure. The client procedure wraps the system's MDICLIENT
// procedure to draw its own background. The layout is worked out anew from the show flags and the
// bars' present sizes whenever the frame is resized or a bar is switched.
constexpr const char* kFrameClass = "qls_mdi_frame_window_class";
constexpr const char* kClientClass = "qls_mdi_client_window_class";
constexpr int kClientId = 1;
// SIGINT is taken from the program's own flow: the frame looks for it this often.
constexpr UINT kInterruptTimer = 3;
// In milliseconds, so about five times a second.
constexpr UINT kInterruptPeriod = 200;

HWND client_window = nullptr;
HWND toolbar_window = nullptr;
HWND palette_window = nullptr;
HWND status_bar_window = nullptr;
int show_toolbar = 0;
int show_status_bar = 0;
// The system's MDICLIENT procedure, to which the client's own procedure passes what it does not
// finish itself.
WNDPROC old_mdi_client_proc = nullptr;
HACCEL system_accelerators = nullptr;
pict_info* logo_info = nullptr;
bool first_activation_done = false;
HBRUSH frame_class_brush = nullptr;  // the class brush until loading ends

// A bar getter checks that its window still exists.
HWND checked_bar(HWND window, const char* getter) {
  // This only reports; the handle is returned unchanged in either case.
  if (!IsWindow(window)) qls_internal_error("Internal Error: Invalid window handle in %s", getter);
  return window;
}

// --- Frame messages ------------------------------------------------------------------------

void frame_create(HWND frame) {
  // WM_CREATE arrives before CreateWindow has returned the handle to its caller, so it is stored
  // here first for code that asks for the frame.
  qls_set_frame_window(frame);
  qls_set_toolbar_window(tlm_api_create_toolbar(frame));
  qls_set_tool_palette_window(tlm_api_create_tool_palette(frame));
  qls_set_status_bar_window(tlm_api_create_status_bar(frame));
  qls_create_mdi_client_window(frame);
  SetTimer(frame, kInterruptTimer, kInterruptPeriod, nullptr);
}

// A minimised frame keeps its bars and client where they were (its
// client area is empty): laying them out in it would shrink the tools'
// windows to nothing, and they would come back scrolled elsewhere.
void frame_size(WPARAM kind, LPARAM lparam) {
  if (kind == SIZE_MINIMIZED) return;
  // WM_SIZE packs the new client width in the low word and the height in the high word.
  qls_set_tool_and_status_window_pos(LOWORD(lparam), HIWORD(lparam));
  qls_write_window_size_to_cfg();
}

// The first activation with no tool window puts the init menu in place.
void frame_activate(WPARAM wparam) {
  // A low word of 0 means deactivation and a nonzero high word means the frame is minimised;
  // neither uses up the one-time flag.
  if (first_activation_done || LOWORD(wparam) == 0 || HIWORD(wparam) != 0) return;
  // Set before looking for a tool, so when one is already active the init menu is not installed
  // from here later either.
  first_activation_done = true;
  HWND active = nullptr;
  qls_mdi_get_active(&active);
  if (active == nullptr) qls_install_init_menu();
}

// Closing takes the same path as the end of a session: the query may refuse, and only a nonzero
// answer starts the ending. That second step is posted, so it runs after this handler has
// returned.
void frame_close(HWND frame) {
  ge_set_hourglass();
  if (SendMessageA(frame, WM_QUERYENDSESSION, 0, 0) != 0) qls_post_message(frame, WM_ENDSESSION, 1, 0);
  ge_unset_hourglass();
}

void frame_pos_changing() {
  HWND active = nullptr;
  qls_mdi_get_active(&active);
  if (active != nullptr) qls_send_message(active, QLSM_FRAME_POS_CHANGING, 0, 0);
  qls_send_message(toolbar_window, QLSM_FRAME_POS_CHANGING, 0, 0);
}

// A double click on the system-menu box of a maximised tool window in the
// menu bar closes that tool.
bool close_maximised_child(HWND frame, WPARAM hit, LPARAM lparam) {
  HWND active = nullptr;
  // The query's result is nonzero only for a maximised child, the one state in which its
  // system-menu box sits in the frame's menu bar.
  if (!qls_mdi_get_active(&active) || active == nullptr || hit != HTMENU) return false;
  RECT r;
  GetWindowRect(frame, &r);
  RECT box;
  // The box is worked out from system metrics in screen coordinates. With the frame at (100, 50),
  // frame widths of 4 and 3, a caption of 20, a size of 18 and a border of 1, it runs from (104,
  // 73) to (123, 92).
  box.left = r.left + GetSystemMetrics(SM_CXFRAME);
  box.top = r.top + GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
  box.right = box.left + GetSystemMetrics(SM_CXSIZE) + GetSystemMetrics(SM_CXBORDER);
  box.bottom = box.top + GetSystemMetrics(SM_CYSIZE) + GetSystemMetrics(SM_CYBORDER);
  // The casts to short keep the sign, since screen coordinates can be negative on some desktops:
  // 0xFFF6 must become -10, not 65526.
  const POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
  if (!PtInRect(&box, p)) return false;
  SendMessageA(frame, QLSM_CLOSE, 0, reinterpret_cast<LPARAM>(active));
  return true;
}

// The menu messages reach the frame, but the active tool has to hear of them too; with no tool
// active nothing is sent.
void pass_menu_message(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND active = nullptr;
  qls_mdi_get_active(&active);
  if (active != nullptr) qls_send_message(active, message, wparam, lparam);
}

// --- Frame creation -----------------------------------------------------------------------

// The frame's rectangle from WINDOW_POSITION; false when the key does not hold five numbers.
bool saved_position(int* x, int* y, int* cx, int* cy) {
  const char* value = ge_get_cfg("WINDOW_POSITION");
  int maximised = 0;
  // The order is that written by qls_write_window_size_to_cfg: left, top, width, height and the
  // maximised flag. The flag must be present for the value to count, but it is not handed back.
  return value != nullptr && std::sscanf(value, "%d %d %d %d %d", x, y, cx, cy, &maximised) == 5;
}

}  // namespace

// --- Globals ---------------------------------------------------------------------------------

void qls_set_client_window(HWND client) { client_window = client; }
HWND qls_get_client_window() { return client_window; }
void qls_set_toolbar_window(HWND toolbar) { toolbar_window = toolbar; }
HWND qls_get_toolbar_window() { return checked_bar(toolbar_window, "qls_get_toolbar_window()"); }
void qls_set_tool_palette_window(HWND palette) { palette_window = palette; }
HWND qls_get_tool_palette_window() { return checked_bar(palette_window, "qls_get_tool_palette_window()"); }
void qls_set_status_bar_window(HWND status_bar) { status_bar_window = status_bar; }
HWND qls_get_status_bar_window() { return checked_bar(status_bar_window, "qls_get_status_bar_window()"); }
void qls_set_show_toolbar(int shown) { show_toolbar = shown; }
int qls_get_show_toolbar() { return show_toolbar; }
void qls_set_show_status_bar(int shown) { show_status_bar = shown; }
int qls_get_show_status_bar() { return show_status_bar; }
void qls_set_old_mdi_client_proc(WNDPROC proc) { old_mdi_client_proc = proc; }
WNDPROC qls_get_old_mdi_client_proc() { return old_mdi_client_proc; }
void qls_set_system_accelerators(HACCEL table) { system_accelerators = table; }
HACCEL qls_get_system_accelerators() { return system_accelerators; }

bool qls_cfg_flag_on(const char* key) {
  const char* value = ge_get_cfg(key);
  // Values other than these two count as on: "OFF" and "0" switch the flag off, while "no" or an
  // empty value leaves it on.
  return value == nullptr || (strcasecmp(value, "off") != 0 && std::strcmp(value, "0") != 0);
}

void qls_set_logo_info(pict_info* logo) { logo_info = logo; }
pict_info* qls_get_logo_info() { return logo_info; }
void qls_free_logo_info() { ge_free_pict_info(&logo_info); }

// --- Classes and creation --------------------------------------------------------------------

ATOM qls_register_mdi_frame_class(HINSTANCE instance) {
  WNDCLASS wc{};
  wc.lpfnWndProc = qls_window_procedure;
  wc.hInstance = instance;
  wc.hIcon = LoadIcon(instance, "icon");
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // This brush belongs to the program and is kept in a variable so that
  // qls_use_workspace_background can delete it later.
  frame_class_brush = CreateSolidBrush(clr_c_sys_get_color(nullptr, CLR_APPLICATION_WORKSPACE));
  wc.hbrBackground = frame_class_brush;
  wc.lpszClassName = kFrameClass;
  return RegisterClass(&wc);
}

void qls_use_workspace_background() {
  HWND frame = qls_get_frame_window();
  // The null brush makes a second call do nothing.
  if (frame == nullptr || frame_class_brush == nullptr) return;
  // The class must stop using the brush before it is deleted. A system colour index plus one is
  // the Windows way of naming a colour in place of a brush handle.
  SetClassLong(frame, GCL_HBRBACKGROUND, COLOR_APPWORKSPACE + 1);
  DeleteObject(frame_class_brush);
  frame_class_brush = nullptr;
}

ATOM qls_register_mdi_client_class(HINSTANCE instance) {
  WNDCLASS wc{};
  // Starts from the system's own MDI client class, so that the new class keeps its styles and
  // extra window bytes; only the members set below differ.
  if (!GetClassInfo(nullptr, "MDICLIENT", &wc)) return 0;
  // Must come before the next assignment, which overwrites the only copy of the old procedure in
  // the structure.
  qls_set_old_mdi_client_proc(wc.lpfnWndProc);
  wc.lpfnWndProc = qls_new_mdi_client_proc;
  wc.hInstance = instance;
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = kClientClass;
  return RegisterClass(&wc);
}

int qls_create_mdi_frame_window(HINSTANCE instance, int show) {
  // Loaded before the windows exist, because the client draws the logo whenever its background is
  // erased.
  qls_set_logo_info(ge_init_pict_info("logo", 0, 1, instance));
  // These defaults stay in force when no position has been saved, and the system then chooses the
  // place and size.
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT, cx = CW_USEDEFAULT, cy = CW_USEDEFAULT;
  saved_position(&x, &y, &cx, &cy);
  HWND frame = CreateWindow(kFrameClass, "Quellis", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, x, y, cx, cy, nullptr,
                            nullptr, instance, nullptr);
  if (frame == nullptr || !IsWindow(frame)) return 0;
  // frame_create has already run inside CreateWindow, so the client must exist by now. A frame
  // without it is of no use and is taken down again.
  if (!IsWindow(client_window)) {
    DestroyWindow(frame);
    return 0;
  }
  ShowWindow(client_window, SW_SHOWNORMAL);
  ShowWindow(frame, show);
  UpdateWindow(frame);
  return 1;
}

HWND qls_create_mdi_client_window(HWND frame) {
  // The structure is read while CreateWindow runs, so a local one is enough. Child windows are
  // numbered from the given first id.
  CLIENTCREATESTRUCT ccs{qls_get_dummy_popup_menu(), QLS_MDI_FIRST_CHILD_ID};
  // Created with no size; the layout gives it one when the frame gets its WM_SIZE.
  HWND client = CreateWindow(kClientClass, nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_HSCROLL | WS_VSCROLL, 0, 0, 0,
                             0, frame, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kClientId)),
                             qls_get_current_instance(), &ccs);
  qls_set_client_window(client);
  // The styles give the client scroll bars, but they stay hidden at first.
  if (client != nullptr) ShowScrollBar(client, SB_BOTH, FALSE);
  return client;
}

// --- Window procedures ----------------------------------------------------------------------

LRESULT qls_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  // Help comes first and may take a message away from everything below, the supervisor's own
  // messages included.
  if (hlp_process_window_message(&result, window, message, wparam, lparam)) return result;
  if (message >= QLSM_FIRST && message <= QLSM_LAST) return qls_process_system_message(window, message, wparam, lparam);
  switch (message) {
    case WM_CREATE: frame_create(window); return 0;
    case WM_DESTROY: return qls_wm_destroy();
    case WM_SIZE:
      frame_size(wparam, lparam);
      return 0;
    case WM_ACTIVATE: frame_activate(wparam); break;
    case WM_CLOSE: frame_close(window); return 0;
    case WM_QUERYENDSESSION: return qls_wm_query_end_session();
    case WM_SYSCOLORCHANGE:
      // A result of 0 means that no colour changed, and then nobody is told.
      if (const int changed = clr_c_sys_color_change(); changed != 0) qls_color_change(changed);
      return 0;
    case WM_ENDSESSION: qls_wm_end_session(static_cast<int>(wparam)); return 0;
    case WM_WINDOWPOSCHANGING: frame_pos_changing(); return 0;
    case WM_NCLBUTTONDBLCLK:
      if (close_maximised_child(window, wparam, lparam)) return 0;
      break;
    case WM_COMMAND: return qls_process_command(window, wparam, lparam);
    case WM_INITMENUPOPUP:
      qls_enable_system_menu_items(reinterpret_cast<HMENU>(wparam));
      pass_menu_message(message, wparam, lparam);
      break;
    case WM_INITMENU: pass_menu_message(message, wparam, lparam); break;
    case WM_TIMER:
      // Timers with another id are left to the default procedure.
      if (wparam == kInterruptTimer) {
        qls_poll_interrupt();
        return 0;
      }
      break;
    default: break;
  }
  return qls_def_frame_proc(window, client_window, message, wparam, lparam);
}

LRESULT qls_new_mdi_client_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (hlp_process_mdi_client_message(&result, window, message, wparam, lparam)) return result;
  switch (message) {
    case WM_CREATE:
      InvalidateRect(window, nullptr, FALSE);
      qls_start_sys_resource_display(window);
      break;
    case WM_DESTROY: qls_stop_sys_resource_display(window); break;
    // The logo is centred, so a new size moves it, and scrolling would drag its image along; the
    // whole client is therefore erased and painted again.
    case WM_SIZE:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case QLSM_SYSCOLORCHANGE: InvalidateRect(window, nullptr, TRUE); break;
    case WM_ERASEBKGND:
      // A minimised client leaves its background to the system's procedure.
      if (IsIconic(window)) break;
      result = qls_wm_erase_background(window, reinterpret_cast<HDC>(wparam));
      // Erasing has just painted over the resource display, so it is drawn again at once.
      qls_sys_res_timer_func(window, 0, 0, 0);
      return result;
    default: break;
  }
  return CallWindowProc(old_mdi_client_proc, window, message, wparam, lparam);
}

LRESULT qls_wm_erase_background(HWND client, HDC dc) {
  RECT area;
  GetClientRect(client, &area);
  const COLORREF background = clr_c_sys_get_color(nullptr, CLR_APPLICATION_WORKSPACE);
  pict_info* logo = qls_get_logo_info();
  if (logo != nullptr) {
    // Centres the logo: in a client 800 wide, a logo 200 wide gets x = 400 - 100 = 300. The place
    // is stored in the logo itself, where ge_draw_pict and the clipping below find it.
    logo->x = area.right / 2 - logo->width / 2;
    logo->y = area.bottom / 2 - logo->height / 2;
    const COLORREF old_text = SetTextColor(dc, RGB(192, 192, 192));
    const COLORREF old_back = SetBkColor(dc, background);
    ge_draw_pict(logo, dc);
    // The device context belongs to the caller, so its colours are put back.
    SetTextColor(dc, old_text);
    SetBkColor(dc, old_back);
    // Takes the logo's rectangle out of the clipping area, so that the fill below paints around it
    // and not over it. This has to follow the drawing, which would otherwise be clipped away too.
    ExcludeClipRect(dc, logo->x, logo->y, logo->x + logo->width, logo->y + logo->height);
  }
  HBRUSH brush = CreateSolidBrush(background);
  FillRect(dc, &area, brush);
  DeleteObject(brush);
  return 0;
}

// --- Layout ------------------------------------------------------------------------------------

namespace {

int window_height(HWND window) {
  // Starts at zero, so a handle that is no window gives height 0 and takes no room in the layout.
  RECT r{};
  GetWindowRect(window, &r);
  return r.bottom - r.top;
}

int window_width(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r.right - r.left;
}

void place(HWND window, int x, int y, int cx, int cy) {
  // Moves and sizes without changing the stacking order or taking the activation from the user's
  // window.
  if (window != nullptr) SetWindowPos(window, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void lay_out_now() {
  RECT area{};
  // A client rectangle starts at (0, 0), so its right and bottom are the width and height.
  GetClientRect(qls_get_frame_window(), &area);
  qls_set_tool_and_status_window_pos(area.right, area.bottom);
}

// A toggle's caller sets the flag first; anything else is a broken assumption.
void check_toggle(int flag, int expected, const char* name) {
  if (flag != expected) qls_internal_error("Internal Error: Unexpected value in %s", name);
}

}  // namespace

// The toolbar lies along the top, the status bar along the bottom, the palette at the left between
// them, and the client gets the rest. For 800 by 600 with a toolbar of 30, a status bar of 20 and
// a palette of 60, the client is placed at (60, 30) with a size of 740 by 550.
void qls_set_tool_and_status_window_pos(int width, int height) {
  // A hidden bar counts as height 0, whatever size its window still has, so the palette and client
  // take over its strip.
  const int t = show_toolbar ? window_height(toolbar_window) : 0;
  const int s = show_status_bar ? window_height(status_bar_window) : 0;
  // The palette has no show flag; its width is taken as it stands.
  const int p = window_width(palette_window);
  if (show_toolbar) place(toolbar_window, 0, 0, width, t);
  if (show_status_bar) place(status_bar_window, 0, height - s, width, s);
  place(palette_window, 0, t, p, height - t - s);
  place(client_window, p, t, width - p, height - t - s);
}

// The caller has already set the flag to 1, and the layout reads it. The toolbar is opened before
// the layout so that its height is measured in the open state.
void qls_toggle_toolbar_off_to_on() {
  check_toggle(show_toolbar, 1, "qls_toggle_toolbar_off_to_on()");
  tlm_api_open_toolbar(toolbar_window);
  lay_out_now();
}

// The flag must be 0 by now, or the layout would go on reserving the strip of the closed toolbar.
void qls_toggle_toolbar_on_to_off() {
  check_toggle(show_toolbar, 0, "qls_toggle_toolbar_on_to_off()");
  tlm_api_close_toolbar(toolbar_window);
  lay_out_now();
}

void qls_toggle_status_bar_off_to_on() {
  check_toggle(show_status_bar, 1, "qls_toggle_status_bar_off_to_on()");
  tlm_api_open_status_bar(status_bar_window);
  lay_out_now();
}

// As with the toolbar, the flag is cleared beforehand, and the new layout then gives the bar's
// height to the palette and client.
void qls_toggle_status_bar_on_to_off() {
  check_toggle(show_status_bar, 0, "qls_toggle_status_bar_on_to_off()");
  tlm_api_close_status_bar(status_bar_window);
  lay_out_now();
}

void qls_draw_tool_palette() {
  tlm_api_open_tool_palette(palette_window);
  lay_out_now();
}

void qls_write_window_size_to_cfg() {
  HWND frame = qls_get_frame_window();
  if (frame == nullptr || !IsWindow(frame)) return;
  WINDOWPLACEMENT p{};
  // GetWindowPlacement requires the structure's size to be filled in before the call.
  p.length = sizeof p;
  if (!GetWindowPlacement(frame, &p)) return;
  // The normal position is the rectangle the frame has when neither maximised nor minimised, so a
  // maximised frame still saves the size it would be restored to.
  const RECT& r = p.rcNormalPosition;
  char value[96];
  // Stores width and height, not the right and bottom edges: a frame from (100, 120) to (900, 720)
  // that is not maximised gives "100 120 800 600 0".
  std::snprintf(value, sizeof value, "%ld %ld %ld %ld %d", static_cast<long>(r.left), static_cast<long>(r.top),
                static_cast<long>(r.right - r.left), static_cast<long>(r.bottom - r.top),
                p.showCmd == SW_SHOWMAXIMIZED ? 1 : 0);
  ge_put_cfg("WINDOW_POSITION", value);
}
