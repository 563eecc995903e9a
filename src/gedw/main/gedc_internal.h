// Inside the command layer of the graphic editors: command ids, supervisor
// messages, the module state and every command unit's operations.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gedw/dsp/gedd.h"
#include "gedw/main/gedc.h"
#include "gedw/obj/gedo.h"
#include "giow/gio.h"
#include "hrw/hrw_tree.h"
#include "mw/mw_windows.h"

// --- Window bytes and classes -----------------------------------------------------------------

// The shell keeps its pointer-sized instance reference at byte 0; the editor
// instance index follows it.
inline constexpr int GED_WB_INSTANCE = static_cast<int>(sizeof(std::intptr_t));
inline constexpr int GED_WINDOW_BYTES = GED_WB_INSTANCE + 2;

extern const char* const ged_class_name[2];
extern const char* const ged_title[2];
extern HINSTANCE ged_instance[2];
extern HINSTANCE ged_main_instance;
extern HWND ged_frame_hwnd;
extern HWND ged_client_hwnd;
extern msg_handle ged_msg_handle;

// --- Supervisor messages ------------------------------------------------------------------------

inline constexpr UINT GED_QLSM_CHANGE_HRW_ID = 1025;
inline constexpr UINT GED_QLSM_CLOSE = 1026;
inline constexpr UINT GED_QLSM_QUERY_DESIGN_CHANGE = 1028;
inline constexpr UINT GED_QLSM_FILE_MODIFIED = 1030;
inline constexpr UINT GED_QLSM_HELP = 1032;
inline constexpr UINT GED_QLSM_LOAD_FILE = 1033;
inline constexpr UINT GED_QLSM_LOCATE = 1034;
inline constexpr UINT GED_QLSM_MDI_CHILD_ACTIVATE = 1035;
inline constexpr UINT GED_QLSM_MDI_CHILD_CREATE = 1036;
inline constexpr UINT GED_QLSM_MDI_CHILD_DESTROY = 1037;
inline constexpr UINT GED_QLSM_SAVE_FILE = 1040;
inline constexpr UINT GED_QLSM_UNLOAD_FILE = 1041;
inline constexpr UINT GED_QLSM_COLOR_CHANGE = 1046;
inline constexpr UINT GED_QLSM_CLOSE_QUERY = 1047;
inline constexpr UINT GED_QLSM_GET_VERSION = 1056;
inline constexpr UINT GED_QLSM_ISP_EDIT = 1064;
inline constexpr UINT GED_QLSM_QUERY_FILE_SAVE = 1065;
inline constexpr UINT GED_QLSM_END_COMMAND = 1067;
inline constexpr UINT GED_QLSM_CONVERT_OLD = 1076;
inline constexpr UINT GED_QLSM_TOOL_DBLCLK = 1080;
inline constexpr UINT GED_QLSM_PRINT = 1083;

// The shell's file request record (load, save, unload, modified, query save).
struct ged_file_request {
  std::int32_t reserved;
  std::intptr_t hierarchy_id;
  const char* path;
};
// The record of the change of hierarchy id.
struct ged_hrw_change {
  std::intptr_t old_id;
  std::intptr_t new_id;
};

inline hdb_hid ged_hid(std::intptr_t id) { return reinterpret_cast<hdb_hid>(id); }
inline std::intptr_t ged_hid_number(hdb_hid hid) { return reinterpret_cast<std::intptr_t>(hid); }

// --- Command ids ----------------------------------------------------------------------------------

inline constexpr UINT GED_CMD_SHEET_SIZE = 0x4100;
inline constexpr UINT GED_CMD_AUTO_SYMBOL = 0x4101;
inline constexpr UINT GED_CMD_EDIT_SYMBOL = 0x4102;
inline constexpr UINT GED_CMD_AUTO_INCLUDE = 0x4103;
inline constexpr UINT GED_CMD_HRW_UP = 0x4104;
inline constexpr UINT GED_CMD_HRW_DOWN = 0x4105;
inline constexpr UINT GED_CMD_HRW_TOP = 0x4106;
inline constexpr UINT GED_CMD_HRW_PROJECT_TOP = 0x4107;
inline constexpr UINT GED_CMD_PRINT_DIALOG = 0x4109;
inline constexpr UINT GED_CMD_PRINT_SETUP = 0x410a;
inline constexpr UINT GED_CMD_PRINT = 0x410b;
inline constexpr UINT GED_CMD_UNDO = 0x4110;
inline constexpr UINT GED_CMD_CUT = 0x4111;
inline constexpr UINT GED_CMD_COPY = 0x4112;
inline constexpr UINT GED_CMD_PASTE = 0x4113;
inline constexpr UINT GED_CMD_DELETE = 0x4114;
inline constexpr UINT GED_CMD_TOGGLE_DOT = 0x4115;
inline constexpr UINT GED_CMD_FLIP_H = 0x4116;
inline constexpr UINT GED_CMD_FLIP_V = 0x4117;
inline constexpr UINT GED_CMD_ROTATE_90 = 0x4118;
inline constexpr UINT GED_CMD_ROTATE_180 = 0x4119;
inline constexpr UINT GED_CMD_ROTATE_270 = 0x4120;
inline constexpr UINT GED_CMD_GOTO = 0x4121;
inline constexpr UINT GED_CMD_FIT = 0x4122;
inline constexpr UINT GED_CMD_ZOOM_IN = 0x4123;
inline constexpr UINT GED_CMD_ZOOM_OUT = 0x4124;
inline constexpr UINT GED_CMD_NORMAL = 0x4125;
inline constexpr UINT GED_CMD_LARGEST = 0x4126;
inline constexpr UINT GED_CMD_NOTHING = 0x4210;

// --- Module state (gedc_sys.cpp) ------------------------------------------------------------------

// Status of the command layer's "not available in this build" statement.
inline constexpr ged_status GED_ST_NOT_BUILT = 58;

// Shows that what is named is not available in this build; returns 0.
int ged_c_not_available(const char* what);

void ged_c_sys_register_windows();
HWND ged_c_sys_create_inst(HWND window, const CREATESTRUCT* create_info);
const char* ged_c_sys_recreate_inst(const char* new_file_name);
HWND ged_c_sys_delete_inst(HWND window);
HWND ged_c_sys_activate_inst(HWND window, int activating);
std::uint16_t ged_c_sys_set_ctrl_block(std::uint16_t index);
std::uint16_t ged_c_sys_save_inst(std::uint16_t index);
std::uint16_t ged_c_sys_restore_inst(std::uint16_t index);
// Copies a record into the globals (restoring record 0 itself does nothing).
void ged_c_sys_copy_in(const ged_inst& record);
ged_status ged_c_sys_error(ged_status code);
void ged_c_sys_set_hrw_id(HWND window, hdb_hid id);
hdb_hid ged_c_sys_get_hrw_id(HWND window);
void ged_c_sys_orcad_warning(const char* text);
int ged_c_sys_reset_msg_handle(int value);
int ged_c_sys_unlock_msg_handle(int value);
// The instance index of a window (0: none).
std::uint16_t ged_c_sys_window_index(HWND window);
// The catch point of a window-procedure frame and the error instances it
// is registered in, each with the catch point it replaced there.
struct ged_frame {
  ged_catch_point point;
  std::vector<std::pair<ged_err_id, std::uint64_t>> registered;
};

// Registers the catch point of the window procedure frame that runs for
// the instance, also in an error instance it moves to.
void ged_c_sys_frame_follow(std::uint16_t index, ged_err_id err);
// Forgets an error instance the frame registered in (it is deleted).
void ged_c_sys_frame_forget(std::uint16_t index, ged_err_id err);

// --- Window procedure (gedc_proc.cpp) -------------------------------------------------------------

struct ged_key_status {
  int shift;
  int ctrl;
  int menu;
};

ged_key_status* ged_c_proc_get_key_status(ged_key_status* status);
HWND ged_c_proc_set_cursor(HWND window, int set_now);
int ged_c_proc_end_command(int value);
int ged_c_proc_timer(int value);
LRESULT ged_c_proc_modified_flag(hdb_hid hrw_id, const char* path);
hdb_hid ged_c_proc_change_hrw_id(hdb_hid old_id, hdb_hid new_id);
LPARAM ged_c_proc_isp_edit(LPARAM value);
// The values of the tool-mode state machine that the press handlers set.
struct ged_proc_vars {
  int state = 0;                      // 0 idle, 1 to 10 a drag
  bool ignore_msg = false;            // presses and characters are dropped
  int outside_sheet = 0;              // the press of the drag lay off the sheet
  bool first_mouse_move = false;      // the pointer moved since the drag began
  bool first_area_move = false;       // the area move has not been switched yet
  WPARAM saved_msg_info1 = 0;         // the press replayed by state 10
  LPARAM saved_msg_info2 = 0;
  LPARAM saved_pointer_msg_info2 = 0; // the last pointer position of a move
  gio_point saved_start_move_point{0, 0};
  gio_record_type saved_start_move_obj_type = 0;
  gio_record_id saved_start_move_obj_id = 0;
  LPARAM saved_start_msg_info2 = 0;
};
extern ged_proc_vars ged_proc;
// The tool-mode state (0 idle, 1 to 10 a drag) shared by all editor windows.
int ged_c_proc_get_state();
void ged_c_proc_set_state(int state);
// The version texts of the version query.
const char* ged_c_proc_version_text(bool full);

// --- Menu commands and keys (gedc_keys.cpp) -------------------------------------------------------

WPARAM ged_c_proc_menu_command(WPARAM wparam);
int ged_c_proc_keydown(int instance, WPARAM key, LPARAM lparam);
int ged_c_proc_keyup(int instance, WPARAM key, LPARAM lparam);
WPARAM ged_c_proc_char(WPARAM character, LPARAM lparam);

// --- File commands (gedc_file.cpp) ----------------------------------------------------------------

void ged_c_file_init();
void ged_c_file_init_menu();
hdb_hid ged_c_file_load(const char* path, hdb_hid node);
void ged_c_file_read(const char* path, int repaint);
void ged_c_file_write(const char* path);
void ged_c_file_write_new_drawing(const char* path);
int ged_c_file_check_sym_name(gio_drawing_handle drawing, int redraw);
void ged_c_file_update_title_block();
int ged_c_file_ok_to_save(const char* path, hdb_hid node);
hdb_hid ged_c_file_save(const char* path, hdb_hid node);
hdb_hid ged_c_file_unload(const char* path, hdb_hid node);
int ged_c_file_close(HWND window, WPARAM flag);
void ged_c_file_auto_symbol(int flags);
void ged_c_file_symbol_edit();
void ged_c_file_hrw_up();
void ged_c_file_hrw_down();
void ged_c_file_hrw_top();
void ged_c_file_hrw_project_top();
void ged_c_file_update_hrw(hdb_hid node);
int ged_c_file_save_prim_ok();
// The editor's ini section ("Graphic Editor" or "Symbol Editor").
const char* ged_c_section();

// --- View commands (gedc_view.cpp) ----------------------------------------------------------------

void ged_c_view_init_menu();
void ged_c_view_refresh();
void ged_c_view_zoom_in();
void ged_c_view_zoom_out();
void ged_c_view_max_zoom_in();
void ged_c_view_normal_zoom();
void ged_c_view_max_zoom_out();
void ged_c_view_goto();
gio_point* ged_c_view_get_zoom_point(gio_point* out);
void ged_c_view_hscroll(WPARAM code_and_position);
void ged_c_view_vscroll(WPARAM code_and_position);
void ged_c_view_set_title();
void ged_c_view_cursor_wait();
void ged_c_view_cursor_prev();

// --- Menus and resources (gedc_resources.cpp) -------------------------------------------------------

void ged_c_register_resources(HINSTANCE instance);
// The frame's top-level menu at a position of the editor's menu bar (one
// further while the editor window is maximized).
// The bar position of the editor's menus: 1 when a maximized window's
// system menu stands first in the frame's bar, else 0.
int ged_c_menu_offset(HWND window);
HMENU ged_c_menu_at(int position);

// --- Editing commands and the commands of later editor issues ---------------------------------------
// The editing units (gedc_pick, gedc_press, gedc_tools, gedc_text,
// gedc_area, gedc_edit, gedc_opt) define these; a known command id that no
// unit takes goes to the weak fallback (gedc_unbuilt_cmds.cpp), which says
// it is not available in this build.

void ged_c_obj_init();
void ged_c_find_init();
void ged_c_draw_init();
void ged_w_dlg_init();
void ged_w_dlg_end();
void ged_c_opt_create_tb_line_menu(HWND client);
void ged_c_opt_delete_tb_line_menu();
ged_inst* ged_c_opt_init_inst(ged_inst* inst);
void ged_c_opt_create_line_menu(HWND window, HBITMAP* bitmaps);
void ged_c_opt_delete_line_menu(HBITMAP* bitmaps);
void ged_c_opt_init_menu(HWND window);
void ged_c_edit_init_menu();
void ged_c_sym_init_menu();
void ged_c_find_init_menu();
void ged_c_dly_init_menu();
void ged_c_edit_update_buttons();
int ged_c_obj_set_ins_sel_point(int kind, int reset_anchor);
int ged_c_obj_get_ins_sel_point(gio_point* point);
int ged_c_obj_clear_selections(gio_record_type type, gio_record_id id, int reset_anchor);
gio_record_id ged_c_obj_find_under_pointer(int tool, gio_record_type* type);
int ged_c_obj_get_rub_flag();
// Whether a record may be picked in a tool mode (3: text mode).
int ged_c_obj_ok_to_find(int mode, gio_record_type type, gio_record_id id);
// Shows a line-style item (0 to 5, 5 the bus) in the toolbar's line box.
void ged_c_opt_select_tb_line_item(std::int16_t module_id, int item);
WPARAM ged_c_obj_process_help(WPARAM wparam, LPARAM lparam);
void ged_c_draw_set_tool_type(int tool);
int ged_c_draw_get_tool_type();
void ged_c_draw_set_sticky_status(UINT id, int status);
int ged_c_draw_toggle_cnt_dot(int at_pointer, int* removed);
void ged_c_find_node(const hrw_location* location);
void ged_c_sym_reset_isp();
int ged_c_proc_edit_end_word();
void ged_c_proc_obj_move_switch();
void ged_c_proc_area_move_switch();
// Press handlers (34.104).
void ged_c_proc_button1_down_basic(HWND window, WPARAM wparam, LPARAM lparam);
void ged_c_proc_button1_down_text(HWND window, WPARAM wparam, LPARAM lparam);
void ged_c_proc_button1_down_draw(HWND window, WPARAM wparam, LPARAM lparam);
void ged_c_proc_button1_dbl_clk_base(HWND window, WPARAM wparam, LPARAM lparam);
void ged_c_proc_button1_dbl_clk_text(HWND window, WPARAM wparam, LPARAM lparam);
void ged_c_proc_button1_dbl_clk_draw(HWND window, WPARAM wparam, LPARAM lparam);
void ged_c_proc_button2_down(HWND window, LPARAM lparam);
// Drags: continue (the pointer) and end.
void ged_c_area_define_cont(LPARAM lparam);
void ged_c_area_define_end(int outside_sheet);
void ged_c_file_sheet_resize_cont(LPARAM lparam);
void ged_c_file_sheet_resize_end(int from_button);
void ged_c_obj_move_cont(LPARAM lparam);
void ged_c_obj_move_end(int from_button);
void ged_c_area_move_cont(LPARAM lparam);
void ged_c_area_move_end(int from_button);
void ged_c_text_select_cont(LPARAM lparam);
void ged_c_text_select_end(int from_button);
void ged_c_draw_vhline_cont(LPARAM lparam);
int ged_c_draw_vhline_end();
LPARAM ged_c_draw_dline_cont(LPARAM lparam);
int ged_c_draw_dline_end();
LPARAM ged_c_draw_arc_cont(WPARAM wparam, LPARAM lparam);
int ged_c_draw_arc_end();
LPARAM ged_c_draw_crc_cont(LPARAM lparam);
int ged_c_draw_crc_end();
// The fallback for a known command id that no unit takes.
void ged_c_later_command(UINT id);
// Text commands of the keys (34.114).
void ged_c_text_kb_select_range(WPARAM key, const ged_key_status& status);
void ged_c_text_move_cursor(WPARAM key);
void ged_c_text_enter_start(WPARAM character, gio_record_type line_type, gio_record_id line);
void ged_c_text_enter_cont(WPARAM character);
void ged_c_text_delete_char(int direction);
int ged_c_text_delete_selected_text();
void ged_c_text_select_next_text();
void ged_c_text_edit_attributes();
void ged_c_edit_delete(int mode);
void ged_c_area_delete(int mode);

// --- Statuses the editing commands ask and report ------------------------------------------------------

inline constexpr ged_status GED_ST_PASTE_QUESTION = 4;     // paste at the centre of the window?
inline constexpr ged_status GED_ST_OVERLAP_QUESTION = 7;   // rubber bands overlap: make them diagonal?
inline constexpr ged_status GED_ST_FONT_UNAVAILABLE = 46;  // names the face
inline constexpr ged_status GED_ST_FONT_SIZE = 47;         // a size the face does not have
inline constexpr ged_status GED_ST_BUILTIN_SIZE = 48;      // a size the built-in face does not have

// --- Picking, the insertion point and dragging the selection (gedc_pick.cpp) ----------------------------

void ged_c_obj_select(gio_record_type type, gio_record_id id);
void ged_c_obj_unselect(gio_record_type type, gio_record_id id);
gio_record_id ged_c_obj_find_under_point(int tool, gio_record_type* type, const gio_point* exact,
                                         const gio_point* point);
gio_record_id ged_c_obj_find_near_pointer(int tool, gio_record_type* type);
// Whether the pointer is on a pin or a usable line end; the style (5 a bus,
// 7 the current style) of a line started there.
int ged_c_obj_hit_pinstub(int tool, int* style);
gio_point ged_c_obj_set_anchor_point(gio_point value);
void ged_c_obj_get_anchor_point(gio_point* point);
void ged_c_obj_set_rub_flag(int flag);
int ged_c_obj_mouse_was_moved();
void ged_c_obj_move_start(gio_point point, gio_record_type type, gio_record_id id, const ged_key_status& keys);
// 1 when the last drag of the selection closed a command of its own.
int ged_c_obj_move_recorded();
int ged_c_obj_is_qls_macro(const char* name);
void ged_c_obj_help_text(gio_record_type type, gio_record_id id, std::string* topic);
void ged_c_obj_help_symbol(gio_record_type type, gio_record_id id, std::string* topic);
// The topic the last help click showed.
std::string& ged_c_obj_last_help_topic();

// --- Presses (gedc_press.cpp) ---------------------------------------------------------------------------

void ged_c_proc_obj_move_start(gio_point point, gio_record_type type, gio_record_id id, const ged_key_status& keys,
                               LPARAM lparam);
void ged_c_proc_area_move_start(gio_point point, gio_record_type type, gio_record_id id, const ged_key_status& keys,
                                LPARAM lparam);
int ged_c_proc_edit_select_word();
// The pointer position (snapped in grid mode) of the current display.
gio_point ged_c_proc_pointer();

// --- Drawing tools (gedc_tools.cpp) ---------------------------------------------------------------------

void ged_c_draw_sticky_btn_init();
int ged_c_draw_get_sticky_status(UINT id);
void ged_c_draw_vhline_start(gio_point point);
void ged_c_draw_dline_start(gio_point point, int on_pin, LPARAM position);
void ged_c_draw_arc_start(gio_point point, int on_pin, LPARAM position);
void ged_c_draw_crc_start(gio_point point, int on_pin, LPARAM position);
int ged_c_draw_end(int moved);
int ged_c_draw_can_toggle_dot();

// --- Texts (gedc_text.cpp) ------------------------------------------------------------------------------

int ged_c_text_enter_end();
void ged_c_text_select_start(gio_point point, gio_record_type type, gio_record_id id);
void ged_c_text_select_word(gio_record_type type, gio_record_id id);
void ged_c_text_select_range(gio_record_type type, gio_record_id id, std::int32_t first, std::int32_t last);

// --- Areas (gedc_area.cpp) ------------------------------------------------------------------------------

void ged_c_area_define_start(gio_point point, const ged_key_status& keys, int on_pin, LPARAM position);
// The continue step; the saved press when the definition restarts as a line.
LPARAM ged_c_area_define_cont_restart(LPARAM position);
void ged_c_area_select();
void ged_c_area_undefine(int reset_anchor);
void ged_c_area_move_start(gio_point point, gio_record_type type, gio_record_id id, const ged_key_status& keys);
// 1 when the last area move closed a command of its own.
int ged_c_area_move_recorded();

// --- The Edit menu and the toolbar (gedc_edit.cpp) ------------------------------------------------------

// Rotate and Flip items: both Flip items, the first Rotate item, the other two.
struct ged_edit_enabling {
  bool flip = false;
  bool rotate_first = false;
  bool rotate_others = false;
};
inline constexpr int GED_PASTE_NOTHING = 0;
inline constexpr int GED_PASTE_BLOCK = 1;
inline constexpr int GED_PASTE_TEXT = 2;
inline constexpr int GED_PASTE_ASK = 3;

// The Undo item's text and whether it is grayed.
std::string ged_c_edit_undo_text(int ins_kind, int undo_status, int undo_type, bool* grayed);
ged_edit_enabling ged_c_edit_rotate_enabling(int ins_kind, const int counts[GED_O_SELECT_COUNTS],
                                             ged_edit_enabling current);
// What Paste does where the user is: a block, a text, ask first, nothing.
int ged_c_edit_paste_decision(int ins_kind, bool text_available, bool block_available);
void ged_c_edit_update_text_style_cb(const char* face, const char* size, int builtin);
void ged_c_edit_undo();
void ged_c_edit_cut();
void ged_c_edit_copy();
void ged_c_edit_paste();
void ged_c_edit_rotate(UINT id);
void ged_c_edit_flip(UINT id);
void ged_c_edit_clear_clp();
// The edit and option commands by id; false for another unit's command.
bool ged_c_edit_command(UINT id);

// --- Options (gedc_opt.cpp) -----------------------------------------------------------------------------

bool ged_c_opt_parse_line_style(const char* value, int* style, int* width);
bool ged_c_opt_parse_spacing(const char* value, ged_size* size);
// The built-in size index of a TEXT_SIZE value, 0 with the style string
// when it names an available face.
int ged_c_opt_parse_text_size(const char* value, std::string* font_string);
void ged_c_opt_update_tb_line_menu(std::uint16_t module_id);
int ged_c_opt_get_tb_line_style();
void ged_c_opt_toolbar_line_style();
void ged_c_opt_menu_line_style(UINT command);
void ged_c_opt_line_style(int index);
void ged_c_opt_mn_text_style_change(UINT command);
void ged_c_opt_tb_text_style_change(UINT command);
void ged_c_opt_text_style_change(const char* face, const char* size);
void ged_c_opt_grid_toggle();
void ged_c_opt_grid_size();
void ged_c_opt_rubberband_toggle();
void ged_c_opt_units_toggle();
void ged_c_opt_show_probes_toggle();
void ged_c_opt_show_chips_toggle();
void ged_c_opt_show_cliques_toggle();
void ged_c_opt_show_attrib_toggle();
void ged_c_opt_show_params_toggle();
void ged_c_opt_show_all_toggle();
bool ged_c_opt_command(UINT id);

