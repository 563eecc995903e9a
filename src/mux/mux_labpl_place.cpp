// LAB placement strategies: booking and unbooking a virtual LAB's demand in
// its column, row and physical LAB; first, best and worst fit; placing a
// LAB where it violates least when nothing fits; re-placing whole rows; and
// the one number that rates a complete placement (lower is better, every
// legal placement below every illegal one).

#include <algorithm>

#include "cmpw/cmp.h"
#include "mux/mux_labpl.h"

namespace {

constexpr const char* kUnit = "muxlabpl";
// Two ranges share one int: the legal part fills the low 20 bits, the problem count is multiplied
// by 1048576 above them. At both caps the sum is 2047 * 1048576 + 1048575 = 2147483647, the
// largest 32-bit int, so neither cap can be raised alone.
constexpr long kLegalCap = 0xFFFFF;
constexpr long kIllegalCap = 2047;
constexpr long kIllegalUnit = 1048576;

MUXS_COLUMN_INFO* column_of_physical_lab(int lab) { return &mux_column_info[mux_column_of_lab(lab)]; }

// Indexes the physical LAB that the virtual one would have in this column; the LAB need not be
// placed there yet.
int same_row_io_of(const MUXS_VIRTUAL_LAB_INFO* lab, const MUXS_COLUMN_INFO* column) {
  return mux_lab_info[lab->row * mux_number_of_columns + column->column].same_row_io;
}

// A count below 0 means that something was taken away that had not been booked, or not in the same
// amount.
void check_not_negative(int value) { MUX_CHECK(value >= 0, kUnit); }

// Adds (sign +1) or takes away (-1) the LAB's own demand: lines, pins,
// chain cells and the surplus of horizontal bidirs.
void book_lines_and_pins(const MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column, int sign) {
  const bool halves = MUX_DEVICE_HAS_TWO_HALVES();
  for (int m = 0; m < 2; ++m) column->gv_lines_used[m] += sign * lab->gv_lines[m];
  column->output_pins += sign * lab->output_pins;
  column->vertical_pins += sign * lab->vertical_bidirs;
  column->chain_cells += sign * lab->chain_cells;
  // Bidirectionals beyond the row I/O within reach must go to vertical pins. With 5 of them and a
  // same_row_io of 3, s is 2: two vertical pins, two GV lines and two drivers in the LAB's own
  // row, HH with two halves and GH without. The same sum is made when unbooking, so it cancels
  // out.
  const int s = lab->horizontal_bidirs - same_row_io_of(lab, column);
  if (s > 0) {
    column->vertical_pins += sign * s;
    for (int m = 0; m < 2; ++m) {
      column->gv_lines_used[m] += sign * s;
      (halves ? column->hh_drivers_used : column->gh_drivers_used)[lab->row][m] += sign * s;
    }
  }
  check_not_negative(column->output_pins);
  check_not_negative(column->vertical_pins);
  check_not_negative(column->chain_cells);
  for (int m = 0; m < 2; ++m) check_not_negative(column->gv_lines_used[m]);
}

// Runs after book_lines_and_pins when placing and when unplacing, so its checks also cover the
// drivers that the surplus bidirectionals booked there.
void book_drivers(const MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column, int sign) {
  for (int r = 0; r < mux_number_of_rows; ++r)
    for (int m = 0; m < 2; ++m) {
      column->gh_drivers_used[r][m] += sign * lab->gh_drivers[r][m];
      column->hh_drivers_used[r][m] += sign * lab->hh_drivers[r][m];
      check_not_negative(column->gh_drivers_used[r][m]);
      check_not_negative(column->hh_drivers_used[r][m]);
    }
}

// Input row lines lost to the LAB, added to (or taken from) every row.  A
// row's count follows amounts computed against the column's state at each
// booking, so it may drift from the current LABs' amounts: taking away more
// than it holds leaves it at 0.
void book_input_gh_lines(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column, MUXT_COUNTING_METHOD m,
                         int sign) {
  for (int r = 0; r < mux_number_of_rows; ++r) {
    if (lab->gh_drivers[r][m] == 0 && lab->fixed_mcells == 0) continue;  // takes no input row lines there
    // The amount depends on what the column holds at this moment, so the place of this call among
    // the other bookings matters.
    const int n = mux_input_gh_lines_to_be_used(lab, column, m, r);
    int& used = mux_row_info[r].input_gh_lines_used;
    // If the row holds 3 and 5 are to go, it ends at 0 and not at -2; a debug message records the
    // difference.
    if (sign < 0 && n > used) {
      mux_debug_message("row %d: input gh lines used %d, %d to take away; kept at 0", r, used, n);
      used = 0;
    } else {
      used += sign * n;
    }
  }
}

void clear_problems(MUXS_VIRTUAL_LAB_INFO* lab) {
  lab->vertical_pin_problem = lab->horizontal_bidir_problem = lab->gv_line_problem = 0;
  lab->gh_driver_problem = lab->legal_mcells_problem = lab->input_gh_line_problem = 0;
  lab->input_pin_problem = lab->lab_chain_problem = 0;
}

// For chains whose head has passed the placeable test. At a place without a next physical LAB the
// check fails; mux_place_virtual_lab_illegally, which must cope with that case, asks for the
// neighbour directly.
int physical_borrower_of(int lab) {
  const int b = mux_get_physical_lab_borrower(lab);
  MUX_CHECK(b != MUX_NULL_LAB, kUnit);
  return b;
}

// The column choice of best (prefer_larger false) or worst fit.
int place_by_metric(MUXS_VIRTUAL_LAB_INFO* lab, int pair, MUXT_COUNTING_METHOD m, bool prefer_larger) {
  MUX_CHECK(lab != NULL, kUnit);
  MUXS_COLUMN_INFO* chosen = nullptr;
  int chosen_metric = 0;
  for (int c = 0; c < mux_number_of_columns; ++c) {
    MUXS_COLUMN_INFO* column = &mux_column_info[c];
    if (!mux_virtual_lab_is_placeable(lab, column, m)) continue;
    // An empty LAB brings no demand, so columns do not differ for it and the first that takes it
    // will do.
    if (lab->cells == 0) {
      chosen = column;
      break;
    }
    const int metric = mux_virtual_lab_metric(lab, column, pair, 1);
    // The metric grows with the load, so best fit takes the least loaded column and worst fit the
    // fullest that still accepts the LAB. The comparison is strict: on a tie the column with the
    // lower number stays.
    if (chosen == nullptr || (prefer_larger ? metric > chosen_metric : metric < chosen_metric)) {
      chosen = column;
      chosen_metric = metric;
    }
  }
  // The LAB gets a place even so; the 0 tells the caller that the placement is not legal.
  if (chosen == nullptr) {
    mux_place_virtual_lab_illegally(lab, pair, m);
    return 0;
  }
  mux_place_virtual_lab(lab, chosen, m, 1);
  return 1;
}

int place_with(MUXS_VIRTUAL_LAB_INFO* lab, int pair, MUXT_PLACEMENT_ALGORITHM algorithm,
               MUXT_COUNTING_METHOD m) {
  switch (algorithm) {
    case MUX_BEST_FIT:
      return mux_place_lab_using_best_fit(lab, pair, m);
    case MUX_FIRST_FIT:
      return mux_place_lab_using_first_fit(lab, m);
    case MUX_WORST_FIT:
      return mux_place_lab_using_worst_fit(lab, pair, m);
  }
  mux_internal_error(MUX_I_VALUE, static_cast<int>(algorithm), "algorithm", __LINE__, kUnit);
}

bool in_row(const MUXS_VIRTUAL_LAB_INFO* lab, int row) { return lab->row == row; }

}  // namespace

const char* mux_counting_method_name(int method, const char* what) {
  if (method == MUX_PESSIMISTIC_METHOD) return "PESSIMISTIC";
  if (method == MUX_OPTIMISTIC_METHOD) return "OPTIMISTIC";
  mux_internal_error(MUX_I_VALUE, method, what, __LINE__, kUnit);
}

const char* mux_placement_algorithm_name(int algorithm, const char* what) {
  switch (algorithm) {
    case MUX_BEST_FIT:
      return "BEST";
    case MUX_FIRST_FIT:
      return "FIRST";
    case MUX_WORST_FIT:
      return "WORST";
  }
  mux_internal_error(MUX_I_VALUE, algorithm, what, __LINE__, kUnit);
}

// Books the LAB into one column of its own row; the row itself is not a choice. The LAB must be
// unplaced and the physical LAB free. With with_chain set, the borrowers follow one after another.
void mux_place_virtual_lab(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column, MUXT_COUNTING_METHOD m,
                           int with_chain) {
  MUX_CHECK(lab != NULL, kUnit);
  MUX_CHECK(column != NULL, kUnit);
  MUX_CHECK(lab->physical_lab == MUX_NULL_LAB, kUnit);
  // With 6 columns, a LAB of row 2 put into column 3 gets physical LAB 2 * 6 + 3 = 15.
  const int p = lab->row * mux_number_of_columns + column->column;
  MUX_CHECK(p >= 0, kUnit);
  MUX_CHECK(p < mux_number_of_labs, kUnit);
  MUX_CHECK(!mux_lab_info[p].used_by_virtual_lab, kUnit);
  lab->physical_lab = p;
  mux_lab_info[p].used_by_virtual_lab = 1;
  // An empty LAB brings no demand.
  if (lab->cells > 0) {
    book_lines_and_pins(lab, column, +1);
    // Taken before book_drivers, so that the amount is computed while the column does not yet
    // count the LAB's own driver table.
    book_input_gh_lines(lab, column, m, +1);
    book_drivers(lab, column, +1);
    mux_update_gh_driver_needed(lab, column, +1);
  }
  clear_problems(lab);
  // The borrower goes to the physical LAB that continues the chain from p, so its column follows
  // from this one and is not chosen.
  if (with_chain && lab->borrower != nullptr)
    mux_place_virtual_lab(lab->borrower, column_of_physical_lab(physical_borrower_of(p)), m, with_chain);
}

// Must get the column and the method used for placing; the input row lines are booked under one
// method, and another would take away a different amount.
void mux_unplace_virtual_lab(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column, MUXT_COUNTING_METHOD m,
                             int with_chain) {
  MUX_CHECK(lab != NULL, kUnit);
  MUX_CHECK(column != NULL, kUnit);
  MUX_CHECK(lab->physical_lab != MUX_NULL_LAB, kUnit);
  MUX_CHECK(lab->physical_lab == lab->row * mux_number_of_columns + column->column, kUnit);
  if (lab->cells > 0) {
    book_lines_and_pins(lab, column, -1);
    book_drivers(lab, column, -1);
    mux_update_gh_driver_needed(lab, column, -1);
    // Here the drivers are gone already, so the column again leaves out the LAB's own driver
    // table, as it did when the lines were booked.
    book_input_gh_lines(lab, column, m, -1);
  }
  if (with_chain && lab->borrower != nullptr) {
    // Needs this LAB's physical_lab, which is why that is cleared at the very end.
    MUX_CHECK(lab->borrower->physical_lab == mux_get_physical_lab_borrower(lab->physical_lab), kUnit);
    mux_unplace_virtual_lab(lab->borrower, column_of_physical_lab(lab->borrower->physical_lab), m,
                            with_chain);
  }
  mux_lab_info[lab->physical_lab].used_by_virtual_lab = 0;
  lab->physical_lab = MUX_NULL_LAB;
}

// Keeps count, per row line, of the fixed macrocells that drive it as their main line. A LAB
// without fixed macrocells has nothing to count, since its cells can still move to other lines.
void mux_update_gh_driver_needed(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column, int delta) {
  MUX_CHECK(lab != NULL, kUnit);
  MUX_CHECK(column != NULL, kUnit);
  if (lab->fixed_mcells == 0) return;
  MUX_ELEMENT_TYPE_CLASS* type = mux_device_info.get_mcell_element_type();
  for (int i = 0; i < lab->cells; ++i) {
    MUX_CELL_CLASS* cell = lab->cell_list[i];
    const MUX_ROUTING_ELEMENT_CLASS* position = cell->get_fixed_position_in_column(column->column);
    if (position == nullptr) continue;
    // The index within the LAB also serves as the second index of gh_driver_needed, hence the
    // range check.
    const int k = position->index;
    MUX_CHECK(k >= 0, kUnit);
    MUX_CHECK(k < MUX_MAX_MCELLS_PER_LAB, kUnit);
    for (int r = 0; r < mux_number_of_rows; ++r) {
      // The macrocell with the same index in row r of this column tells which main line is
      // affected there, so a cell is counted in each row it feeds and not just in its own.
      const MUX_ROUTING_ELEMENT_CLASS* e = type->get_element(r, column->column, k);
      if (e == nullptr) continue;
      const int feed = mux_cell_feeds_row(cell, r);
      if ((feed & 2) && e->main_gh != nullptr) {
        e->main_gh->placed_drivers += delta;
        check_not_negative(e->main_gh->placed_drivers);
        // Lines that an I/O can also drive are noted per macrocell as well, because there the
        // macrocell competes with an input pin for the line.
        if (e->main_gh->is_fed_by_io()) {
          column->gh_driver_needed[r][k] += delta;
          check_not_negative(column->gh_driver_needed[r][k]);
        }
      } else if ((feed & 2) == 0 && (feed & 1) && e->main_hh != nullptr) {
        e->main_hh->placed_drivers += delta;
        check_not_negative(e->main_hh->placed_drivers);
      }
    }
  }
}

// Estimates how loaded the column would be with the LAB in it; smaller is better. It books
// nothing. With with_chain set, the column must have passed the placeable test, since each
// borrower needs a physical neighbour.
int mux_virtual_lab_metric(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column, int pair, int with_chain) {
  MUX_CHECK(lab != NULL, kUnit);
  MUX_CHECK(column != NULL, kUnit);
  MUX_CHECK(pair >= 0, kUnit);
  MUX_CHECK(pair < MUX_NUMBER_OF_MULTIPLE_PAIRS, kUnit);
  const int h = mux_multiple_pairs[pair][0], g = mux_multiple_pairs[pair][1];
  const int p = lab->row * mux_number_of_columns + column->column;
  // With pair 0, 6 GH drivers and 4 GV lines in total give 6 + 5 * 4 = 26; with pair 4 the same
  // load gives 10.
  int metric = h * mux_total_gh_drivers(lab, column) + g * mux_total_gv_lines(lab, column);
  metric += column->vertical_pins + lab->vertical_bidirs + column->output_pins + lab->output_pins;
  // A horizontal bidirectional costs the row pins the LAB's macrocells do
  // not reach; where they reach more than a row has (on Basalt every
  // macrocell line reaches a row pin of its row) that is nothing, not a
  // negative metric.
  const int unreached_row_io = std::max(0, mux_device_info.get_hio_per_row() - same_row_io_of(lab, column));
  metric += lab->horizontal_bidirs * unreached_row_io;
  metric += column->chain_cells + lab->chain_cells;
  // Adds the metric of each further chain member in the column it would get, so a chain is judged
  // by all its places and not by that of its head.
  if (with_chain && lab->borrower != nullptr)
    metric += mux_virtual_lab_metric(lab->borrower, column_of_physical_lab(physical_borrower_of(p)), pair,
                                     with_chain);
  // Counted pessimistically whatever method the placing uses.
  for (int r = 0; r < mux_number_of_rows; ++r)
    metric += mux_input_gh_lines_to_be_used(lab, column, MUX_PESSIMISTIC_METHOD, r);
  MUX_CHECK(metric >= 0, kUnit);
  return metric;
}

// Takes the lowest-numbered column that accepts the LAB, without comparing loads. The pair 0
// handed on below has no influence, as the illegal placement checks its range and passes it along.
int mux_place_lab_using_first_fit(MUXS_VIRTUAL_LAB_INFO* lab, MUXT_COUNTING_METHOD m) {
  MUX_CHECK(lab != NULL, kUnit);
  for (int c = 0; c < mux_number_of_columns; ++c)
    if (mux_virtual_lab_is_placeable(lab, &mux_column_info[c], m)) {
      mux_place_virtual_lab(lab, &mux_column_info[c], m, 1);
      return 1;
    }
  mux_place_virtual_lab_illegally(lab, 0, m);
  return 0;
}

int mux_place_lab_using_best_fit(MUXS_VIRTUAL_LAB_INFO* lab, int pair, MUXT_COUNTING_METHOD m) {
  return place_by_metric(lab, pair, m, false);
}

int mux_place_lab_using_worst_fit(MUXS_VIRTUAL_LAB_INFO* lab, int pair, MUXT_COUNTING_METHOD m) {
  return place_by_metric(lab, pair, m, true);
}

// Gives a LAB that fits nowhere the free column of its section with the fewest violations, then
// does the same for each borrower in turn. It expects a LAB with cells; an empty one must have
// found a place before.
void mux_place_virtual_lab_illegally(MUXS_VIRTUAL_LAB_INFO* lab, int pair, MUXT_COUNTING_METHOD m) {
  MUX_CHECK(lab != NULL, kUnit);
  MUX_CHECK(lab->cells > 0, kUnit);
  MUX_CHECK(pair >= 0, kUnit);
  MUX_CHECK(pair < MUX_NUMBER_OF_MULTIPLE_PAIRS, kUnit);
  MUXS_COLUMN_INFO* chosen = nullptr;
  if (lab->locked) {
    // A locked LAB has no choice, so its own column is taken however many violations that brings;
    // it must still be free.
    chosen = &mux_column_info[lab->fitter_lab % mux_number_of_columns];
    MUX_CHECK(!mux_lab_info[lab->fitter_lab].used_by_virtual_lab, kUnit);
  } else {
    int preferred = MUX_NULL_COLUMN;
    if (lab->lender != nullptr) {
      MUX_CHECK(lab->lender->physical_lab != MUX_NULL_LAB, kUnit);
      // The column that would keep the chain together, if the lender's place has a next physical
      // LAB. The lender must be placed by now, which the recursion from head to tail ensures.
      const int b = mux_get_physical_lab_borrower(lab->lender->physical_lab);
      if (b != MUX_NULL_LAB) preferred = mux_column_of_lab(b);
    }
    int best_score = 0;
    for (int c = mux_number_of_columns - 1; c >= 0; --c) {
      MUXS_COLUMN_INFO* column = &mux_column_info[c];
      if (mux_lab_info[lab->row * mux_number_of_columns + c].used_by_virtual_lab) continue;
      if (column->section != lab->section) continue;
      int score = 0;
      // The preferred column scores 0 and any other at least 1, so continuing the chain wins
      // whenever that column is free and in the section, even if it causes other violations.
      if (c != preferred) {
        score = mux_placement_violations(lab, column, m, 0);
        if (score == 0) score = 1;
      }
      // Columns are tried from the highest down and a tie does not replace the choice: if columns
      // 5 and 3 both score 4, column 5 stays.
      if (chosen == nullptr || score < best_score) {
        chosen = column;
        best_score = score;
      }
    }
  }
  MUX_CHECK(chosen != NULL, kUnit);
  // Counted before the LAB is booked, so that this call sees the same column state as the scoring
  // above.
  mux_placement_violations(lab, chosen, m, 1);
  // Without the chain, because the next physical LAB may be taken or absent; the line below looks
  // for a place for each borrower on its own.
  mux_place_virtual_lab(lab, chosen, m, 0);
  if (lab->borrower != nullptr) mux_place_virtual_lab_illegally(lab->borrower, pair, m);
}

// Prepares the choice for an emptied row. Each column learns how many chain heads could go there,
// each head how many columns refuse it. With 6 columns, a LAB that fits 2 of them gets temp 4.
void mux_init_for_row_place(int row, MUXT_COUNTING_METHOD m) {
  for (int c = 0; c < mux_number_of_columns; ++c) mux_column_info[c].candidate_labs = 0;
  for (int l = 0; l < mux_number_of_labs; ++l) {
    MUXS_VIRTUAL_LAB_INFO* lab = mux_virtual_lab_array[l];
    if (!in_row(lab, row)) continue;
    lab->temp = 0;
    if (lab->lender != nullptr) continue;
    if (lab->locked) {
      // Set and not added, which works because the sort puts locked LABs in front: the additions
      // for the others come afterwards.
      mux_column_info[lab->fitter_lab % mux_number_of_columns].candidate_labs = 1;
      // One more than the number of refusals possible, so locked LABs are picked before all
      // others.
      lab->temp = mux_number_of_columns + 1;
      continue;
    }
    for (int c = 0; c < mux_number_of_columns; ++c) {
      if (mux_virtual_lab_is_placeable(lab, &mux_column_info[c], m))
        ++mux_column_info[c].candidate_labs;
      else
        ++lab->temp;
    }
  }
}

// Picks the head with the most refusals, as waiting could cost it its last free column. On a tie
// the one earlier in the sorted list wins. Chain members are passed over since their head brings
// them along. Fails if no head is left to place.
MUXS_VIRTUAL_LAB_INFO* mux_get_next_virtual_lab(int row) {
  MUXS_VIRTUAL_LAB_INFO* next = nullptr;
  for (int l = 0; l < mux_number_of_labs; ++l) {
    MUXS_VIRTUAL_LAB_INFO* lab = mux_virtual_lab_array[l];
    if (!in_row(lab, row) || lab->physical_lab != MUX_NULL_LAB || lab->lender != nullptr) continue;
    if (next == nullptr || lab->temp > next->temp) next = lab;
  }
  MUX_CHECK(next != NULL, kUnit);
  return next;
}

int mux_place_row(MUXS_ROW_INFO* row_info, MUXT_COUNTING_METHOD m) {
  MUX_CHECK(row_info != NULL, kUnit);
  const int row = row_info->row;
  mux_init_for_row_place(row, m);
  int members = 0;
  for (int l = 0; l < mux_number_of_labs; ++l)
    members += in_row(mux_virtual_lab_array[l], row) && mux_virtual_lab_array[l]->lender != nullptr;
  int result = 1;
  // A row has as many virtual LABs as columns; taking off the members leaves the heads. With 6
  // columns and one chain of 3 LABs, 2 are members and the loop runs 4 times.
  for (int n = mux_number_of_columns - members; n > 0; --n) {
    mdp_AdvanceClock();
    MUXS_VIRTUAL_LAB_INFO* lab = mux_get_next_virtual_lab(row);
    MUXS_COLUMN_INFO* chosen = nullptr;
    if (lab->locked) {
      MUXS_COLUMN_INFO* own = &mux_column_info[lab->fitter_lab % mux_number_of_columns];
      if (mux_virtual_lab_is_placeable(lab, own, m))
        chosen = own;
      else
        MUX_CHECK(!mux_lab_info[lab->fitter_lab].used_by_virtual_lab, kUnit);
    } else {
      for (int c = 0; c < mux_number_of_columns; ++c) {
        MUXS_COLUMN_INFO* column = &mux_column_info[c];
        if (!mux_virtual_lab_is_placeable(lab, column, m)) continue;
        // Takes the column that the fewest heads could use, leaving the sought-after ones to the
        // others. The counts date from mux_init_for_row_place and are not updated as the row
        // fills.
        if (chosen == nullptr || column->candidate_labs < chosen->candidate_labs) chosen = column;
      }
    }
    if (chosen == nullptr) {
      mux_place_virtual_lab_illegally(lab, 0, m);
      result = 0;
    } else {
      mux_place_virtual_lab(lab, chosen, m, 1);
    }
  }
  return result;
}

// Empties one row while the other rows keep their bookings. Each LAB is taken out by itself,
// without its chain, because the loop reaches the members of the row anyway; with the chain they
// would be unplaced twice.
void mux_unplace_row(MUXS_ROW_INFO* row_info, MUXT_COUNTING_METHOD m) {
  MUX_CHECK(row_info != NULL, kUnit);
  for (int l = 0; l < mux_number_of_labs; ++l) {
    MUXS_VIRTUAL_LAB_INFO* lab = mux_virtual_lab_array[l];
    if (!in_row(lab, row_info->row)) continue;
    MUX_CHECK(lab->physical_lab != MUX_NULL_LAB, kUnit);
    mux_unplace_virtual_lab(lab, column_of_physical_lab(lab->physical_lab), m, 0);
  }
}

void mux_unplace_and_save_old_position(MUXS_VIRTUAL_LAB_INFO* lab, MUXT_COUNTING_METHOD m) {
  MUX_CHECK(lab != NULL, kUnit);
  MUXS_VIRTUAL_LAB_INFO* last = lab;
  // The walk to the tail is bounded by the number of LABs, so a ring would fail the check instead
  // of running on.
  for (int steps = 0; last->borrower != nullptr; ++steps) {
    MUX_CHECK(steps <= mux_number_of_labs, kUnit);
    last = last->borrower;
  }
  // From the tail back to the given LAB, the reverse of the order in which a chain is placed, so
  // bookings that depend on the column's state are undone last in, first out. old_column must be
  // saved first, as unplacing clears physical_lab.
  for (MUXS_VIRTUAL_LAB_INFO* v = last;; v = v->lender) {
    MUX_CHECK(v->physical_lab != MUX_NULL_LAB, kUnit);
    v->old_column = column_of_physical_lab(v->physical_lab);
    mux_unplace_virtual_lab(v, v->old_column, m, 0);
    if (v == lab) break;
  }
}

// Goes from head to tail and places each LAB by itself, since its column is already known. Needs
// the columns that mux_unplace_and_save_old_position has stored.
void mux_restore_old_position(MUXS_VIRTUAL_LAB_INFO* lab, MUXT_COUNTING_METHOD m) {
  for (MUXS_VIRTUAL_LAB_INFO* v = lab; v != nullptr; v = v->borrower) {
    MUX_CHECK(v->old_column != NULL, kUnit);
    mux_place_virtual_lab(v, v->old_column, m, 0);
  }
}

// Tests each chain against the finished placement: it is taken out, checked at its old place with
// everything else standing, and put back. Without count_problems the loop ends at the first
// failure; with it, all chains are visited so that the problem totals are complete.
int mux_check_all_placeable(MUXT_COUNTING_METHOD m, int count_problems) {
  // Drops the problems noted while LABs were being placed illegally; what counts afterwards is the
  // verification alone.
  mux_clear_problem_totals(0);
  bool failed = false;
  for (int l = 0; l < mux_number_of_labs && (!failed || count_problems); ++l) {
    MUXS_VIRTUAL_LAB_INFO* head = mux_virtual_lab_array[l];
    if (head->lender != nullptr) continue;
    mux_unplace_and_save_old_position(head, m);
    if (!mux_virtual_lab_is_placeable(head, head->old_column, m)) {
      MUX_CHECK(head->cells > 0, kUnit);
      failed = true;
      if (count_problems) {
        int total = 0;
        for (MUXS_VIRTUAL_LAB_INFO* v = head; v != nullptr; v = v->borrower)
          total += mux_placement_violations(v, v->old_column, m, 1);
        // A refused chain must also show a violation, so mux_virtual_lab_is_placeable and
        // mux_placement_violations have to agree on what is allowed.
        MUX_CHECK(total > 0, kUnit);
      }
    }
    // Done for refused chains too; the method leaves the placement as it found it.
    mux_restore_old_position(head, m);
  }
  return failed ? 0 : 1;
}

// Reads the problem totals, so it belongs right after mux_check_all_placeable with count_problems
// set; otherwise the totals may not match `success` and the checks fail.
int mux_qualify_one_placement(MUXT_COUNTING_METHOD m, int success) {
  long legal = 0;
  for (int c = 0; c < mux_number_of_columns && legal <= kLegalCap; ++c) {
    const MUXS_COLUMN_INFO& column = mux_column_info[c];
    for (int r = 0; r < mux_number_of_rows; ++r) {
      const long g = column.gh_drivers_used[r][m];
      // Squares favour an even spread: 10 and 2 drivers in two columns give 104, 6 and 6 give 72.
      legal += g * g;
    }
    const long v = column.gv_lines_used[m];
    legal += v * v;
  }
  if (legal > kLegalCap) legal = kLegalCap;
  // A broken chain weighs 1000 and a positional problem 10, the rest 1 each. Two chain problems
  // give 2000, three are already cut to the cap of 2047.
  long illegal = static_cast<long>(mux_min_vertical_pin_problem) + mux_min_horizontal_bidir_problem +
                 mux_min_gv_line_problem + mux_min_gh_driver_problem + mux_min_legal_mcells_problem +
                 mux_min_input_gh_line_problem + 1000L * mux_min_lab_chain_problem +
                 10L * mux_min_positional_problem;
  if (illegal > kIllegalCap) illegal = kIllegalCap;
  if (success)
    MUX_CHECK(illegal == 0, kUnit);
  else
    MUX_CHECK(illegal > 0, kUnit);
  // One GV line problem with a legal part of 500 rates 1049076, which is above 1048575, the worst
  // a legal placement can get.
  return static_cast<int>(legal + illegal * kIllegalUnit);
}

// Goes through the rows twice, emptying and refilling one row per step, each step building on the
// one before. The search (final 0) records the best step but leaves the placement of the last one.
// The final run starts from the same placement, repeats the steps up to the recorded one and stops
// there.
int mux_try_replacing_rows(int* best_row_replacement, int* best_measure_of_placement, MUXT_COUNTING_METHOD m,
                           int final) {
  MUX_CHECK(best_row_replacement != NULL, kUnit);
  MUX_CHECK(best_measure_of_placement != NULL, kUnit);
  if (!final) *best_row_replacement = *best_measure_of_placement = -1;
  int result = 0;
  bool any_success = false;
  // With 4 rows, step 5 is row 1 in the second round. Rows without cells still use up a step, so
  // the numbers mean the same in both runs.
  for (int i = 0; i < 2 * mux_number_of_rows; ++i) {
    MUXS_ROW_INFO* row = &mux_row_info[i % mux_number_of_rows];
    if (row->cells > 0) {
      mux_unplace_row(row, m);
      // The result is not needed, as the whole placement is verified next; a changed row can
      // affect LABs in other rows.
      mux_place_row(row, m);
    }
    if (final) {
      if (i == *best_row_replacement) break;
      continue;
    }
    const int ok = mux_check_all_placeable(m, 1);
    const int q = mux_qualify_one_placement(m, ok);
    any_success = any_success || ok;
    if (*best_measure_of_placement == -1 || q < *best_measure_of_placement) {
      *best_measure_of_placement = q;
      *best_row_replacement = i;
      result = ok;
    }
  }
  if (final) {
    result = mux_check_all_placeable(m, 1);
    *best_measure_of_placement = mux_qualify_one_placement(m, result);
  }
  // If any step was legal, the best one must be, because each legal rating lies below each illegal
  // one.
  MUX_CHECK(!any_success || result, kUnit);
  MUX_CHECK(*best_measure_of_placement != -1, kUnit);
  MUX_CHECK(*best_row_replacement != -1, kUnit);
  return result;
}

// The order of the first three calls matters: the counters are cleared, the LABs are sorted with
// this pair's weights, and the fixed pins are charged before any LAB is tested against the
// columns.
int mux_try_one_placement(int pair, MUXT_PLACEMENT_ALGORITHM algorithm, MUXT_COUNTING_METHOD m) {
  mux_unplace_all_virtual_labs();
  mux_sort_virtual_lab_list(pair);
  mux_init_row_and_column_info();
  int result = 1;
  for (int l = 0; l < mux_number_of_labs; ++l) {
    MUXS_VIRTUAL_LAB_INFO* lab = mux_virtual_lab_array[l];
    if (lab->lender != nullptr) continue;
    mdp_AdvanceClock();
    // An illegal LAB does not end the loop, since the verification and the rating need a place for
    // each LAB.
    if (!place_with(lab, pair, algorithm, m)) result = 0;
  }
  return result;
}

// Runs one strategy from scratch. A first call with final 0 reports the rating and the row step
// that gave it; a later call with final 1 and the same algorithm, method and pair builds that
// placement again.
int mux_try_placement_algorithm(MUXT_PLACEMENT_ALGORITHM algorithm, MUXT_COUNTING_METHOD m, int pair,
                                int* row_replacement, int* measure, int final, int try_rows) {
  MUX_CHECK(row_replacement != NULL, kUnit);
  MUX_CHECK(measure != NULL, kUnit);
  // The verification's verdict holds: the rows' input row-line counts follow
  // the order of booking, so a LAB placed legally may fail once its
  // neighbours stand, or the other way round.
  const int placed = mux_try_one_placement(pair, algorithm, m);
  int success = mux_check_all_placeable(m, 1);
  if (placed != success)
    mux_debug_message("%s FIT, %s, weight pair %d: placed %s, verified %s",
                      mux_placement_algorithm_name(algorithm, "algorithm"),
                      mux_counting_method_name(m, "method"), pair, placed ? "legal" : "illegal",
                      success ? "legal" : "illegal");
  if (final) {
    // -1 means that the plain placement was the best, so no rows are placed again.
    if (*row_replacement == -1) {
      *measure = mux_qualify_one_placement(m, success);
      return success;
    }
    return mux_try_replacing_rows(row_replacement, measure, m, 1);
  }
  *measure = mux_qualify_one_placement(m, success);
  *row_replacement = -1;
  // Replacing rows may leave a placement worse than the one reported, which the final call makes
  // up for. A device without cells in its LABs has nothing to gain here.
  if (try_rows && mux_number_of_cells_in_labs > 0) {
    int rows_step = -1, rows_measure = -1;
    if (mux_try_replacing_rows(&rows_step, &rows_measure, m, 0)) success = 1;
    // The row step is kept only if it rates strictly better; on a tie the plain placement stays,
    // which saves the replay.
    if (rows_measure < *measure) {
      *measure = rows_measure;
      *row_replacement = rows_step;
    }
  }
  return success;
}
