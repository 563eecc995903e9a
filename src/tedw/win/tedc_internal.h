// Internals of the text editor's windows: the per-window record and the
// operations the window procedure, the file requests and the instances
// share.
#pragma once

#include <cstdint>

#include "tedw/dsp/tedd.h"
#include "tedw/dsp/tedw_wgt.h"
#include "tedw/ted.h"
#include "tedw/win/tedc.h"

// The state of one window, kept behind the pointer in its extra bytes at
// TED_WINDOW_RECORD_OFFSET (the shell owns the first pointer's width).
struct ted_window_record {
  ted_doc_id db_id = 0;
  ted_dsp_id dsp_id = 0;
  ted_err_id err_id = 0;
  ted_mem_id mem_id = 0;
  ted_io_id io_id = 0;
  std::int32_t state = 0;  // 0 idle, 1 typing, 2 key selection, 3 mouse text, 5 mouse column
  std::intptr_t hrw_id = 0;
  ted_wgt_windows gadgets;
  std::int32_t dialog_active = 0;
  std::int32_t overwrite = 0;
  std::int32_t auto_indent = 0;
  std::int32_t drag_move = 0;
};

// The shell's supervisor messages the window sends and answers.
inline constexpr UINT TED_QLSM_CHANGE_HRW_ID = 1025;
inline constexpr UINT TED_QLSM_CLOSE = 1026;
inline constexpr UINT TED_QLSM_QUERY_DESIGN_CHANGE = 1028;
inline constexpr UINT TED_QLSM_FILE_MODIFIED = 1030;
inline constexpr UINT TED_QLSM_LOAD_FILE = 1033;
inline constexpr UINT TED_QLSM_LOCATE = 1034;
inline constexpr UINT TED_QLSM_MDI_CHILD_ACTIVATE = 1035;
inline constexpr UINT TED_QLSM_MDI_CHILD_CREATE = 1036;
inline constexpr UINT TED_QLSM_MDI_CHILD_DESTROY = 1037;
inline constexpr UINT TED_QLSM_SAVE_FILE = 1040;
inline constexpr UINT TED_QLSM_UNLOAD_FILE = 1041;
inline constexpr UINT TED_QLSM_QUERY_FILE_SAVE = 1065;

// The lParam of the shell's file requests, as wide as the host's pointers.
struct editor_file_request {
  std::int32_t reserved;
  std::intptr_t hierarchy_id;
  const char* path;
};
struct ted_hrw_change {
  std::intptr_t old_id;
  std::intptr_t new_id;
};

inline constexpr int TED_WINDOW_EXTRA_BYTES = 92;
inline constexpr int TED_WINDOW_RECORD_OFFSET = 8;

extern HWND ted_mdi_frame_window;
extern HWND ted_mdi_client_window;
extern HINSTANCE ted_current_instance;
extern HWND ted_main_window;
extern int number_of_windows;

ted_window_record* ted_c_rec(HWND window);  // null for a window without one
LRESULT ted_c_send_frame(UINT message, WPARAM wparam, LPARAM lparam);

// --- Instances (tedc_sys.cpp) -----------------------------------------------------
void ted_c_sys_init();
void ted_c_sys_end();
int ted_c_sys_get_auto_indent();
int ted_c_sys_create_inst(HWND window);
void ted_c_sys_recreate_inst(HWND window, const char* path);
void ted_c_sys_delete_inst(HWND window);
void ted_c_sys_activate_inst(HWND window, int active);
void ted_c_sys_check_time(HWND window);
void ted_c_sys_file_later(HWND window);

// --- The window's text commands (tedc_proc.cpp) ------------------------------------
void ted_c_view_after_edit(HWND window, int paint_type);
void ted_c_text_remove_selection(HWND window);

void ted_c_text_end_typing(ted_window_record& r);

// --- Moving the caret and the view (tedc_view.cpp) ---------------------------------
int ted_c_view_move(HWND window, int code);  // 1 when the caret moved
void ted_c_view_page(HWND window, int code);
void ted_c_view_check_visible_anchor(HWND window);
void ted_c_view_scroll_line(HWND window, int direction);  // TED_SCROLL_UP .. _RIGHT
void ted_c_view_scroll_bar(HWND window, WPARAM wparam, int vertical);
void ted_c_view_position_view(HWND window, ted_point cell);
void ted_c_view_goto(HWND window, int focus_line);

// --- Mouse selections (tedc_sel.cpp) -------------------------------------------------
int ted_c_sel_direction(const ted_window_record& r, POINT p);
void ted_c_sel_text_start(HWND window, ted_point cell, HWND capture);
void ted_c_sel_area_start(HWND window, ted_point cell, HWND capture);
void ted_c_sel_text_cont(HWND window, POINT p);
void ted_c_sel_area_cont(HWND window, POINT p);
void ted_c_sel_text_end(HWND window, int release);
void ted_c_sel_area_end(HWND window, int release);
void ted_c_sel_text_timer(HWND window);
void ted_c_sel_area_timer(HWND window);
int ted_c_sel_point_is_in_selection(HWND window, POINT p);
void ted_c_sel_set_margin_hooks(ted_wgt_hooks* hooks);

// --- Menus, options and the toolbar (tedc_menu.cpp) -------------------------------------
int ted_c_proc_other_command(HWND window, UINT id);
void ted_c_proc_update_toolbar(HWND window);
// A size typed or chosen in the toolbar's size box: set, or refused with
// the display's message and the box showing the size in force again.
void ted_c_proc_change_text_size_typed(HWND window, const char* text);
void ted_c_proc_right_button_down(HWND window, LPARAM lparam);
void ted_c_text_update_edit_menu(HWND window);
void ted_c_text_update_right_button_menu(HWND window, HMENU menu);
int ted_c_text_get_undo_item(int type, char* label);  // label: 64 bytes
UINT ted_c_opt_get_menuid_from_size(int size);
int ted_c_opt_get_size_from_menuid(UINT id);
void ted_c_opt_text_size(HWND window, int size);
void ted_c_opt_text_name(HWND window, const char* name);

// --- Dialogs and printing (tedc_dlg.cpp, tedc_print.cpp) ------------------------------
int ted_w_dlg_get_view_goto(HWND window, ted_point* cell, int focus_line);
int ted_w_dlg_get_opt_tab_space(HWND window, int* tab_space);
int ted_w_dlg_get_hrky_name(HWND window, char* name, int size);
void ted_w_dlg_register_templates(HINSTANCE instance);
// The template list (names end at a null or empty entry; output holds 257
// bytes), Find, Search & Replace (texts of 129 bytes) and the confirmation
// of one replacement: 0 replace and ask again, 1 skip and ask again, 2
// replace all, 3 stop.
int ted_w_dlg_get_tpl_item(HWND window, const char* const* names, char* output, int type);
int ted_w_dlg_find(HWND window, char* find_text, int* match_case, int* whole_word, int* search_down,
                   int* pause);
int ted_w_dlg_replace(HWND window, char* find_text, char* replace_text, int* match_case, int* whole_word,
                      int* confirm, int* search_down, int* pause);
int ted_w_dlg_confirm(HWND window);
void ted_w_dlg_set_origin(HWND dialog);  // null: forget the remembered place
void ted_w_dlg_get_origin(POINT* origin);
void ted_w_dlg_get_size(HWND window, POINT* size);
void ted_c_file_print(HWND window);
void ted_c_file_no_dlg_print(HWND window);

// --- File requests (tedc_file.cpp) --------------------------------------------------
std::intptr_t ted_c_file_load(HWND window, std::intptr_t hrw_id, const char* path);
std::intptr_t ted_c_file_unload(HWND window, std::intptr_t hrw_id, const char* path);
std::intptr_t ted_c_file_save(HWND window, std::intptr_t hrw_id, const char* path);
LRESULT ted_c_file_modified(HWND window, std::intptr_t hrw_id, const char* path);
std::intptr_t ted_c_file_query_save(HWND window, const char* path);
int ted_c_file_close(HWND window, WPARAM flag);
std::intptr_t ted_c_file_change_hrw_id(HWND window, std::intptr_t old_id, std::intptr_t new_id);
int ted_c_file_write_file(HWND window, const char* path);
