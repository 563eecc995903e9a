// Placing virtual LABs: one on a column of its row and off again with every
// counter kept in step, the first-, best- and worst-fit choices and the
// illegal placement; whole rows, one placement attempt, the trials of one
// algorithm over the pairs of multiples and the rebuild of the best one.

#include <algorithm>

#include "cmpw/cmp_sequencer.h"
#include "olm/olm_labpl.h"

namespace {

// Searches for a position for each virtual LAB and keeps the shared column, row and line counters
// equal to the sum of what is placed. A trial clears the counters, sorts the LABs, charges the
// fixed pins and places chain heads, with lenders following their head. Where no column fits, the
// least bad one is taken and its violations are recorded. Rows are then emptied and refilled in
// turn, and a quality number, lower being better, picks the state to keep. That state is stored as
// a pair index and a step count and is rebuilt by replaying the same steps.
bool half_rows() { return olm_has_half_rows(); }
int lab_at(int row, int column) { return olm_row_col_to_lab(row, column); }

void check_multiples(int ghm, int gvm) {
  OLM_CHECK(ghm >= 0, OLM_LABPL);
  OLM_CHECK(gvm >= 0, OLM_LABPL);
}

// Adds (sign 1) or takes back (sign -1) a virtual LAB's estimates in a column.
void charge(olm_virtual_lab* v, olm_column_entry* ci, int sign) {
  ci->min_gv_lines_used += sign * v->min_gv_lines;
  ci->max_gv_lines_used += sign * v->max_gv_lines;
  ci->output_pins += sign * v->output_pins;
  ci->vertical_pins += sign * v->vertical_pins;
  ci->chain_cells += sign * v->chain_cells;
  const int P = lab_at(v->row, ci->column);
  // Horizontal bidirectionals beyond the row I/O cells reached from this position must use column
  // pins. With 3 of them and 1 reachable cell, 2 more vertical pins, column lines and row drivers
  // are charged.
  const int e = v->horizontal_bidirs - olm_lab_info[P].same_row_io;
  if (e > 0) {
    ci->vertical_pins += sign * e;
    ci->min_gv_lines_used += sign * e;
    ci->max_gv_lines_used += sign * e;
    // The driver for such a pin is a half-row line where the part has them, otherwise a row line.
    if (half_rows()) {
      ci->min_hh_drivers_used[v->row] += sign * e;
      ci->max_hh_drivers_used[v->row] += sign * e;
    } else {
      ci->min_gh_drivers_used[v->row] += sign * e;
      ci->max_gh_drivers_used[v->row] += sign * e;
    }
  }
}

// The rows' extra-line counts from the columns' counts: the sum over the
// row's columns of their row-line drivers above olm_gh_drivers_per_lab.
// Recomputed after every move, so that no order of placing and unplacing
// lets them drift.
void recompute_extra_lines() {
  const int D = olm_gh_drivers_per_lab;
  // With D = 10 and columns using 12, 9 and 11 drivers the sum is 2 + 0 + 1 = 3; the clamp keeps a
  // lightly used column from hiding another's surplus.
  for (int r = 0; r < olm_number_of_rows; ++r) {
    int min_extra = 0, max_extra = 0;
    for (int c = 0; c < olm_number_of_columns; ++c) {
      min_extra += std::max(0, olm_col_info[c].min_gh_drivers_used[r] - D);
      max_extra += std::max(0, olm_col_info[c].max_gh_drivers_used[r] - D);
    }
    olm_row_info[r].min_extra_gh_lines_used = min_extra;
    olm_row_info[r].max_extra_gh_lines_used = max_extra;
  }
}

}  // namespace

// Returns the counters to an empty device. The charges of fixed input pins go too, so
// olm_init_row_and_column_info has to run again before the next placement.
void olm_unplace_all_virtual_labs() {
  for (int c = 0; c < olm_number_of_columns; ++c) {
    olm_column_entry& e = olm_col_info[c];
    e.min_gv_lines_used = e.max_gv_lines_used = e.output_pins = e.vertical_pins = e.chain_cells = 0;
    for (int r = 0; r < MAX_ROW; ++r)
      e.min_gh_drivers_used[r] = e.max_gh_drivers_used[r] = e.min_hh_drivers_used[r] = e.max_hh_drivers_used[r] = 0;
  }
  for (int r = 0; r < olm_number_of_rows; ++r) {
    olm_row_entry& e = olm_row_info[r];
    e.input_gh_lines_used = e.min_extra_gh_lines_used = e.max_extra_gh_lines_used = 0;
    for (int i = 0; i < olm_number_of_gh_per_row; ++i)
      if (olm_gh_array[r][i] != nullptr) olm_gh_array[r][i]->drivers_needed = 0;
  }
  for (int i = 0; i < olm_number_of_labs; ++i) {
    olm_virtual_lab_array[i]->physical_lab = -1;
    olm_lab_info[i].used_by_virtual_lab = 0;
  }
  // Only the counters of the current trial are cleared; olm_total_problem goes on summing over the
  // trials.
  for (int& k : olm_min_problem) k = 0;
}

// Puts the LAB in the column without testing whether it fits; the caller has either tested it or
// accepts the violations. With with_chain set, the lenders follow into the physically linked LABs.
void olm_place_virtual_lab(olm_virtual_lab* v, olm_column_entry* ci, int with_chain) {
  OLM_CHECK(v != NULL, OLM_LABPL);
  OLM_CHECK(ci != NULL, OLM_LABPL);
  const int R = v->row, P = lab_at(R, ci->column), D = olm_gh_drivers_per_lab;
  v->physical_lab = P;
  olm_lab_info[P].used_by_virtual_lab = 1;
  charge(v, ci, 1);
  for (int r = 0; r < olm_number_of_rows; ++r) {
    ci->min_gh_drivers_used[r] += v->min_gh_drivers[r];
    // The LAB's share of the surplus is at most its own drivers. With D = 10, a column going from
    // 9 to 12 through 3 drivers gives min(3, 2) = 2; one going from 12 to 15 gives 3.
    if (ci->min_gh_drivers_used[r] > D)
      v->min_extra_gh_lines[r] = std::min(v->min_gh_drivers[r], ci->min_gh_drivers_used[r] - D);
    ci->max_gh_drivers_used[r] += v->max_gh_drivers[r];
    if (ci->max_gh_drivers_used[r] > D)
      v->max_extra_gh_lines[r] = std::min(v->max_gh_drivers[r], ci->max_gh_drivers_used[r] - D);
    ci->min_hh_drivers_used[r] += v->min_hh_drivers[r];
    ci->max_hh_drivers_used[r] += v->max_hh_drivers[r];
  }
  // Must follow the driver updates, because it reads the column counters.
  recompute_extra_lines();
  olm_update_gh_driver_needed(v, ci, 1);
  if (with_chain && v->lender != nullptr) {
    // Lenders go where the physical chain leads, so a caller asking for the chain must know that
    // this link exists.
    const int physical_lab_lender = olm_get_physical_lab_lender(P);
    OLM_CHECK(physical_lab_lender != -1, OLM_LABPL);
    olm_place_virtual_lab(v->lender, olm_column_of_lab(physical_lab_lender), 1);
  }
}

// Undoes olm_place_virtual_lab by subtracting the same estimates, which therefore must not change
// while the LAB is placed.
void olm_unplace_virtual_lab(olm_virtual_lab* v, olm_column_entry* ci, int with_chain) {
  OLM_CHECK(v != NULL, OLM_LABPL);
  OLM_CHECK(ci != NULL, OLM_LABPL);
  // Kept in a local, since the position is still needed for the lender lookup and the flag after
  // the counters are reduced.
  const int P = v->physical_lab;
  // The column must be the one the LAB was charged to, or the subtraction would hit the wrong
  // counters.
  if (!(P >= 0 && olm_lab_info[P].column == ci->column))
    olm_check_failed("OLM_LAB_COL(virtual_lab->physical_lab) == column_info->column", __LINE__, OLM_LABPL);
  charge(v, ci, -1);
  // A negative count means that placing and unplacing have got out of step.
  OLM_CHECK(ci->min_gv_lines_used >= 0, OLM_LABPL);
  OLM_CHECK(ci->max_gv_lines_used >= 0, OLM_LABPL);
  OLM_CHECK(ci->output_pins >= 0, OLM_LABPL);
  OLM_CHECK(ci->vertical_pins >= 0, OLM_LABPL);
  OLM_CHECK(ci->chain_cells >= 0, OLM_LABPL);
  for (int r = 0; r < olm_number_of_rows; ++r) {
    ci->min_gh_drivers_used[r] -= v->min_gh_drivers[r];
    ci->max_gh_drivers_used[r] -= v->max_gh_drivers[r];
    ci->min_hh_drivers_used[r] -= v->min_hh_drivers[r];
    ci->max_hh_drivers_used[r] -= v->max_hh_drivers[r];
    OLM_CHECK(ci->min_hh_drivers_used[r] >= 0, OLM_LABPL);
    OLM_CHECK(ci->max_hh_drivers_used[r] >= 0, OLM_LABPL);
  }
  recompute_extra_lines();
  olm_update_gh_driver_needed(v, ci, -1);
  if (with_chain && v->lender != nullptr) {
    const int physical_lab_lender = olm_get_physical_lab_lender(P);
    OLM_CHECK(physical_lab_lender != -1, OLM_LABPL);
    olm_unplace_virtual_lab(v->lender, olm_column_of_lab(physical_lab_lender), 1);
  }
  olm_lab_info[P].used_by_virtual_lab = 0;
  v->physical_lab = -1;
}

namespace {

// Uses the maximum estimates whatever the mode, adding what the column holds to what the LAB would
// bring.
int total_gh_drivers(const olm_virtual_lab* v, const olm_column_entry* ci) {
  int t = 0;
  for (int r = 0; r < olm_number_of_rows; ++r)
    t += v->max_gh_drivers[r] + v->max_hh_drivers[r] + ci->max_gh_drivers_used[r] + ci->max_hh_drivers_used[r];
  return t;
}

int total_gv_lines(const olm_virtual_lab* v, const olm_column_entry* ci) {
  return ci->max_gv_lines_used + v->max_gv_lines;
}

}  // namespace

// Prices a column for the fit algorithms: the fuller it would become, the higher the number. The
// LAB's demands are added to the column's present load, so it has to be called before the LAB is
// placed.
int olm_virtual_lab_metric(const olm_virtual_lab* v, const olm_column_entry* ci, int ghm, int gvm, int with_chain) {
  check_multiples(ghm, gvm);
  const int P = lab_at(v->row, ci->column);
  // Horizontal bidirectionals cost the row I/O cells the LAB's macrocells
  // do not reach; where they reach more cells than a row has (a part whose
  // every macrocell line reaches a row pin) that cost is nothing, not a
  // negative metric.
  const int unreached_row_io = std::max(0, olm_number_of_io_per_row - olm_lab_info[P].same_row_io);
  int metric = ghm * total_gh_drivers(v, ci) + gvm * total_gv_lines(v, ci) + ci->vertical_pins + v->vertical_pins +
               ci->output_pins + v->output_pins + v->horizontal_bidirs * unreached_row_io + ci->chain_cells +
               v->chain_cells;
  // The price of a head includes its lenders at the positions they would be forced into, so the
  // chain is compared as a whole. The physical links must exist, which
  // olm_virtual_lab_is_placeable has confirmed for the callers here.
  if (with_chain && v->lender != nullptr) {
    const int physical_lab_lender = olm_get_physical_lab_lender(P);
    OLM_CHECK(physical_lab_lender != -1, OLM_LABPL);
    metric += olm_virtual_lab_metric(v->lender, olm_column_of_lab(physical_lab_lender), ghm, gvm, 1);
  }
  for (int r = 0; r < olm_number_of_rows; ++r) metric += olm_input_gh_lines_to_be_used(v, ci, r);
  OLM_CHECK(metric >= 0, OLM_LABPL);
  return metric;
}

// Takes the lowest-numbered column that fits. Returns 1 for a legal position and 0 when the LAB
// had to be placed with violations.
int olm_place_lab_using_first_fit(olm_virtual_lab* v, int m) {
  OLM_CHECK(v != NULL, OLM_LABPL);
  for (int c = 0; c < olm_number_of_columns; ++c)
    if (olm_virtual_lab_is_placeable(v, &olm_col_info[c], m)) {
      olm_place_virtual_lab(v, &olm_col_info[c], 1);
      return 1;
    }
  olm_place_virtual_lab_illegally(v, 1, 1, m);
  return 0;
}

namespace {

// Looks through the columns that fit and keeps the one with the lowest metric for best fit or the
// highest for worst fit.
int place_by_metric(olm_virtual_lab* v, int ghm, int gvm, int m, bool best) {
  int chosen = -1, chosen_metric = 0;
  for (int c = 0; c < olm_number_of_columns; ++c) {
    if (!olm_virtual_lab_is_placeable(v, &olm_col_info[c], m)) continue;
    // Worst fit passes the two multiples in exchanged order: for the pair {1, 5} it weighs drivers
    // by 5 and column lines by 1.
    const int metric = best ? olm_virtual_lab_metric(v, &olm_col_info[c], ghm, gvm, 1)
                            : olm_virtual_lab_metric(v, &olm_col_info[c], gvm, ghm, 1);
    // The strict comparison leaves ties with the lower column number.
    if (chosen == -1 || (best ? metric < chosen_metric : metric > chosen_metric)) {
      chosen = c;
      chosen_metric = metric;
    }
  }
  if (chosen == -1) {
    if (best)
      olm_place_virtual_lab_illegally(v, ghm, gvm, m);
    else
      olm_place_virtual_lab_illegally(v, gvm, ghm, m);
    return 0;
  }
  olm_place_virtual_lab(v, &olm_col_info[chosen], 1);
  return 1;
}

}  // namespace

int olm_place_lab_using_best_fit(olm_virtual_lab* v, int ghm, int gvm, int m) {
  check_multiples(ghm, gvm);
  return place_by_metric(v, ghm, gvm, m, true);
}

int olm_place_lab_using_worst_fit(olm_virtual_lab* v, int ghm, int gvm, int m) {
  return place_by_metric(v, ghm, gvm, m, false);
}

// Places a LAB that fits nowhere in the free column with the fewest weighted violations, then does
// the same for its lenders one by one.
void olm_place_virtual_lab_illegally(olm_virtual_lab* v, int ghm, int gvm, int m) {
  check_multiples(ghm, gvm);
  int best_column = -1;
  // A locked LAB has no choice of column, and its own position must still be free.
  if (v->lab_locked) {
    if (olm_lab_info[v->fitter_lab].used_by_virtual_lab)
      olm_check_failed("!olm_lab_info[ virtual_lab->fitter_lab].used_by_virtual_lab", __LINE__, OLM_LABPL);
    best_column = olm_lab_info[v->fitter_lab].column;
  } else {
    int forced = -1;
    // For a lender, the column that keeps the chain together is worked out from the borrower,
    // which must therefore be placed first.
    if (v->borrower != nullptr) {
      const int borrower_physical_lab = v->borrower->physical_lab;
      OLM_CHECK(borrower_physical_lab != -1, OLM_LABPL);
      const int lender = olm_get_physical_lab_lender(borrower_physical_lab);
      if (lender != -1) forced = olm_lab_info[lender].column;
    }
    int best_value = 0;
    // Runs downwards with a strict comparison, so among equal values the highest column wins.
    for (int c = olm_number_of_columns - 1; c >= 0; --c) {
      if (olm_lab_info[lab_at(v->row, c)].used_by_virtual_lab || olm_col_info[c].section != v->column_class) continue;
      int value = 0;
      // Other columns cost at least 1 and the forced one costs 0, so it wins whenever it is free
      // and of the right section.
      if (c != forced) value = std::max(1, olm_placement_violations(v, &olm_col_info[c], m, 0));
      if (best_column == -1 || value < best_value) {
        best_column = c;
        best_value = value;
      }
    }
  }
  OLM_CHECK(best_column != -1, OLM_LABPL);
  // Recording has to come before placing, because the measures need the LAB off the device and the
  // counters without its share.
  olm_placement_violations(v, &olm_col_info[best_column], m, 1);
  // Placed without its chain, since the recursion below chooses a column for each lender
  // separately and records its violations too.
  olm_place_virtual_lab(v, &olm_col_info[best_column], 0);
  if (v->lender != nullptr) olm_place_virtual_lab_illegally(v->lender, ghm, gvm, m);
}

// Takes a LAB's recorded violations back out of olm_min_problem, measured against the counters as
// they stand now. The LAB must already be off the device.
void olm_restore_placement_violations(const olm_virtual_lab* v, const olm_column_entry* ci, int m) {
  OLM_CHECK(v != NULL, OLM_LABPL);
  OLM_CHECK(v->physical_lab == -1, OLM_LABPL);
  OLM_CHECK(ci != NULL, OLM_LABPL);
  olm_min_problem[OLM_VERTICAL_PIN_PROBLEM] -= olm_vertical_pins_violation(v, ci);
  olm_min_problem[OLM_HORIZONTAL_BIDIR_PROBLEM] -= olm_horizontal_bidirs_violation(v, ci, m);
  olm_min_problem[OLM_GV_LINE_PROBLEM] -= olm_gv_lines_violation(v, ci, m);
  olm_min_problem[OLM_GH_DRIVER_PROBLEM] -= olm_gh_drivers_violation(v, ci, m);
  olm_min_problem[OLM_LEGAL_MCELLS_PROBLEM] -= olm_labs_in_column_violation(v, ci);
  olm_min_problem[OLM_INPUT_GH_LINE_PROBLEM] -= olm_input_gh_lines_violation(v, ci);
  olm_min_problem[OLM_LAB_CHAIN_PROBLEM] -= olm_room_for_lab_chain(v, ci);
}

// ---- Rows -----------------------------------------------------------------------------------------
void olm_unplace_row(olm_row_entry* e, int m) {
  OLM_CHECK(e != NULL, OLM_LABPL);
  // Unplacing clears physical_lab, so the old position is remembered for the second pass.
  std::vector<std::pair<olm_virtual_lab*, int>> taken;
  for (int i = 0; i < olm_number_of_labs; ++i) {
    olm_virtual_lab* v = olm_virtual_lab_array[i];
    if (v->row != e->row) continue;
    if (!(v->physical_lab != -1)) olm_check_failed("virtual_lab->physical_lab != -1", __LINE__, OLM_LABPL);
    taken.push_back({v, v->physical_lab});
    // Chains are not followed here, because the loop reaches the row's LABs one at a time and a
    // lender taken off with its borrower would fail the check above.
    olm_unplace_virtual_lab(v, olm_column_of_lab(v->physical_lab), 0);
  }
  for (auto& [v, lab] : taken) {
    OLM_CHECK(v->physical_lab == -1, OLM_LABPL);
    // Runs once the whole row is empty. A LAB that would fit its old place has nothing subtracted;
    // for the others the violations are measured there and removed.
    if (!olm_virtual_lab_is_placeable(v, olm_column_of_lab(lab), m))
      olm_restore_placement_violations(v, olm_column_of_lab(lab), m);
  }
}

namespace {

// Counts, with the row empty, how many columns refuse each LAB and how many LABs could use each
// column. olm_place_row uses both counts to settle the tightest cases first.
void init_for_row_place(int row, int m) {
  for (int c = 0; c < olm_number_of_columns; ++c) olm_col_info[c].candidate_labs = 0;
  for (int i = 0; i < olm_number_of_labs; ++i) {
    olm_virtual_lab* v = olm_virtual_lab_array[i];
    if (v->row != row) continue;
    v->unplaceable_columns = 0;
    // Lenders are left out because they move with the head of their chain.
    if (v->borrower != nullptr) continue;
    if (v->lab_locked) {
      olm_col_info[olm_lab_info[v->fitter_lab].column].candidate_labs = 1;
      // One more than the number of columns puts a locked LAB ahead of the rest: with 8 columns it
      // gets 9, while another can reach 8 at most.
      v->unplaceable_columns = olm_number_of_columns + 1;
      continue;
    }
    for (int c = 0; c < olm_number_of_columns; ++c) {
      if (olm_virtual_lab_is_placeable(v, &olm_col_info[c], m))
        ++olm_col_info[c].candidate_labs;
      else
        ++v->unplaceable_columns;
    }
  }
}

olm_virtual_lab* next_virtual_lab(int row) {
  olm_virtual_lab* next = nullptr;
  for (int i = 0; i < olm_number_of_labs; ++i) {
    olm_virtual_lab* v = olm_virtual_lab_array[i];
    if (v->row != row || v->borrower != nullptr || v->physical_lab != -1) continue;
    // The LAB refused by the most columns goes first; a tie stays with the one earlier in the
    // sorted array.
    if (next == nullptr || v->unplaceable_columns > next->unplaceable_columns) next = v;
  }
  OLM_CHECK(next != NULL, OLM_LABPL);
  return next;
}

}  // namespace

// Fills an emptied row, starting with the LABs that have the fewest choices. Returns 1 if each
// placement was legal, 0 if one or more had to be illegal.
int olm_place_row(olm_row_entry* e, int m) {
  OLM_CHECK(e != NULL, OLM_LABPL);
  init_for_row_place(e->row, m);
  int with_borrower = 0;
  for (int i = 0; i < olm_number_of_labs; ++i)
    if (olm_virtual_lab_array[i]->row == e->row && olm_virtual_lab_array[i]->borrower != nullptr) ++with_borrower;
  int legal = 1;
  // A row has as many LABs as columns, and those with a borrower are placed by their head. With 8
  // columns and one chain of three LABs, two have a borrower and six rounds remain.
  for (int n = 0; n < olm_number_of_columns - with_borrower; ++n) {
    olm_virtual_lab* v = next_virtual_lab(e->row);
    if (v->lab_locked) {
      olm_column_entry* own = olm_column_of_lab(v->fitter_lab);
      if (olm_virtual_lab_is_placeable(v, own, m)) {
        olm_place_virtual_lab(v, own, 1);
      } else {
        if (olm_lab_info[v->fitter_lab].used_by_virtual_lab)
          olm_check_failed("!olm_lab_info[ virtual_lab->fitter_lab].used_by_virtual_lab", __LINE__, OLM_LABPL);
        olm_place_virtual_lab_illegally(v, 1, 1, m);
        legal = 0;
      }
      continue;
    }
    int chosen = -1;
    // Among the fitting columns the one wanted by the fewest LABs is taken, which leaves the
    // contested ones open. The wish counts date from the start of the row, while fitting is tested
    // afresh.
    for (int c = 0; c < olm_number_of_columns; ++c)
      if (olm_virtual_lab_is_placeable(v, &olm_col_info[c], m) &&
          (chosen == -1 || olm_col_info[c].candidate_labs < olm_col_info[chosen].candidate_labs))
        chosen = c;
    if (chosen == -1) {
      olm_place_virtual_lab_illegally(v, 1, 1, m);
      legal = 0;
    } else {
      olm_place_virtual_lab(v, &olm_col_info[chosen], 1);
    }
  }
  return legal;
}

namespace {

int cells_legal_in_column(const olm_virtual_lab* v, const olm_column_entry* ci) {
  OLM_CHECK(v != NULL, OLM_LABPL);
  OLM_CHECK(ci != NULL, OLM_LABPL);
  if (v->input_pin_conflicts[ci->column] > 0) return 0;
  for (int k = 0; k < v->cells; ++k) {
    const fit_bme_cell* b = v->cell[k]->fitter_cell->bme;
    // A zero entry bars the column, while a cell without a table is accepted.
    if (b != nullptr && b->legal_mcells != nullptr && b->legal_mcells[ci->column + 1] == 0) return 0;
  }
  return 1;
}

}  // namespace

// Checks the finished placement for hard rules: cells on legal macrocells, chain neighbours on
// linked LABs, and no line with two drivers. The estimated column and row loads play no part here.
int olm_check_lab_positions() {
  bool okay = true;
  for (int i = 0; i < olm_number_of_labs && okay; ++i) {
    const olm_virtual_lab* v = olm_virtual_lab_array[i];
    if (!(v->physical_lab != -1)) olm_check_failed("virtual_lab->physical_lab != -1", __LINE__, OLM_LABPL);
    if (!cells_legal_in_column(v, olm_column_of_lab(v->physical_lab))) okay = false;
    // The virtual neighbour must stand exactly where the physical link leads, in both directions.
    if (okay && v->borrower != nullptr && v->borrower->physical_lab != olm_get_physical_lab_borrower(v->physical_lab))
      okay = false;
    if (okay && v->lender != nullptr && v->lender->physical_lab != olm_get_physical_lab_lender(v->physical_lab))
      okay = false;
  }
  for (int l = 0; l < olm_number_of_labs && okay; ++l)
    for (int i = 0; i < olm_number_of_mcells_per_lab && okay; ++i)
      if (const olm_mcell* m = olm_mcell_array[l][i])
        for (const olm_gh* g : m->gh)
          if (g != nullptr && g->drivers_needed > 1) okay = false;
  return okay ? 1 : 0;
}

// Turns a placement into one number, lower being better: recorded problems first, then how
// unevenly drivers and column lines are spread.
std::int64_t olm_qualify_one_placement(int m) {
  std::int64_t problems = 0;
  for (const int k : olm_min_problem) problems += k;
  // One problem outweighs a sum of squares up to 1048575, so an even spread decides mainly between
  // placements with equally many problems.
  std::int64_t q = 1048576 * problems;
  for (int c = 0; c < olm_number_of_columns; ++c) {
    const olm_column_entry& e = olm_col_info[c];
    for (int r = 0; r < olm_number_of_rows; ++r) {
      const std::int64_t u = m ? e.max_gh_drivers_used[r] : e.min_gh_drivers_used[r];
      // Squares favour balance: loads of 4 and 4 give 32, while 6 and 2 give 40.
      q += u * u;
    }
    const std::int64_t g = m ? e.max_gv_lines_used : e.min_gv_lines_used;
    q += g * g;
  }
  return q;
}

// Takes off each chain head with its lenders, tests the same column and puts them back, so the
// counters end as they began. Chains must stand on linked LABs, or unplacing them fails its column
// check.
int olm_check_all_placeable(int m) {
  for (int i = 0; i < olm_number_of_labs; ++i) {
    olm_virtual_lab* v = olm_virtual_lab_array[i];
    if (v->borrower != nullptr) continue;
    olm_column_entry* ci = olm_column_of_lab(v->physical_lab);
    olm_unplace_virtual_lab(v, ci, 1);
    const int placeable = olm_virtual_lab_is_placeable(v, ci, m);
    // Put back before the result is looked at, so that an early return leaves the placement whole.
    olm_place_virtual_lab(v, ci, 1);
    if (!placeable) return 0;
  }
  return 1;
}

// Empties and refills one row after another. In search mode it reports the best state as a number
// of steps; in final mode it repeats that many steps to reach the state again.
int olm_try_replacing_rows(int* count, std::int64_t* quality, int m, int final_mode) {
  // Searching visits each row twice: with 3 rows the steps take rows 0, 1, 2, 0, 1, 2. A final
  // count of 0 leaves the placement untouched.
  const int steps = final_mode ? *count : 2 * olm_number_of_rows;
  int legal_seen = 0;
  if (!final_mode) *quality = -1;
  for (int k = 1; k <= steps; ++k) {
    olm_row_entry* e = &olm_row_info[(k - 1) % olm_number_of_rows];
    olm_unplace_row(e, m);
    olm_place_row(e, m);
    if (final_mode) continue;
    const int legal = olm_check_lab_positions();
    // States compete only within their kind: illegal ones until a legal one appears, legal ones
    // from then on.
    if ((legal_seen && legal) || (!legal_seen && !legal)) {
      const std::int64_t q = olm_qualify_one_placement(m);
      if (*quality == -1 || q < *quality) {
        *quality = q;
        *count = k;
      }
    } else if (!legal_seen && legal) {
      *quality = olm_qualify_one_placement(m);
      *count = k;
      // The first legal state replaces the best illegal one even if its quality number is higher.
      legal_seen = 1;
    }
  }
  // The return value says whether a legal state was found; in final mode nothing is measured and
  // it is 0.
  return final_mode ? 0 : legal_seen;
}

// Builds a placement from nothing with one algorithm and one pair of multiples. Equal arguments
// give the same result, which the later rebuild depends on.
void olm_try_one_placement(int ghm, int gvm, int algorithm, int m) {
  olm_unplace_all_virtual_labs();
  olm_sort_virtual_lab_list(ghm, gvm);
  // Must come after the clearing, which would wipe these charges, and before the first placement,
  // which has to see them.
  olm_init_row_and_column_info();
  for (int i = 0; i < olm_number_of_labs; ++i) {
    olm_virtual_lab* v = olm_virtual_lab_array[i];
    // Lenders are placed together with their head, so placing them here would do it twice.
    if (v->borrower != nullptr) continue;
    mdp_AdvanceClock();
    switch (algorithm) {
      case 0: olm_place_lab_using_best_fit(v, ghm, gvm, m); break;
      case 1: olm_place_lab_using_first_fit(v, m); break;
      case 2: olm_place_lab_using_worst_fit(v, ghm, gvm, m); break;
      default: olm_error(OLM_I_VALUE, algorithm, "algorithm", __LINE__, OLM_LABPL); return;
    }
  }
}

// Tries the five pairs of multiples, each followed by row replacement, and reports the best pair,
// step count and quality. In final mode it rebuilds that result, so pair and count must come from
// an earlier search with the same algorithm and m.
void olm_try_placement_algorithm(int algorithm, int m, int* best_pair, int* best_count, std::int64_t* best_quality,
                                 int final_mode) {
  if (final_mode) {
    olm_try_one_placement(olm_multiple_pairs[*best_pair][0], olm_multiple_pairs[*best_pair][1], algorithm, m);
    std::int64_t unused = 0;
    // Replays the row steps up to the best one; the quality is not computed, hence the dummy
    // argument.
    olm_try_replacing_rows(best_count, &unused, m, 1);
    return;
  }
  *best_pair = *best_count = -1;
  *best_quality = -1;
  for (int i = 0; i < 5; ++i) {
    switch (algorithm) {
      case 0: olm_error(OLM_D_BEST_FIT); break;
      case 1: olm_error(OLM_D_FIRST_FIT); break;
      case 2: olm_error(OLM_D_WORST_FIT); break;
      default: olm_error(OLM_I_VALUE, algorithm, "algorithm", __LINE__, OLM_LABPL); return;
    }
    olm_try_one_placement(olm_multiple_pairs[i][0], olm_multiple_pairs[i][1], algorithm, m);
    const std::int64_t q = olm_qualify_one_placement(m);
    // A count of 0 stands for the placement before a row was replaced.
    if (*best_quality == -1 || q < *best_quality) {
      *best_pair = i;
      *best_count = 0;
      *best_quality = q;
    }
    // Adds up the problems of the initial placements; it has to run before the row replacement,
    // which changes olm_min_problem.
    for (int k = 0; k < OLM_PROBLEM_KINDS; ++k) olm_total_problem[k] += olm_min_problem[k];
    olm_error(OLM_D_IMPROVED);
    int count = 0;
    std::int64_t quality = -1;
    olm_try_replacing_rows(&count, &quality, m, 0);
    // The row steps win only if strictly better, so on a tie the earlier state with fewer steps to
    // replay is kept.
    if (quality != -1 && quality < *best_quality) {
      *best_pair = i;
      *best_count = count;
      *best_quality = quality;
    }
  }
}
