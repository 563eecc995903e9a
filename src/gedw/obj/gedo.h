// The editor instances of the Graphic Editor and the Symbol Editor, and the
// current-instance globals that every command and every object edit works
// on.  One instance per editor window lives in a global table (record 0
// holds the defaults); activation copies the active window's record into the
// globals and back.  Object editing (which changes drawings for the
// editors) builds on these globals; the command layer switches them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gedw/dsp/gedd.h"
#include "gedw/obj/lpm_pmf.h"
#include "giow/gio.h"
#include "mw/mw_types.h"

inline constexpr int GED_GRAPHIC = 0;
inline constexpr int GED_SYMBOL = 1;
inline constexpr std::int16_t GED_MODULE_ID = 14;   // the Graphic Editor
inline constexpr std::int16_t SED_MODULE_ID = 46;   // the Symbol Editor
inline constexpr int GED_LINE_STYLES = 6;

// Tool types.
inline constexpr int GED_TOOL_SELECT = 0;
inline constexpr int GED_TOOL_VHLINE = 1;
inline constexpr int GED_TOOL_DLINE = 2;
inline constexpr int GED_TOOL_TEXT = 3;
inline constexpr int GED_TOOL_ARC = 4;
inline constexpr int GED_TOOL_CIRCLE = 5;

class ged_catch_point;

// One editor instance (an element of ged_inst_list).  Fields up to
// line_style_bmp are copied to and from the current-instance globals.
struct ged_inst {
  std::int32_t editor;
  HWND window;
  gio_drawing_handle db_id;
  ged_dsp_id dsp_id;
  ged_io_id io_id;
  ged_mem_id mem_id;
  ged_err_id err_id;
  std::int32_t line_style;
  std::int32_t line_width;
  std::int32_t text_style;
  char font_string[64];
  std::int32_t rub_flag;
  std::int32_t tool_type;
  std::int32_t depth;  // nesting of the window procedure for this window
  std::int32_t isp_modified_flag;
  std::int32_t find_type;
  gio_point save_point;
  gio_point find_point;
  HBITMAP line_style_bmp[GED_LINE_STYLES];
  std::int32_t next_free;
  // The catch point of the outermost window-procedure frame of the window
  // (null outside one); never copied to the globals.
  void* frame;
};

// The current-instance globals.
extern int ged_editor;
extern std::int16_t ged_module_id;
extern HWND ged_main_hwnd;
extern gio_drawing_handle ged_db_id;
extern ged_dsp_id ged_dsp_id_current;
extern ged_io_id ged_io_id_current;
extern ged_mem_id ged_mem_id_current;
extern ged_err_id ged_err_id_current;
extern int ged_line_style;
extern int ged_line_width;
extern int ged_text_style;
extern char ged_font_string[64];
extern int ged_rub_flag;
extern int ged_tool_type;
extern int ged_isp_modified_flag;
extern int ged_find_type;
extern gio_point ged_save_point;
extern gio_point ged_find_point;
extern HBITMAP ged_line_style_bmp[GED_LINE_STYLES];

// The index of the instance whose state the globals hold (0: none yet), and
// the number of live instances.
extern std::uint16_t ged_ctrl_id;
extern int ged_instance_count;

// The instance table (global table 5): records 0 to count - 1.
ged_inst* ged_inst_list();
std::int32_t ged_inst_count();
// The record of an index (0 the defaults).
ged_inst& ged_inst_rec(std::uint16_t index);
// Grows the table by a block of ten records; the new count.
std::int32_t ged_inst_grow();
// Empties the table (no records, free list empty).
void ged_inst_clear();
// Head of the free list (0: empty) and setting it.
std::uint16_t ged_inst_free_head();
void ged_inst_set_free_head(std::uint16_t index);

// ---------------------------------------------------------------------------
// Object editing: every change to a drawing of the active window
// (ged_db_id, shown by ged_dsp_id_current, failing through
// ged_err_id_current).  One command's changes are recorded in the history;
// closing the command makes it the undo list.
// ---------------------------------------------------------------------------

// Statuses object editing reports through messages of module 48.
inline constexpr ged_status GED_ST_STUB_NAME_OFF = 6;
inline constexpr ged_status GED_ST_SYMBOL_NOT_FOUND = 25;
inline constexpr ged_status GED_ST_SYMBOL_OUTSIDE = 26;
inline constexpr ged_status GED_ST_TEXT_CANT_ERASE = 27;
inline constexpr ged_status GED_ST_TEXT_CANT_DELETE = 28;
inline constexpr ged_status GED_ST_ISP_CANT_PLACE = 29;
inline constexpr ged_status GED_ST_AMBIGUOUS_ONE = 49;
inline constexpr ged_status GED_ST_AMBIGUOUS_MANY = 50;
inline constexpr ged_status GED_ST_PARAMS_TOO_LONG = 53;

// The three questions object editing asks the command layer, which
// registers them at start-up (null: the window's rubber-band option, every
// record may be picked, no toolbar).
struct ged_o_hooks {
  int (*get_rub_flag)();
  int (*ok_to_find)(int mode, gio_record_type type, gio_record_id id);
  void (*select_tb_line_item)(std::int16_t module_id, int item);
};
void ged_o_set_hooks(const ged_o_hooks& hooks);
const ged_o_hooks& ged_o_get_hooks();
// The parser of node and bus names the searches use, the schematic
// extractor's, which the program plugs in at start-up (null: no name is
// taken for a bus name).  Arguments: list, in/out position, out kind, out
// base name (1025 bytes), out first and last index (16 bytes each); 1 when
// another name follows.
using ged_o_name_parser = int (*)(const char* list, int* position, int* kind, char* base, char* first, char* last);
void ged_o_set_name_parser(ged_o_name_parser parser);

// Selection.
inline constexpr int GED_O_SELECT_COUNTS = 15;
void ged_o_obj_init();
gio_record_id ged_o_obj_select(gio_record_type type, gio_record_id id);
void ged_o_obj_unselect(gio_record_type type, gio_record_id id);
gio_record_type ged_o_obj_unselect_kids(gio_record_type owner_type, gio_record_id owner, gio_record_type kid_type);
gio_record_type ged_o_obj_clear_selections(gio_record_type keep_type, gio_record_id keep_id);
void ged_o_obj_replace_select(gio_record_type old_type, gio_record_id old_id, gio_record_type new_type,
                              gio_record_id new_id);
gio_record_id ged_o_obj_is_selected(gio_record_type type, gio_record_id id);
int ged_o_obj_get_select_count(int counts[GED_O_SELECT_COUNTS]);

// History, undo and redo.
gio_record_id ged_o_obj_record(gio_record_type type, gio_record_id id);
gio_record_id ged_o_obj_duplicate(gio_record_type type, gio_record_id id, gio_record_id* entry);
// Notes a record the running command made, for taking the command back.
void ged_o_obj_note_created(gio_record_type type, gio_record_id id);
// Forgets them (a command cancelled with its history).
void ged_o_obj_forget_created();
void ged_o_obj_delete_record(gio_record_type type, gio_record_id id);
gio_record_id ged_o_obj_save(gio_record_type type, gio_record_id id);
gio_record_id ged_o_obj_save_once(gio_record_type type, gio_record_id id);
gio_record_id ged_o_obj_is_active(gio_record_type type, gio_record_id id);
gio_record_id ged_o_obj_is_parent_active(gio_record_type type, gio_record_id id);
int ged_o_obj_was_active(gio_record_type type, gio_record_id id);
int ged_o_obj_delete_active_obj(gio_record_type type, gio_record_id id, int set_aside);
int ged_o_obj_delete_his_obj(gio_record_type type, gio_record_id id, gio_record_id entry, bool object_slot,
                             int set_aside);
void ged_o_obj_remove_rubline(gio_record_id set);
// Closes the current command for undo (nothing when it recorded nothing).
void ged_o_obj_save_last_command();
// Frees the records of the previous undo list that nothing refers to any more.
void ged_o_obj_clean_up_undo();
void ged_o_obj_undo_redo();
gio_record_id ged_o_obj_find_prev_edit(gio_record_type* type);
void ged_o_obj_select_undo_list();
// Takes back a command that failed part-way: its copies are deleted, the
// records it hid are shown again and its history dropped, so the previous
// undo list stays as it was.
void ged_o_obj_take_back();

// Move, copy, delete and rotate of the selection.
void ged_o_obj_move_start(gio_point start, int command_type);
int ged_o_obj_can_move(gio_point pointer, int* back_at_start);
void ged_o_obj_move_cont();
void ged_o_obj_move_object(gio_record_type type, gio_record_id id, gio_point step);
int ged_o_obj_move_end(int* attach);
int ged_o_obj_move_need_merge();
void ged_o_obj_set_move_rect();
void ged_o_obj_cancel_rubberbanding(gio_record_id entry, gio_record_type type, gio_record_id id);
void ged_o_obj_make_copy(gio_record_id entry, gio_record_type type, gio_record_id id);
int ged_o_obj_delete(int command_type);
int ged_o_obj_rotate(int kind, int area);

// The drawing clipboard.
void ged_o_obj_set_clp_rect(gio_rect* rect);
int ged_o_obj_clp_copy(ged_size* size);
int ged_o_obj_clp_paste_need_merge(gio_point at, ged_size size);
void ged_o_obj_clp_paste(gio_point at, ged_size size);

// Areas.
gio_point ged_o_area_define_start(gio_point point);
void ged_o_area_define_cont(gio_point point);
int ged_o_area_define_end();
int ged_o_area_define();
int ged_o_area_select();
int ged_o_area_toggle_select();
int ged_o_area_undefine();
void ged_o_area_rotate();
int ged_o_area_delete(int command_type);
void ged_o_area_move_start(gio_point start, int command_type);
int ged_o_area_can_move(gio_point pointer, int* back);
void ged_o_area_move_cont();
int ged_o_area_move_end();
int ged_o_area_move_need_merge();
void ged_o_area_save_in_list(gio_record_type type, gio_record_id id);
void ged_o_area_split_line(gio_record_type type, gio_record_id id);
int ged_o_area_clip_line(gio_record_type type, gio_record_id id, gio_record_id source, gio_record_id entry);
int ged_o_area_point_on_area(gio_point point);
int ged_o_area_is_crossing_border(gio_record_type type, gio_record_id id, int edge);
int ged_o_area_is_outside_border(gio_record_type type, gio_record_id id);
int ged_o_area_is_inside_border(gio_record_type type, gio_record_id id);
int ged_o_area_clp_copy(ged_size* size);

// Lines: entry, dots, merging, node ids.
void ged_o_line_init();
void ged_o_line_update_all_node_id(int clear);
void ged_o_line_set_all_node_id();
void ged_o_line_clear_all_node_id();
void ged_o_line_assign_node_id(gio_record_type type, gio_record_id id, int clear);
void ged_o_line_node_select(gio_record_type type, gio_record_id id);
// Non-zero when exactly one line or arc is selected, with its type and id.
int ged_o_line_is_one_selected(gio_record_type* type, gio_record_id* id);
int ged_o_line_is_1_node_selected(gio_record_type* type, gio_record_id* id);
// Line entry: orthogonal (a horizontal and a vertical segment) and diagonal.
void ged_o_line_vh_enter_start(gio_point start, int line_type);
int ged_o_line_vh_enter_can_cont(gio_point pointer);
void ged_o_line_vh_enter_cont();
int ged_o_line_vh_can_toggle();
void ged_o_line_vh_toggle_orient();
int ged_o_line_vh_enter_end();
void ged_o_line_dia_enter_start(gio_point start);
int ged_o_line_dia_enter_can_cont(gio_point pointer);
void ged_o_line_dia_enter_cont();
int ged_o_line_dia_enter_end();
gio_record_id ged_o_line_rec_create(gio_record_type type, gio_point at, int style, int width);
void ged_o_line_set_points(gio_record_type type, gio_record_id id, gio_point first, gio_point second, int dot1,
                           int dot2);
int ged_o_line_dia_convert(gio_record_id diagonal, gio_record_type* type, gio_record_id* id);
// The live record of a line to change within the command: itself when the
// command holds it, else a copy that replaces it (the line is hidden for
// undo; its selection moves to the copy when reselect is set).
gio_record_id ged_o_line_make_changeable(gio_record_type type, gio_record_id id, int reselect);
// Connection dots.
int ged_o_line_toggle_cnt_dot(gio_point point, int* changed);
void ged_o_line_check_all_cnt_dots();
int ged_o_line_check_line_dots(gio_record_type type, gio_record_id id);
int ged_o_line_need_cnt_dot(gio_point point);
int ged_o_line_find_cnt_dot(gio_point point);
void ged_o_line_remove_cnt_dot(gio_point point, int reselect);
void ged_o_line_create_cnt_dot(gio_point point, int reselect, int* changed);
void ged_o_line_merge_make_cnt_dot(gio_point point);
gio_record_id ged_o_line_split(gio_record_type type, gio_record_id id, gio_point point, int save_new, int select_new);
int ged_o_line_is_cnt_dot(gio_point point);
// Merging and clipping under buses.
int ged_o_line_merge(int union_flag);
void ged_o_line_vh_merge(gio_record_type type, gio_record_id id);
void ged_o_line_merge_into_one(gio_record_type type, gio_record_id stay, gio_record_id go);
gio_record_id ged_o_line_clip_under_bus(gio_record_type type, gio_record_id bus, gio_record_id node);
// The lines and arcs of the net at a point, added to the save list.
void ged_o_trc_lines_in_point(gio_point point);
// Line styles, overlap of rubber bands with other nets, conversion to
// diagonal lines.
int ged_o_line_get_style(int* style, int* width, int* sel_style, int* sel_width);
int ged_o_line_set_style(int style, int width, int area);
int ged_o_line_check_overlap();
int ged_o_line_is_overlap(gio_record_id set);
void ged_o_line_convert_to_diagonal();
void ged_o_line_rotate(gio_record_type type, gio_record_id id, int kind, int area, gio_record_id select_entry,
                       gio_record_id history_entry);
void ged_o_arc_rotate(gio_record_type type, gio_record_id id, int kind, int area);
// Arcs and circles.
std::int32_t ged_o_crc_radius(std::int32_t a, std::int32_t b);
int ged_o_arc_get_tangent_type(gio_point v);
int ged_o_arc_next_tangent();
std::int32_t ged_o_arc_angle(gio_point point);
int ged_o_arc_coordintes(gio_point pointer, int second_button);
void ged_o_arc_enter_start(gio_point start);
int ged_o_arc_enter_can_cont(gio_point pointer, int second_button);
void ged_o_arc_enter_cont();
int ged_o_arc_enter_end();
void ged_o_crc_enter_start(gio_point start);
int ged_o_crc_enter_can_cont(gio_point pointer);
void ged_o_crc_enter_cont();
int ged_o_crc_enter_end();

// Symbols and texts.
void ged_o_sym_init();
void ged_o_text_init();
// After reading: the highest net id of the symbols.
void ged_o_sym_update_max_net_id();
void ged_o_sym_set_new_net_id(gio_record_id symbol);
// The selected symbol instance when exactly one is selected, else 0.
gio_record_id ged_o_sym_is_one_selected();
void ged_o_sym_rotate(gio_record_id symbol, int kind, int area);
void ged_o_text_rotate(gio_record_type type, gio_record_id id, int kind, int area);
bool ged_o_text_cant_erase(gio_record_type type, gio_record_id id);
bool ged_o_text_cant_delete(gio_record_type type, gio_record_id id);
bool ged_o_text_cant_copy(gio_record_type type, gio_record_id id);

// A hidden copy of a text for an edit (in the graphic editor a pin
// symbol's name copies its whole symbol); the history entry out.
gio_record_id ged_o_text_duplicate(gio_record_type type, gio_record_id id, gio_record_id* entry);
int ged_o_text_set_style(const char* face, const char* size);
bool ged_o_text_get_style(char* face, char* size, char* current_face, char* current_size, int* builtin);
int ged_o_text_replace(gio_record_type type, gio_record_id id, const char* replacement);
void ged_o_text_find_text(const char* pattern, int kinds, int options);
void ged_o_text_find_rec(gio_record_type type, gio_record_id first, gio_record_id symbol, const char* pattern,
                         int options);
bool ged_o_text_find_node(const char* name);
void ged_o_text_search_node(gio_record_id first, const char* name, gio_record_type line_type, gio_record_id line,
                            bool* found);
bool ged_o_text_bus_compare(const char* a, const char* b);
void ged_o_text_find_sym_text(gio_record_id symbol, int attr);
void ged_o_text_find_line_text(gio_record_id line, gio_record_type line_type);
bool ged_o_text_is_one_selected(gio_record_type* type, gio_record_id* id);
// Text entry and in-place editing.
void ged_o_text_check_sym_size(gio_record_type type, gio_record_id id, gio_record_id entry);
gio_record_id ged_o_text_get_edit_text(bool saved, gio_record_type* type, gio_record_id* id);
bool ged_o_text_is_space(const char* text);
bool ged_o_text_is_fixed_start_point(gio_record_type type, gio_record_id id);
bool ged_o_text_can_enter(gio_record_type type, gio_record_id id, gio_point start, const char* string);
int ged_o_text_enter_start(gio_point start, int first, gio_record_type parent_type, gio_record_id parent);
void ged_o_text_set_inv_rect(gio_record_type type, gio_record_id id, gio_record_id entry);
int ged_o_text_enter_cont(int character);
bool ged_o_text_move_cursor(int key, bool* ranged);
bool ged_o_text_delete_char(bool forward);
int ged_o_text_enter_end();
// Character selection and the text clipboard.
void ged_o_text_create_select_rec(gio_record_type type, gio_record_id id, std::int32_t start, std::int32_t end);
void ged_o_text_set_range(gio_record_type type, gio_record_id id, std::int32_t* start, std::int32_t* end);
void ged_o_text_set_select_inv_rect(gio_record_type type, gio_record_id id, std::int32_t new_start,
                                    std::int32_t new_end, std::int32_t old_start, std::int32_t old_end);
bool ged_o_text_is_range_selected(gio_record_id* ref, gio_record_type* type, gio_record_id* id);
void ged_o_text_select_start(gio_point point, gio_record_type type, gio_record_id id);
int ged_o_text_select_cont(gio_point point);
bool ged_o_text_select_end();
void ged_o_text_select_word(gio_point point, gio_record_type type, gio_record_id id);
gio_record_id ged_o_text_select_range(gio_record_type type, gio_record_id id, std::int32_t start, std::int32_t end);
// While on, the character cell of a fixed-width font is measured once a
// window, font and drawing and kept: for a pass that selects many texts
// without painting or zooming between them (the window's mapping, which
// the measure depends on, stays as it is).  Off forgets what was kept.
void ged_o_text_keep_cell_widths(bool on);
gio_record_id ged_o_text_kb_select_range(int key, bool ctrl);
int ged_o_text_select_next_text();
bool ged_o_text_delete_selected_text();
bool ged_o_text_clp_copy(ged_size* size);
void ged_o_text_clp_enter();
void ged_o_text_clp_insert();
gio_record_id ged_o_sym_find_net_id(std::int32_t net);
// Symbol instances.
int ged_o_sym_map_orientation(int orientation, int kind);
gio_record_id ged_o_sym_enter(gio_record_id symbol, gio_point at);
void ged_o_sym_update_title_block(gio_record_id symbol);
int ged_o_sym_update(int all);
void ged_o_sym_replace_graph(gio_record_id body, int select);
void ged_o_sym_replace_text(gio_record_id old_symbol, gio_record_id new_symbol);
void ged_o_sym_update_record(gio_record_id old_symbol, gio_record_id new_symbol);
// 1 and the path (1024 bytes) when the symbol's file is found.
int ged_o_sym_file_name(const char* name, char* path);
gio_record_id ged_o_sym_find_name(const char* file_name);
int ged_o_sym_is_title_block(gio_record_id symbol);
gio_record_id ged_o_sym_is_selected(int title_too);
void ged_o_sym_clean_up();
// Ports, parameters and pin names (the Edit Ports/Parameters result).
void ged_o_sym_unbind();
void ged_o_sym_append_param_text(std::optional<std::string>* text, const std::string& name, const std::string& value);
int ged_o_sym_get_params_from_dbox(lpm_pmf* result, gio_record_type type, std::optional<std::string>* declared,
                                   std::optional<std::string>* added);
gio_record_id ged_o_sym_new_param_rec(gio_record_type type, const std::optional<std::string>& declared,
                                      const std::optional<std::string>& added);
gio_record_id ged_o_sym_attach_params(gio_record_id symbol, gio_record_type type,
                                      const std::optional<std::string>& declared,
                                      const std::optional<std::string>& added);
gio_record_id ged_o_sym_add_bubble_text(gio_record_id symbol, gio_record_id stub, const char* text);
void ged_o_sym_update_one_port(gio_record_id symbol, gio_record_id stub, int used, int bubble_kind,
                               const char* bubble_text);
void ged_o_sym_get_ports_from_dbox(lpm_pmf* result, gio_record_id symbol);
int ged_o_sym_update_ports_n_params(lpm_pmf* result, gio_record_id symbol);
int ged_o_sym_update_symbol_params(lpm_pmf* result, gio_record_id symbol);
gio_record_id ged_o_sym_merge_params(const std::string& file_new, const std::string& file_old,
                                     const std::string& old_declared, const std::string& old_added);
void ged_o_sym_update_params(gio_drawing_handle h, gio_record_id symbol, gio_record_id old_symbol);
int ged_o_sym_has_params(gio_record_id symbol);
gio_record_id ged_o_sym_find_stub_from_name(gio_record_id symbol, const char* name);
// The pin's number and its logical name (2048-byte outputs).
void ged_o_sym_phy_stub_name(gio_record_id symbol, const char* name, char* out);
void ged_o_sym_log_stub_name(gio_record_id symbol, const char* name, char* out);
int ged_o_sym_find_node(std::int32_t net, const char* pin);
gio_record_id ged_o_sym_find_pin_name(const char* pattern, int all);

// Net tracing and names bound to lines.
void ged_o_trc_init_save_points(gio_point start);
bool ged_o_trc_save_point(gio_point point);
bool ged_o_trc_is_point_on_line(gio_point point);
gio_record_id ged_o_trc_find_src_dest(int direction, int save_all, gio_record_type* type, gio_record_id* stub);
void ged_o_trc_find_by_name();
void ged_o_trc_search_src_dest(int direction, gio_point start);
bool ged_o_trc_find_stub(gio_record_id symbol, gio_point point, gio_record_id* stub, int fallback);
gio_record_id ged_o_trc_find_output_stub(gio_record_type type, gio_record_id line, gio_record_id* stub);
bool ged_o_trc_is_node(gio_record_type type, gio_record_id line);
gio_record_id ged_o_trc_find_line_assoc(gio_record_type direction, const gio_rect& edge, gio_record_type* type);
int ged_o_trc_check_text_assoc(gio_record_type type, gio_record_id id, gio_record_type* line_type,
                               gio_record_id* line);
void ged_o_trc_snap_line_text(gio_record_type type, gio_record_id id, gio_record_type* line_type,
                              gio_record_id* line);
void ged_o_trc_reassoc_text(int code, gio_record_type type, gio_record_id id, gio_record_type line_type,
                            gio_record_id line);
void ged_o_trc_save_line_text(gio_record_type type, gio_record_id line);
void ged_o_trc_save_text_assoc();
// After a command in the graphic editor: names follow the lines they lie on.
void ged_o_trc_verify_text_assoc();

// Rubber bands of lines and symbols.
void ged_o_rub_rel_init();
gio_point ged_o_rub_get_rel_move();
gio_point ged_o_rub_get_last_rel_move();
int ged_o_rub_get_move_type();
int ged_o_rub_line_move_start(gio_record_type type, gio_record_id line, int symbol);
void ged_o_rub_set_rel_move(gio_point step);
void ged_o_rub_move_cont(gio_record_id set);
void ged_o_rub_move_end(gio_record_id set);
void ged_o_rub_cancel(gio_record_id set, gio_rect* redraw);
int ged_o_rub_is_line_on_stub(gio_record_type type, gio_record_id line, gio_record_id symbol);
int ged_o_rub_is_fixed_point(gio_record_type type, gio_record_id line, gio_point point, int dot,
                             gio_record_type* line_type, gio_record_id* connected, int* line_end,
                             gio_record_id* symbol);
int ged_o_rub_line_get_type(gio_record_type type, int fixed1, int fixed2);
gio_record_id ged_o_rub_create_line(gio_record_id set, gio_record_type type, int style, int width, gio_point a,
                                    gio_point b, int d1, int d2, int slot);
void ged_o_rub_move_line_text(gio_record_type type, gio_record_id line, gio_point* vector);
void ged_o_rub_hor_one_move(gio_record_id set);
void ged_o_rub_hor_both_move(gio_record_id set);
void ged_o_rub_ver_one_move(gio_record_id set);
void ged_o_rub_ver_both_move(gio_record_id set);
void ged_o_rub_dia_one_move(gio_record_id set);
void ged_o_rub_dia_both_move(gio_record_id set);
int ged_o_rub_find_line_with_same_point(gio_record_id set, int slot, gio_record_type* type, gio_record_id* line);
void ged_o_rub_sym_init();
void ged_o_rub_sym_move_start(gio_record_id symbol);
void ged_o_rub_sym_reset_positions();
void ged_o_rub_sym_line_fixup(gio_record_id set, int move_type);
int ged_o_rub_sym_line_clip(gio_record_type type, gio_record_id line, gio_record_id s1, gio_record_id s2, int le1,
                            int le2);
int ged_o_rub_sym_line_create1(gio_record_id set, gio_record_id s1, gio_record_id s2);
int ged_o_rub_sym_line_create2(gio_record_id set, gio_record_id s1, gio_record_id s2);
void ged_o_rub_sym_stub_overlap(gio_record_id symbol);
void ged_o_rub_sym_sort_lines();
void ged_o_rub_sym_split_init(int list);
int ged_o_rub_sym_split_alloc_point(int list, std::int32_t start, std::int32_t limit, std::int32_t* out);
int ged_o_rub_sym_split_free_point(int list, std::int32_t value);

// Pin stubs.
int ged_o_stub_enter(gio_point point, const char* name, const char* alt, int kind, int display);
gio_record_id ged_o_stub_is_one_selected();
void ged_o_stub_move_start(gio_record_type type, gio_record_id id, int command_type);
void ged_o_stub_move_cont(gio_record_id stub, gio_point step);
void ged_o_stub_delete(gio_record_type type, gio_record_id id, int flag);
gio_record_id ged_o_stub_duplicate(gio_record_type type, gio_record_id id, bool flag);
void ged_o_stub_connect(gio_record_id stub, gio_record_type text_type, gio_record_id text);
// 0 when every pin stub's name lies at its stub (or the user answered OK).
int ged_o_stub_check_names_loc();

// The sheet border: resize, contents and the pointer.
// The smallest rectangle holding the selected objects.
void ged_o_brd_get_sel_border(gio_rect* rect);
void ged_o_brd_get_min_border(gio_rect* rect);
int ged_o_brd_ok_to_reduce(ged_size size, gio_point shift);
void ged_o_brd_resize_start(gio_point pointer, int sides);
int ged_o_brd_can_resize(gio_point pointer);
void ged_o_brd_resize_cont();
int ged_o_brd_resize_end();
void ged_o_brd_resize_undo();
void ged_o_brd_move_stubs(ged_size size, gio_point shift);
void ged_o_brd_move_all(gio_point shift);
void ged_o_brd_duplicate_all();
int ged_o_brd_point_on_border(gio_point point, int* sides);
int ged_o_brd_pointer_in_sheet();
void ged_o_brd_set_stubs_vis_status(int status);

// Assignment texts of a hierarchy node on the drawing.
void ged_o_isp_load(hdb_hid node, int flag);
void ged_o_isp_unload(hdb_hid node, int flag);
void ged_o_isp_convert_isp_data(hdb_hid node);
void ged_o_isp_change_hrw_id(hdb_hid old_id, hdb_hid new_id);
void ged_o_isp_set_modified_flag(int flag);
void ged_o_isp_end();
// Brings the project's assignments in step with the closed command; 1 when
// the command changed the assignments only.
int ged_o_isp_update_hrw();
void ged_o_isp_remove_after_copy(gio_record_id symbol);
void ged_o_isp_move_start(gio_record_type type, gio_record_id id);
// 1 when an assignment or parameter text belongs to the window's node.
int ged_o_isp_is_valid_isp(gio_record_type type, gio_record_id id);
void ged_o_isp_init();
int ged_o_isp_get_modified_flag();
int ged_o_isp_is_assign_command();
// Splits an assignment's node name into name, instance number and pin
// (1025-byte outputs, each may be null); returns the name given.
const char* ged_o_isp_name_string_to_fields(const char* name, char* base, char* number, char* pin);
gio_record_id ged_o_isp_exist_isp(gio_record_type type, int kind, gio_point at, gio_record_id symbol);
gio_record_id ged_o_isp_create_isp(int kind, const char* text, gio_point at, gio_record_id symbol,
                                   std::int32_t offset);
int ged_o_isp_is_hrw_object(gio_record_type type, gio_record_id id, int* assignments_only);
int ged_o_isp_is_hrw_command(int* assignments_only);
int ged_o_isp_name_already_saved(const char* name);
void ged_o_isp_save_obj_name(const char* name);
void ged_o_isp_check_amb_assn();
int ged_o_isp_obj_in_hrw_node(hdb_hid hid, hdb_hid node, const char* name);
// The next assignment of the hid's node after previous (null: the first),
// its node name and text, its kind (40, 42 to 45) in and out; null at the end.
const void* ged_o_isp_get_next_assignment(hdb_hid hid, const void* previous, char* name, int name_size, int* kind,
                                          char* text, int text_size);
hdb_hid ged_o_isp_next_hrw_id(hdb_hid hid);
// After an Undo: the hierarchy follows when the command touched it.
void ged_o_isp_undo_hrw();
int ged_o_isp_update_hrw_tree(hdb_hid hid, gio_record_type type, gio_record_id id);
void ged_o_isp_update_isp(hdb_hid hid, gio_record_type type, gio_record_id id);
void ged_o_isp_update_one_isp(hdb_hid hid, gio_record_id symbol, gio_record_id text, int removed,
                              const char* pin_text);
gio_record_id ged_o_isp_probe_stub_name(gio_record_id symbol, gio_record_id probe, char* name);
void ged_o_isp_delete_assignments(hdb_hid hid, const char* name, int kind, const char* text);
void ged_o_isp_add_assignments(hdb_hid hid, const char* name, int kind, const char* text);
void ged_o_isp_display_amb_assn();
// 0 when a moved assignment text lies on no symbol.
int ged_o_isp_move_end();
