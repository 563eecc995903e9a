// The waveform editor's window: the module's entries for the shell and
// its window class (wedc_inst.cpp), the control instance that ties a window
// to its document, display and file handle (wedc_inst.cpp), the window
// procedure (wedc_proc.cpp) and the file commands (wedc_file.cpp,
// wedc_notice.cpp, wedc_fcmd.cpp).
#pragma once

#include <cstdint>

#include "genlib/ge_module.h"
#include "msgw/msg_id.h"
#include "mw/mw_windows.h"
#include "wedw/wed_s2s.h"

// ---------------------------------------------------------------------------
// Module (wedc_inst.cpp)
// ---------------------------------------------------------------------------

inline constexpr int WED_MODULE_ID = 34;
inline constexpr const char* WED_CLASS_NAME = "ovanti_primary_wed_class";

extern HINSTANCE wed_instance;
extern HWND wed_mdi_frame_window;
extern HWND wed_mdi_client_window;
extern int wed_instance_count;
extern msg_handle wed_msg_handle;

int wed_DllEntry();
int wed_qls_attributes(mapp_attrib_rec* record);
// Registers the window class and starts the layers: 1, or 0 when the class can't be registered.
int wed_qls_init(HWND frame, HWND client, HINSTANCE instance);
// A new editor window (MDI child of client), or null.
HWND wed_qls_entry(HWND frame, HWND client, HINSTANCE instance);
int wed_qls_exit();
// A "Debug me!" box on the frame; the value (the shell's entry passes none and gets 1).
int wed_qls_debug(int value);
int wed_qls_debug();

// ---------------------------------------------------------------------------
// Interaction states of a window
// ---------------------------------------------------------------------------

enum wed_ctrl_state : int {
  WED_NULL_STATE = 0,
  WED_SELECT_STATE = 1,
  WED_DRAG_HANDLE_STATE = 2,
  WED_WAVE_TOOL_STATE = 3,
  WED_DRAG_REF_CURSOR_STATE = 4,
  WED_SEL_AREA_STATE = 8,
  WED_SEL_WHOLE_WAVE_STATE = 9,
  WED_SEL_SIGNAL_STATE = 10,
  WED_SEL_TEXT_OBJ_STATE = 11,
  WED_OVRT_NODE_STATE = 12,
  WED_OVRT_MACH_STATE = 13,
  WED_OVRT_GROUP_STATE = 14,
  WED_TEXT_TOOL_STATE = 16,
  WED_TEXT_EDIT_STATE = 17,
  WED_MAX_STATE = 18,
};

// ---------------------------------------------------------------------------
// Layers and control instances (wedc_inst.cpp)
// ---------------------------------------------------------------------------

void wed_c_sys_init();
void wed_c_sys_end();
// The document, display and control instances of a new (or emptied) window.
void wed_c_sys_create_inst(HWND window);
void wed_c_sys_delete_inst(HWND window);
void wed_c_sys_activate_inst(HWND window, HWND activated);
void wed_c_inst_init();
void wed_c_inst_end();
wed_ctrl_inst* wed_c_inst_create_inst(HWND window, wed_db_id db_id, wed_dsp_inst* dsp_id);
void wed_c_inst_delete_inst(HWND window);
// The window's control instance, or null (before WM_CREATE, after WM_DESTROY).
wed_ctrl_inst* wed_c_inst_get_ctrl_id(HWND window);
void wed_c_inst_cleanup(HWND window);

std::intptr_t wed_c_inst_get_hrw_id(HWND window);
void wed_c_inst_set_hrw_id(HWND window, std::intptr_t hrw_id);
int wed_c_inst_get_state(HWND window);
void wed_c_inst_set_state(HWND window, int state);
void wed_c_inst_set_scf_handle(HWND window, sca_handle scf_handle);
void wed_c_inst_set_db_id(HWND window, wed_db_id db_id);
HWND wed_c_inst_get_edit_hwnd(HWND window);
void wed_c_inst_set_edit_hwnd(HWND window, HWND edit);
int wed_c_inst_get_edit_row(HWND window);
void wed_c_inst_set_edit_row(HWND window, int row);
int wed_c_inst_get_edit_warea(HWND window);
void wed_c_inst_set_edit_warea(HWND window, int flag);
void wed_c_inst_get_edit_time(HWND window, sca_time* time);
void wed_c_inst_set_edit_time(HWND window, const sca_time* time);
void wed_c_inst_clear_edit_time(HWND window);
int wed_c_inst_get_rt_click_row(HWND window);
void wed_c_inst_set_rt_click_row(HWND window, int row);
LONG wed_c_inst_get_main_wnd_proc(HWND window);
void wed_c_inst_set_main_wnd_proc(HWND window, LONG proc);
void wed_c_inst_get_orig_edit_name(HWND window, char* name);
void wed_c_inst_set_orig_edit_name(HWND window, const char* name);

// ---------------------------------------------------------------------------
// The window procedure (wedc_proc.cpp)
// ---------------------------------------------------------------------------

// The shell's messages the window sends and answers.
enum wed_qlsm : UINT {
  WED_QLSM_CHANGE_HRW_ID = 1025,
  WED_QLSM_CLOSE = 1026,
  WED_QLSM_DESIGN_CHANGE = 1027,
  WED_QLSM_QUERY_DESIGN_CHANGE = 1028,
  WED_QLSM_FILE_MODIFIED = 1030,
  WED_QLSM_HELP = 1032,
  WED_QLSM_LOAD_FILE = 1033,
  WED_QLSM_LOCATE = 1034,
  WED_QLSM_MDI_CHILD_ACTIVATE = 1035,
  WED_QLSM_MDI_CHILD_CREATE = 1036,
  WED_QLSM_MDI_CHILD_DESTROY = 1037,
  WED_QLSM_FILE_CHANGED = 1039,
  WED_QLSM_SAVE_FILE = 1040,
  WED_QLSM_UNLOAD_FILE = 1041,
  WED_QLSM_CHILD_CREATED = 1045,
  WED_QLSM_SYSCOLORCHANGE = 1046,
  WED_QLSM_CLOSE_QUERY = 1047,
  WED_QLSM_IS_TASK_RUNNING = 1053,
  WED_QLSM_GET_VERSION = 1056,
  WED_QLSM_ISP_EDIT = 1064,
  WED_QLSM_QUERY_FILE_SAVE = 1065,
  WED_QLSM_END_COMMAND = 1067,
  WED_QLSM_TOOL_DBLCLK = 1080,
};

// The lParam record of the file messages (the shell's file_msg_rec).
struct wed_file_request {
  std::int32_t reserved;
  std::intptr_t hierarchy_id;
  const char* path;
};
// The lParam record of a hierarchy-id change.
struct wed_hrw_change {
  std::intptr_t current_id;
  std::intptr_t new_id;
};

LRESULT CALLBACK wed_c_proc_main(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// ---------------------------------------------------------------------------
// File commands (wedc_file.cpp, wedc_notice.cpp, wedc_fcmd.cpp)
// ---------------------------------------------------------------------------

// The answers are the window's hierarchy id afterwards (0: the load failed).
std::intptr_t wed_c_file_load(HWND window, std::intptr_t hrw_id, const char* path);
std::intptr_t wed_c_file_save(HWND window, std::intptr_t hrw_id, const char* path);
std::intptr_t wed_c_file_unload(HWND window, std::intptr_t hrw_id, const char* path);
int wed_c_file_close(HWND window, WPARAM must_terminate);
// 0x00010000 when the document has unsaved edits, else 0.
LRESULT wed_c_file_modified(HWND window, std::intptr_t hrw_id, const char* path);
std::intptr_t wed_c_file_change_hrw_id(HWND window, std::intptr_t current_id, std::intptr_t new_id);
// The change notice of another handle's edit (frees the record).
void wed_c_file_database_change(HWND window, scf_change_notice* notice);
// Change notices are gathered per window and handled as one when the
// window's own message, posted with the first, comes out of the queue; a
// window that handled notices less than WED_CHANGES_EVERY_MS ago waits for
// its timer instead, so that it follows a writer at most that often.
inline constexpr UINT WED_WM_CHANGES_DUE = WM_APP + 1;
inline constexpr UINT WED_CHANGES_TIMER = 1;
inline constexpr DWORD WED_CHANGES_EVERY_MS = 40;
void wed_c_file_changes_due(HWND window);
void wed_c_file_set_title(HWND window);
int wed_c_file_write_file(HWND window);
int wed_c_file_cmp_start(HWND window, const char* path);
void wed_c_file_cmp_end(HWND window);
// The check-outputs compare file: the document's path with the extension "SC2".
void wed_c_file_get_cmp_fname(HWND window, char* path);

// Document commands of the menus.
void wed_c_file_end_time(HWND window);
void wed_c_file_compare(HWND window);
void wed_c_file_auto_symbol(HWND window);
void wed_c_file_symbol_edit(HWND window);
void wed_c_file_auto_inc(HWND window);
void wed_c_file_hrw_up(HWND window);
void wed_c_file_hrw_down(HWND window);
void wed_c_file_hrw_top(HWND window);
void wed_c_file_hrw_prj_top(HWND window);
void wed_c_file_default_channel(HWND window);

// Removes the state-machine rows and nodes of the document (wedo_machine.cpp): 1 or 0.
int wed_o_cmd_remove_machine_nodes(wed_db_id db_id, sca_handle scf_handle);
