// Module entry points of compiler control and the Compiler window
// procedure's paths that a compile without a window needs: the create
// message (message handle, part table, stop button state), the design
// change that re-reads the options, compile requests and task notices.  The
// window's drawing, menus and dialogs sit behind the seams at the end of
// this file; without a window they do nothing.

#include <cstring>
#include <strings.h>

#include "cmpw/cmp_internal.h"
#include "database/db.h"
#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_part.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"
#include "mw/mw_mdi.h"
#include "mw/mw_win.h"
#include "mw/mw_winconst.h"

HWND cmp_window_handle = nullptr;
HWND cmp_start_window = nullptr;
HWND cmp_stop_window = nullptr;
HWND cmp_mdi_frame_window = nullptr;
HWND cmp_mdi_client_window = nullptr;
HINSTANCE cmp_current_instance = nullptr;
msg_handle cmp_msg_handle = 0;
int cmp_a_bkg_task_is_active = 0;
int cmp_destroy_window = 0;
RECT cmp_window_percent_rect{};
RECT cmp_clock_rect{};

namespace {

constexpr UINT kQlsmVersion = 1056;

db_record** cmp_db_record_ptr = nullptr;
const struct db_record_info* cmp_db_record_info = nullptr;
part_info* cmp_part_info = nullptr;

LRESULT default_processing(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return window != nullptr ? DefMDIChildProc(window, message, wparam, lparam) : 0;
}

// Algorithm 5: a compile request (mode in wparam, hierarchy id in lparam).
LRESULT compile_request(HWND window, WPARAM wparam, LPARAM lparam) {
  const int mode = static_cast<int>(wparam);
  if (mode < CMP_MODE_INCLUDE_FILE || mode > CMP_MODE_COMPILE_FOR_SIM) {
    eh_msg(kCmpUnexpectedValue, mode);
    return 0;
  }
  if (mode >= CMP_MODE_COMPILE) {
    if (cmp_compile_state == 1) return 0;
    cmp_start_compile(window, mode, hrw_get_compiler_tree_id());
    return cmp_num_errors > 0 || cmp_aborted_by_user ? -1 : 0;
  }
  cmp_start_compile(window, mode, reinterpret_cast<hrw_hnode_id>(lparam));
  return 0;
}

LRESULT on_create(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  ge_send_message(cmp_mdi_frame_window, CMP_QLSM_MDI_CHILD_CREATE,
                  reinterpret_cast<WPARAM>(cmp_current_instance), reinterpret_cast<LPARAM>(window));
  cmp_a_bkg_task_is_active = ge_send_message(cmp_mdi_frame_window, CMP_QLSM_IS_TASK_RUNNING, 1, 0) != 0 ? 1 : 0;
  cmp_create_comp(window);
  return default_processing(window, message, wparam, lparam);
}

}  // namespace

const char* cmp_version_text() {
  const char* full = ge_get_cfg("FULL_VERSION");
  return full != nullptr && strcasecmp(full, "on") == 0 ? "Version 1.0 Build 1" : "Version 1.0";
}

// --- Module entry points ------------------------------------------------------------------

int cmp_DllEntry() { return 1; }

int cmp_qls_attributes(mapp_attrib_rec* record) {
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
  db_register_ptr_db_record_ptr(&cmp_db_record_ptr);
  db_register_ptr_db_record_info(&cmp_db_record_info);
  return 1;
}

int cmp_qls_exit() { return 1; }

int cmp_qls_debug(int value) { return value; }

// --- The window procedure ------------------------------------------------------------------

LRESULT cmp_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  cmp_window_handle = window;
  switch (message) {
    case WM_CREATE: return on_create(window, message, wparam, lparam);
    case CMP_QLSM_DESIGN_CHANGE: cmp_qlsm_design_change(window); return 0;
    case CMP_QLSM_QUERY_DESIGN_CHANGE: return cmp_qlsm_query_design_change();
    case CMP_QLSM_COMPILE: return compile_request(window, wparam, lparam);
    case CMP_QLSM_IS_TASK_RUNNING: return cmp_compile_state == 1 ? 1 : 0;
    case kQlsmVersion: return reinterpret_cast<LRESULT>(cmp_version_text());
    case CMP_QLSM_TASK_BEGIN:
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

void cmp_create_comp(HWND window) {
  cmp_window_handle = window;
  cmp_register_string_table();
  msg_init(window, 47, "Compiler", &cmp_msg_handle);
  eh_set_module_id_for_errors(cmp_msg_handle);
  const cmp_service_table& s = cmp_services();
  if (s.eci_present(cmp_mdi_frame_window)) s.eci_set_message_handle(cmp_msg_handle);
  cmp_disable_buttons = 0;
  if (ge_get_part_info_pointer(&cmp_part_info) == 0) msg_msg(cmp_msg_handle, kCmpNoPartInfo);
  cmp_display_status_button = 1;
  cmp_show_stop_status_button(0);
  cmp_qlsm_design_change(window);
}

void cmp_qlsm_design_change(HWND window) {
  if (cmp_compile_state == 1) {
    msg_msg(cmp_msg_handle, kCmpDesignChangeInCompile);
    return;
  }
  cmp_disable_buttons = 0;
  cmp_read_option_file();
  cmp_opt.total_recompile = 0;
  cmp_default_opt.total_recompile = 0;
  cmp_set_menu(window);
}

int cmp_qlsm_query_design_change() {
  if (cmp_compile_state != 1) return 1;
  if (msg_msg(cmp_msg_handle, kCmpStopQuestion) != 0) return 0;
  cmp_stop_compilation();
  return 1;
}

void cmp_set_menu(HWND) {
  char path[1024] = "";
  hrw_get_full_path_name(hrw_get_project_tree_id(), path, sizeof path);
  if (ge_is_untitled_name(path)) cmp_disable_buttons = 1;
  const bool compiling = cmp_compile_state == 1;
  if (cmp_stop_window != nullptr)
    EnableWindow(cmp_stop_window, compiling && !cmp_disable_buttons && !cmp_stop_compile);
  if (cmp_start_window != nullptr)
    EnableWindow(cmp_start_window, !compiling && !cmp_disable_buttons && !cmp_a_bkg_task_is_active);
}

int cmp_set_msg_window(int value) {
  // Without a Compiler window there is no strip to propose.
  msg_set_init_pos(cmp_msg_handle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
  return value;
}

msg_handle cmp_get_msg_handle() { return cmp_msg_handle; }

// --- Window seams ---------------------------------------------------------------------------

bool cmp_window_shown() { return cmp_window_handle != nullptr && !IsIconic(cmp_window_handle); }

bool cmp_window_minimized() {
  return cmp_window_handle != nullptr && !ge_in_command_line_mode() && IsIconic(cmp_window_handle);
}

void cmp_invalidate_box(int box, bool erase) {
  if (!cmp_window_shown() || box < 0 || box >= CMP_BOX_COUNT) return;
  InvalidateRect(cmp_window_handle, &cmp_box[box].area, erase ? TRUE : FALSE);
  UpdateWindow(cmp_window_handle);
}

namespace {

void repaint(const RECT* area) {
  InvalidateRect(cmp_window_handle, area, FALSE);
  UpdateWindow(cmp_window_handle);
}

}  // namespace

void cmp_update_icon() {
  if (cmp_window_minimized()) repaint(nullptr);
}

void cmp_update_meter() {
  if (cmp_window_shown()) repaint(&cmp_window_percent_rect);
}

void cmp_update_clock() {
  if (cmp_window_shown()) repaint(&cmp_clock_rect);
}
