// The toolbar manager as a module: its entry points, its three window
// classes, and the start-up and shutdown of the button database, the
// drawing resources, the status texts and the layout file.

#include "genlib/ge_ui.h"
#include "mw/mw_windows.h"
#include "tlmw/tlm.h"
#include "tlmw/tlm_internal.h"

HINSTANCE tlm_current_instance = nullptr;
HWND tlm_frame_hwnd = nullptr;
std::uint16_t tlm_sup_mod_id = 0;
HWND tlm_tool_hwnd = nullptr;
HWND tlm_palette_hwnd = nullptr;
HWND tlm_status_hwnd = nullptr;

namespace {

ATOM register_bar_class(const char* name, WNDPROC procedure) {
  WNDCLASS wc{};
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
  wc.lpfnWndProc = procedure;
  wc.cbWndExtra = 8;
  wc.hInstance = tlm_current_instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
  wc.lpszClassName = name;
  return RegisterClass(&wc);
}

// The genlib's dialog functions show their status key through the manager.
const char* show_dialog_key(const char* key) {
  tlm_api_update_status_bar(key);
  return key;
}

void route_dialog_keys() {
  static GeWindowCalls calls;
  const GeWindowCalls* installed = ge_get_window_calls();
  if (installed == nullptr || installed == &calls) return;
  calls = *installed;
  calls.UpdateStatusBar = show_dialog_key;
  ge_set_window_calls(&calls);
}

// The start-up sequence of a windowed run; the layout file comes after the
// status texts, whose string table its keywords share.
void tlm_c_sys_init() {
  tlm_register_string_table();
  tlm_b_db_init();
  tlm_b_db_sup_init();
  tlm_d_dsp_init();
  tlm_b_pal_init();
  tlm_b_obj_init();
  tlm_c_stat_init();
  tlm_cfg_file_exist = tlm_b_cfg_init();
  route_dialog_keys();
}

// The shutdown sequence.
void tlm_c_sys_end() {
  tlm_b_db_end();
  tlm_d_dsp_end();
  if (tlm_tool_hwnd != nullptr && IsWindow(tlm_tool_hwnd)) SendMessageA(tlm_tool_hwnd, WM_CLOSE, 0, 0);
  if (tlm_palette_hwnd != nullptr && IsWindow(tlm_palette_hwnd)) SendMessageA(tlm_palette_hwnd, WM_CLOSE, 0, 0);
  tlm_tool_hwnd = tlm_palette_hwnd = nullptr;
  tlm_b_cfg_end();
  tlm_status_hwnd = tlm_c_stat_end(tlm_status_hwnd);
}

}  // namespace

int tlm_DllEntry() { return 1; }

int tlm_qls_attributes(mapp_attrib_rec* record) {
  *record = mapp_attrib_rec{};
  record->module_id = 82;
  record->version = 1;
  record->module_type = MAPP_TYPE_SERVICE;
  record->init_priority = 32768;
  record->exit_priority = 32768;
  record->prefix[0] = 'T';
  record->prefix[1] = 'L';
  record->prefix[2] = 'M';
  return 1;
}

int tlm_qls_init(HWND frame, HWND, HINSTANCE instance) {
  tlm_current_instance = instance;
  tlm_frame_hwnd = frame;
  if (ge_in_command_line_mode()) return 1;
  tlm_root_init();
  tlm_register_pictures(instance);
  tlm_sup_mod_id = static_cast<std::uint16_t>(ge_send_message(frame, TLM_QLSM_GET_MODULE_ID, 0, 0));
  tlm_c_sys_init();
  return 1;
}

int tlm_qls_exit() {
  tlm_c_sys_end();
  return 1;
}

int tlm_init() { return tlm_root_init(); }

int tlm_root_init() {
  return register_bar_class(TLM_TOOLBAR_CLASS, tlm_c_proc_toolbar_wnd_proc) &&
                 register_bar_class(TLM_STATUS_BAR_CLASS, tlm_c_stat_status_bar_wnd_proc) &&
                 register_bar_class(TLM_PALETTE_CLASS, tlm_c_pal_palette_wnd_proc)
             ? 1
             : 0;
}

void tlm_api_destroy_tool_utility() { tlm_c_sys_end(); }
