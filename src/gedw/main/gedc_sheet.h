// Sheet size, the Symbol Editor's border drag and the Print command.
#pragma once

#include "gedw/dsp/gedd_prt.h"
#include "gedw/main/gedc_dlg.h"

// The sheet list texts of both orientations (index 0 Automatic).
extern const char* const ged_hor_sheet[9];
extern const char* const ged_ver_sheet[9];

void ged_c_file_sheet_size();
int ged_w_dlg_get_sheet_name(int* letter);
std::intptr_t ged_w_dlg_sheet_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The drawing's sheet text: the upper-case letter, "V" after it for a vertical sheet.
void ged_w_dlg_get_sheet_size(char* buffer);
// The smallest sheet that holds a drawing of the size: horizontal sizes
// when it is wider than high, else vertical; the largest when none fits.
int ged_w_dlg_auto_sheet(std::int32_t width, std::int32_t height);
// The shift that keeps the occupied rectangle at its distance to the upper
// edge and on the new sheet, in multiples of 8.
gio_point ged_w_dlg_sheet_shift(const gio_rect& occupied, ged_size old_sheet, ged_size new_sheet);
// An offset rounded down to a multiple of 8 (toward minus infinity).
std::int32_t ged_w_dlg_round_offset(std::int32_t v);

void ged_c_file_sheet_resize_start(LPARAM pointer, int sides);

struct ged_print_settings {
  int options;
  int scale;
  unsigned copies;
};
// The print settings of the editor's ini section (defaults: options 0,
// scale 3, one copy); written back without the area bit by the caller.
ged_print_settings ged_c_file_read_print_settings();
void ged_c_file_write_print_settings(const ged_print_settings& settings);
// The copies typed into the dialog, 1 to 999.
unsigned ged_c_file_clamp_copies(const char* text);
void ged_c_file_print(int with_dialog);
void ged_c_file_print_set();
int ged_w_dlg_get_print_options(int* options, int* scale, unsigned* copies);
std::intptr_t ged_w_dlg_print_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
void ged_w_dlg_register_sheet_templates(HINSTANCE instance);
