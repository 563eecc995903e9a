// The memory editor's records: one edit record per memory block, the
// editor's selection and clipboard buffers and the value control's
// geometry, with the exchange between the memory model and the texts the
// editor shows.  Internal to the simulator.
#pragma once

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
