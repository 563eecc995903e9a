// The waveform document: the instance shared by the windows on one file
// (wedb_inst.cpp), its file and locks (wedb_file.cpp), the environment and
// display tables kept in the file as user tags 257, 258 and 260
// (wedb_env.cpp, wedb_dsp.cpp), time utilities (wedb_util.cpp), the
// comparison with a second file (wedb_cmp.cpp), the three selections
// (wedb_sel.cpp), the area selection of a gesture (wedb_asel.cpp) and the
// find state's record (wedb_find.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "wedw/wed_base.h"

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

// The environment table (tag 257: nine words in this order).
struct wed_envir_tab {
  std::uint16_t dsp_rows;  // highest row in use
  std::int16_t name_len;   // column widths in characters
  std::int16_t value_len;
  std::int16_t type_len;
  std::int32_t show_grid;
  std::int32_t snap_grid;
  sca_time grid_size;
};

// One display row (tag 258: type, id, cmp_id as three words).
struct wed_dsp_entry {
  std::uint32_t type;
  std::uint16_t id;
  std::uint16_t cmp_id;
};
using wed_dsp_tab = wed_dsp_entry*;  // WED_MAX_DISPLAY_ROW entries

// Selection entries, each list singly linked through next.
struct wed_sel_signal {
  int row;
  int dsp_type;
  std::uint16_t id;
  wed_sel_signal* next;
};
struct wed_sel_wave {
  int dsp_type;
  std::uint16_t id;
  sca_time start_time;
  sca_time end_time;
  wed_sel_wave* next;
};
struct wed_sel_name {
  int row;
  int dsp_type;
  std::uint16_t id;
  int iob_type;
  char orig_name[WED_NAME_SIZE];
  char new_name[WED_NAME_SIZE];
  int start_char;
  int end_char;
  int first_dsp_char;
  int last_dsp_char;
  wed_sel_name* next;
};
struct wed_sel_text {
  int row;
  std::uint16_t id;
  sca_time start_time;
  int start_char;
  int end_char;
  char orig_name[WED_NAME_SIZE];
  char new_name[WED_NAME_SIZE];
  int first_dsp_char;
  int last_dsp_char;
  wed_sel_text* next;
};
struct wed_sel_marker {
  int type;
  sca_time start_time;
  sca_time duration;
  wed_sel_marker* next;
};
struct wed_sel_area {
  int valid;
  int start_row;
  sca_time start_time;
  int end_row;
  sca_time end_time;
};
struct wed_sel_inst {
  int obj_type;
  int wave_count;
  wed_sel_wave* waveform;
  int signal_count;
  wed_sel_signal* signal;
  int text_count;
  wed_sel_text* text;
  int nodename_count;
  wed_sel_name* name;
  int marker_count;
  wed_sel_marker* marker;
  wed_sel_area area;
};
using wed_sel_id = wed_sel_inst*;

// The area selection: the gesture in progress.
struct wed_asel_inst {
  int obj_type;
  char name[WED_MAX_WAREA_TEXT_LENGTH + 4];
  int iob_type;
  int start_row;
  int end_row;
  sca_time start_time;
  sca_time end_time;
  sca_time sec_start_time;
  int start_char;
  int end_char;
  int first_dsp_char;
  int last_dsp_char;
  int copy_flag;
  int cont_sel_flag;
  int by_section_flag;
};
using wed_asel_id = wed_asel_inst*;

// The find-and-replace state (its operations come with Find and Replace).
struct wed_find_inst {
  char pattern[WED_NAME_SIZE];
  char replace[WED_NAME_SIZE];
  char found_name[WED_NAME_SIZE];
  int whole_word;
  int pause_at_end;
  int go_down;
  int confirm;
  int node_grp_names;
  int node_types;
  int state_names;
  int comments;
  int edit_scf;
  int last_found_type;
  int last_found_row;
  sca_time last_found_time;
  sca_time int_start;
  sca_time int_end;
};

// The compare map: (own node id, compare node id) pairs in increasing own id.
struct wed_cmp_entry {
  std::uint16_t id;
  std::uint16_t cmp_id;
};
struct wed_cmp_map {
  std::vector<wed_cmp_entry> entries;
};

// The document.
struct wed_db_inst {
  char fname[WED_NAME_SIZE];
  char cmp_fname[WED_NAME_SIZE];
  wed_dsp_tab dsp_tab;
  wed_envir_tab* envir_tab;
  std::uint32_t use_count;
  sca_handle clp_scf_handle;
  sca_handle cmp_scf_handle;
  std::int32_t cmp_mode;
  std::int32_t file_type;
  std::int32_t anchor_obj_type;
  std::int32_t anchor_row;
  sca_time anchor_time;
  std::int32_t anchor_index;
  std::int32_t insert_row;
  sca_time sim_prog_time;
  sca_time ref_cursor;
  sca_time time_value;
  sca_time start_time;
  sca_time end_time;
  wed_sel_id sel_id;
  wed_sel_id undo_sel_id;
  wed_sel_id last_edit_sel_id;
  wed_asel_id asel_id;
  wed_find_inst* find_text;
  wed_cmp_map* cmp_match;
  std::int32_t last_cmd;
  std::int32_t undo_flag;
  std::int32_t edit_started_flag;
  std::int16_t ovrt_left_level;
  std::int16_t ovrt_right_level;
  std::int16_t ovrt_current_level;
  std::int32_t cmd_start_row;
  std::int32_t cmd_end_row;
  sca_time cmd_start_time;
  sca_time cmd_end_time;
  wed_db_inst* prev;
  wed_db_inst* next;
};

// ---------------------------------------------------------------------------
// The document instance (wedb_inst.cpp)
// ---------------------------------------------------------------------------

extern wed_db_id db_inst_head;
extern wed_db_id db_inst_tail;

void wed_b_inst_init();
void wed_b_inst_end();
// A new document with its defaults, appended to the list of documents.
wed_db_id wed_b_inst_create_inst();
// Frees a document whose use count is 0 with all it owns.
void wed_b_inst_delete_inst(wed_db_id db_id);
// The open document of exactly this path, or null.
wed_db_id wed_b_inst_exist_inst(const char* path);
void wed_b_inst_set_use_count(wed_db_id db_id, std::uint32_t count);
std::uint32_t wed_b_inst_get_use_count(wed_db_id db_id);
// The edited flag of the file behind the handle; setting 0 clears it (read lock).
int wed_b_inst_get_modified_flag(wed_db_id db_id, sca_handle scf_handle);
void wed_b_inst_set_modified_flag(wed_db_id db_id, sca_handle scf_handle, int flag);
void wed_b_inst_set_last_cmd(wed_db_id db_id, int last_cmd);
int wed_b_inst_get_last_cmd(wed_db_id db_id);
// Copies the path (1024 characters) and sets the file kind from it.
void wed_b_inst_set_fname(wed_db_id db_id, const char* path);
const char* wed_b_inst_get_fname(wed_db_id db_id);
void wed_b_inst_set_file_type(wed_db_id db_id, int file_type);
int wed_b_inst_get_file_type(wed_db_id db_id);

void wed_b_inst_get_start_time(wed_db_id db_id, sca_time* out);
void wed_b_inst_set_start_time(wed_db_id db_id, sca_time time);
void wed_b_inst_get_end_time(wed_db_id db_id, sca_time* out);
void wed_b_inst_set_end_time(wed_db_id db_id, sca_time time);  // also the progress time
void wed_b_inst_get_ref_cursor(wed_db_id db_id, sca_time* out);
void wed_b_inst_set_ref_cursor(wed_db_id db_id, sca_time time);
void wed_b_inst_get_time_value(wed_db_id db_id, sca_time* out);
void wed_b_inst_set_time_value(wed_db_id db_id, sca_time time);
void wed_b_inst_get_sim_prog_time(wed_db_id db_id, sca_time* out);
void wed_b_inst_set_sim_prog_time(wed_db_id db_id, sca_time time);
void wed_b_inst_get_anchor_time(wed_db_id db_id, sca_time* out);
void wed_b_inst_set_anchor_time(wed_db_id db_id, sca_time time);
void wed_b_inst_get_cmd_start_time(wed_db_id db_id, sca_time* out);
void wed_b_inst_set_cmd_start_time(wed_db_id db_id, sca_time time);
void wed_b_inst_get_cmd_end_time(wed_db_id db_id, sca_time* out);
void wed_b_inst_set_cmd_end_time(wed_db_id db_id, sca_time time);
void wed_b_inst_get_insert_row(wed_db_id db_id, int* out);
void wed_b_inst_set_insert_row(wed_db_id db_id, int row);
void wed_b_inst_get_anchor_index(wed_db_id db_id, int* out);
void wed_b_inst_set_anchor_index(wed_db_id db_id, int index);
int wed_b_inst_get_anchor_row(wed_db_id db_id);
void wed_b_inst_set_anchor_row(wed_db_id db_id, int row);
int wed_b_inst_get_anchor_obj_type(wed_db_id db_id);
void wed_b_inst_set_anchor_obj_type(wed_db_id db_id, int obj_type);
int wed_b_inst_get_cmd_start_row(wed_db_id db_id);
void wed_b_inst_set_cmd_start_row(wed_db_id db_id, int row);
int wed_b_inst_get_cmd_end_row(wed_db_id db_id);
void wed_b_inst_set_cmd_end_row(wed_db_id db_id, int row);
int wed_b_inst_get_cmp_mode(wed_db_id db_id);
void wed_b_inst_set_cmp_mode(wed_db_id db_id, int on);
sca_handle wed_b_inst_get_cmp_scf_handle(wed_db_id db_id);
void wed_b_inst_set_cmp_scf_handle(wed_db_id db_id, sca_handle scf_handle);
wed_cmp_map* wed_b_inst_get_cmp_match(wed_db_id db_id);
void wed_b_inst_set_cmp_match(wed_db_id db_id, wed_cmp_map* map);
sca_handle wed_b_inst_get_clp_scf_handle(wed_db_id db_id);
void wed_b_inst_set_clp_scf_handle(wed_db_id db_id, sca_handle scf_handle);
int wed_b_inst_get_undo_flag(wed_db_id db_id);
void wed_b_inst_set_undo_flag(wed_db_id db_id, int flag);
std::int16_t wed_b_inst_get_ovrt_left_level(wed_db_id db_id);
void wed_b_inst_set_ovrt_left_level(wed_db_id db_id, std::int16_t level);
std::int16_t wed_b_inst_get_ovrt_right_level(wed_db_id db_id);
void wed_b_inst_set_ovrt_right_level(wed_db_id db_id, std::int16_t level);
std::int16_t wed_b_inst_get_ovrt_current_level(wed_db_id db_id);
void wed_b_inst_set_ovrt_current_level(wed_db_id db_id, std::int16_t level);
int wed_b_inst_get_edit_started_flag(wed_db_id db_id);
void wed_b_inst_set_edit_started_flag(wed_db_id db_id, int flag);

// Overwrite by drag (the caller holds a read lock for the whole drag; the
// drag start is the area selection's start time).
// Reads the levels just before and at the drag start: 1 when both were read.
int wed_b_inst_set_ovrt_start_level(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id);
// Chooses the level the drag writes: 1, or 0 when the levels can't be read.
int wed_b_inst_ovrt_wave_start(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time start);
// Follows the drag's direction from start to the pointer time end.
int wed_b_inst_ovrt_wave_cont(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time start,
                              sca_time end);
// Writes the chosen level over [start, end) (edit lock): 1 or 0.
int wed_b_inst_ovrt_wave_end(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time start,
                             sca_time end);
// 1 (levels 0 and 1) when the group's value changes at the drag start, else 0 (levels 2).
int wed_b_inst_start_at_group_section(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id);

// ---------------------------------------------------------------------------
// Document file access and locks (wedb_file.cpp)
// ---------------------------------------------------------------------------

// Sets the document up from path (a named file or an untitled name): 1, or 0
// with *scf_handle 0 after showing why.
int wed_b_file_read(wed_db_id db_id, const char* path, sca_handle* scf_handle, HWND window, int db_exist,
                    int scf_handle_exist, int* check_outputs);
// Saves the file to its path: 1, or 0 after error 3.
int wed_b_file_write(wed_db_id db_id, sca_handle scf_handle);
// Lock brackets: 1, or 0 (after error 35 unless no_err_msg) when refused.
int wed_request_read_scf(wed_db_id db_id, sca_handle scf_handle, int flag);
int wed_request_edit_scf(wed_db_id db_id, sca_handle scf_handle, int flag);
int wed_end_request_read_scf(wed_db_id db_id, sca_handle scf_handle, int flag);
int wed_end_request_edit_scf(wed_db_id db_id, sca_handle scf_handle, int flag);
int wed_request_read_scf_no_err_msg(wed_db_id db_id, sca_handle scf_handle, int flag);
int wed_request_edit_scf_no_err_msg(wed_db_id db_id, sca_handle scf_handle);

// ---------------------------------------------------------------------------
// Environment table (wedb_env.cpp)
// ---------------------------------------------------------------------------

wed_envir_tab* wed_b_env_create_env();
void wed_b_env_delete_env(wed_envir_tab* table);
void wed_b_env_set_dsp_rows(wed_db_id db_id, int rows);
int wed_b_env_get_dsp_rows(wed_db_id db_id);
// Widths: also written to the ini file at once.
void wed_b_env_set_name_len(wed_db_id db_id, int width);
void wed_b_env_set_value_len(wed_db_id db_id, int width);
void wed_b_env_set_type_len(wed_db_id db_id, int width);
int wed_b_env_get_name_len(wed_db_id db_id);
int wed_b_env_get_value_len(wed_db_id db_id);
int wed_b_env_get_type_len(wed_db_id db_id);  // 0 for a channel file
void wed_b_env_set_show_grid(wed_db_id db_id, int on);
int wed_b_env_get_show_grid(wed_db_id db_id);
void wed_b_env_set_snap_grid(wed_db_id db_id, int on);
int wed_b_env_get_snap_grid(wed_db_id db_id);
void wed_b_env_set_grid_size(wed_db_id db_id, sca_time time);
void wed_b_env_get_grid_size(wed_db_id db_id, sca_time* out);
// Tag 257 into the document's table: 1, or 0 (table unchanged) when short or missing.
int wed_b_env_read_from_scf(wed_db_id db_id, sca_handle scf_handle);
int wed_b_env_read_scf_to_table(wed_db_id db_id, sca_handle scf_handle, wed_envir_tab* table);
// The document's table as tag 257 (edit lock): 1 when written whole.
int wed_b_env_save_env(wed_db_id db_id, sca_handle scf_handle);
int wed_b_env_write_table_to_scf(wed_db_id db_id, sca_handle scf_handle, const wed_envir_tab* table);

// ---------------------------------------------------------------------------
// Display table (wedb_dsp.cpp)
// ---------------------------------------------------------------------------

wed_dsp_tab wed_b_dsp_create_dsp();
void wed_b_dsp_delete_dsp(wed_dsp_tab table);
int wed_b_dsp_get_dsp_type(wed_db_id db_id, int row);  // 0 outside 1..4095; 0 read as 6
int wed_b_dsp_set_dsp_type(wed_db_id db_id, int row, int type);
std::uint16_t wed_b_dsp_get_id(wed_db_id db_id, int row);
void wed_b_dsp_set_id(wed_db_id db_id, int row, std::uint16_t id);
std::uint16_t wed_b_dsp_get_cmp_id(wed_db_id db_id, int row);
int wed_b_dsp_get_row_count(wed_db_id db_id);
int wed_b_dsp_get_row_count_from_table(const wed_dsp_entry* table);
void wed_b_dsp_set_row(wed_db_id db_id, int row, std::uint16_t id, int type);
// Inserts before row (moving the rows below): 1, or 0 after error 45 when
// the table has no room left.
int wed_b_dsp_insert_row(wed_db_id db_id, int row, std::uint16_t id, int type);
int wed_b_dsp_place_row(wed_db_id db_id, int row, std::uint16_t id, int type);
// A row after the last used one: 1, or 0 when the display is full (the
// message shown once, as *reported records).
int wed_b_dsp_append_row(wed_db_id db_id, std::uint16_t id, int type, bool* reported);
void wed_b_dsp_change_dsp_type(wed_db_id db_id, sca_handle scf_handle, std::uint16_t id, int from_type, int to_type);
int wed_b_dsp_delete_row(wed_db_id db_id, sca_handle scf_handle, int* row_variable);
int wed_b_dsp_delete_selected_rows(wed_db_id db_id, sca_handle scf_handle, int* row_variable);
int wed_b_dsp_find_signal(wed_db_id db_id, sca_handle scf_handle, int type, std::uint16_t id, int* row_out,
                          int by_type);
int wed_b_dsp_find_signal_by_name(wed_db_id db_id, sca_handle scf_handle, const char* name, int* row_out);
// The node with its row at row (edit lock): 1, or 0 when it can't be made.
int wed_b_dsp_add_new_node_to_scf(wed_db_id db_id, sca_handle scf_handle, const scf_node_info* node,
                                  const char* value_text, int row);
int wed_b_dsp_add_group_to_display(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id, int type);
int wed_b_dsp_add_grp_members_at_row(wed_db_id db_id, sca_handle scf_handle, int row, int count,
                                     const std::uint16_t* member_ids);
int wed_b_dsp_save_dsp(wed_db_id db_id, sca_handle scf_handle);
int wed_b_dsp_write_table_to_scf(wed_db_id db_id, sca_handle scf_handle, const wed_dsp_entry* table, int count);
int wed_b_dsp_read_scf_to_table(sca_handle scf_handle, wed_dsp_entry* table, int count);
int wed_b_dsp_read_dsp_from_scf(wed_db_id db_id, sca_handle scf_handle);
void wed_b_dsp_reset_dsp_from_scf(wed_db_id db_id, sca_handle scf_handle);
void wed_b_dsp_check_display_table(wed_db_id db_id, sca_handle scf_handle);

// ---------------------------------------------------------------------------
// Time utilities (wedb_util.cpp)
// ---------------------------------------------------------------------------

// Rounds *time to the nearest grid multiple (half-way up); with a grid of 0
// the time stays as it is.
void wed_b_util_snap_time_to_grid(wed_db_id db_id, sca_time* time);
// Saves tags 260, 258 and 257 under locks it takes itself: 1 or 0.
int wed_b_util_save_dsptab_envtab(wed_db_id db_id, sca_handle scf_handle);
// 1 when every character is a letter, digit or one of _ . - / [ ] | : ~.
int wed_b_util_has_valid_name_chars(const char* name);
int wed_b_find_stitch_at_time(wed_db_id db_id, sca_handle scf_handle, sca_time time_1, sca_time time_2);
void wed_b_util_diff_with_stitch(wed_db_id db_id, sca_handle scf_handle, sca_time time_1, sca_time time_2,
                                 sca_time* out);
void wed_b_util_add_time_with_stitch(wed_db_id db_id, sca_handle scf_handle);
void wed_b_util_sub_time_with_stitch(wed_db_id db_id, sca_handle scf_handle, sca_time time_1, sca_time time_2);

// ---------------------------------------------------------------------------
// Comparison with a second channel file (wedb_cmp.cpp)
// ---------------------------------------------------------------------------

void wed_b_cmp_set_fname(wed_db_id db_id, const char* name);
const char* wed_b_cmp_get_fname(wed_db_id db_id);
void wed_b_cmp_set_scf_handle(wed_db_id db_id, sca_handle handle);
void wed_b_cmp_get_scf_handle(wed_db_id db_id, sca_handle* handle);
// Builds the map and switches compare mode on: 1 when the map was built.
int wed_b_cmp_create_cmp(wed_db_id db_id, sca_handle scf_handle);
// Rebuilds the map: 1, or 0 with the old map kept.
int wed_b_cmp_match_node(wed_db_id db_id, sca_handle scf_handle);
void wed_b_cmp_match_signals(wed_db_id db_id, sca_handle scf_handle, sca_handle cmp_handle, const scf_info* info);
// The partner's id in the compare file, 0 when none.
std::uint16_t wed_b_cmp_map_scf_id(wed_db_id db_id, std::uint16_t node_id);
void wed_b_cmp_free_map_list(wed_db_id db_id);
void wed_b_cmp_delete_cmp(wed_db_id db_id);

// ---------------------------------------------------------------------------
// Selections (wedb_sel.cpp)
// ---------------------------------------------------------------------------

wed_sel_id wed_b_sel_create_inst();
void wed_b_sel_delete_inst(wed_sel_id sel_id);
void wed_b_sel_clear_sel_list(wed_sel_id sel_id);
void wed_b_sel_clear_selection(wed_db_id db_id);
int wed_b_sel_copy_sel_list(wed_sel_id src, wed_sel_id dst);
wed_sel_id wed_b_sel_get_sel_id(wed_db_id db_id, sca_handle scf_handle);
wed_sel_id wed_b_sel_get_last_edit_sel_id(wed_db_id db_id, sca_handle scf_handle);

int wed_b_sel_get_wave_count(wed_db_id db_id, sca_handle scf_handle);
int wed_b_sel_get_signal_count(wed_db_id db_id, sca_handle scf_handle);
int wed_b_sel_get_text_count(wed_db_id db_id, sca_handle scf_handle);
int wed_b_sel_get_nodename_count(wed_db_id db_id, sca_handle scf_handle);
int wed_b_sel_get_marker_count(wed_db_id db_id, sca_handle scf_handle);
int wed_b_sel_is_wave(wed_db_id db_id, sca_handle scf_handle);
int wed_b_sel_is_signal(wed_db_id db_id, sca_handle scf_handle);
int wed_b_sel_is_text(wed_db_id db_id, sca_handle scf_handle);
int wed_b_sel_is_nodename(wed_db_id db_id, sca_handle scf_handle);
int wed_b_sel_is_marker(wed_db_id db_id, sca_handle scf_handle);
int wed_b_sel_contains_selection(wed_db_id db_id, sca_handle scf_handle);
int wed_b_sel_get_group_count(wed_db_id db_id, sca_handle scf_handle);

int wed_b_sel_is_warea_valid(wed_db_id db_id, sca_handle scf_handle);
void wed_b_sel_set_warea_valid(wed_db_id db_id, sca_handle scf_handle, int valid);
int wed_b_sel_get_warea_start_row(wed_db_id db_id, sca_handle scf_handle);
int wed_b_sel_get_warea_end_row(wed_db_id db_id, sca_handle scf_handle);
void wed_b_sel_set_warea_start_row(wed_db_id db_id, sca_handle scf_handle, int row);
void wed_b_sel_set_warea_end_row(wed_db_id db_id, sca_handle scf_handle, int row);
void wed_b_sel_get_warea_start_time(wed_db_id db_id, sca_handle scf_handle, sca_time* time);
void wed_b_sel_get_warea_end_time(wed_db_id db_id, sca_handle scf_handle, sca_time* time);
void wed_b_sel_set_warea_start_time(wed_db_id db_id, sca_handle scf_handle, sca_time time);
void wed_b_sel_set_warea_end_time(wed_db_id db_id, sca_handle scf_handle, sca_time time);

wed_sel_signal* wed_b_sel_get_first_signal(wed_db_id db_id, sca_handle scf_handle);
wed_sel_signal* wed_b_sel_get_next_signal(wed_db_id db_id, sca_handle scf_handle, wed_sel_signal* entry);
wed_sel_wave* wed_b_sel_get_first_waveform(wed_db_id db_id, sca_handle scf_handle);
wed_sel_wave* wed_b_sel_get_next_waveform(wed_db_id db_id, sca_handle scf_handle, wed_sel_wave* entry);
wed_sel_name* wed_b_sel_get_first_nodename(wed_db_id db_id, sca_handle scf_handle);
wed_sel_name* wed_b_sel_get_next_nodename(wed_db_id db_id, sca_handle scf_handle, wed_sel_name* entry);
wed_sel_text* wed_b_sel_get_first_text(wed_db_id db_id, sca_handle scf_handle);
wed_sel_text* wed_b_sel_get_next_text(wed_db_id db_id, sca_handle scf_handle, wed_sel_text* entry);
wed_sel_marker* wed_b_sel_get_first_marker(wed_db_id db_id, sca_handle scf_handle);
wed_sel_marker* wed_b_sel_get_next_marker(wed_db_id db_id, sca_handle scf_handle, wed_sel_marker* entry);

int wed_b_sel_get_signal_row(wed_db_id db_id, sca_handle scf_handle, const wed_sel_signal* entry);
int wed_b_sel_get_signal_dsp_type(wed_db_id db_id, sca_handle scf_handle, const wed_sel_signal* entry);
std::uint16_t wed_b_sel_get_signal_id(wed_db_id db_id, sca_handle scf_handle, const wed_sel_signal* entry);
void wed_b_sel_set_signal_id(wed_db_id db_id, sca_handle scf_handle, wed_sel_signal* entry, std::uint16_t id);
int wed_b_sel_get_wave_dsp_type(wed_db_id db_id, sca_handle scf_handle, const wed_sel_wave* entry);
std::uint16_t wed_b_sel_get_wave_id(wed_db_id db_id, sca_handle scf_handle, const wed_sel_wave* entry);

int wed_b_sel_get_nodename_row(wed_db_id db_id, sca_handle scf_handle, const wed_sel_name* entry);
int wed_b_sel_get_nodename_dsp_type(wed_db_id db_id, sca_handle scf_handle, const wed_sel_name* entry);
std::uint16_t wed_b_sel_get_nodename_id(wed_db_id db_id, sca_handle scf_handle, const wed_sel_name* entry);
int wed_b_sel_get_nodename_iob_type(wed_db_id db_id, sca_handle scf_handle, const wed_sel_name* entry);
char* wed_b_sel_get_nodename_orig_name(wed_db_id db_id, sca_handle scf_handle, wed_sel_name* entry);
char* wed_b_sel_get_nodename_new_name(wed_db_id db_id, sca_handle scf_handle, wed_sel_name* entry);
int wed_b_sel_get_nodename_start_char(wed_db_id db_id, sca_handle scf_handle, const wed_sel_name* entry);
int wed_b_sel_get_nodename_end_char(wed_db_id db_id, sca_handle scf_handle, const wed_sel_name* entry);
int wed_b_sel_get_nodename_first_dsp_char(wed_db_id db_id, sca_handle scf_handle, const wed_sel_name* entry);
int wed_b_sel_get_nodename_last_dsp_char(wed_db_id db_id, sca_handle scf_handle, const wed_sel_name* entry);
void wed_b_sel_set_nodename_row(wed_db_id db_id, sca_handle scf_handle, wed_sel_name* entry, int row);
void wed_b_sel_set_nodename_dsp_type(wed_db_id db_id, sca_handle scf_handle, wed_sel_name* entry, int type);
void wed_b_sel_set_nodename_id(wed_db_id db_id, sca_handle scf_handle, wed_sel_name* entry, std::uint16_t id);
void wed_b_sel_set_nodename_iob_type(wed_db_id db_id, sca_handle scf_handle, wed_sel_name* entry, int iob);
void wed_b_sel_set_nodename_orig_name(wed_db_id db_id, sca_handle scf_handle, wed_sel_name* entry,
                                      const char* name);
void wed_b_sel_set_nodename_new_name(wed_db_id db_id, sca_handle scf_handle, wed_sel_name* entry,
                                     const char* name);
void wed_b_sel_set_nodename_start_char(wed_db_id db_id, sca_handle scf_handle, wed_sel_name* entry, int pos);
void wed_b_sel_set_nodename_end_char(wed_db_id db_id, sca_handle scf_handle, wed_sel_name* entry, int pos);
void wed_b_sel_set_nodename_first_dsp_char(wed_db_id db_id, sca_handle scf_handle, wed_sel_name* entry, int pos);
void wed_b_sel_set_nodename_last_dsp_char(wed_db_id db_id, sca_handle scf_handle, wed_sel_name* entry, int pos);

int wed_b_sel_get_text_row(wed_db_id db_id, sca_handle scf_handle, const wed_sel_text* entry);
std::uint16_t wed_b_sel_get_text_id(wed_db_id db_id, sca_handle scf_handle, const wed_sel_text* entry);
char* wed_b_sel_get_text_orig_name(wed_db_id db_id, sca_handle scf_handle, wed_sel_text* entry);
char* wed_b_sel_get_text_new_name(wed_db_id db_id, sca_handle scf_handle, wed_sel_text* entry);
int wed_b_sel_get_text_start_char(wed_db_id db_id, sca_handle scf_handle, const wed_sel_text* entry);
int wed_b_sel_get_text_end_char(wed_db_id db_id, sca_handle scf_handle, const wed_sel_text* entry);
int wed_b_sel_get_text_first_dsp_char(wed_db_id db_id, sca_handle scf_handle, const wed_sel_text* entry);
int wed_b_sel_get_text_last_dsp_char(wed_db_id db_id, sca_handle scf_handle, const wed_sel_text* entry);
void wed_b_sel_set_text_row(wed_db_id db_id, sca_handle scf_handle, wed_sel_text* entry, int row);
void wed_b_sel_set_text_id(wed_db_id db_id, sca_handle scf_handle, wed_sel_text* entry, std::uint16_t id);
void wed_b_sel_set_text_orig_name(wed_db_id db_id, sca_handle scf_handle, wed_sel_text* entry, const char* text);
void wed_b_sel_set_text_new_name(wed_db_id db_id, sca_handle scf_handle, wed_sel_text* entry, const char* text);
void wed_b_sel_set_text_start_char(wed_db_id db_id, sca_handle scf_handle, wed_sel_text* entry, int pos);
void wed_b_sel_set_text_end_char(wed_db_id db_id, sca_handle scf_handle, wed_sel_text* entry, int pos);
void wed_b_sel_set_text_first_dsp_char(wed_db_id db_id, sca_handle scf_handle, wed_sel_text* entry, int pos);
void wed_b_sel_set_text_last_dsp_char(wed_db_id db_id, sca_handle scf_handle, wed_sel_text* entry, int pos);

int wed_b_sel_get_marker_type(wed_db_id db_id, sca_handle scf_handle, const wed_sel_marker* entry);
void wed_b_sel_get_marker_start_time(wed_db_id db_id, sca_handle scf_handle, const wed_sel_marker* entry,
                                     sca_time* time);
void wed_b_sel_get_marker_duration(wed_db_id db_id, sca_handle scf_handle, const wed_sel_marker* entry,
                                   sca_time* time);
void wed_b_sel_set_marker_type(wed_db_id db_id, sca_handle scf_handle, wed_sel_marker* entry, int type);
void wed_b_sel_set_marker_start_time(wed_db_id db_id, sca_handle scf_handle, wed_sel_marker* entry, sca_time time);
void wed_b_sel_set_marker_duration(wed_db_id db_id, sca_handle scf_handle, wed_sel_marker* entry, sca_time time);

// The first waveform or text entry's times.
void wed_b_sel_get_wave_start(wed_db_id db_id, sca_handle scf_handle, sca_time* time);
void wed_b_sel_get_wave_end(wed_db_id db_id, sca_handle scf_handle, sca_time* time);
void wed_b_sel_set_wave_start(wed_db_id db_id, sca_handle scf_handle, sca_time time);
void wed_b_sel_set_wave_end(wed_db_id db_id, sca_handle scf_handle, sca_time time);
void wed_b_sel_get_text_start_time(wed_db_id db_id, sca_handle scf_handle, sca_time* time);
void wed_b_sel_set_text_start_time(wed_db_id db_id, sca_handle scf_handle, sca_time time);

// Appends entries to the current selection (the builders of the selection
// gestures and the tests use them); each gives the new entry or null.
wed_sel_signal* wed_b_sel_add_signal(wed_db_id db_id, int row, int dsp_type, std::uint16_t id);
wed_sel_wave* wed_b_sel_add_wave(wed_db_id db_id, int dsp_type, std::uint16_t id, sca_time start, sca_time end);
wed_sel_marker* wed_b_sel_add_marker(wed_db_id db_id, int type, sca_time start, sca_time duration);
wed_sel_text* wed_b_sel_add_text(wed_db_id db_id, int row, std::uint16_t id, sca_time start);
wed_sel_name* wed_b_sel_add_nodename(wed_db_id db_id, int row, int dsp_type, std::uint16_t id, int iob_type);

// Snapshots.
void wed_b_sel_set_undo(wed_db_id db_id, sca_handle scf_handle);
void wed_b_sel_set_undo_with_selection(wed_db_id db_id, sca_handle scf_handle, wed_sel_id sel_id);
void wed_b_sel_set_last_edit(wed_db_id db_id, sca_handle scf_handle);
void wed_b_sel_restore_last_edit(wed_db_id db_id, sca_handle scf_handle);
int wed_b_sel_is_last_edit(wed_db_id db_id, sca_handle scf_handle);
int wed_b_sel_last_edit_is_wave(wed_db_id db_id, sca_handle scf_handle);
// Replaces the last-edit selection by one entry of kind 1 (signal), 6
// (whole waveform) or 11 (text at the last find match).
void wed_b_sel_create_last_edit(wed_db_id db_id, sca_handle scf_handle, int kind, std::uint16_t id, int row,
                                int dsp_type);

// ---------------------------------------------------------------------------
// Selection building and queries (wedb_selb.cpp)
// ---------------------------------------------------------------------------

// Turns the area selection into entries by its object type, clears the
// current selection when that failed and the area selection always.
int wed_b_sel_set_objects(wed_db_id db_id, sca_handle scf_handle);
// Toggles the area's rows in the signal list (kept ascending): 1 or 0.
int wed_b_sel_set_signals(wed_db_id db_id, sca_handle scf_handle);
// Appends one interval per row of the area and sets the work area: 1 or 0.
int wed_b_sel_set_waves(wed_db_id db_id, sca_handle scf_handle);
int wed_b_sel_set_edit_name(wed_db_id db_id, sca_handle scf_handle);
int wed_b_sel_set_edit_text(wed_db_id db_id, sca_handle scf_handle);
int wed_b_sel_set_text_obj(wed_db_id db_id, sca_handle scf_handle);
// Toggles the marker of kind at time (kept in time order): 1 or 0.
int wed_b_sel_set_markers(wed_db_id db_id, sca_handle scf_handle, sca_time time, sca_time duration, int kind);
// An entry for row at the front of the signal list: 1 or 0.
int wed_b_sel_select_signal(wed_db_id db_id, sca_handle scf_handle, int row);
// The first run of consecutive selected rows as intervals [start, end).
void wed_b_sel_change_signal_to_wave(wed_db_id db_id, sca_handle scf_handle, sca_time start, sca_time end);
void wed_b_sel_change_wave_time(wed_db_id db_id, sca_handle scf_handle, sca_time start, sca_time end);
// The display types met among the intervals (signals): 1 node, 2 machine,
// 3 group, 5 text, 6 empty.
void wed_b_sel_get_wave_type(wed_db_id db_id, sca_handle scf_handle, int* node, int* machine, int* group,
                             int* text, int* empty);
void wed_b_sel_get_signal_type(wed_db_id db_id, sca_handle scf_handle, int* node, int* machine, int* group,
                               int* text, int* empty);
// 1 when the selected signals can form one group (2..256 bits of one I/O
// and node type, no state machine); takes its own read lock.
int wed_b_sel_is_group(wed_db_id db_id, sca_handle scf_handle);
int wed_b_sel_get_first_node_or_group_info(wed_db_id db_id, sca_handle scf_handle, sca_time* start, sca_time* end,
                                           int* type, std::uint16_t* id);
int wed_b_sel_is_whole_waveform(wed_db_id db_id, sca_handle scf_handle);
int wed_b_sel_is_nodename_at_row(wed_db_id db_id, sca_handle scf_handle, int row);
int wed_b_sel_is_marker_sel(wed_db_id db_id, sca_time time, int kind);
// Whether the object under the pointer of an editor window is selected.
int wed_b_sel_is_object_sel(HWND window, int obj_type, int row, sca_time time, sca_time hit_time);
// The nearest change before (1) or after (2) time among the selected
// intervals' (rows') items; the document's start (end) when none.
void wed_b_sel_find_next_wave_trans(wed_db_id db_id, sca_handle scf_handle, int direction, sca_time time,
                                    sca_time* result);
void wed_b_sel_find_next_sig_trans(wed_db_id db_id, sca_handle scf_handle, int direction, sca_time time,
                                   sca_time* result);

// ---------------------------------------------------------------------------
// Area selection (wedb_asel.cpp)
// ---------------------------------------------------------------------------

wed_asel_id wed_b_asel_create_inst();
void wed_b_asel_delete_inst(wed_asel_id asel_id);
void wed_b_asel_clear_area(wed_db_id db_id);
void wed_b_asel_set_obj_type(wed_db_id db_id, int obj_type);
int wed_b_asel_get_obj_type(wed_db_id db_id);
// A name of at most 1024 characters.
void wed_b_asel_set_name(wed_db_id db_id, const char* name);
void wed_b_asel_get_name(wed_db_id db_id, char* buffer);
void wed_b_asel_set_iob(wed_db_id db_id, int iob_type);
void wed_b_asel_get_iob(wed_db_id db_id, int* iob_type);
void wed_b_asel_set_start_char(wed_db_id db_id, int pos);
void wed_b_asel_set_end_char(wed_db_id db_id, int pos);
void wed_b_asel_set_first_dsp_char(wed_db_id db_id, int pos);
void wed_b_asel_set_last_dsp_char(wed_db_id db_id, int pos);
void wed_b_asel_get_start_char(wed_db_id db_id, int* pos);
void wed_b_asel_get_end_char(wed_db_id db_id, int* pos);
void wed_b_asel_get_first_dsp_char(wed_db_id db_id, int* pos);
void wed_b_asel_get_last_dsp_char(wed_db_id db_id, int* pos);
void wed_b_asel_set_start_row(wed_db_id db_id, int row);
int wed_b_asel_get_start_row(wed_db_id db_id);
void wed_b_asel_set_end_row(wed_db_id db_id, int row);  // above 4094 stored as 4094
int wed_b_asel_get_end_row(wed_db_id db_id);
void wed_b_asel_set_start_time(wed_db_id db_id, sca_time time);
void wed_b_asel_set_end_time(wed_db_id db_id, sca_time time);
void wed_b_asel_get_start_time(wed_db_id db_id, sca_time* time);
void wed_b_asel_get_end_time(wed_db_id db_id, sca_time* time);
void wed_b_asel_clear_start_time(wed_db_id db_id);
void wed_b_asel_clear_end_time(wed_db_id db_id);
void wed_b_asel_set_sec_start_time(wed_db_id db_id, sca_time time);
void wed_b_asel_get_sec_start_time(wed_db_id db_id, sca_time* time);
void wed_b_asel_set_copy_flag(wed_db_id db_id, int flag);
void wed_b_asel_set_cont_sel_flag(wed_db_id db_id, int flag);
void wed_b_asel_set_by_section_flag(wed_db_id db_id, int flag);
int wed_b_asel_get_copy_flag(wed_db_id db_id);
int wed_b_asel_get_cont_sel_flag(wed_db_id db_id);
int wed_b_asel_get_by_section_flag(wed_db_id db_id);
// Moves *time to the nearest value change at or before (after) it among the
// area's rows.
void wed_b_asel_snap_to_prev_trans(wed_db_id db_id, sca_handle scf_handle, sca_time* time);
void wed_b_asel_snap_to_next_trans(wed_db_id db_id, sca_handle scf_handle, sca_time* time);

// ---------------------------------------------------------------------------
// The find state's record (wedb_find.cpp; the search is in wed_edit.h)
// ---------------------------------------------------------------------------

wed_find_inst* wed_b_find_create_inst();
void wed_b_find_delete_inst(wed_find_inst* find_text);
