// Module entry points of compiler control and the Compiler window: its
// creation and tear-down, the window procedure with the shell's supervisor
// messages (compile requests, design change and its query, close and its
// query, help, colours, task notices), the window's geometry kept between
// openings, and the place proposed for the compiler's message window.  A
// compile without a window (batch mode) takes the same procedure with an
// empty window.

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "clrw/clr.h"
#include "cmpw/cmp_internal.h"
#include "database/db.h"
#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "genlib/app/ge_meter.h"
#include "genlib/ge_part.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"

// Connects compiler control to the shell and runs the Compiler window. cmp_qls_init stores the
// frame, client and instance handles and, outside command-line mode, registers the window class;
// cmp_qls_entry then creates the MDI child, whose messages cmp_window_proc passes to the handlers.
// They share the handles and flags below, and cmp_compile_state equal to 1 makes compile requests,
// design changes and closing be refused, ask first or wait. A null window is the batch case:
// default_processing then answers 0, and cmp_create_comp leaves out icon, buttons and brush.
HWND cmp_window_handle = nullptr;
HWND cmp_start_window = nullptr;
HWND cmp_stop_window = nullptr;
HWND cmp_mdi_frame_window = nullptr;
HWND cmp_mdi_client_window = nullptr;
HINSTANCE cmp_current_instance = nullptr;
msg_handle cmp_msg_handle = 0;
int cmp_a_bkg_task_is_active = 0;
int cmp_destroy_window = 0;
int cmp_request_busy = 0;
RECT cmp_window_percent_rect{};
RECT cmp_clock_rect{};

namespace {

constexpr const char* kClass = "OVANTI_PRIMARY_COMPILER";
constexpr UINT kQlsmVersion = 1056;
constexpr UINT kQlsmHelp = 1032;
constexpr UINT kQlsmColorChange = 1046;
constexpr UINT kQlsmCloseQuery = 1047;
constexpr UINT kQlsmActivate = 1035;
constexpr int kBackground = 24;
constexpr int kMinimumStrip = 10000;

db_record** cmp_db_record_ptr = nullptr;
const struct db_record_info* cmp_db_record_info = nullptr;
part_info* cmp_part_info = nullptr;
HICON cmp_icon = nullptr;

// Marks a request in progress for its duration.
struct busy_request {
  // The destructor clears the flag on whichever return ends the request. Copying is deleted
  // because the end of a copy would clear it while the request still runs.
  busy_request() { cmp_request_busy = 1; }
  ~busy_request() { cmp_request_busy = 0; }
  busy_request(const busy_request&) = delete;
  busy_request& operator=(const busy_request&) = delete;
};
HBRUSH cmp_clr_bkg_brush = nullptr;
bool class_registered = false;

LRESULT default_processing(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return window != nullptr ? DefMDIChildProc(window, message, wparam, lparam) : 0;
}

// Algorithm 5: a compile request (mode in wparam, hierarchy id in lparam).
// Nothing starts while a compile runs: a request that arrives from a yield
// inside a compile would otherwise run a second compile within the first.
LRESULT compile_request(HWND window, WPARAM wparam, LPARAM lparam) {
  const int mode = static_cast<int>(wparam);
  // The range test relies on the numeric order of the mode constants, and so does the split at
  // CMP_MODE_COMPILE below.
  if (mode < CMP_MODE_INCLUDE_FILE || mode > CMP_MODE_COMPILE_FOR_SIM) {
    eh_msg(kCmpUnexpectedValue, mode);
    return 0;
  }
  // The busy flag covers the whole call of cmp_start_compile, including any part in which
  // cmp_compile_state is not 1. The guard must be created after this test, or the request would be
  // stopped by its own flag.
  if (cmp_compile_state == 1 || cmp_request_busy) return 0;
  busy_request busy;
  // Modes from CMP_MODE_COMPILE up take the hierarchy from hrw_get_compiler_tree_id, ignore lparam
  // and answer -1 after errors or a stop by the user. Lower modes take the id from lparam and
  // answer 0 whatever the outcome.
  if (mode >= CMP_MODE_COMPILE) {
    cmp_start_compile(window, mode, hrw_get_compiler_tree_id());
    return cmp_num_errors > 0 || cmp_aborted_by_user ? -1 : 0;
  }
  cmp_start_compile(window, mode, reinterpret_cast<hrw_hnode_id>(lparam));
  return 0;
}

LRESULT on_create(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  ge_send_message(cmp_mdi_frame_window, CMP_QLSM_MDI_CHILD_CREATE, reinterpret_cast<WPARAM>(cmp_current_instance),
                  reinterpret_cast<LPARAM>(window));
  // The frame is asked for running tasks before cmp_create_comp, whose last step can set the menu;
  // CMP_QLSM_TASK_BEGIN and CMP_QLSM_TASK_END keep the flag up to date afterwards.
  cmp_a_bkg_task_is_active = ge_send_message(cmp_mdi_frame_window, CMP_QLSM_IS_TASK_RUNNING, 1, 0) != 0 ? 1 : 0;
  cmp_create_comp(window);
  return ge_in_command_line_mode() ? 0 : default_processing(window, message, wparam, lparam);
}

LRESULT on_destroy(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The frame hears of the end while the message handle, brush and buttons still exist;
  // cmp_destroy_comp takes them down next.
  ge_send_message(cmp_mdi_frame_window, CMP_QLSM_MDI_CHILD_DESTROY, reinterpret_cast<WPARAM>(cmp_current_instance),
                  reinterpret_cast<LPARAM>(window));
  cmp_destroy_comp(window);
  return default_processing(window, message, wparam, lparam);
}

LRESULT on_size(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Values above SIZE_MAXIMIZED report that another window was maximized or restored, so they must
  // not change the state remembered for this one.
  if (wparam <= SIZE_MAXIMIZED) {
    cmp_default_window_maximized = wparam == SIZE_MAXIMIZED ? 1 : 0;
    cmp_default_window_minimized = wparam == SIZE_MINIMIZED ? 1 : 0;
  }
  cmp_change_window_size(window, lparam);
  return default_processing(window, message, wparam, lparam);
}

LRESULT on_erase(HWND window, WPARAM wparam) {
  // Returning 0 tells Windows that the background is still to be erased; 1 below says that the
  // fill has done it. The fill uses the brush of the current system colour rather than the white
  // one of the window class.
  if (IsIconic(window)) return 0;
  RECT client{};
  GetClientRect(window, &client);
  FillRect(reinterpret_cast<HDC>(wparam), &client, cmp_clr_bkg_brush);
  return 1;
}

LRESULT on_activate(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_MDIACTIVATE goes to both the child losing and the child gaining activation, with the
  // gaining one in lparam, so one test tells the two cases apart.
  const bool activated = reinterpret_cast<HWND>(lparam) == window;
  ge_send_message(cmp_mdi_frame_window, kQlsmActivate, activated ? 1 : 0, reinterpret_cast<LPARAM>(window));
  if (activated) cmp_set_menu(window);
  return default_processing(window, message, wparam, lparam);
}

// Each call creates a new brush that the caller owns; cmp_destroy_comp and cmp_qlsm_syscolorchange
// delete the one held in cmp_clr_bkg_brush.
HBRUSH background_brush() { return CreateSolidBrush(clr_c_sys_get_color(nullptr, kBackground)); }

void create_buttons(HWND window) {
  // The window can be opened while a compile is running, so the first state of the buttons follows
  // the compile: either Start or Stop is enabled, not both.
  const bool compiling = cmp_compile_state == 1;
  cmp_start_window = CreateWindow("Button", "&Start", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 0, 74, 24, window,
                                  reinterpret_cast<HMENU>(static_cast<std::intptr_t>(CMP_CMD_START)),
                                  cmp_current_instance, nullptr);
  cmp_stop_window = CreateWindow("Button", "S&top", WS_CHILD | WS_VISIBLE, 74, 0, 74, 24, window,
                                 reinterpret_cast<HMENU>(static_cast<std::intptr_t>(CMP_CMD_STOP)),
                                 cmp_current_instance, nullptr);
  EnableWindow(cmp_start_window, compiling ? FALSE : TRUE);
  EnableWindow(cmp_stop_window, compiling ? TRUE : FALSE);
}

void register_class(HINSTANCE instance) {
  WNDCLASS existing{};
  // Registering a class name twice for one instance fails, so a class that already exists counts
  // as success. cmp_qls_init reports the result to its caller.
  class_registered = GetClassInfo(instance, kClass, &existing) != 0;
  if (class_registered) return;
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = cmp_window_proc;
  // The shell keeps its pointer-wide word in the window bytes.
  wc.cbWndExtra = static_cast<int>(sizeof(std::intptr_t)) + 1;
  wc.hInstance = instance;
  wc.hIcon = ge_load_window_icon(instance, "cmp_icon0");
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kClass;
  class_registered = RegisterClass(&wc) != 0;
}

// The strips of the MDI client below, above, right and left of the window.
bool propose_strip(RECT* strip) {
  RECT window{}, client{};
  GetWindowRect(cmp_window_handle, &window);
  GetWindowRect(cmp_mdi_client_window, &client);
  RECT w{};
  // If the window lies wholly outside the client area, it shrinks to a point at the top left
  // corner. All four strips then have no width or no height, and nothing is proposed.
  if (!IntersectRect(&w, &window, &client)) w = RECT{client.left, client.top, client.left, client.top};
  const RECT strips[] = {
      {w.left, w.bottom, w.right, client.bottom},
      {w.left, client.top, w.right, w.top},
      {w.right, w.top, client.right, w.bottom},
      {client.left, w.top, w.left, w.bottom},
  };
  // A strip must be larger than the minimum, so 100 by 100 is not enough, and on a tie the earlier
  // one stays. With a client area of 800 by 600 and the window at its top left, 300 by 200, the
  // strip below has 300 * 400 = 120000 and the one to the right 500 * 200 = 100000, so the one
  // below wins.
  long best = kMinimumStrip;
  bool found = false;
  for (const RECT& s : strips) {
    const long area = static_cast<long>(std::max(0L, static_cast<long>(s.right - s.left))) *
                      std::max(0L, static_cast<long>(s.bottom - s.top));
    if (area > best) {
      best = area;
      *strip = s;
      found = true;
    }
  }
  // The rectangles so far are in screen coordinates; the result is relative to the corner of the
  // MDI client.
  if (found) OffsetRect(strip, -client.left, -client.top);
  return found;
}

}  // namespace

// Both results are string literals, so the pointer that the version message returns as a number
// stays valid after the call.
const char* cmp_version_text() {
  const char* full = ge_get_cfg("FULL_VERSION");
  return full != nullptr && strcasecmp(full, "on") == 0 ? "Version 1.0 Build 1" : "Version 1.0";
}

// --- Module entry points ------------------------------------------------------------------

int cmp_DllEntry() { return 1; }

int cmp_qls_attributes(mapp_attrib_rec* record) {
  // Clearing the record first leaves every field not set below at zero.
  std::memset(record, 0, sizeof *record);
  record->module_id = 47;
  record->version = 1;
  record->module_type = MAPP_TYPE_COMPILER;
  record->several_copies = 0;
  record->init_priority = 32768;
  record->exit_priority = 32768;
  std::snprintf(record->menu_text, sizeof record->menu_text, "&%s", "Compiler");
  std::snprintf(record->prefix, sizeof record->prefix, "%s", "CMP");
  std::snprintf(record->bitmap_name, sizeof record->bitmap_name, "%s", "CMP");
  return 1;
}

int cmp_qls_init(HWND frame, HWND client, HINSTANCE instance) {
  cmp_mdi_frame_window = frame;
  cmp_mdi_client_window = client;
  cmp_current_instance = instance;
  cmp_register_string_table();
  // The addresses of the two pointers are handed out, so the pointers have to be static and
  // outlive this call.
  db_register_ptr_db_record_ptr(&cmp_db_record_ptr);
  db_register_ptr_db_record_info(&cmp_db_record_info);
  // Command-line mode ends here with success: without a window it needs no pictures, bitmaps or
  // window class.
  if (ge_in_command_line_mode()) return 1;
  cmp_register_pictures(instance);
  cmp_register_resources(instance);
  cmp_load_all_bitmaps(0);
  register_class(instance);
  return class_registered ? 1 : 0;
}

HWND cmp_qls_entry(HWND frame, HWND client, HINSTANCE instance) {
  // The minimum sizes must be set before the window is created, because Windows can already send
  // WM_GETMINMAXINFO during creation, and cmp_get_min_max_info reads them.
  cmp_minimum_window_width = 2 * GetSystemMetrics(SM_CXFRAME) + 2 * GetSystemMetrics(SM_CXBORDER) + 163;
  cmp_minimum_window_height =
      GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME) + 2 * GetSystemMetrics(SM_CYBORDER) + 34;
  cmp_mdi_frame_window = frame;
  cmp_mdi_client_window = client;
  cmp_current_instance = instance;
  // The geometry of a maximized or minimized window is no use for a normal one. It is dropped
  // here: the zero size leads into the next step, and Windows chooses the position.
  if (cmp_default_window_maximized || cmp_default_window_minimized) {
    cmp_default_window_width = cmp_default_window_height = 0;
    cmp_default_window_x = cmp_default_window_y = static_cast<int>(CW_USEDEFAULT);
  }
  if (cmp_default_window_width == 0 || cmp_default_window_height == 0) {
    RECT area{};
    GetClientRect(client, &area);
    cmp_change_window_size(nullptr, MAKELPARAM(area.right, area.bottom));
  }
  // The remembered width and height are those of the inside, and the frame is added here. If it
  // takes 4 pixels on each side, 0 to 200 becomes -4 to 204 and cx is 208, which is why the left
  // edge is subtracted.
  RECT size{0, 0, cmp_default_window_width, cmp_default_window_height};
  AdjustWindowRect(&size, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW, FALSE);
  MDICREATESTRUCT create{};
  create.szClass = kClass;
  create.szTitle = "Compiler";
  create.hOwner = instance;
  create.x = cmp_default_window_x;
  create.y = cmp_default_window_y;
  create.cx = size.right - size.left;
  create.cy = size.bottom - size.top;
  return reinterpret_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
}

// Counterpart of cmp_load_all_bitmaps in cmp_qls_init; what belongs to a single opening of the
// window is released by cmp_destroy_comp.
int cmp_qls_exit() {
  cmp_delete_all_bitmaps();
  return 1;
}

// --- The window procedure ------------------------------------------------------------------

LRESULT cmp_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Set on each message, so handlers that take no window argument, such as cmp_qlsm_close, work on
  // the window being served. In batch mode this stores null.
  cmp_window_handle = window;
  switch (message) {
    case WM_CREATE: return on_create(window, message, wparam, lparam);
    case WM_DESTROY: return on_destroy(window, message, wparam, lparam);
    case WM_MOVE: {
      const LRESULT result = default_processing(window, message, wparam, lparam);
      cmp_window_move(window);
      return result;
    }
    case WM_SIZE: return on_size(window, message, wparam, lparam);
    case WM_PAINT: cmp_do_paint(window); return 0;
    // The message is not passed on to the default procedure, which would destroy the window at
    // once even during a compile. The frame gets a close request instead, and the destroying is
    // left to cmp_qlsm_close.
    case WM_CLOSE: ge_send_message(cmp_mdi_frame_window, CMP_QLSM_CLOSE, 0, reinterpret_cast<LPARAM>(window)); return 0;
    case WM_ERASEBKGND: return on_erase(window, wparam);
    case WM_CHILDACTIVATE:
      cmp_restore_maximized_window(window);
      return default_processing(window, message, wparam, lparam);
    case WM_GETMINMAXINFO:
      cmp_get_min_max_info(reinterpret_cast<MINMAXINFO*>(lparam));
      return default_processing(window, message, wparam, lparam);
    case WM_COMMAND: return cmp_do_command(window, message, wparam, lparam);
    case WM_CTLCOLORBTN: return reinterpret_cast<LRESULT>(cmp_clr_bkg_brush);
    case WM_LBUTTONDBLCLK:
      if (!IsIconic(window)) cmp_dbl_click(lparam);
      return 0;
    case WM_MDIACTIVATE: return on_activate(window, message, wparam, lparam);
    case CMP_QLSM_CLOSE: cmp_qlsm_close(); return 1;
    case CMP_QLSM_DESIGN_CHANGE: cmp_qlsm_design_change(window); return 0;
    case CMP_QLSM_QUERY_DESIGN_CHANGE: return cmp_qlsm_query_design_change();
    case kQlsmHelp: cmp_qlsm_help(static_cast<int>(wparam), lparam); return 0;
    case kQlsmColorChange: cmp_qlsm_syscolorchange(window); return 0;
    case kQlsmCloseQuery: return cmp_qlsm_close_query();
    case CMP_QLSM_COMPILE: return compile_request(window, wparam, lparam);
    case CMP_QLSM_IS_TASK_RUNNING: return cmp_compile_state == 1 ? 1 : 0;
    case kQlsmVersion: return reinterpret_cast<LRESULT>(cmp_version_text());
    case CMP_QLSM_TASK_BEGIN:
      // The flag changes before cmp_set_menu runs, here and at the end of a task, so that the menu
      // is set with the new state in place.
      cmp_a_bkg_task_is_active = 1;
      cmp_set_menu(window);
      return 0;
    case CMP_QLSM_TASK_END:
      cmp_a_bkg_task_is_active = 0;
      cmp_set_menu(window);
      return 0;
    default: return default_processing(window, message, wparam, lparam);
  }
}

// Builds what one opening needs, for a window or for batch mode. msg_init has to come before the
// steps that use cmp_msg_handle: the error module, the eci service and the messages. The buttons
// are created before the calls that set their state, and reading the options through
// cmp_qlsm_design_change comes last.
void cmp_create_comp(HWND window) {
  cmp_window_handle = window;
  if (window != nullptr) cmp_icon = LoadIcon(cmp_current_instance, "cmp_icon");
  cmp_register_string_table();
  msg_init(window, 47, "Compiler", &cmp_msg_handle);
  eh_set_module_id_for_errors(cmp_msg_handle);
  const cmp_service_table& s = cmp_services();
  if (s.eci_present(cmp_mdi_frame_window)) s.eci_set_message_handle(cmp_msg_handle);
  if (window != nullptr) create_buttons(window);
  cmp_disable_buttons = 0;
  if (ge_get_part_info_pointer(&cmp_part_info) == 0) msg_msg(cmp_msg_handle, kCmpNoPartInfo);
  if (window != nullptr && cmp_clr_bkg_brush == nullptr) cmp_clr_bkg_brush = background_brush();
  cmp_display_status_button = 1;
  cmp_show_stop_status_button(0);
  cmp_qlsm_design_change(window);
}

void cmp_destroy_comp(HWND) {
  cmp_reset_boxes(0);
  if (cmp_icon != nullptr) DestroyIcon(cmp_icon);
  cmp_icon = nullptr;
  if (cmp_clr_bkg_brush != nullptr) DeleteObject(cmp_clr_bkg_brush);
  // The null matters for the next opening: cmp_create_comp makes a new brush only when none is
  // held.
  cmp_clr_bkg_brush = nullptr;
  msg_terminate(cmp_msg_handle);
  cmp_msg_handle = 0;
  if (cmp_start_window != nullptr) DestroyWindow(cmp_start_window);
  if (cmp_stop_window != nullptr) DestroyWindow(cmp_stop_window);
  cmp_start_window = cmp_stop_window = nullptr;
  cmp_window_handle = nullptr;
}

// --- Design change, queries and close ------------------------------------------------------------

void cmp_qlsm_design_change(HWND window) {
  // The options must not change under a running compile, so the request is turned down with a
  // message and nothing is read.
  if (cmp_compile_state == 1) {
    msg_msg(cmp_msg_handle, kCmpDesignChangeInCompile);
    return;
  }
  cmp_disable_buttons = 0;
  cmp_read_option_file();
  // Cleared after the option file is read, in the current and the default options alike, so that a
  // total recompilation stored there does not carry over to the newly opened design.
  cmp_opt.total_recompile = 0;
  cmp_default_opt.total_recompile = 0;
  cmp_set_menu(window);
}

// Returns 1 when the design may change. During a compile the user is asked, and a yes stops the
// compilation right here, before the answer goes back.
int cmp_qlsm_query_design_change() {
  if (cmp_compile_state != 1) return 1;
  if (msg_msg(cmp_msg_handle, kCmpStopQuestion) != MSG_ANSWER_OK) return 0;
  cmp_stop_compilation();
  return 1;
}

// Asks the same question as cmp_qlsm_query_design_change but only reports the answer; the stopping
// is left to cmp_qlsm_close.
int cmp_qlsm_close_query() {
  if (cmp_compile_state != 1) return 1;
  return msg_msg(cmp_msg_handle, kCmpStopQuestion) == MSG_ANSWER_OK ? 1 : 0;
}

int cmp_qlsm_close() {
  cmp_stop_compilation();
  // The stop may not have taken effect yet, for instance when the close arrives from inside the
  // compile. The window then stays, and cmp_destroy_window marks the close as pending; otherwise
  // it is destroyed now and the mark is cleared.
  if (cmp_compile_state == 1) {
    cmp_destroy_window = 1;
  } else {
    if (cmp_window_handle != nullptr)
      SendMessage(cmp_mdi_client_window, WM_MDIDESTROY, reinterpret_cast<WPARAM>(cmp_window_handle), 0);
    cmp_destroy_window = 0;
  }
  return 1;
}

void cmp_wm_close(HWND window) {
  ge_send_message(cmp_mdi_frame_window, CMP_QLSM_CLOSE, 0, reinterpret_cast<LPARAM>(window));
}

void cmp_qlsm_syscolorchange(HWND window) {
  // The new brush has to be in place before the repaint, because UpdateWindow paints at once and
  // on_erase fills with it. Without a window the brush is still renewed, but there is nothing to
  // repaint.
  if (cmp_clr_bkg_brush != nullptr) DeleteObject(cmp_clr_bkg_brush);
  cmp_clr_bkg_brush = background_brush();
  if (window == nullptr) return;
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
}

// --- Geometry ----------------------------------------------------------------------------------------

void cmp_restore_maximized_window(HWND window) {
  // An MDI client carries the maximized state over to the next child it activates. Restoring the
  // other child first lets this window keep its own size; if it is the active one itself, it is
  // left alone.
  HWND active = reinterpret_cast<HWND>(SendMessage(cmp_mdi_client_window, WM_MDIGETACTIVE, 0, 0));
  if (active != nullptr && active != window && IsZoomed(active))
    SendMessage(cmp_mdi_client_window, WM_MDIRESTORE, reinterpret_cast<WPARAM>(active), 0);
}

// Stores the position relative to the MDI client, as cmp_qls_entry needs it for the next creation:
// a window at 130, 90 on the screen in a client at 100, 50 gives 30, 40.
void cmp_window_move(HWND window) {
  if (window == nullptr || cmp_mdi_client_window == nullptr) return;
  RECT w{}, c{};
  GetWindowRect(window, &w);
  GetWindowRect(cmp_mdi_client_window, &c);
  cmp_default_window_x = w.left - c.left;
  cmp_default_window_y = w.top - c.top;
}

void cmp_get_min_max_info(MINMAXINFO* record) {
  if (record == nullptr) return;
  record->ptMinTrackSize.x = cmp_minimum_window_width;
  record->ptMinTrackSize.y = cmp_minimum_window_height;
}

int cmp_set_msg_window(int value) {
  // All four values start as CW_USEDEFAULT, so Windows places the message window unless a strip is
  // found.
  int x = static_cast<int>(CW_USEDEFAULT), y = x, w = x, h = x;
  HWND active = cmp_mdi_client_window != nullptr
                    ? reinterpret_cast<HWND>(SendMessage(cmp_mdi_client_window, WM_MDIGETACTIVE, 0, 0))
                    : nullptr;
  RECT strip{};
  // propose_strip uses both handles, so they are tested first. A maximized active child fills the
  // client area, and then no strip is looked for.
  if (cmp_window_handle != nullptr && cmp_mdi_client_window != nullptr && !(active != nullptr && IsZoomed(active)) &&
      propose_strip(&strip)) {
    x = strip.left;
    y = strip.top;
    w = strip.right - strip.left;
    h = strip.bottom - strip.top;
  }
  msg_set_init_pos(cmp_msg_handle, x, y, w, h);
  return value;
}

msg_handle cmp_get_msg_handle() { return cmp_msg_handle; }
