// The find commands of the editors and their search state.
#pragma once

#include <string>
#include <vector>

#include "gedw/main/gedc_dlg.h"

// Size of the search and replacement texts (2047 characters and the end).
inline constexpr int GED_FIND_TEXT_SIZE = 2048;
// The find option of a replace search (set by Search & Replace).
inline constexpr int GED_FIND_REPLACE = 0x08;

void ged_c_find_read_options();
void ged_c_find_write_options();
// Find Text: repeat 0 asks first, 1 searches again with the current state.
void ged_c_find_text(int repeat);
void ged_c_find_replace();
void ged_c_find_next();
void ged_c_find_previous();
void ged_c_find_last_edit();
void ged_c_find_object();
// Find Node Source (3) or Destination (2).
void ged_c_find_src_dest(int find_type, int repeat);
void ged_c_find_fled_node(int direct);
void ged_c_find_and_select_text(int pin_name);
// The next found record of the save list in the visit order (0 when none);
// removes it and advances the find point.
gio_record_id ged_c_find_in_save_list(gio_record_type* type);
void ged_c_find_select_found_text(gio_record_type type, gio_record_id id);
int ged_c_find_get_selected_text(char* buffer);
char* ged_c_find_get_lb_selected_text(char* buffer, int size);

// The names Find Node in Floorplan hands on for the selection.
std::vector<std::string> ged_c_find_fled_names();
// Find Next and Previous once the direction is set.
void ged_c_find_repeat();
// One replace pass with the current state (Search & Replace after its dialog).
void ged_c_find_replace_pass();

// The search state of the program, as tests and the benchmark see and set it.
struct ged_find_state {
  const char* text;
  const char* replacement;
  int options;
  int mask;
  int direction;
};
ged_find_state ged_c_find_get_state();
void ged_c_find_set_state(const char* text, const char* replacement, int options, int mask, int direction);
