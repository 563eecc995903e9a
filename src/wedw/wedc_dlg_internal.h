// What the editor's node, group, count, clock, sort and find dialogs, the
// node commands, the in-place text editing and the popups and find control
// share: the dialog entry points and utilities, and the operations of the
// document they hand their changes to.
#pragma once

#include <cstdint>

#include "wedw/wed_edit.h"
#include "wedw/wed_s2s.h"
#include "wedw/wed_ocmd.h"
#include "wedw/wedc_edit_internal.h"
#include "wedw/wedc_internal.h"

// --- Dialog utilities (wedc_dlg.cpp, wedc_dlg_node.cpp) ---------------------------------------

void wed_c_dlg_enable_secondaries(HWND dialog, int enable);
void wed_c_dlg_enable_attributes(HWND dialog, int enable);
void wed_c_dlg_enable_iob(HWND dialog, int enable);
void wed_c_dlg_enable_list_box(HWND dialog, int enable);
// Appends every node name of the file (inputs, outputs, buried): 0 when a record can't be read.
int wed_c_dlg_fill_combo_with_node_names(HWND dialog, int id);
// The document the group, count, sort and find dialogs work on.
void wed_c_dlg_set_dlg_db_id(HWND window);
void wed_c_dlg_clear_dlg_db_id();
wed_db_id wed_c_dlg_get_dlg_db_id();
sca_handle wed_c_dlg_get_dlg_scf_handle();
// A line of the netlist name list: the bare name and the I/O type its letter gives.
void wed_c_dlg_parse_list_line(const char* line, char* name, int size, std::int32_t* iob);
// The default value typed for a node of that type: 0 when taken, else the error code.
int wed_c_dlg_check_default_value(const char* text, int node_type, int is_new, int multi, wed_db_id db_id,
                                  sca_handle scf_handle);

// --- Node dialogs ------------------------------------------------------------------------------

// Node record and value text (1025 characters) read and, on OK, written back: 1 on OK.
int wed_c_dlg_create_wdf_new_node_dlg(HWND window, std::uint16_t node_id, scf_node_info* node, char* value,
                                      int types_editable, int is_new, int multi);

// --- Group name, count and clock dialogs ---------------------------------------------------------

// Name (1025 characters) and radix read and, on OK, written back: 1 on OK.
int wed_c_dlg_group_name_dlg(HWND window, char* name, int iob_type, std::uint16_t member_count, int* radix,
                             std::uint16_t group_id, int create, int selection);
// 1 on OK with the results written; 0 on Cancel or without memory.
int wed_c_dlg_count_value(HWND window, sca_time* start, sca_time* end, int radix, std::uint16_t width,
                          std::int16_t* start_value, std::int16_t* end_value, int* count_type,
                          std::int16_t* increment, sca_time* interval, int end_time_mode, int overwrite);
int wed_c_dlg_clock_value(HWND window, sca_time* start, sca_time* end, int radix, std::uint16_t width,
                          std::int16_t* start_value, std::int16_t* end_value, int* count_type,
                          std::int16_t* increment, sca_time* interval, int end_time_mode, int overwrite);

// The arithmetic of the count dialog, on member levels (most significant first).
// The value a count ends with after the steps over [start, end): 0 when the start value can't be counted.
int wed_c_dlg_count_end_value(const std::int16_t* start_value, int width, int gray, sca_time start, sca_time end,
                              sca_time period, int multiplier, int increment, std::int16_t* end_value);
// The end time of a count from start_value to end_value: 0 when a value has no defined member.
int wed_c_dlg_count_end_time(const std::int16_t* start_value, const std::int16_t* end_value, int width, int gray,
                             sca_time start, sca_time period, int multiplier, int increment, sca_time* end);
// Checks of the typed texts: 0 when taken, else the editor error code.
int wed_c_dlg_check_increment(const char* text, int* increment);
int wed_c_dlg_check_multiplier(const char* text, int* multiplier);
int wed_c_dlg_check_period(const char* text, sca_time* period);

// --- Sort, find, replace and confirm dialogs ---------------------------------------------------

struct wed_find_copy {
  char pattern[WED_NAME_SIZE];
  char replace[WED_NAME_SIZE];
  int whole_word, pause_at_end, go_down, confirm;
  int names, types, states, comments;
  int last_found_type, last_found_row;
  sca_time last_found_time;
};
// order: 1 ascending, 0 descending, read and on OK written back.
int wed_c_dlg_sort_names(HWND window, int* order);
int wed_c_dlg_find_text(HWND window);
int wed_c_dlg_replace_text(HWND window);
// 1 when answered Yes or No (*yes 1 or 0), 0 on Cancel.
int wed_c_dlg_confirm_replace(HWND window, int* yes);
void wed_c_dlg_get_find_text(wed_find_copy* copy);
void wed_c_dlg_set_find_text(const wed_find_copy* copy);
// Remembers the box's top-left corner; null forgets it.
void wed_c_dlg_set_confirm_box_origin(HWND box);
// Where the confirm box goes: its top-left corner given the box, window and match rectangles (screen).
POINT wed_c_dlg_place_confirm_box(POINT remembered, SIZE box, POINT centred, const RECT& window, const RECT& match,
                                  int row_height);

// --- Node commands (wedc_node.cpp) ---------------------------------------------------------------

int wed_c_node_create_new_node(HWND window, int row);
void wed_c_node_change_sel_signal_info(HWND window);
void wed_c_node_change_sel_signal(HWND window, int row);
void wed_c_node_edit_node_info(HWND window, int row);
void wed_c_node_invalid_changed_grps(HWND window);
int wed_c_node_num_msgs_to_locate(wed_db_id db_id, sca_handle scf_handle);
void wed_c_node_find_get_hpath(HWND window, std::uint16_t node_id, char* name, int size);
// The full name under a hierarchy path: path, a bar unless the path is "|", the name without its own bar.
void wed_c_node_join_hpath(const char* path, const char* node_name, char* name, int size);
// The new node's record preset from WED_IO_TYPE and WED_NODE_TYPE.
scf_node_info wed_c_node_preset_record();

// --- In-place text (wedc_text.cpp) ---------------------------------------------------------------

int wed_c_text_init(HWND window, int y, int invalidate_cursor);
int wed_c_text_create_edit_box(HWND window, int left, int top, int width, int height, int click_x, int caret,
                               int text_object, sca_time edit_time, const char* text);
void wed_c_text_cancel(HWND window);

// --- Popups, grid options and find control (wedc_opt.cpp) -----------------------------------------

void wed_c_opt_track_and_destroy_popup(HWND window, HMENU menu, int x, int y, int shared, const int* positions);
void wed_c_opt_draw_found_text(HWND window);
// 0 to go on, 1 to stop.
int wed_c_opt_confirm_replace_text(HWND window);
void wed_c_opt_draw_replace_text(HWND window);

// --- Find feedback of the display (wedd_find.cpp) -------------------------------------------------

void wed_d_sel_draw_replace_text(wed_dsp_inst* dsp_id);
// Fills the parts of *rect the match's kind gives (callers pass a zeroed rectangle).
void wed_d_sel_calc_replace_rect(wed_dsp_inst* dsp_id, RECT* rect);

// --- Operations of the document these commands hand their changes to ---------------------------------

// (wed_ocmd.h and wedc_edit_internal.h declare them.)
