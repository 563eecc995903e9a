// The picture layout of the fit viewer and the pin-end rules: where on its
// row or column a pin stands, and which row-line group it sits beside.

#include "fed/fed_internal.h"
#include "genlib/ge_ddf.h"

int fed_num_rows = 0, fed_num_cols = 0;
int fed_gh_max_width = 0, fed_gv_max_width = 0;
int fed_num_io_per_gh = 0, fed_num_io_per_gv = 0;
int fed_num_inputs = 0, fed_num_mc_per_lab = 0, fed_pia_max_width = 0;
std::uint32_t fed_part_mask = 0;

int fed_gh_y, fed_gh_space_y, fed_gv_x, fed_mc_y, fed_mc_x, fed_mc_space_y;
int fed_lab_border, fed_pia_x, fed_gh_to_lab, fed_gv_to_lab_left, fed_gv_to_lab_right;
int fed_gh_gv_extra, fed_io_space, fed_io_short_side, fed_io_long_side;
int fed_io_bond_wire_gap;
int fed_io_gh_mux_x, fed_io_gh_mux_y_ext, fed_io_gh_mux_y;
int fed_io_gv_mux_y, fed_io_gv_mux_x_ext, fed_io_gv_mux_x;
int fed_lab_x, fed_lab_y, fed_unit_x, fed_unit_y;
int fed_core_x, fed_core_y, fed_pict_x, fed_pict_y;
int fed_col_label_y = 20, fed_row_label_x = 20, fed_status_y = 20;
int fed_toolbar_height = 0, fed_toolbar_left = 0;

namespace {

void fed_set_fixed_layout() {
  fed_gh_y = 6;
  fed_gh_space_y = 2;
  fed_gv_x = 8;
  fed_mc_y = 4;
  fed_mc_x = 6;
  fed_mc_space_y = 2;
  fed_lab_border = 1;
  fed_pia_x = 4;
  fed_gh_to_lab = 4;
  fed_gv_to_lab_left = 6;
  fed_gv_to_lab_right = 8;
  fed_gh_gv_extra = 2;
  fed_io_space = 3;
  fed_io_short_side = 4;
  fed_io_long_side = 8;
  fed_io_gh_mux_x = 4;
  fed_io_gh_mux_y_ext = 2;
  fed_io_gh_mux_y = 2 * (fed_io_gh_mux_y_ext + fed_gh_y) + fed_gh_space_y;
  fed_io_gv_mux_y = 4;
  fed_io_gv_mux_x_ext = 2;
  fed_io_gv_mux_x = 2 * fed_io_gv_mux_x_ext + fed_gv_x;
}

// Widens the column unit when the pins of one column do not fit under it.
void fed_widen_unit_for_pins() {
  const int needed = (fed_num_io_per_gv * (fed_io_short_side + fed_io_space)) / 2 + fed_io_space;
  if (fed_unit_x >= needed) return;
  const int old = fed_unit_x;
  fed_mc_x = fed_mc_x * needed / old;
  fed_gv_x = fed_gv_x * needed / old;
  fed_gv_to_lab_right = fed_gv_to_lab_right * needed / old;
  fed_lab_x = fed_mc_x + 2 * fed_lab_border;
  fed_unit_x = needed;
  fed_gv_to_lab_left = needed - fed_gv_x - fed_gv_to_lab_right - fed_lab_x;
}

bool fed_is_basalt() { return (fed_part_mask & GE_DDF_BASALT) != 0; }
bool fed_is_weave() { return (fed_part_mask & GE_DDF_WEAVE) != 0; }

}  // namespace

void fed_set_layout() {
  fed_set_fixed_layout();
  fed_io_bond_wire_gap = fed_num_inputs < 5 ? 30 : fed_num_inputs * 15 / 2;
  fed_lab_x = fed_mc_x + 2 * fed_lab_border;
  fed_lab_y = (fed_mc_y + fed_mc_space_y) * fed_num_mc_per_lab + fed_lab_border;
  fed_unit_x = fed_gv_x + fed_gv_to_lab_left + fed_gv_to_lab_right + fed_lab_x;
  fed_widen_unit_for_pins();
  fed_unit_y = 2 * fed_gh_y + 2 * fed_gh_to_lab + fed_lab_y + fed_gh_space_y;
  fed_core_x = fed_unit_x * fed_num_cols;
  fed_core_y = fed_unit_y * fed_num_rows;
  fed_pict_x = fed_core_x + 2 * fed_io_bond_wire_gap;
  fed_pict_y = fed_core_y + 2 * fed_io_bond_wire_gap;
  fed_toolbar_height = 0;
  fed_toolbar_left = 0;
}

int fed_p(int unit, int origin) { return ((unit - origin) * fed_scale) / 2; }
int fed_l(int length) { return (length * fed_scale) / 2; }

int fed_gv_t_b_end_from_io_ind(int index) {
  if (fed_is_basalt()) return index % 2;
  return index >= (fed_num_io_per_gv + 1) / 2 ? 1 : 0;
}

int fed_gv_rel_ind_from_io_ind(int index) {
  if (fed_is_basalt()) return index / 2;
  return index % ((fed_num_io_per_gv + 1) / 2);
}

int fed_gh_l_r_end_from_io_ind(int index) {
  if (fed_is_weave()) return index >= (fed_num_io_per_gh + 1) / 2 ? 1 : 0;
  return index % 2;
}

int fed_gh_rel_ind_from_io_ind(int index) {
  if (fed_is_weave()) return index % ((fed_num_io_per_gh + 1) / 2);
  return index / 2;
}

int fed_gh_a_b_end_from_io_ind(int index) {
  if (fed_is_weave()) return (index / ((fed_num_io_per_gh + 3) / 4)) % 2;
  return index >= (fed_num_io_per_gh + 1) / 2 ? 1 : 0;
}

int fed_gh_a_b_end_from_gh_ind(int line) { return line >= fed_gh_max_width / 2 ? 1 : 0; }

int fed_class_from_row_col(int row, int col) {
  if (row == -1 && col == -1) return 3;
  if (row < 0 || row >= fed_num_rows) return 2;
  if (col < 0 || col >= fed_num_cols) return 1;
  return 0;
}
