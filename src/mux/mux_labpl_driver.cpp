// The LAB placement driver: builds the placement model, tries the fixed
// combinations of counting method, neighbour columns, strategy and weight
// pair, replays the best, improves it by pair swapping, and hands the
// placement on: the cells and their LAB-input destinations move to their
// physical LABs, the fitter's chip record learns each LAB's physical column,
// the per-LAB table moves with its LABs, and lab.dmp is written on request.

#include <cstring>

#include "cmpw/cmp_services.h"
#include "genlib/ge_path.h"
#include "mux/mux_labpl.h"
#include "mux/mux_route.h"

int mux_dump_labs = 0;
std::FILE* mux_lab_dump_fp = nullptr;
char mux_lab_dump_filename[1025] = "";
int mux_lab_placement_tries = 0;

namespace {

constexpr const char* kUnit = "muxlabpl";

// One try of the search and what it gave.
struct placement_try {
  MUXT_PLACEMENT_ALGORITHM algorithm = MUX_BEST_FIT;
  MUXT_COUNTING_METHOD method = MUX_PESSIMISTIC_METHOD;
  int pair = 0;
  int neighbor = 0;
  // Written by the try and passed in again on the replay, which needs the same value to reach the
  // same placement.
  int row_replacement = -1;
  // Lower is better, and -1 means that no result has been recorded.
  int measure = -1;
};

// Running result of the search: the best try, the counters for the final message, and the stop
// flag that all the search loops test.
struct search_state {
  placement_try best;
  int tries = 0, legal = 0, ties = 0;
  bool success = false, stop = false;

  // The choice goes by the measure alone; ok feeds only the success flag and the legal count. The
  // comparison is strict, so the earliest of equal tries stays: measures 40, 35, 35, 50 keep the
  // second try and leave ties at 2.
  void record(const placement_try& t, int ok) {
    ++tries;
    if (ok) {
      success = true;
      ++legal;
    }
    if (best.measure == -1 || t.measure < best.measure) {
      best = t;
      ties = 1;
    } else if (t.measure == best.measure) {
      ++ties;
    }
    // With every non-empty LAB locked, another strategy or weight pair has nothing to move, so one
    // try is enough.
    if (mux_all_non_empty_labs_locked) stop = true;
  }
};

// Tries each strategy with each weight pair for one method and neighbour setting. The caller must
// have set mux_use_neighbor_column already, because the checks read that global and not the value
// stored in the try.
void run_tries(search_state& s, MUXT_COUNTING_METHOD method, int neighbor) {
  for (int algorithm = MUX_BEST_FIT; algorithm <= MUX_WORST_FIT && !s.stop; ++algorithm)
    for (int pair = 0; pair < MUX_NUMBER_OF_MULTIPLE_PAIRS && !s.stop; ++pair) {
      placement_try t;
      t.algorithm = static_cast<MUXT_PLACEMENT_ALGORITHM>(algorithm);
      t.method = method;
      t.pair = pair;
      t.neighbor = neighbor;
      // The last argument is 1 until a legal try has been recorded and 0 from then on.
      const int ok = mux_try_placement_algorithm(t.algorithm, method, pair, &t.row_replacement, &t.measure, 0,
                                                 s.legal == 0 ? 1 : 0);
      s.record(t, ok);
    }
}

// Prints the totals that mux_placement_violations accumulates, one line per kind of constraint, so
// a reader can see which resource kept the LABs out.
void report_failure() {
  mux_debug_message("Lab placement has failed.");
  mux_debug_message("LPF:  too many vertical pins required %d", mux_min_vertical_pin_problem);
  mux_debug_message("LPF:  too many horizontal bidirs required %d", mux_min_horizontal_bidir_problem);
  mux_debug_message("LPF:  too many gv lines required %d", mux_min_gv_line_problem);
  mux_debug_message("LPF:  too many gh drivers required %d", mux_min_gh_driver_problem);
  mux_debug_message("LPF:  could not satisfy legal_mcells %d", mux_min_legal_mcells_problem);
  mux_debug_message("LPF:  too many input gh lines required %d", mux_min_input_gh_line_problem);
  mux_debug_message("LPF:  could not handle input pin assignments %d", mux_min_input_pin_problem);
  mux_debug_message("LPF:  could not place lab chain in order %d", mux_min_lab_chain_problem);
  mux_debug_message("LPF:  could not avoid forbidden placement %d", mux_min_positional_problem);
}

// Both services are needed: one to ask for locks, the other to hand over the result. Testing them
// first lets the driver give up before any of its state has changed.
bool chip_services_present() {
  const mux_fitter_services& s = mux_get_fitter_services();
  if (s.lab_locked != nullptr && s.set_physical_lab != nullptr) return true;
  cmp_service_unavailable("fitter", "fit_bme_col_p_of_v");
  return false;
}

void reset_lab_of_destinations(MUX_CELL_CLASS* cell) {
  for (int i = 0; i < cell->dests.size(); ++i) {
    MUX_CELL_DESTINATION_CLASS* dest = cell->dests.array[i];
    const int lab = dest->get_lab();
    // The number held until now is the fitter's; afterwards it is the physical one. A second pass
    // would take physical numbers for fitter numbers, so this runs once per placement.
    if (lab != MUX_NULL_LAB) dest->reset_lab(mux_virtual_lab_of_fitter_lab(lab)->physical_lab);
  }
}

// Per-row figures of the dump: half-row then row drivers, each optimistic/pessimistic.
void dump_drivers(std::FILE* f, const int (*hh)[2], const int (*gh)[2]) {
  // Each row takes 13 characters, as in the headings: HH counts 3 and 5 with GH counts 12 and 14
  // print as 03/05 12/14 after two blanks.
  for (int r = 0; r < mux_number_of_rows; ++r) {
    std::fprintf(f, "  %02d/%02d", hh[r][MUX_OPTIMISTIC_METHOD], hh[r][MUX_PESSIMISTIC_METHOD]);
    std::fprintf(f, " %02d/%02d", gh[r][MUX_OPTIMISTIC_METHOD], gh[r][MUX_PESSIMISTIC_METHOD]);
  }
}

void dump_headings(std::FILE* f) {
  struct heading {
    const char* fixed;
    const char* per_row;
  };
  // The fixed part is 53 characters wide where a row part follows, which is the width dump_lab
  // prints before its drivers. A change to either format must be made in both. The line with a
  // null row part has no text above the row figures.
  static const heading kHeadings[] = {
      {"              F L  B   L   M  M        C  H   W      ", "   M  M  M  M"},
      {"              A O  O   E   I  A  O  V  H  B   E      ", "   I  A  I  A"},
      {" P       F  S I C  R   N   N  X  P  P  A  I   I  T   ", "   N  X  N  X"},
      {" L       L  E L K  R   D         I  I  I  D   G  E", nullptr},
      {" A   I   A  C E E  O   E   G  G  N  N  N  I   H  M   ", "   H  H  G  G"},
      {" B   D   B  T D D  W   R   V  V  S  S  S  R   T  P   ", "   H  H  H  H"},
  };
  for (const heading& h : kHeadings) {
    std::fputs(h.fixed, f);
    for (int r = 0; h.per_row != nullptr && r < mux_number_of_rows; ++r) std::fputs(h.per_row, f);
    std::fputc('\n', f);
  }
  std::fputc('\n', f);
}

// A missing link prints four blanks, the width of a number, so that the following figures stay in
// line.
void dump_neighbour(std::FILE* f, const MUXS_VIRTUAL_LAB_INFO* v) {
  if (v != nullptr)
    std::fprintf(f, " %3d", v->physical_lab);
  else
    std::fputs("    ", f);
}

// Finds the virtual LAB by scanning for its physical number. The loop runs to the end so that a
// second LAB at the same place is noticed; exactly one must be there, even if it is empty.
void dump_lab(std::FILE* f, int lab) {
  const MUXS_VIRTUAL_LAB_INFO* virtual_lab = nullptr;
  int index = MUX_NULL_LAB;
  for (int i = 0; i < mux_number_of_labs; ++i)
    if (mux_virtual_lab_array[i]->physical_lab == lab) {
      MUX_CHECK(virtual_lab == NULL, kUnit);
      virtual_lab = mux_virtual_lab_array[i];
      index = i;
    }
  MUX_CHECK(virtual_lab != NULL, kUnit);
  MUX_CHECK(index != MUX_NULL_LAB, kUnit);
  const MUXS_VIRTUAL_LAB_INFO& v = *virtual_lab;
  std::fprintf(f, "%3d %3d %3d", lab, index, v.fitter_lab);
  std::fprintf(f, " %1d", v.section);
  std::fprintf(f, " %c", v.failed ? '*' : ' ');
  std::fprintf(f, " %c", v.locked ? 'L' : ' ');
  dump_neighbour(f, v.borrower);
  dump_neighbour(f, v.lender);
  // The last figure, temp, holds the destination count stored by
  // mux_copy_virtual_to_physical_lab_info, so the dump has to come after that call.
  std::fprintf(f, " %2d %2d %2d %2d %2d %2d %4d %2d  ", v.gv_lines[MUX_OPTIMISTIC_METHOD],
               v.gv_lines[MUX_PESSIMISTIC_METHOD], v.output_pins, v.vertical_bidirs, v.chain_cells,
               v.horizontal_bidirs, v.weight, v.temp);
  dump_drivers(f, v.hh_drivers, v.gh_drivers);
  std::fputc('\n', f);
}

void dump_column(std::FILE* f, int c) {
  std::fprintf(f, "Column %2d\n", c);
  std::fprintf(f, "---------%44s", " ");
  for (int r = 0; r < mux_number_of_rows; ++r) std::fprintf(f, "     ROW %02d  ", r);
  std::fputs("\n\n", f);
  dump_headings(f);
  // Goes down the column by physical number: column 3 of 8 lists LABs 3, 11, 19 and so on.
  for (int r = 0; r < mux_number_of_rows; ++r) dump_lab(f, r * mux_number_of_columns + c);
  const MUXS_COLUMN_INFO& column = mux_column_info[c];
  std::fputs("\n                  TOTAL: ", f);
  // These five figures stand under the matching ones of the LAB lines, and the trailing blanks
  // fill up to the driver figures.
  std::fprintf(f, " %2d %2d %2d %2d %2d             ", column.gv_lines_used[MUX_OPTIMISTIC_METHOD],
               column.gv_lines_used[MUX_PESSIMISTIC_METHOD], column.output_pins, column.vertical_pins,
               column.chain_cells);
  dump_drivers(f, column.hh_drivers_used, column.gh_drivers_used);
  std::fputs("\n\n", f);
}

}  // namespace

// Returns 0 on success and 1 on failure, the reverse of mux_try_placing_virtual_labs. A failed
// search is handed on as well: cells, fitter record and LAB table still follow the placement that
// was reached.
int mux_place_all_virtual_labs() {
  if (!chip_services_present()) return 1;
  mux_in_lab_placement = 1;
  mux_dump_labs = mux_cfg_variable_is_on("MUX_DUMP_LABS", "OFF");
  mux_init_miscellaneous();
  mux_create_virtual_labs();
  mux_update_virtual_labs();
  mux_connect_virtual_labs();
  const int success = mux_try_placing_virtual_labs();
  if (success)
    mux_debug_message("Lab placement was successful.");
  else
    report_failure();
  // The hand-over needs a physical LAB for each virtual one, which the search guarantees or ends
  // in an error. The dump follows the table copy because it prints values set there.
  mux_assign_cells_to_labs();
  mux_update_fitter_labs();
  mux_copy_virtual_to_physical_lab_info();
  if (mux_dump_labs) mux_dump_physical_labs();
  mux_in_lab_placement = 0;
  return success ? 0 : 1;
}

int mux_try_placing_virtual_labs() {
  search_state s;
  const bool halves = MUX_DEVICE_HAS_TWO_HALVES();
  // The pessimistic count comes first, and optimistic counting is reached only if no pessimistic
  // try was legal. Within a method, neighbour columns are used only after the plain setting has
  // failed, and only on devices with two halves.
  for (int method = MUX_PESSIMISTIC_METHOD; method <= MUX_OPTIMISTIC_METHOD && !s.stop; ++method)
    for (int neighbor = 0; neighbor <= 1 && !s.stop; ++neighbor) {
      if (neighbor && !halves) continue;
      mux_use_neighbor_column = neighbor;
      run_tries(s, static_cast<MUXT_COUNTING_METHOD>(method), neighbor);
      mux_use_neighbor_column = 0;
      // Tested after run_tries has finished, so all strategies and weight pairs of the first
      // successful setting compete before the search ends.
      if (s.success) s.stop = true;
    }
  mux_lab_placement_tries = s.tries;
  const placement_try& best = s.best;
  MUX_CHECK(best.measure != -1, kUnit);
  // The replay must see the same neighbour setting as the recorded try, or its checks would use
  // other capacities.
  mux_use_neighbor_column = best.neighbor;
  int row_replacement = best.row_replacement, measure = -1;
  // Later tries have replaced the placement of the best one, so it is built again from its
  // recorded settings. Working copies are passed because the call receives pointers and the
  // recorded values are still needed.
  mux_try_placement_algorithm(best.algorithm, best.method, best.pair, &row_replacement, &measure, 1, 1);
  mux_debug_message("Q %d (%d/%d/%d) : %s FIT, %s, ROWREP %d, WEIGHT (GH/GV) %d/%d, %s NEIGHBOR", measure,
                    s.ties, s.legal, s.tries, mux_placement_algorithm_name(best.algorithm, "best_algorithm"),
                    mux_counting_method_name(best.method, "best_method"), best.row_replacement,
                    mux_multiple_pairs[best.pair][0], mux_multiple_pairs[best.pair][1],
                    best.neighbor ? "USED" : "IGNORED");
  // The same settings must give the same measure; a difference means that a try depends on
  // something left behind by another.
  if (best.measure != measure)
    mux_internal_error(MUX_I_CHECK, "best_measure == measure_of_quality", __LINE__, kUnit);
  MUX_TIME_ELAPSED_CLASS time;
  time.begin();
  mux_kernighan_lin_passes = 0;
  // Swapping has nothing to work on when all non-empty LABs are locked.
  if (!mux_all_non_empty_labs_locked) mux_kernighan_lin(best.method);
  int result = mux_check_all_placeable(best.method, 1);
  if (s.success && !result) {
    // Swapping accepted every exchange, yet the rows' input row-line counts
    // (which follow the order of booking) make the end look illegal: the
    // legal placement of the best try is kept instead.
    mux_debug_message("Kernighan-Lin left an illegal placement; the best try's placement is kept");
    // The first replay may have changed the working copy, so it is set back to the recorded value.
    row_replacement = best.row_replacement;
    mux_try_placement_algorithm(best.algorithm, best.method, best.pair, &row_replacement, &measure, 1, 1);
    result = mux_check_all_placeable(best.method, 1);
  }
  // Measured while the neighbour setting is still that of the best try, so the figure can be
  // compared with best.measure; the setting is cleared only afterwards.
  const int improved = mux_qualify_one_placement(best.method, result);
  mux_use_neighbor_column = 0;
  time.end();
  mux_debug_message("Kernighan-Lin Q %d -> %d -- %s", best.measure, improved, time.get_time_string());
  // After the fallback, a search that found a legal try must end with a legal placement.
  if (s.success && !result) mux_internal_error(MUX_I_CHECK, "!(success && !result)", __LINE__, kUnit);
  // Holds for a failed search too, because the hand-over steps index tables by physical_lab.
  if (!mux_all_virtual_labs_are_placed())
    mux_internal_error(MUX_I_CHECK, "mux_all_virtual_labs_are_placed()", __LINE__, kUnit);
  return result;
}

// Cells still carry fitter LAB numbers here and leave with physical ones. Destinations are
// converted for each cell, including cells without a LAB of their own, as these can still feed
// LABs.
void mux_assign_cells_to_labs() {
  if (mux_cell_list == nullptr) mux_internal_error(MUX_I_CHECK, "list_arg != NULL", __LINE__, kUnit);
  for (int k = 0; k < mux_cell_list->size(); ++k) {
    MUX_CELL_CLASS* cell = mux_cell_list->array[k];
    if (cell->lab != MUX_NULL_LAB) cell->reset_lab(mux_virtual_lab_of_fitter_lab(cell->lab)->physical_lab);
    reset_lab_of_destinations(cell);
  }
}

void mux_update_fitter_labs() {
  for (int l = 0; l < mux_number_of_labs; ++l) {
    const MUXS_VIRTUAL_LAB_INFO* v = mux_virtual_lab_array[l];
    MUX_CHECK(v->physical_lab >= 0, kUnit);
    MUX_CHECK(v->physical_lab < mux_number_of_labs, kUnit);
    const int fr = v->fitter_lab / mux_number_of_columns, fc = v->fitter_lab % mux_number_of_columns;
    const int pr = v->physical_lab / mux_number_of_columns, pc = v->physical_lab % mux_number_of_columns;
    // The fitter counts rows and columns from 1. With 8 columns, fitter LAB 19 placed at physical
    // LAB 21 is reported as row 3, column 4 going to row 3, column 6.
    mux_fit_set_physical_lab(fr + 1, fc + 1, pr + 1, pc + 1);
  }
}

// Moves the table in two passes, since source and target are the same array. If LABs 0 and 1
// change places, a single pass would overwrite entry 1 before its own count had been read; temp
// holds the counts in between.
void mux_copy_virtual_to_physical_lab_info() {
  for (int l = 0; l < mux_number_of_labs; ++l) {
    MUXS_VIRTUAL_LAB_INFO* v = mux_virtual_lab_array[l];
    v->temp = mux_lab_info[v->fitter_lab].pia_destinations;
  }
  for (int l = 0; l < mux_number_of_labs; ++l) {
    const MUXS_VIRTUAL_LAB_INFO* v = mux_virtual_lab_array[l];
    MUX_CHECK(v->physical_lab >= 0, kUnit);
    MUX_CHECK(v->physical_lab < mux_number_of_labs, kUnit);
    mux_lab_info[v->physical_lab].virtual_lab = v->index;
    mux_lab_info[v->physical_lab].pia_destinations = v->temp;
  }
}

// Writes one block per column. The file pointer is global, so mux_cleanup_lab_placement can reach
// the file if the dump does not get to its end.
void mux_dump_physical_labs() {
  ge_get_src_path(mux_lab_dump_filename, "lab", "dmp");
  mux_lab_dump_fp = mux_open_file(mux_lab_dump_filename, "w");
  for (int c = 0; c < mux_number_of_columns; ++c) dump_column(mux_lab_dump_fp, c);
  mux_close_file(&mux_lab_dump_fp, mux_lab_dump_filename);
}

// Releases what a placement leaves behind. The file and the flag are also handled at the end of a
// normal run; repeating them here covers a run that ended early.
void mux_cleanup_lab_placement() {
  mux_delete_virtual_labs();
  mux_free_swapping_pairs();
  mux_close_file(&mux_lab_dump_fp, mux_lab_dump_filename);
  mux_in_lab_placement = 0;
}
