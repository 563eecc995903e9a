// The routing phase of the row/column engine (fit_mux.cpp) and its repair
// moves (fit_bmemv.cpp): driver tables, interconnect legality of a move, the
// moves of cells the router could not serve and of cells blocking row input
// pins, and spare macrocells after a failed phase.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "fitter/fit_bme.h"

// ---- Bad-mux-LAB entries: value (bits 16-31), type (8-15), cause (0-7) ---------------------------
int fit_bme_entry_type(std::int32_t entry);
int fit_bme_entry_cause(std::int32_t entry);
// The LAB of a type-1 entry; 0 after an internal error when it lies outside the chip.
int fit_bme_entry_lab(std::int32_t entry, int* row, int* col);

// ---- Interconnect legality of a LAB placement ---------------------------------------------------
int fit_bme_fill_in_drivers_used(int value);
int fit_bme_check_gv_usage(int row, int col, int mcell, int* group);
void fit_bme_update_gv(int group, int col, int mcell);
void fit_bme_free_gv(fit_cell* source, int mcell);
int fit_bme_gv_not_use(const fit_cell* source, const fit_cell* cell);
void fit_bme_update_gh(int kind, int row, int col, int mcell);
void fit_bmf_check_gh_driver(const fit_cell* cell, int other_section, int row, int col, int mcell, int* kind, int* legal,
                             int uses_hh, int* uses_gh);
void fit_bmf_check_gh_use_same_row(const fit_cell* source, int* uses_gh, int* uses_hh);
void fit_bmf_check_gh_use_different_row(const fit_cell* source, int* uses_hh, int* check, int row);
void fit_bme_local_inter_basis(const fit_cell* source, int new_row, int new_col, int cell_row, int cell_col, int* check,
                               int* uses_gv, int* uses_gh, int* uses_hh);
int fit_bme_local_inter_legal(fit_cell* cell, int book, int new_row, int new_col);
// rows_fed: indexed by row 0..R, non-zero for every row the cell's fan-outs lie in.
int fit_bme_global_inter_legal(fit_cell* cell, int new_row, int new_col, int new_mcell, const std::vector<int>& rows_fed,
                               int book);

// ---- Illegal-cell moves --------------------------------------------------------------------------
// The best target of a move so far: fewest distinct LAB inputs, then fewest new ones.
struct fit_bme_target {
  int total, delta, row, col, mcell;
};
std::vector<int> fit_bme_set_rows_fed(const fit_cell* cell);
void fit_bme_add_pia_count(const fit_cell* cell);
void fit_bme_find_total_pia_count(int row, int col);
int fit_bme_find_position(const fit_cell* cell, int row, int col, int prev);
int fit_bme_empty_position_legal(fit_cell* cell, int row, int col, int prev);
int fit_bme_pre_processing(fit_cell* cell, int row, int col, const std::vector<int>& rows_fed, fit_bme_target* best);
int fit_bme_find_best_lab(fit_cell* cell, int* row, int* col, int* mcell, int cur_row, int cur_col,
                          const std::vector<int>& rows_fed);
int fit_bme_move_illegal_cell(fit_cell* cell, const std::vector<int>& rows_fed, int as_source);
int fit_bme_gh_gv_failure(const fit_cell* cell);
int fit_bme_pia_failure(const fit_cell* cell);
// The LAB's cells in the order of trial (slots for MaxMC or more, null after the last); their count.
int fit_bme_sort_fanin(int row, int col, std::vector<fit_cell*>& cells);
std::vector<fit_cell*> fit_bme_find_conflicting_cells(const fit_cell* cell, int col, int mcell, const std::vector<int>& rows_fed);
int fit_bme_conflicting_cells_exists(const std::vector<fit_cell*>& list, int count, const fit_cell* cell);
int fit_bme_find_move_pia_illegal_cell(fit_cell* source);
int fit_bme_find_move_gh_gv_illegal_cell(fit_cell* cell);
int fit_bme_find_move_illegal_cell(fit_cell* cell);
int fit_bme_mv_illegal_cells();

// ---- Blocking cells of row input pins ------------------------------------------------------------------
// Row I/O pins (mask bit 4, two or more drivers) by each of their row-line drivers, built once per pass.
struct fit_bme_row_pins_by_driver {
  bool built = false;
  std::map<int, std::vector<int>> by_driver;  // increasing pin numbers
  const std::vector<int>& pins_of(int driver);
};
fit_cell* fit_bme_illegal_input_in_row(int row);
fit_cell* fit_bme_cell_using_position(int vpin);
fit_cell* fit_bme_cell_at_location(int vpin);
int fit_bme_next_horizontal_vpin(int pin, int driver, fit_bme_row_pins_by_driver* index = nullptr);
int fit_bme_next_mc_vpin(int pin, int driver);
int fit_bme_move_blocking_cell(fit_cell* cell, int driver);
int fit_bme_mv_blocking_hinputs(int row, fit_bme_row_pins_by_driver* index = nullptr);

// ---- The routing phase ------------------------------------------------------------------------------
int fit_bme_mux(int place_labs, int ignore_assignments);
void fit_bme_reassign_rows();
int fit_bme_call_fit_editor(int status);
int fit_bme_save_best_result(int status);
int fit_bme_set_mux_ignore_legal_mcells(int value);
int fit_bme_clear_mux_ignore_legal_mcells(int value);
int fit_pin_matches_legal_mcell_position(const fit_cell* cell);
int fit_bme_add_mux_slop(int failing_cells);
int fit_bme_add_mux_slop_dest(fit_cell* source, int* budget, int second_sweep);
int fit_bme_ok_to_add_mux_slop(const fit_cell* cell);
// The viewer's binding, kept for the whole run.
using fit_fed_fit_editor_fn = int (*)(int edit, int status, fit_bme_chip_rec* chip, fit_cell** cells, ddf* device);
extern int fit_fed_dll_handle;
extern fit_fed_fit_editor_fn fit_fed_fit_editor;
extern void (*fit_fed_cleanup)();
// The viewer hands its entry and clean-up to the engine at start-up (the
// viewer's module sits above the fitter); a run without it never opens it.
void fit_bind_fit_viewer(fit_fed_fit_editor_fn editor, void (*cleanup)());
