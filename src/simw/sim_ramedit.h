// The memory editor's records: one edit record per memory block, the
// editor's selection and clipboard buffers and the value control's
// geometry, with the exchange between the memory model and the texts the
// editor shows.  Internal to the simulator.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "mw/mw_win.h"
#include "simw/sim_internal.h"

// Result codes of the exchange.
inline constexpr int SIM_RAM_OK = 0;
inline constexpr int SIM_RAM_TEXT_FORMAT = 8;
inline constexpr int SIM_RAM_NO_MEMORY = 16;
inline constexpr int SIM_RAM_NOT_CONVERTED = 18;
inline constexpr int SIM_RAM_NETLIST_REFUSED = 19;

// The characters of a word whose width does not convert in the radix.
inline constexpr int SIM_RAM_DEFAULT_WORD_CHARS = 18;

struct sim_edit_ram {
  std::string name;
  std::uint32_t depth = 0;
  std::uint16_t width = 0;
  int config = 0;
  std::vector<std::vector<logic_level>> values;  // empty until first fetched
  int apply_contents = 0;
  int addr_radix = 3;
  std::uint16_t addr_bits = 0;
  std::uint16_t addr_len = 0;
  std::uint16_t addr_line_count = 0;
  std::string addr_text;
  int val_radix = 3;
  std::uint16_t word_chars = 0;
  std::uint16_t words_per_line = 0;
  std::uint16_t line_count = 0;
  int text_edited = 0;
  std::string val_text;
};

struct sim_clip_buffer {
  std::uint32_t sel_start = 0;
  std::uint32_t sel_end = 0;
  int caret_in_word = 0;
  int word_col = 0;
  int word_line = 0;
  int word_typed = 0;
  int clip_radix = 0;
  int clip_word_chars = 0;
  std::uint32_t clip_count = 0;
  std::vector<char> clip_text;  // clip_count words, clip_word_chars + 1 bytes apart
  int sel_word_chars = 0;
  std::uint32_t sel_count = 0;
  std::vector<char> sel_text;   // sel_count words, sel_word_chars + 1 bytes apart
  int edit_len = 0;
  std::vector<char> edit_text;  // the word being edited, zero-terminated
};

struct sim_edit_display_info {
  HWND hwnd_values = nullptr;
  HWND hwnd_addresses = nullptr;
  int rect_width = 0;
  int rect_height = 0;
  int char_width = 7;
  int line_height = 16;
  int tab_stop = 0;
  int column_width = 0;
  int top_line_y = 0;
  int bottom_line_y = 0;
  int rect_left = 0;
  int rect_right = 0;
  std::uint32_t line_length = 0;
  int word_chars = 0;
  int visible_lines = 1;
  int line_count = 0;
  std::uint32_t text_size = 0;
  double scroll_per_line = 0;
  int one_word_per_line = 0;
};

extern std::vector<sim_edit_ram>* sim_edit_ram_array;

// --- Exchange (sim_ramedit.cpp) ------------------------------------------------------------------

// Builds one record per memory block and the clip buffer's texts: 0, 16 or 19.
int sim_initialize_edit_structures(std::vector<sim_edit_ram>** array, sim_clip_buffer* clip);
// Frees the records and the clip buffer's texts and clears the reference: 0.
int sim_destroy_edit_structures(std::vector<sim_edit_ram>** array, sim_clip_buffer* clip);
// Loads a block's values once and lays out its texts: 0, 16 or 18.
int sim_fetch_ram(std::vector<sim_edit_ram>* array, int index, int addr_radix, int val_radix,
                  sim_edit_display_info* display);
// Lays out the value and address texts of a record in a radix.
int sim_convert_contents_to_string(sim_edit_ram* record, sim_edit_display_info* display, int radix);
int sim_fill_value_buffer(sim_edit_ram* record, int radix);
int sim_fill_address_buffer(sim_edit_ram* record);
// Parses an edited value text back into the record's values: 0, 8, 16 or 18.
int sim_update_ram_contents(sim_edit_ram* record, sim_edit_display_info* display);
// Packs count words of width levels into bytes, least significant byte first.
void sim_convert_2D_to_bytes(const std::vector<std::vector<logic_level>>& values, unsigned char* bytes,
                             std::uint32_t count, int width);
// Unpacks count words of width bits into levels 0 and 1.
void sim_convert_bytes_to_2D(const unsigned char* bytes, std::vector<std::vector<logic_level>>* values,
                             std::uint32_t count, int width);
// The characters of the all-ones word of width in radix (0 when it does not convert).
int sim_ram_word_chars(int width, int radix);
// The address bits of a depth: the least n with 2^n not below depth.
int sim_ram_address_bits(std::uint32_t depth);

// --- The memory editor (sim_ram_editor.cpp) --------------------------------------------------------

// Editing modes.
inline constexpr int SIM_EDIT_NONE = 0;
inline constexpr int SIM_EDIT_CHAR = 1;
inline constexpr int SIM_EDIT_WORD = 2;
inline constexpr int SIM_EDIT_REGION = 3;
// ram_choice while no memory is shown.
inline constexpr int SIM_NO_RAM = 9999;

extern sim_edit_display_info sim_ram_display;
extern sim_clip_buffer sim_ram_clip;
extern int edit_mode;
extern int ram_choice;
extern double real_scr_pos;      // vertical position of the value control, 0..100
extern int sim_memory_touched;   // anything changed since the dialog opened
extern HWND hwnd_ram_init_dlg;
extern int sim_ram_double_click;
extern WNDPROC wp_orig_edit_proc;
extern WNDPROC wp_orig_list_proc;

// The procedures put in front of the value and the address control's own.
LRESULT my_edit_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT my_list_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
int sim_ram_process_keydown(int key);   // non-zero: the key reaches the control
int sim_ram_process_char(int character);  // non-zero: the character reaches the control
void sim_ram_process_scroll(WPARAM wparam);
void sim_ram_process_lbuttondown(LPARAM point);
void sim_ram_process_lbuttonup(LPARAM point, int* double_click);
// Modes.
void sim_ram_reset_mode();
void sim_ram_set_word_region_mode(int single);
void sim_ram_set_char_mode(int caret, int column);
// The current word.
void sim_select_adjacent_word(int forward);
void sim_select_top_bottom_word(int up);
void sim_get_curr_pos_from_caret();
void sim_shift_laterally_from_caret(int key);
void sim_shift_vertically_from_caret(int key);
void sim_get_current_ram_selection();
// Scrolling the two controls together.
void sim_align_address_with_value();
void sim_align_all_with_selection();
// 1 when the character is a digit of the shown memory's value radix.
int sim_accept_ram_char(int character);
// A line of the value control, and word column of a line (its length).
std::string sim_ram_get_line(int line);
int sim_extract_word_from_line(int line, int column, std::string* word);
// Changing words.
void sim_validate_previous_ram_word();
void sim_insert_ram_char(int character, int erase);
void sim_undo_current_edit();
void sim_ram_init_region(std::uint32_t start, std::uint32_t end, int ones);
void sim_ram_copy_selection();
void sim_ram_cut_selection(int copy);
void sim_ram_paste_selection();
void sim_ram_insert_selection();
void sim_ram_shift_right(std::uint32_t start, std::uint32_t words);

// --- The memory contents dialog (sim_ram_dlg.cpp) ----------------------------------------------------

// Radix words of the ini file ("SCA_HEX" ...) and radix codes.
int sim_convert_str_to_radix(const char* text);
const char* sim_convert_radix_to_str(int radix);
// The radio button of a radix code (address group 312..315, value group 316..319).
int sim_get_radix_button_id(int radix, int address);
// The radix code of the checked button of a group (3 when none of the first three).
int sim_ram_get_radix(int address);
int sim_ram_set_initial_dlg_state(HWND dialog);
void sim_ram_destroy_init_dlg();
// Shows the memory selected in the list; *previous is the memory shown before.
int sim_ram_select_memory(HWND dialog, int* previous, int addr_radix, int val_radix);
void sim_ram_change_addr_radix(HWND dialog, int id, int* radix);
void sim_ram_change_val_radix(HWND dialog, int id, int* radix);
void sim_ram_modify_view();
void sim_import_file(HWND dialog);
// Reads a .mif or .hex file (by its exact extension) into the shown memory:
// 1, or 0 after a beep with the memory unchanged.
int sim_import_memory_file(const char* path);
void sim_export_file(HWND dialog);
void sim_touch_all_rams();
// Writes the memories marked for it into the simulator: 1, or 0 when a step failed.
int sim_ram_done_editing();
// The memory file readers' and writers' reporting.
int sim_ram_error(msg_id id, va_list args);
int sim_ram_locate_error(msg_location* location);
