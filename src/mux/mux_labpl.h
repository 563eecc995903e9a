// LAB placement: before routing, the router may move each of the fitter's
// LABs to another column of its own row.  One virtual LAB per fitter LAB
// carries the LAB's demand for column lines (GV), row and half-row drivers
// (GH, HH), pins and chain room, counted pessimistically and optimistically;
// columns, rows and physical LABs record what the placed LABs use.  The
// checks say whether a LAB fits a column, the strategies place every LAB,
// pair swapping improves a legal placement, and the driver searches the
// combinations and hands the result to the cells, the fitter's chip record
// and the per-LAB table.
#pragma once

#include <cstdio>
#include <vector>

#include "mux/mux_internal.h"

// ---- Enumerations ----------------------------------------------------------------------
enum MUXT_COUNTING_METHOD : int { MUX_PESSIMISTIC_METHOD = 0, MUX_OPTIMISTIC_METHOD = 1 };
enum MUXT_PLACEMENT_ALGORITHM : int { MUX_BEST_FIT = 1, MUX_FIRST_FIT = 2, MUX_WORST_FIT = 3 };

// Printed names ("PESSIMISTIC", "BEST", ...); an unknown value is an internal
// error naming `what`.
const char* mux_counting_method_name(int method, const char* what);
const char* mux_placement_algorithm_name(int algorithm, const char* what);

// ---- The virtual LAB -------------------------------------------------------------------
struct MUXS_VIRTUAL_LAB_INFO : mux_object {
  int index = 0;  // fitter LAB it was created for
  int cells = 0;  // macrocells in cell_list
  MUX_CELL_CLASS* cell_list[MUX_MAX_MCELLS_PER_LAB] = {};
  int chain_cells = 0;                       // macrocells with a lender or borrower cell
  int fitter_lab = 0;                        // row * columns + column, from 0
  int illegal_mcells[MUX_MAX_COLUMNS] = {};  // per column: reasons forbidding it
  int horizontal_bidirs = 0;                 // bidir duals feeding only their own row
  int locked = 0;                            // the fitter does not let it move
  int gv_lines[2] = {};                      // per method
  int gh_drivers[MUX_MAX_ROWS][2] = {};      // per row, per method
  int hh_drivers[MUX_MAX_ROWS][2] = {};      // per row, per method
  int output_pins = 0;                       // macrocells driving an output or bidir dual
  int physical_lab = 0;                      // MUX_NULL_LAB while unplaced
  int row = 0;
  int section = 0;          // placeable only in columns of this section
  int vertical_bidirs = 0;  // free bidir duals feeding other rows
  int weight = 0;
  MUXS_VIRTUAL_LAB_INFO* lender = nullptr;    // the chain's predecessor LAB
  MUXS_VIRTUAL_LAB_INFO* borrower = nullptr;  // the chain's successor LAB
  int failed = 0;                             // shown by the dump; placement never sets it
  int vertical_pin_problem = 0, horizontal_bidir_problem = 0, gv_line_problem = 0, gh_driver_problem = 0,
      legal_mcells_problem = 0, input_gh_line_problem = 0, input_pin_problem = 0, lab_chain_problem = 0,
      positional_problem = 0;
  int temp = 0;                            // scratch of row placement and of the driver
  MUXS_COLUMN_INFO* old_column = nullptr;  // column kept while a chain is tested
  int fixed_mcells = 0;                    // macrocells in a fixed position (none: no position checks)
};

// ---- Globals of LAB placement ----------------------------------------------------------
extern MUXS_VIRTUAL_LAB_INFO** mux_virtual_lab_array;
extern int mux_gh_drivers_per_lab, mux_hh_drivers_per_lab;
extern int mux_input_gh_lines_per_row, mux_number_of_extra_gh_lines_per_row;
extern int mux_worst_gain;
extern int mux_min_vertical_pin_problem, mux_min_horizontal_bidir_problem, mux_min_gv_line_problem,
    mux_min_gh_driver_problem, mux_min_legal_mcells_problem, mux_min_input_gh_line_problem,
    mux_min_input_pin_problem, mux_min_lab_chain_problem, mux_min_positional_problem;
extern int mux_all_non_empty_labs_locked;
extern int mux_number_of_cells_in_labs;
extern int mux_use_neighbor_column;
// Weight pairs (GH multiple, GV multiple).
extern const int mux_multiple_pairs[5][2];
inline constexpr int MUX_NUMBER_OF_MULTIPLE_PAIRS = 5;
extern int mux_dump_labs;
extern std::FILE* mux_lab_dump_fp;
extern char mux_lab_dump_filename[1025];

// ---- Placement model (mux_labpl_model.cpp) ---------------------------------------------
void mux_init_miscellaneous();
void mux_create_virtual_labs();
void mux_update_virtual_labs();
void mux_init_virtual_lab_from_mcell(MUXS_VIRTUAL_LAB_INFO* lab, MUX_CELL_CLASS* cell);
void mux_init_virtual_lab_from_dual(MUXS_VIRTUAL_LAB_INFO* lab, MUX_CELL_CLASS* cell);
void mux_check_for_illegal_mcell_positions();
void mux_check_for_vio_blocked_by_mcells();
void mux_check_lab_blocks_vio_in_row(MUXS_VIRTUAL_LAB_INFO* lab, MUX_CELL_CLASS* cell, int row);
void mux_connect_virtual_labs();
void mux_check_virtual_lab_lender_borrower();
void mux_init_row_and_column_info();
void mux_unplace_all_virtual_labs();
void mux_sort_virtual_lab_list(int pair);
int mux_virtual_lab_cmp(const MUXS_VIRTUAL_LAB_INFO** a, const MUXS_VIRTUAL_LAB_INFO** b);
// The virtual LAB created for a fitter LAB (constant time; none is an internal error).
MUXS_VIRTUAL_LAB_INFO* mux_virtual_lab_of_fitter_lab(int lab);
int mux_all_virtual_labs_are_placed();
// Frees the virtual LABs (none is fine).
void mux_delete_virtual_labs();
// The cell's feed flags for a row (0 when it has no destinations).
int mux_cell_feeds_row(const MUX_CELL_CLASS* cell, int row);
// The column of a physical LAB's row-major number (checked).
int mux_column_of_lab(int lab);

// ---- Constraints (mux_labpl_check.cpp) -------------------------------------------------
int mux_vertical_pins_violation(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column);
int mux_horizontal_bidirs_violation(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column,
                                    MUXT_COUNTING_METHOD m);
int mux_gv_lines_violation(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column, MUXT_COUNTING_METHOD m);
int mux_gh_drivers_violation(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column, MUXT_COUNTING_METHOD m);
int mux_gh_hh_drivers_violation(int row, MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column,
                                MUXT_COUNTING_METHOD m);
int mux_gh_hh_neighbor_partner_drivers_violation(int row, MUXS_VIRTUAL_LAB_INFO* lab,
                                                 MUXS_COLUMN_INFO* column, MUXT_COUNTING_METHOD m);
int mux_labs_in_column_violation(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column);
int mux_input_gh_used_by_position(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column, int row);
int mux_input_gh_lines_to_be_used(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column,
                                  MUXT_COUNTING_METHOD m, int row);
int mux_input_gh_lines_violation(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column,
                                 MUXT_COUNTING_METHOD m);
int mux_input_pins_violation(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column);
int mux_io_blocked_by_mcell_gh(MUX_ROUTING_ELEMENT_CLASS* gh, int row, int column);
int mux_can_io_feed_gh(MUX_ROUTING_ELEMENT_CLASS* io, int row, MUX_ROUTING_ELEMENT_CLASS* target, int* found);
int mux_get_physical_lab_borrower(int lab);
int mux_get_physical_lab_lender(int lab);
int mux_room_for_lab_chain(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column);
int mux_lab_chain_is_placeable(MUXS_VIRTUAL_LAB_INFO* lab, int physical_lab, MUXT_COUNTING_METHOD m);
int mux_virtual_lab_is_placeable(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column,
                                 MUXT_COUNTING_METHOD m);
int mux_placement_violations(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column, MUXT_COUNTING_METHOD m,
                             int add_to_totals);
int mux_total_gh_drivers(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column);
int mux_total_gv_lines(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column);
// Clears the problem totals, all but the input-pin total unless `all`.
void mux_clear_problem_totals(int all);

// ---- Strategies (mux_labpl_place.cpp) --------------------------------------------------
void mux_place_virtual_lab(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column, MUXT_COUNTING_METHOD m,
                           int with_chain);
void mux_unplace_virtual_lab(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column, MUXT_COUNTING_METHOD m,
                             int with_chain);
void mux_update_gh_driver_needed(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column, int delta);
int mux_virtual_lab_metric(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column, int pair, int with_chain);
int mux_place_lab_using_first_fit(MUXS_VIRTUAL_LAB_INFO* lab, MUXT_COUNTING_METHOD m);
int mux_place_lab_using_best_fit(MUXS_VIRTUAL_LAB_INFO* lab, int pair, MUXT_COUNTING_METHOD m);
int mux_place_lab_using_worst_fit(MUXS_VIRTUAL_LAB_INFO* lab, int pair, MUXT_COUNTING_METHOD m);
void mux_place_virtual_lab_illegally(MUXS_VIRTUAL_LAB_INFO* lab, int pair, MUXT_COUNTING_METHOD m);
void mux_init_for_row_place(int row, MUXT_COUNTING_METHOD m);
MUXS_VIRTUAL_LAB_INFO* mux_get_next_virtual_lab(int row);
int mux_place_row(MUXS_ROW_INFO* row, MUXT_COUNTING_METHOD m);
void mux_unplace_row(MUXS_ROW_INFO* row, MUXT_COUNTING_METHOD m);
void mux_unplace_and_save_old_position(MUXS_VIRTUAL_LAB_INFO* lab, MUXT_COUNTING_METHOD m);
void mux_restore_old_position(MUXS_VIRTUAL_LAB_INFO* lab, MUXT_COUNTING_METHOD m);
int mux_check_all_placeable(MUXT_COUNTING_METHOD m, int count_problems);
int mux_qualify_one_placement(MUXT_COUNTING_METHOD m, int success);
int mux_try_replacing_rows(int* best_row_replacement, int* best_measure_of_placement, MUXT_COUNTING_METHOD m,
                           int final);
int mux_try_one_placement(int pair, MUXT_PLACEMENT_ALGORITHM algorithm, MUXT_COUNTING_METHOD m);
int mux_try_placement_algorithm(MUXT_PLACEMENT_ALGORITHM algorithm, MUXT_COUNTING_METHOD m, int pair,
                                int* row_replacement, int* measure, int final, int try_rows);

// ---- Pair swapping (mux_labpl_swap.cpp) ------------------------------------------------
struct MUXS_SWAPPING_PAIR_INFO;
struct MUXS_SWAPPING_PARTNER_INFO {
  MUXS_SWAPPING_PAIR_INFO* partner;  // none when the exchange is not possible
  int gain;
};
struct MUXS_SWAPPING_PAIR_INFO {
  int row, column;
  MUXS_VIRTUAL_LAB_INFO* virtual_lab;
  MUXS_SWAPPING_PARTNER_INFO* gains;  // one per position to the right in the row
  MUXS_SWAPPING_PAIR_INFO* best_partner;
  int best_gain;
  int locked;
};
struct MUXS_SWAPPING_RECORD {
  MUXS_SWAPPING_PAIR_INFO* pair;
  MUXS_SWAPPING_PAIR_INFO* partner;
};
inline constexpr int MUX_MAX_SWAPS_PER_PASS = MUX_MAX_ROWS * MUX_MAX_COLUMNS / 2;
extern MUXS_SWAPPING_PAIR_INFO* mux_swapping_pairs;
// Passes made by the last mux_kernighan_lin (for tests and the bench).
extern int mux_kernighan_lin_passes;
// Set: every exchange is verified by testing every LAB (tests compare it
// with the local verification).
extern int mux_kernighan_lin_full_checks;
// Set: every gain update lifts each row out of the columns and puts it back
// (tests compare it with the update on lifted counters).
extern int mux_kernighan_lin_full_gain_updates;
// One pass as the tests see it: the quantity before and after, the running
// gain total after each exchange made, the last exchange kept (-1 none), and
// after each exchange's gain update a hash of every position's entries, best
// partner, best gain and lock and of the rows' input row-line counts.
struct MUXS_SWAPPING_PASS_TRACE {
  long objective_before = 0, objective_after = 0;
  std::vector<int> totals;
  int kept = -1;
  std::vector<unsigned long> states;
};
// When set, mux_kernighan_lin appends one entry per pass.
extern std::vector<MUXS_SWAPPING_PASS_TRACE>* mux_kernighan_lin_trace;
// When set, called after each exchange a pass makes, before its gain update
// (tests move the rows' input row-line counts there, as drift would).
extern void (*mux_kernighan_lin_before_gain_update)();

void mux_kernighan_lin(MUXT_COUNTING_METHOD method);
void mux_create_swapping_pairs();
void mux_free_swapping_pairs();
int mux_compute_swapping_cost(MUXS_VIRTUAL_LAB_INFO* a, MUXS_VIRTUAL_LAB_INFO* b, MUXS_COLUMN_INFO* column_a,
                              MUXS_COLUMN_INFO* column_b, MUXT_COUNTING_METHOD method);
void mux_initialize_swapping_pairs(MUXT_COUNTING_METHOD method);
void mux_swapping_modify_gains(MUXS_SWAPPING_PAIR_INFO* left, MUXS_SWAPPING_PAIR_INFO* right,
                               MUXT_COUNTING_METHOD method);
void mux_swapping_modify_all_gains(MUXS_SWAPPING_PAIR_INFO* left, MUXS_SWAPPING_PAIR_INFO* right,
                                   MUXT_COUNTING_METHOD method);
void mux_best_before_left(MUXS_SWAPPING_PAIR_INFO* left, MUXS_SWAPPING_PAIR_INFO* right, int row, int column);
void mux_between_left_right(MUXS_SWAPPING_PAIR_INFO* right, int row, int column);
void mux_best_for(MUXS_SWAPPING_PAIR_INFO* pair);
int mux_swapping_one_pair(MUXS_SWAPPING_RECORD* records, int index, MUXT_COUNTING_METHOD method);
// The quantity swapping lowers: 10 * sum of squared GV use + sum of squared GH use.
long mux_swapping_objective(MUXT_COUNTING_METHOD method);

// ---- Driver (mux_labpl_driver.cpp) -----------------------------------------------------
// 0 when the placement found is legal, 1 when not; the placement is applied either way.
int mux_place_all_virtual_labs();
int mux_try_placing_virtual_labs();
void mux_assign_cells_to_labs();
void mux_update_fitter_labs();
void mux_copy_virtual_to_physical_lab_info();
void mux_dump_physical_labs();
void mux_cleanup_lab_placement();
// Tries made by the last search (for tests and the bench).
extern int mux_lab_placement_tries;
