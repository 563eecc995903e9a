// Pin classes and the floorplan's view data of a cached device: the class,
// label and function of every package pin, its place in the chip view and
// the LAB view, the LAB positions, the pins per row and column end, and the
// same pin on another part of the same generic type.
#pragma once

#include "genlib/ge_ddfcache.h"

// Pin types.
constexpr int GE_PROG_PIN = 1;
constexpr int GE_DED_INPUT_PIN = 2;
constexpr int GE_VCC_PIN = 3;
constexpr int GE_GND_PIN = 4;
constexpr int GE_POWER_DOWN_PIN = 5;
constexpr int GE_NO_CONNECT_PIN = 6;
constexpr int GE_IO_PIN = 9;
constexpr int GE_GCLK_PIN = 10;

// Pin positions.
constexpr int GE_NO_POS = 0;
constexpr int GE_TOP_POS = 1;
constexpr int GE_BOTTOM_POS = 2;
constexpr int GE_LEFT_POS = 3;
constexpr int GE_RIGHT_POS = 4;
constexpr int GE_GRID_POS = 5;
constexpr int GE_DEDICATED_POS = 6;

// View types.
constexpr int GE_NULL_VIEW = 0;
constexpr int GE_CHIP_VIEW = 1;
constexpr int GE_LAB_VIEW = 2;
constexpr int GE_MAX_VIEW = 3;

struct pin_info {
  char pin_name[5];
  char func_name[16];
  short periph_index;
  int pin_type;
  int input_func;     // dedicated inputs: 1 to 7
  int pin_pos;
  int view_kind;      // chip view: 2 grid, 1 other; LAB view 0
  int lab_id, mc_id;  // product-term LAB view; markers otherwise
  int x_pos, y_pos;
  int pin_offset;
};

struct lab_info {
  char name[7];
  int legacy_layout;
  int x, y;
};

// ---- Classes ------------------------------------------------------------------
int ge_get_pin_type(int vpin, ddf_wrapper* entry);
// Input function of a dedicated input (internal error for other pins).
int ge_get_input_pin_func(int vpin, const ddf* rec);
// Writes the label of a class into buf and returns buf.
char* ge_generate_prog_name(char* buf, int pin_type, int input_func);

// ---- Sides and view coordinates -----------------------------------------------------
// Side of a pin on a row/column device (1 to 4), or 0.
int ge_get_pin_position(int vpin, const ddf* rec);
// Offset of a pin along its side; -1 on devices without a LAB array.
int ge_get_pin_offset(int vpin, const ddf* rec);
void ge_get_c_vw_pin_coordinates(int pin_index, pin_info* entry, const pkg_geometry* g);
void ge_get_lab_view_coords(int vpin, pin_info* entry, ddf_wrapper* cached);

// ---- Queries of a cached device --------------------------------------------------------
// Copies the entry of package pin pin_index in a view; 0 when it has no
// virtual pin or a table cannot be built.
int ge_get_pin_info(int ddf_id, int pin_index, int view_type, pin_info* out);
void ge_get_lab_info(int ddf_id, int lab_index, lab_info* out);
int ge_get_max_pins_per_col(int ddf_id);
int ge_get_max_pins_per_row(int ddf_id);
// Name in the second device of the pin bonded like pin_name in the first; 1 when found.
int ge_equivalent_pin_name(int src_id, int dst_id, const char* pin_name, char* out, int size);
