// The Programmer's module entry: its attributes, the window class and the
// creation of its one window, the start-up that reads the programmer's
// settings and binds the hardware, the shutdown, and the message routine
// the window puts in force over the programmer's data.

#include <strings.h>

#include <ctime>
#include <cstdio>
#include <cstring>
#include <memory>

#include "genlib/app/ge_meter.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "h/tlm_tools.h"
#include "msgw/msg.h"
#include "pgmw/win/pgm_win_internal.h"
#include "pgmw/win/pgm_win_devops.h"

HWND pgm_mdi_frame_window = nullptr, pgm_mdi_client_window = nullptr, pgm_child_window = nullptr;
HINSTANCE pgm_current_instance = nullptr;
pict_info* pgm_icon_info = nullptr;
HBRUSH pgm_background_brush = nullptr;
int pgm_handler = 0, pgm_auto_test = 0, pgm_vec_loaded = 0, pgm_pof_vectors_loaded = 0;
int pgm_abort = 0, pgm_active = 0, pgm_background_active = 0, pgm_closing = 0;
int pgm_skip_blank_check = 0, pgm_skip_challenge_verify = 0, pgm_skip_final_verify = 0;
int pgm_dlg_file_type = 14, pgm_show_project_pofs = 0, pgm_short_part_list = 0, pgm_wed_available = 0,
    pgm_reload_scf = 0;
int pgm_change_project = 0;
char pgm_new_pof_name[PGM_TEXT_SIZE] = "";
char pgm_project_name[PGM_TEXT_SIZE] = "";
char pgm_scf_name[PGM_TEXT_SIZE] = "";
char pgm_text_buffer[PGM_TEXT_SIZE] = "";
char pgm_siid_buffer[256] = "";
std::int64_t pgm_fit_date = 0, pgm_vec_date = 0;
tst_info pgm_test_info;

namespace {

const tlm_tool_desc pgm_toolbar_buttons[] = {
    {0x4001, "fsave", "PGM File Save Programming Data As...", 0, WM_COMMAND, 0x4001, 0},
    {0x4000, "fselprog", "PGM File Select Programming File...", 0, WM_COMMAND, 0x4000, 0},
    {0, "", "", 0, 0, 0, 0},
};

// Message kinds the Message Processor shows as a box.
bool box_kind(msg_id id) {
  switch (static_cast<char>(id >> 24)) {
    case 'I': case 'P': case 'Q': case 'R': case 'S': case 'H': case 'C': case 'N': case 'Y': return true;
    default: return false;
  }
}

// The cable's status indication for a statement: 2 success, 1 failure, 0 none.
int indication_of(msg_id id) {
  switch (id) {
    case 0x53080003: case 0x53080004: case 0x53080006: case 0x53080007: case 0x53080008: case 0x53080009:
    case 0x5308002C: case 0x5308003F: case 0x53080040: case 0x53080041: case 0x53080042: case 0x53080043:
      return 2;
    case 0x5308000F: case 0x53080013: case 0x53080015: case 0x53080020: case 0x53080026: case 0x53080027:
    case 0x5308002D: case 0x5308003D: case 0x5308003E: case 0x53080044: case 0x53080045: case 0x53080046:
    case 0x53080047:
      return 1;
    default: return 0;
  }
}

int window_vmessage(msg_id id, va_list args) {
  if (pgm_sound && box_kind(id)) MessageBeep(0);
  if (pgm_hardware_box == 13 && pgm_driver.setup != nullptr) {
    const int indication = indication_of(id);
    if (indication != 0) pgm_driver.setup(PGD_SETUP_LED, indication, nullptr);
  }
  va_list copy;
  va_copy(copy, args);
  const int answer = msg_vmsg(pgm_message_handle, id, args);
  if (!pgm_handler) msg_done(pgm_message_handle);
  if (pgm_logfile_on) pgm_log_vprintf(id, copy);
  va_end(copy);
  return answer;
}

void window_internal_error(const char* unit, const char* function) { msg_msg(0, PGM_I_INTERNAL, unit, function); }
bool window_debug_mode() { return pgm_debug_mode != 0; }
void window_dump_tree() {
  if (pgm_cfg_on("PROGRAMMER_DUMP_TREE")) pgm_dump_tree();
}

const pgm_caller kWindowCaller = {
    window_vmessage, window_internal_error, window_debug_mode, pgm_set_device_programming_flags,
    window_dump_tree, pgm_write_fuse_buffer_file, true, false, false,
};
std::unique_ptr<pgm_caller_scope> caller_scope;

// "ON" → 1, "OFF" → 0, anything else → 0 and the key rewritten "OFF".
int on_off_repaired(const char* key) {
  const char* v = ge_get_cfg(key);
  if (v == nullptr) return 0;
  if (strcasecmp(v, "ON") == 0) return 1;
  if (strcasecmp(v, "OFF") != 0) ge_put_cfg(key, "OFF");
  return 0;
}

void check_menu(int id, int on) {
  HMENU menu = GetMenu(pgm_mdi_frame_window);
  if (menu != nullptr) CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

void enable_menu(int id, int on) {
  HMENU menu = GetMenu(pgm_mdi_frame_window);
  if (menu != nullptr) EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

void log_project() {
  if (!pgm_logfile_on || pgm_project_name[0] == '\0' || ge_is_untitled_name(pgm_project_name)) return;
  char path[PGM_TEXT_SIZE] = "";
  ge_get_src_path(path, pgm_project_name, "");
  ge_convert_path_case(path);
  pgm_log_printf(PGM_M_PROJECT, path);
}

void set_security_box(int on) {
  if (pgm_security_checkbox != nullptr) SendMessage(pgm_security_checkbox, BM_SETCHECK, on, 0);
}

}  // namespace

void pgm_install_window_caller() {
  if (!caller_scope) caller_scope = std::make_unique<pgm_caller_scope>(&kWindowCaller);
  // The programmer's data redraws the window's lines through these.
  pgm_window = pgm_window_hooks{pgm_update_filename, pgm_update_part_name, pgm_update_checksum, pgm_update_counter,
                                set_security_box};
}

void pgm_initialize_static_data() {
  const char* labels[4] = {"Examine", "Program", "Verify", "Test"};
  for (int b = 0; b < 4; ++b) {
    pgm_box_info[b].state = pgm_box_info[b].percent = pgm_box_info[b].drawn_percent = 0;
    ge_strncpy(pgm_box_info[b].label, labels[b], sizeof pgm_box_info[b].label);
  }
  pgm_last_command = PGM_CMD_PROGRAM;
  pgm_logfile_on = pgm_log_debug_msg = pgm_security_bit = pgm_scf_loaded = pgm_vec_loaded = 0;
  pgm_pof_vectors_loaded = pgm_handler = pgm_debug_mode = pgm_user_debug = pgm_auto_test = 0;
  pgm_abort = pgm_active = pgm_background_active = pgm_sound = pgm_multi_device_mode = 0;
  pgm_meter_value = pgm_old_meter_value = 0;
  pgm_max_column = 0;
  pgm_crc_register = 0;
  pgm_fit_date = 0;
  pgm_pass_count = pgm_fail_count = 0;
  pgm_tree = nullptr;
  pgm_col = nullptr;
  pgm_logfile_name[0] = pgm_text_buffer[0] = pgm_siid_buffer[0] = pgm_project_name[0] = '\0';
  pgm_scf_name[0] = pgm_new_pof_name[0] = '\0';
  pgm_tree_info = &pgm_single_tree_info;
}

int pgm_DllEntry() {
  return 1;
}

int pgm_qls_attributes(mapp_attrib_rec* record) {
  *record = mapp_attrib_rec{};
  record->module_id = PGM_MODULE_ID;
  record->version = 1;
  record->module_type = MAPP_TYPE_PROGRAMMER;
  record->several_copies = 0;
  record->init_priority = 0x8000;
  record->exit_priority = 0x8000;
  ge_strncpy(record->menu_text, "&Programmer", sizeof record->menu_text);
  ge_strncpy(record->prefix, "PGM", sizeof record->prefix);
  ge_strncpy(record->bitmap_name, "pgm", sizeof record->bitmap_name);
  record->toolbar_buttons = pgm_toolbar_buttons;
  return 1;
}

int pgm_qls_init(HWND frame, HWND client, HINSTANCE instance) {
  pgm_mdi_frame_window = frame;
  pgm_mdi_client_window = client;
  pgm_current_instance = instance;
  tzset();
  pgm_initialize_static_data();
  if (ge_in_command_line_mode()) return 1;
  pgm_register_resources(instance);
  pgm_register_vec_exports();
  if (pgm_icon_info == nullptr) pgm_icon_info = ge_init_pict_info("pgm_icon", 1, 0, instance);
  WNDCLASS existing{};
  if (GetClassInfo(instance, PGM_CLASS, &existing)) return 1;
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = pgm_window_procedure;
  // The shell keeps its record of the tool window there: a pointer wide.
  wc.cbWndExtra = static_cast<int>(sizeof(std::intptr_t));
  wc.hInstance = instance;
  wc.hIcon = ge_load_window_icon(instance, "pgm_icon0");
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = PGM_CLASS;
  return RegisterClass(&wc) != 0 ? 1 : 0;
}

HWND pgm_qls_entry(HWND frame, HWND client, HINSTANCE instance) {
  pgm_mdi_frame_window = frame;
  pgm_mdi_client_window = client;
  pgm_current_instance = instance;
  pgm_initialize_static_data();
  // Handler mode makes the window taller: read before the size is chosen.
  pgm_handler = pgm_cfg_on("HANDLER_INTERFACE") ? 1 : 0;
  const int width = 2 * GetSystemMetrics(SM_CXFRAME) + 2 * GetSystemMetrics(SM_CXBORDER) + 316;
  const int height = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME) +
                     2 * GetSystemMetrics(SM_CYBORDER) + (pgm_handler ? 312 : 288);
  // The hardware manager knows the programmer by these four places.
  pgm_driver_info = phm_client{&pgm_child_window, &pgm_driver_handle, &pgm_attributes, &pgm_driver};
  MDICREATESTRUCT create{};
  create.szClass = PGM_CLASS;
  create.szTitle = "Programmer";
  create.hOwner = instance;
  create.x = static_cast<int>(CW_USEDEFAULT);
  create.y = static_cast<int>(CW_USEDEFAULT);
  create.cx = width;
  create.cy = height;
  create.style = 0;
  pgm_child_window = reinterpret_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
  return pgm_child_window;
}

int pgm_qls_exit() {
  ge_free_pict_info(&pgm_icon_info);
  if (pgm_background_brush != nullptr) DeleteObject(pgm_background_brush);
  pgm_background_brush = nullptr;
  caller_scope.reset();
  pgm_window = pgm_window_hooks{};
  return 1;
}

HWND pgm_entry(HWND window) {
  pgm_install_window_caller();
  ge_set_window_text(window, "Programmer", nullptr);
  ge_set_hourglass();
  msg_init(window, PGM_MODULE_ID, "Programmer", &pgm_message_handle);
  pgm_logfile_on = 0;
  const char* log = ge_get_cfg("PROGRAMMER_LOG");
  if (log != nullptr && strcasecmp(log, "OFF") != 0) pgm_open_logfile(log, 0);
  pgm_log_debug_msg = pgm_cfg_off("SUPPRESS_DEBUG_MESSAGES") ? 1 : 0;
  if (phm_register_module(&pgm_driver_info) != 0) pgm_initialize_hardware();
  pgm_color_change(window);
  pgm_auto_test = on_off_repaired("PROGRAMMER_TESTING");
  pgm_scf_loaded = on_off_repaired("PROGRAMMER_LOAD_SCF");
  pgm_sound = pgm_cfg_on("PROGRAMMER_SOUND") ? 1 : 0;
  check_menu(PGM_CMD_SOUND, pgm_sound);
  {
    const char* type = ge_get_cfg("PROGRAMMER_SHOW_FILE_TYPE");
    if (type == nullptr) pgm_dlg_file_type = 14;
    else if (ge_strcmp_paths(type, ge_get_file_ext(14)) == 0) pgm_dlg_file_type = 14;
    else if (ge_strcmp_paths(type, ge_get_file_ext(66)) == 0) pgm_dlg_file_type = 66;
    else if (ge_strcmp_paths(type, ge_get_file_ext(55)) == 0) pgm_dlg_file_type = 55;
    else pgm_dlg_file_type = 0;
  }
  pgm_show_project_pofs = pgm_cfg_on("PROGRAMMER_SHOW_PROJECT_FILES") ? 1 : 0;
  pgm_multi_device_mode = 0;
  if (pgm_cfg_on("MULTI_DEVICE_JTAG")) {
    if (pgm_hardware_box == 13) pgm_multi_device_mode = 1;
    else ge_put_cfg("MULTI_DEVICE_JTAG", "OFF");
  }
  check_menu(PGM_CMD_MULTI_DEVICE_JTAG, pgm_multi_device_mode);
  enable_menu(PGM_CMD_MULTI_DEVICE_JTAG, pgm_hardware_box == 13);
  pgm_read_jtag_device_info();
  pgm_read_jtag_chain_list();
  pgm_tree_info = &pgm_single_tree_info;
  pgm_new_design(ge_get_design_name());
  log_project();
  pgm_enable_buttons();
  ge_unset_hourglass();
  pgm_user_debug = pgm_cfg_on("OVERRIDE_ERROR") ? 1 : 0;
  if (pgm_multi_device_mode) {
    pgm_load_multi_jtag_pofs(0);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
  }
  pgm_wed_available = 1;
  pgm_enable_buttons();
  pgm_set_menu_state();
  pgm_skip_blank_check = pgm_cfg_on("PGM_SKIP_BLANK_CHECK") ? 1 : 0;
  pgm_skip_challenge_verify = pgm_cfg_on("PGM_SKIP_CHALLENGE_VERIFY") ? 1 : 0;
  pgm_skip_final_verify = pgm_cfg_on("PGM_SKIP_FINAL_VERIFY") ? 1 : 0;
  if (pgm_multi_device_mode) pgm_security_bit = pgm_get_multi_device_security();
  else pgm_security_bit = pgm_single_tree_info.security_bit ? 1 : 0;
  if (pgm_security_checkbox != nullptr) SendMessage(pgm_security_checkbox, BM_SETCHECK, pgm_security_bit, 0);
  return window;
}

int pgm_exit(int code) {
  if (pgm_scf_handle != 0) pgm_close_test_vectors();
  pgm_shutdown_hardware();
  phm_withdraw_module(&pgm_driver_info);
  pgm_logfile_name[0] = pgm_text_buffer[0] = pgm_siid_buffer[0] = '\0';
  pgm_test_node_info.clear();
  pgm_test_pins.clear();
  try {
    pgm_free_all_trees(&pgm_single_tree_info, 1);
    pgm_free_multi_tree_info(0);
  } catch (const struct pgm_abort&) {
  }
  tst_cleanup(&pgm_test_info);
  pgm_free_jtag_chain_list();
  pgm_free_jtag_device_info();
  pgm_release_temp_names();
  if (pgm_memory_allocated != 0 || pgm_memory_allocations != 0)
    msg_msg(0, PGM_I_MEMORY_HELD, pgm_memory_allocated, pgm_memory_allocations);
  msg_terminate(pgm_message_handle);
  pgm_message_handle = 0;
  return code;
}
