// Inside the older router's LAB placement: the virtual LABs (the router's
// image of the fitter's LABs), the tests of a column for one of them, and
// placing, unplacing, row placement and the placement trials.
#pragma once

#include "olm/olm_internal.h"

// The router's counterpart of one fitter LAB, movable between columns. Line and driver needs come
// in min/max pairs, and an `m` argument picks the side: the driver's accessors read the max fields
// for nonzero `m` and the min fields for zero.
struct olm_virtual_lab {
  std::int32_t cells;
  olm_cell* cell[MAX_MCELLS_PER_LAB];
  // `fitter_lab` and `physical_lab` both index olm_lab_info. The first says which fitter LAB this
  // one stands for, the second where it currently sits.
  std::int32_t chain_cells, fitter_lab;
  std::int32_t input_pin_conflicts[MAX_COL];
  std::int32_t horizontal_bidirs, lab_locked, min_gv_lines, max_gv_lines;
  // Indexed by row: a LAB can need row-line drivers in rows other than its own, so costs sum over
  // the rows.
  std::int32_t min_gh_drivers[MAX_ROW], max_gh_drivers[MAX_ROW], min_hh_drivers[MAX_ROW], max_hh_drivers[MAX_ROW];
  std::int32_t min_extra_gh_lines[MAX_ROW], max_extra_gh_lines[MAX_ROW];
  // `physical_lab` is -1 while the LAB is out of its column. Code that puts LABs back relies on
  // this to tell which ones are still out.
  std::int32_t output_pins, physical_lab, row, column_class, vertical_pins, unplaceable_columns;
  // Either link being set makes this a chain member, and the pair search then leaves a filled LAB
  // where it is.
  olm_virtual_lab* lender;
  olm_virtual_lab* borrower;
};

// The kinds of placement problem, each with a minimum and a total counter.
enum olm_problem : int {
  // OLM_PROBLEM_KINDS sizes the counter arrays below, so it has to stay last and a new kind goes
  // before it.
  OLM_VERTICAL_PIN_PROBLEM, OLM_HORIZONTAL_BIDIR_PROBLEM, OLM_GV_LINE_PROBLEM, OLM_GH_DRIVER_PROBLEM,
  OLM_LEGAL_MCELLS_PROBLEM, OLM_INPUT_GH_LINE_PROBLEM, OLM_LAB_CHAIN_PROBLEM, OLM_PROBLEM_KINDS
};
extern int olm_min_problem[OLM_PROBLEM_KINDS], olm_total_problem[OLM_PROBLEM_KINDS];
// Holds olm_number_of_labs pointers, each to its own allocation. olm_free_virtual_lab_info
// releases the entries first and then the array.
extern olm_virtual_lab** olm_virtual_lab_array;
// The trials set olm_use_neighbor_column to 0 or 1, and a trial's result holds only under the
// value it ran with, so the flag is put back before the best trial is rebuilt.
extern int olm_input_gh_lines_per_row, olm_number_of_extra_gh_lines_per_row, olm_use_neighbor_column;
extern const int olm_multiple_pairs[5][2];

// Virtual LABs and the tests (olm_labpl_model.cpp).
void olm_init_miscellaneous();
// olm_place_all_virtual_labs runs olm_init_miscellaneous, then this, then the update and the
// connect steps, before the first trial.
void olm_create_virtual_labs();
void olm_init_virtual_lab_from_mcell(olm_virtual_lab* v, olm_cell* cell);
void olm_init_virtual_lab_from_dual(olm_virtual_lab* v, olm_cell* cell);
void olm_update_virtual_labs();
void olm_connect_virtual_labs();
void olm_init_row_and_column_info();
void olm_sort_virtual_lab_list(int gh_driver_multiple, int gv_line_multiple);
olm_virtual_lab* olm_virtual_lab_of_fitter_lab(int fitter_lab);
olm_column_entry* olm_get_column_info_hh_partner(const olm_column_entry* ci);
olm_column_entry* olm_get_column_info_gh_partner(const olm_column_entry* ci);
int olm_vertical_pins_violation(const olm_virtual_lab* v, const olm_column_entry* ci);
int olm_horizontal_bidirs_violation(const olm_virtual_lab* v, const olm_column_entry* ci, int m);
int olm_gv_lines_violation(const olm_virtual_lab* v, const olm_column_entry* ci, int m);
int olm_gh_drivers_violation(const olm_virtual_lab* v, const olm_column_entry* ci, int m);
int olm_labs_in_column_violation(const olm_virtual_lab* v, const olm_column_entry* ci);
int olm_input_gh_lines_violation(const olm_virtual_lab* v, const olm_column_entry* ci);
// Nonzero refuses the column. swap_one_pair asks this with both LABs of the exchange already taken
// out.
int olm_input_pins_violation(const olm_virtual_lab* v, const olm_column_entry* ci);
int olm_room_for_lab_chain(const olm_virtual_lab* v, const olm_column_entry* ci);
int olm_input_gh_lines_to_be_used(const olm_virtual_lab* v, const olm_column_entry* ci, int row);
int olm_get_physical_lab_lender(int physical_lab);
int olm_get_physical_lab_borrower(int physical_lab);
int olm_lab_chain_is_placeable(const olm_virtual_lab* v, int physical_lab, int m);
// The pair search calls this with `v` out of its column; otherwise the LAB's own needs would count
// beside it.
int olm_virtual_lab_is_placeable(const olm_virtual_lab* v, const olm_column_entry* ci, int m);
int olm_placement_violations(const olm_virtual_lab* v, const olm_column_entry* ci, int m, int record);
void olm_update_gh_driver_needed(const olm_virtual_lab* v, const olm_column_entry* ci, int delta);

// Placing one virtual LAB (olm_labpl_place.cpp).
void olm_unplace_all_virtual_labs();
// Column use is kept incrementally, so each placement must be matched by one unplacement from the
// same column. The pair search passes 0 for `with_chain`.
void olm_place_virtual_lab(olm_virtual_lab* v, olm_column_entry* ci, int with_chain);
void olm_unplace_virtual_lab(olm_virtual_lab* v, olm_column_entry* ci, int with_chain);
int olm_virtual_lab_metric(const olm_virtual_lab* v, const olm_column_entry* ci, int ghm, int gvm, int with_chain);
int olm_place_lab_using_first_fit(olm_virtual_lab* v, int m);
int olm_place_lab_using_best_fit(olm_virtual_lab* v, int ghm, int gvm, int m);
int olm_place_lab_using_worst_fit(olm_virtual_lab* v, int ghm, int gvm, int m);
void olm_place_virtual_lab_illegally(olm_virtual_lab* v, int ghm, int gvm, int m);
void olm_restore_placement_violations(const olm_virtual_lab* v, const olm_column_entry* ci, int m);

// The gain of exchanging a and b of one row, both taken out of their columns
// (olm_labpl_driver.cpp).
int olm_compute_swapping_cost(const olm_virtual_lab* a, const olm_virtual_lab* b, const olm_column_entry* ca,
                              const olm_column_entry* cb, int m);

// Rows and trials (olm_labpl_place.cpp).
int olm_place_row(olm_row_entry* e, int m);
void olm_unplace_row(olm_row_entry* e, int m);
int olm_check_lab_positions();
std::int64_t olm_qualify_one_placement(int m);
int olm_check_all_placeable(int m);
int olm_try_replacing_rows(int* count, std::int64_t* quality, int m, int final_mode);
void olm_try_one_placement(int ghm, int gvm, int algorithm, int m);
// Reports through the three `best_` pointers, where a lower quality is better. The driver passes
// `final_mode` 0 while comparing trials and 1 to rebuild the winner.
void olm_try_placement_algorithm(int algorithm, int m, int* best_pair, int* best_count, std::int64_t* best_quality,
                                 int final_mode);

// The column entry of a physical LAB, and its column number.
inline olm_column_entry* olm_column_of_lab(int lab) { return &olm_col_info[olm_lab_info[lab].column]; }
