// Internals of the timing analyzer: the engine's records, the run state and
// the helpers the units share.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "msgw/msg.h"
#include "mw/mw_types.h"
#include "snfaccss/sna.h"
#include "tanw/tan.h"

// --- Modes, flags and limits ------------------------------------------------------------------

inline constexpr int DELAY_MATRIX = 0;
inline constexpr int SETUP_HOLD_MATRIX = 1;
inline constexpr int REGISTERED_PERFORMANCE = 2;

inline constexpr std::uint32_t TAN_NODE_SOURCE = 0x01;
inline constexpr std::uint32_t TAN_NODE_DESTINATION = 0x02;
inline constexpr std::uint32_t TAN_NODE_CUTOFF = 0x04;
inline constexpr std::uint32_t TAN_NODE_LISTED = 0x10;
inline constexpr std::uint32_t TAN_NODE_DONE = 0x20;
inline constexpr std::uint32_t TAN_NODE_ON_PATH = 0x40;
inline constexpr std::uint32_t TAN_NODE_LOOP_PARENT = 0x80;

inline constexpr int TAN_MAX_NODES = 4096;  // array slots; 4095 usable
inline constexpr int TAN_MAX_NAME = 1024;
inline constexpr std::int32_t TAN_INT_MAX = 2147483647;

// Sums of delays wrap as 32-bit words do: a netlist with absurd parameters
// gives absurd figures, never undefined arithmetic.
inline std::int32_t tan_add32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t tan_sub32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// --- Messages (kind letter, module, number) ----------------------------------------------------

inline constexpr msg_id TAN_M_PATH_DELAY = 0x4D2D0002;  // M 45/2
inline constexpr msg_id TAN_M_PATH_SETUP = 0x4D2D0003;  // M 45/3
inline constexpr msg_id TAN_M_PATH_PERF = 0x4D2D0004;  // M 45/4
inline constexpr msg_id TAN_M_NO_REG_PATH = 0x4D2D0005;  // M 45/5
inline constexpr msg_id TAN_M_NO_CLOCK_NET = 0x4D2D0006;  // M 45/6
inline constexpr msg_id TAN_W_CLOCKS_DIFFER = 0x572D0007;  // W 45/7
inline constexpr msg_id TAN_S_EDITED = 0x532D0009;  // S 45/9
inline constexpr msg_id TAN_S_NAME_LIST_FULL = 0x532D000E;  // S 45/14
inline constexpr msg_id TAN_S_SOURCES_FULL = 0x532D0010;  // S 45/16
inline constexpr msg_id TAN_S_DESTINATIONS_FULL = 0x532D0011;  // S 45/17
inline constexpr msg_id TAN_S_CLOCKS_FULL = 0x532D0012;  // S 45/18
inline constexpr msg_id TAN_S_NO_DESTINATION = 0x532D0013;  // S 45/19
inline constexpr msg_id TAN_S_NO_SOURCE = 0x532D0014;  // S 45/20
inline constexpr msg_id TAN_S_NO_CLOCK_PATH = 0x532D0018;  // S 45/24
inline constexpr msg_id TAN_S_STOPPED = 0x532D001B;  // S 45/27
inline constexpr msg_id TAN_S_NO_NETLIST = 0x532D001C;  // S 45/28
inline constexpr msg_id TAN_S_NOT_TIMING_NETLIST = 0x532D0024;  // S 45/36 (netlist path)
inline constexpr msg_id TAN_S_NETLIST_OLDER = 0x532D002F;  // S 45/47 (netlist path, design file)
inline constexpr msg_id TAN_S_NETLIST_FAILED_COMPILE = 0x532D0030;  // S 45/48 (netlist path, report)
inline constexpr msg_id TAN_H_DONE = 0x482D001E;  // H 45/30
inline constexpr msg_id TAN_I_UNLOAD = 0x492D0021;  // I 45/33
inline constexpr msg_id TAN_I_BAD_HANDLE = 0x492D0022;  // I 45/34
inline constexpr msg_id TAN_I_SNA_CODE = 0x492D0023;  // I 45/35
inline constexpr msg_id TAN_I_LOAD_DURING_RUN = 0x492D0025;  // I 45/37
inline constexpr msg_id TAN_I_BAD_MODE = 0x492D0026;  // I 45/38
inline constexpr msg_id TAN_I_BAD_PIN_SETUP = 0x492D002A;  // I 45/42
inline constexpr msg_id TAN_I_BAD_PIN = 0x492D002B;  // I 45/43
inline constexpr msg_id TAN_W_MEMORY_LEFT = 0x572D002D;  // W 45/45
inline constexpr msg_id TAN_I_CONSISTENCY = 0x492D002E;  // I 45/46
inline constexpr msg_id TAN_S_CANT_OPEN = 0x530D0003;  // S 13/3
inline constexpr msg_id TAN_S_BAD_VERSION = 0x530D0008;  // S 13/8
inline constexpr msg_id TAN_S_CANT_WRITE = 0x530D000C;  // S 13/12
inline constexpr msg_id TAN_S_CANT_READ = 0x530D000E;  // S 13/14
inline constexpr msg_id TAN_S_NO_MEMORY = 0x530D0011;  // S 13/17

// Reports through the module's message handle (printed in batch mode).
int tan_message(msg_id id, ...);
// An internal error: reported, then the program's internal-error handling.
void tan_internal_error(msg_id id, ...);
// Internal errors reported since the count was last zeroed (tests and the fuzz target check it).
extern int tan_internal_error_count;
// Reports an SNF access result; 0 for success, else 1.
int tan_sna_error(int code);

// --- The engine's records ----------------------------------------------------------------------

struct tan_delay_path {
  std::int32_t delay = 0;
  std::uint32_t node = 0;
  std::shared_ptr<tan_delay_path> toward;  // one step nearer the destination (or the source, for chains)
};
using tan_path_ref = std::shared_ptr<tan_delay_path>;

struct tan_delay_entry {
  std::int32_t max_data = 0, min_data = TAN_INT_MAX;
  std::int32_t max_clock = 0, min_clock = TAN_INT_MAX;
  std::int32_t max_addr = 0, min_addr = TAN_INT_MAX;
  std::int32_t count = 0;
  std::vector<tan_path_ref> paths;  // newest first
};

// One element of the memoised search's lists: delays relative to the list's offset.
struct tan_delay_list_item {
  std::uint32_t source;
  std::int32_t max_delay;
  std::int32_t min_delay;
};
using tan_delay_list = std::shared_ptr<std::vector<tan_delay_list_item>>;

struct tan_node_data {
  std::int32_t source_index = 0;
  std::int32_t loop_count = 0;
  tan_delay_list known, current;           // memoised search
  tan_path_ref known_chain, current_chain; // longest-path search
  std::int32_t current_offset = 0;
  std::int32_t known_offset = 0;
  std::uint32_t flags = 0;
  bool known_set = false;
};

// --- Run state ---------------------------------------------------------------------------------

extern sna_handle tan_snf_handle;
extern std::string tan_snf_filename;
extern msg_handle tan_msg_handle;
extern int tan_running, tan_stopped, tan_closing;
extern int tan_record_delay_paths;
extern int tan_setup_hold_clock_path;

// Options.
extern int tan_analysis_mode;
extern int tan_auto_recalc;
extern int tan_stop_at_bidirs;
extern int tan_stop_at_clear_preset;
extern int tan_thorough_paths;
extern int tan_use_min_delay, tan_use_max_delay;
extern std::int32_t tan_min_delay, tan_max_delay;
extern int tan_show_what;
extern int tan_list_what;
extern int tan_list_path_count;
extern std::int32_t tan_list_path_frequency;
extern int tan_col_chars;

// Engine state.
extern std::vector<tan_node_data> tan_nodes;
extern std::vector<std::uint32_t> tan_sources, tan_destinations;
extern std::vector<std::map<int, tan_delay_entry>> tan_delays;  // row per destination, sparse by source
extern bool tan_delays_allocated;
extern int tan_recursion_level;
extern std::int32_t tan_cumulative_delay;
extern int tan_destination_pin;
extern int tan_destination_index;

// Name lists per mode.
extern std::vector<std::string> tan_source_names[3], tan_destination_names[3], tan_cutoff_names[3];
// The node each name of the current mode's source and destination lists selected in the last run.
extern std::vector<std::uint32_t> tan_source_name_nodes, tan_destination_name_nodes;

// Clock records of the registered-performance results.
struct tan_delay_name {
  std::string source, destination;
  std::int32_t figure = 0;
};
struct tan_clock {
  std::string name;
  std::vector<tan_delay_name> paths;  // largest figure first
};
extern std::vector<tan_clock> tan_clocks;

// --- Engine (tan_delay.cpp) --------------------------------------------------------------------

std::int32_t tan_param(const snf_device* device, unsigned index);
int tan_device_internal_nodes(const snf_device* device);
int tan_device_inputs(const snf_device* device);  // last input pin number
std::int32_t tan_get_device_delay(const snf_device* device, int pin);
bool tan_trace_pin(int depth, std::uint32_t device_id, const snf_device* device, int pin);
std::uint32_t tan_driver_id(std::uint32_t node);  // 0 when undriven or out of range
const snf_device* tan_driver(std::uint32_t node);
void tan_clear_node_data();
tan_delay_entry* tan_make_delay_entry(int destination_index, int source_index);
const tan_delay_entry* tan_find_delay_entry(int destination_index, int source_index);
bool tan_alloc_delay_table();
void tan_free_delay_table();
void tan_found_source(std::uint32_t node, std::int32_t delay, const tan_path_ref& path);
int tan_process_node(std::uint32_t node, const tan_path_ref& parent_path, int* found);
int tan_gen_paths(std::uint32_t node, std::uint32_t parent, int* open_loops, const tan_path_ref& parent_path,
                  int* found);
int tan_fast_process_node(std::uint32_t node, std::uint32_t parent, int* open_loops, int* found);
int tan_list_max_path(std::uint32_t node, std::uint32_t parent, int* open_loops, int* found);
int tan_max_path_top(std::uint32_t destination, int* open_loops);
int tan_calculate_delays();
// Which search tan_calculate_delays ran last: 'p' plain, 'g' pruned, 'l' longest-path, 'm' memoised.
extern char tan_last_search;
// Forces the search for tests: 0 as chosen, else one of the letters above.
extern char tan_force_search;
bool tan_check_stackavail();

// --- Selection (tan_select.cpp) ----------------------------------------------------------------

std::string tan_display_name(std::uint32_t node);  // its first name, or ~NODE and its id
std::uint32_t tan_numbered_node(const char* name);  // the node a "~NODE<id>" name stands for, or 0
int tan_add_name_to_list(const char* name, std::vector<std::string>& list);
int tan_add_source(std::uint32_t node, int* added);
int tan_add_destination(std::uint32_t node, int* added);
int tan_add_sources(const char* name);
int tan_add_destinations(const char* name);
int tan_add_cutoffs(const char* name);
int tan_add_all_sources(int* defaulted);
int tan_add_all_destinations(int* defaulted);
int tan_add_all_cutoffs();

// --- Matrix grid store (tan_matrix.cpp) --------------------------------------------------------

extern int tan_matrix_row_extent, tan_matrix_col_extent;
extern int tan_matrix_row_extent_used, tan_matrix_col_extent_used;
extern std::string tan_matrix_title, tan_matrix_x_label, tan_matrix_y_label;
int tan_matrix_begin();
void tan_matrix_end();
void tan_matrix_set_cell(int row, int col, const char* text);
const char* tan_matrix_get_cell(int row, int col);  // null when absent
void tan_matrix_clear(int first_row, int first_col, int last_row, int last_col);
void tan_matrix_set_labels(const char* title, const char* x_label, const char* y_label);
// The drawing side's hooks: a cell was stored, a rectangle of cells cleared.
void tan_matrix_cell_stored(int row, int col);
void tan_matrix_cells_cleared(int first_row, int first_col, int last_row, int last_col);

// --- Results (tan_reslt.cpp, tan_perf.cpp) ------------------------------------------------------

std::string tan_time_text(std::int32_t delay);
struct tan_name_record {
  int position;
  std::uint32_t node;
};
bool tan_fill_name_records(std::vector<tan_name_record>& records, const std::vector<std::string>& names);
std::string tan_find_selected_name(std::uint32_t node, const std::vector<tan_name_record>& records,
                                   const std::vector<std::string>& names);
void tan_process_sources(int sort, int clear_all);
void tan_process_destinations(int sort, int clear_all);
void tan_clear_analysis_displays();
int tan_display_results(int arg);
int tan_display_delay_matrix(int arg);
int tan_display_setup_hold();
std::string tan_make_setup_hold_time_string(int d, int s, int c);
int tan_display_reg_perf();
std::uint32_t tan_find_clock_source_node(const snf_device* device, std::uint32_t start, int* inverted);
std::int32_t tan_check_clock_width(std::uint32_t destination, std::int32_t period);
std::int32_t tan_time_to_mhz(std::int32_t period);
std::int32_t tan_mhz_to_time(std::int32_t frequency);
int tan_add_clock_net(const std::string& name, const std::vector<tan_delay_name>& paths);
std::vector<tan_delay_name> tan_merge_delay_name_list(std::vector<tan_delay_name> old_list,
                                                      const std::vector<tan_delay_name>& new_list);
extern std::string tan_perf_title, tan_perf_source, tan_perf_destination;
extern std::int32_t tan_perf_delay;

// Instance-frequency dump (tan_prepco.cpp).
void tan_init_prepco_data();
void tan_set_prepco_data(int destination_index, int source_index, std::int32_t period);
void tan_dump_prepco_data();

// --- Output file (tan_save.cpp) ----------------------------------------------------------------

inline constexpr int tan_page_width = 80;
void tan_write_file_header(std::FILE* stream);
int tan_matrix_save(std::FILE* stream);
int tan_perf_save(std::FILE* stream);
std::string tan_center_string(const std::string& text, int width);

// --- Runs and settings (tan_run.cpp, tan_acf.cpp) ----------------------------------------------

int tan_begin();
int tan_end();
int tan_load_snf(int report_missing);
int tan_unload_snf();
int tan_perform_analysis();  // 1 when the run succeeded
// Sets the mode, titles and labels; nothing when unchanged unless force.
void tan_set_analysis_mode(int mode, int force = 1);
void tan_restore_state_from_acf();
// Applies one saved setting; used by the reader and by tests.
void tan_apply_setting(int variable, const char* node_name, const char* value);
int tan_read_cell_width(const char* value);
bool tan_parse_time(const char* value, const char* bare_unit, std::int32_t* count);
// A period as a frequency text in MHz ("20.0MHz").
std::string tan_frequency_text(std::int32_t period);
bool tan_cfg_is(const char* key, const char* word);

// --- The window (tan_window.cpp, tan_wndproc.cpp) ----------------------------------------------
// Every drawing call is skipped in batch mode, where tan_window stays null.

inline constexpr int TAN_MODULE_ID = 45;
inline constexpr int TAN_BACKGROUND_TASK = 3;  // the timing analyzer's task for ge_rt_begin_background

// Commands of the window (menu, toolbar and buttons).
inline constexpr int TAN_CMD_CLOCK_LIST = 8;
inline constexpr int TAN_CMD_SAVE_AS = 0x4000;
inline constexpr int TAN_CMD_PRINT = 0x4001;
inline constexpr int TAN_CMD_PRINT_SETUP = 0x4002;
inline constexpr int TAN_CMD_PRINT_NOW = 0x4003;
inline constexpr int TAN_CMD_DELAY_MATRIX = 0x4100;
inline constexpr int TAN_CMD_REG_PERF = 0x4101;
inline constexpr int TAN_CMD_SETUP_HOLD = 0x4103;
inline constexpr int TAN_CMD_RESTRICT = 0x4200;
inline constexpr int TAN_CMD_AUTO_RECALC = 0x4201;
inline constexpr int TAN_CMD_COLUMN_WIDTH = 0x4202;
inline constexpr int TAN_CMD_CUT_BIDIRS = 0x4203;
inline constexpr int TAN_CMD_CUT_CLEAR_PRESET = 0x4204;
inline constexpr int TAN_CMD_LONGEST_ONLY = 0x4205;
inline constexpr int TAN_CMD_SOURCES = 0x4300;
inline constexpr int TAN_CMD_DESTINATIONS = 0x4301;
inline constexpr int TAN_CMD_CUTOFFS = 0x4302;
inline constexpr int TAN_CMD_FIND = 0x4400;
inline constexpr int TAN_CMD_FIND_NEXT = 0x4401;
inline constexpr int TAN_CMD_FIND_PREVIOUS = 0x4402;
inline constexpr int TAN_CMD_START = 0x5000;
inline constexpr int TAN_CMD_STOP = 0x5001;
inline constexpr int TAN_CMD_LIST_PATHS = 0x5002;
inline constexpr UINT TAN_PROJECT_CHANGED = 5120;

// Supervisor messages the window sends or answers.
inline constexpr UINT TAN_QLSM_CLOSE = 1026;
inline constexpr UINT TAN_QLSM_DESIGN_CHANGE = 1027;
inline constexpr UINT TAN_QLSM_QUERY_DESIGN_CHANGE = 1028;
inline constexpr UINT TAN_QLSM_HELP = 1032;
inline constexpr UINT TAN_QLSM_MDI_CHILD_ACTIVATE = 1035;
inline constexpr UINT TAN_QLSM_MDI_CHILD_CREATE = 1036;
inline constexpr UINT TAN_QLSM_MDI_CHILD_DESTROY = 1037;
inline constexpr UINT TAN_QLSM_FILE_CHANGED = 1039;
inline constexpr UINT TAN_QLSM_UNLOAD_FILE = 1041;
inline constexpr UINT TAN_QLSM_YIELD = 1042;
inline constexpr UINT TAN_QLSM_COLOR_CHANGE = 1046;
inline constexpr UINT TAN_QLSM_CLOSE_QUERY = 1047;
inline constexpr UINT TAN_QLSM_SOURCE = 1049;
inline constexpr UINT TAN_QLSM_DESTINATION = 1050;
inline constexpr UINT TAN_QLSM_CUTOFF = 1051;
inline constexpr UINT TAN_QLSM_START = 1052;
inline constexpr UINT TAN_QLSM_TASK_RUNNING = 1053;
inline constexpr UINT TAN_QLSM_CLEAR = 1054;
inline constexpr UINT TAN_QLSM_GET_VERSION_TEXT = 1056;
inline constexpr UINT TAN_QLSM_TASK_BEGIN = 1062;
inline constexpr UINT TAN_QLSM_TASK_END = 1063;
inline constexpr UINT TAN_QLSM_CLOSE_DROPDOWNS = 1071;

// Messages of the window part.
inline constexpr msg_id TAN_Q_STOP_RUN = 0x512D0008;  // Q 45/8
inline constexpr msg_id TAN_S_NO_FONTS = 0x532D000A;  // S 45/10
inline constexpr msg_id TAN_S_NOT_FOUND = 0x532D000B;  // S 45/11
inline constexpr msg_id TAN_S_BAD_WIDTH = 0x532D000C;  // S 45/12
inline constexpr msg_id TAN_S_BAD_COPIES = 0x532D000D;  // S 45/13
inline constexpr msg_id TAN_S_TOO_MANY_CHOSEN = 0x532D000F;  // S 45/15
inline constexpr msg_id TAN_S_NO_NETLIST_LOADED = 0x532D0015;  // S 45/21
inline constexpr msg_id TAN_S_BUSY = 0x532D0016;  // S 45/22
inline constexpr msg_id TAN_S_UNKNOWN_NAME = 0x532D0017;  // S 45/23
inline constexpr msg_id TAN_S_BAD_TIME = 0x532D0019;  // S 45/25
inline constexpr msg_id TAN_S_BAD_COUNT = 0x532D001A;  // S 45/26
inline constexpr msg_id TAN_S_PRINTER_SETTINGS = 0x532D001D;  // S 45/29
inline constexpr msg_id TAN_H_ALL_PATHS = 0x482D001F;  // H 45/31
inline constexpr msg_id TAN_H_LONGEST_PATHS = 0x482D0020;  // H 45/32
inline constexpr msg_id TAN_I_BAD_KIND = 0x492D0027;  // I 45/39
inline constexpr msg_id TAN_I_NAME_UNREADABLE = 0x492D0028;  // I 45/40

extern HWND tan_window;
extern HWND tan_mdi_frame_window, tan_mdi_client_window;
extern HINSTANCE tan_current_instance;
extern HWND tan_start_button, tan_stop_button, tan_show_paths_button;
extern HWND tan_vertical_scrollbar, tan_horizontal_scrollbar, tan_clock_listbox;
extern int tan_clock_listbox_shown;
extern HBRUSH tan_background_brush;
extern HBITMAP tan_dial;
extern HFONT tan_title_font, tan_normal_font;
extern int tan_title_font_height, tan_normal_font_height, tan_normal_font_width;
extern RECT tan_analysis_rect, tan_control_rect, tan_meter_rect, tan_clock_listbox_rect;
extern RECT tan_start_button_rect, tan_stop_button_rect, tan_show_paths_button_rect;
extern int tan_background_active, tan_printing, tan_reload_pending, tan_first_reg_perf;
extern int tan_percent_done, tan_old_percent_done, tan_meter_state;

// Window helpers.
int tan_begin_alloc_windows(HWND window);
void tan_end_windows();
int tan_create_fonts(HWND window);
void tan_delete_fonts();
void tan_get_client_rects(HWND window);
void tan_resize_window(HWND window);
void tan_paint(HDC dc, const RECT* update);
HDC tan_get_analysis_dc(HRGN* region);
// Fills a rectangle with the background colour of the dc's device.
void tan_fill_background(HDC dc, const RECT& rect);
// What a paint covers: the update rectangle grown by a pixel to the right
// and bottom (or the whole display area), within the display area.
RECT tan_paint_area(const RECT* update);
// Selects the whole text of an edit control and gives it the focus.
void tan_select_and_set_focus(HWND dialog, int id);
void tan_release_analysis_dc(HDC dc, HRGN region);
int tan_pixels_from_point(HDC dc, int points);
void tan_draw_bitmap(HDC dc, HBITMAP bitmap, int x, int y);
void tan_bitmap_dimensions(HBITMAP bitmap, int* height, int* width);
void tan_update_meter(int percent);
void tan_update_percent_done(long done, long total);
void tan_yield();
void tan_setup_windows_and_menus();
// After a run or a path listing: sends the requests kept during it again
// and closes the window when a close was asked for.
void tan_run_ended();
void tan_window_mode_changed();
void tan_register_resources(HINSTANCE instance);
int tan_save_to_acf(int variable, const char* node_name, const char* value);
void tan_save_node_to_acf(const char* node_name, int kind);
void tan_delete_nodes_from_acf(const char* node_name, int kind);
void tan_process_cutoffs();
int tan_external_command(UINT message, const char* name);
int tan_list_paths();
int tan_do_list_paths(const char* source, const char* destination);
int tan_write_path_locations(const char* source, const char* destination);
int tan_save_as();
int tan_write_results(const char* path);
int tan_process_project_change();

// Matrix drawing, selection, scrolling and search (tan_mdraw.cpp).
struct tan_find_record {
  std::string search_text;
  int search_up = 0;
  int whole_cell = 0;
};
extern tan_find_record tan_find_info;
extern int tan_matrix_row_origin, tan_matrix_col_origin, tan_matrix_rows, tan_matrix_cols;
extern int tan_matrix_select_row, tan_matrix_select_col;
extern int tan_find_row, tan_find_col;
void tan_matrix_paint(HDC dc, const RECT* update);
void tan_matrix_draw_cell(HDC dc, int row, int col);
int tan_matrix_get_cell_rect(int row, int col, RECT* rect);
int tan_matrix_mouse_button_down(int x, int y);
int tan_matrix_get_selection(int* row, int* col, std::string* text);
void tan_matrix_deselect();
void tan_display_and_select_cell(int row, int col);
int tan_matrix_find_first_result();
void tan_matrix_scroll_vertical(int code, int thumb);
void tan_matrix_scroll_horizontal(int code, int thumb);
void tan_matrix_scroll_vert_abs(int origin);
void tan_matrix_scroll_horiz_abs(int origin);
void tan_matrix_set_scrollbars(int which);
void tan_adjust_origin();
void tan_matrix_set_origin(int row_origin, int col_origin);
void tan_matrix_get_origin(int* row_origin, int* col_origin);
int tan_matrix_find();
int tan_matrix_find_next();
int tan_matrix_find_previous();
int tan_matrix_do_find(int* row, int* col, const tan_find_record& info, int whole, int backwards);
void tan_matrix_next_cell(int* row, int* col, int step);
void tan_matrix_set_col_width();
int tan_matrix_get_col_width();

// The registered-performance dial (tan_dial.cpp).
void tan_perf_paint(HDC dc, const RECT* update);
void tan_perf_set_delay(std::int32_t period);
void tan_perf_set_source(const std::string& text);
void tan_perf_set_destination(const std::string& text);
// Fills the clock drop-down from tan_clocks and selects entry selected (-1: none).
void tan_perf_fill_clock_list(int selected);
LRESULT tan_process_clock_listbox(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
extern const int tan_dial_needle_points[55][2];
int tan_needle_index(std::int32_t period);

// Dialogs (tan_dlg.cpp) and printing (tan_print.cpp).
int tan_sources_dlg(HWND parent);
int tan_destinations_dlg(HWND parent);
int tan_cutoffs_dlg(HWND parent);
int tan_ok_to_add_node(std::uint32_t node, int inputs, int outputs, int registered, int others, int all_names);
int tan_restrict_dlg(HWND parent);
int tan_find_dlg(HWND parent, tan_find_record* info);
int tan_column_width_dlg(HWND parent, int* width);
int tan_print_dlg(HWND parent);
int tan_print(int copies, int percent, int pages_across, int page_header);
