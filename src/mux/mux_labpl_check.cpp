// LAB placement constraints: whether a virtual LAB may go to the physical
// LAB of its row in a column, and by how much each resource (column I/O,
// column lines, row and half-row drivers, main lines of fixed macrocells,
// row lines for input pins, room for LAB chains) would be overdrawn.  The
// checks only read; mux_placement_violations stores the amounts.

#include <algorithm>

#include "mux/mux_labpl.h"

namespace {

constexpr const char* kUnit = "muxlabpl";

// The checks clamp each difference with this, so spare room in one place yields 0 instead of a
// negative amount that would cancel an overdraft elsewhere in a sum.
int positive(int v) { return v > 0 ? v : 0; }

// LABs are numbered row by row: with 8 columns, row 2 and column 3 give 2 * 8 + 3 = 19. The row
// comes from the virtual LAB, so a caller chooses only the column. The range check guards the
// later use of the result as an index into mux_lab_info.
int physical_lab_of(const MUXS_VIRTUAL_LAB_INFO* lab, const MUXS_COLUMN_INFO* column) {
  MUX_CHECK(lab != NULL, kUnit);
  MUX_CHECK(column != NULL, kUnit);
  const int p = lab->row * mux_number_of_columns + column->column;
  MUX_CHECK(p >= 0, kUnit);
  MUX_CHECK(p < mux_number_of_labs, kUnit);
  return p;
}

// The checks add the LAB's demand to the column's present use, so they ask about a LAB that has no
// place yet.
void check_unplaced(const MUXS_VIRTUAL_LAB_INFO* lab) {
  MUX_CHECK(lab != NULL, kUnit);
  MUX_CHECK(lab->physical_lab == MUX_NULL_LAB, kUnit);
}

int checked_count(int n) {
  MUX_CHECK(n >= 0, kUnit);
  return n;
}

// The column whose number differs from `column`'s in the lowest bit, or none.
const MUXS_COLUMN_INFO* flipped_column(const MUXS_COLUMN_INFO* column) {
  // Columns pair up as 0 with 1, 2 with 3 and so on. With an odd number of columns the last has no
  // mate: of 5 columns, number 4 flips to 5, which is out of range.
  const int c = column->column ^ 1;
  return c < mux_number_of_columns ? &mux_column_info[c] : nullptr;
}

// GH and HH use of four partner columns in one row, with the LAB's demand
// in the first and, when asked, each column's neighbour added.
struct partner_use {
  int gh[4] = {}, hh[4] = {};
  partner_use(int row, const MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* c, MUXT_COUNTING_METHOD m,
              bool with_neighbors) {
    // The order of the four entries matters to the callers. Entries 0 and 1, and 2 and 3, are HH
    // partners; entries 0 and 2, and 1 and 3, are GH partners. The fourth is reached through the
    // HH partner's GH partner.
    const MUXS_COLUMN_INFO* q[4] = {c, c->hh_partner, c->gh_partner, nullptr};
    MUX_CHECK(q[1] != NULL, kUnit);
    MUX_CHECK(q[2] != NULL, kUnit);
    q[3] = q[1]->gh_partner;
    MUX_CHECK(q[3] != NULL, kUnit);
    for (int i = 0; i < 4; ++i) {
      gh[i] = q[i]->gh_drivers_used[row][m];
      hh[i] = q[i]->hh_drivers_used[row][m];
      // Neighbours are added to each of the four entries, so this is meant for layouts where no
      // neighbour is itself one of the four; otherwise its use would be counted twice.
      if (with_neighbors && q[i]->neighbor != nullptr) {
        gh[i] += q[i]->neighbor->gh_drivers_used[row][m];
        hh[i] += q[i]->neighbor->hh_drivers_used[row][m];
      }
    }
    // Only entry 0 receives the LAB's demand, because that is the column being tried; the other
    // three keep their present use.
    gh[0] += lab->gh_drivers[row][m];
    hh[0] += lab->hh_drivers[row][m];
  }
  // HH capacity h is shared by the two columns of a pair, and spare room in one pair does not help
  // the other. With hh = {3, 2, 1, 1} and h = 4 the result is 1 + 0 = 1.
  int hh_pair_excess(int h) const { return positive(hh[0] + hh[1] - h) + positive(hh[2] + hh[3] - h); }
};

// The partner links must close a square: going HH then GH ends at the same column as going GH then
// HH. partner_use relies on this for its fourth entry. If the HH partner is also the neighbour,
// the same must hold on the opposite side, and a GH partner may not be the neighbour.
void check_partners(const MUXS_COLUMN_INFO* c) {
  MUX_CHECK(c->gh_partner != NULL, kUnit);
  MUX_CHECK(c->hh_partner != NULL, kUnit);
  MUX_CHECK(c->hh_partner->gh_partner == c->gh_partner->hh_partner, kUnit);
  if (c->hh_partner == c->neighbor) MUX_CHECK(c->gh_partner->hh_partner == c->gh_partner->neighbor, kUnit);
  MUX_CHECK(c->gh_partner != c->neighbor, kUnit);
}

// The macrocell index of a fixed position, checked against the marks' room.
int position_index(const MUX_ROUTING_ELEMENT_CLASS* position) {
  // The index goes straight into arrays of MUX_MAX_MCELLS_PER_LAB entries, so a value outside that
  // range must stop here.
  MUX_CHECK(position->index >= 0, kUnit);
  MUX_CHECK(position->index < MUX_MAX_MCELLS_PER_LAB, kUnit);
  return position->index;
}

MUX_ROUTING_ELEMENT_CLASS* mcell_at(int row, int column, int index) {
  return mux_device_info.get_mcell_element_type()->get_element(row, column, index);
}

}  // namespace

// A LAB without vertical bidirs reports 0 even in a column that is already too full, since it adds
// nothing there. Otherwise, with 10 pins in use, 3 more wanted and room for 12, the result is 1.
int mux_vertical_pins_violation(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column) {
  MUX_CHECK(lab != NULL, kUnit);
  MUX_CHECK(column != NULL, kUnit);
  if (lab->vertical_bidirs <= 0) return 0;
  return checked_count(
      positive(column->vertical_pins + lab->vertical_bidirs - mux_device_info.get_vio_per_column()));
}

int mux_horizontal_bidirs_violation(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column,
                                    MUXT_COUNTING_METHOD m) {
  const int p = physical_lab_of(lab, column);
  const int b = lab->horizontal_bidirs;
  if (b <= 0) return 0;
  // The pins of the LAB's own row widen both limits below, as a horizontal bidir may use one of
  // them instead of a column pin.
  const int s = mux_lab_info[p].same_row_io;
  const int v = mux_device_info.get_vio_per_column(), g = mux_device_info.get_gv_per_column();
  const int pins = b + column->vertical_pins + lab->vertical_bidirs;
  // Pins are tested before lines and the first overdraft found is returned; the two are not added.
  // With b = 3, 8 column pins in use, 2 vertical bidirs, v = 10 and s = 1, 13 pins meet 11 places
  // and the result is 2.
  if (pins > v + s) return pins - (v + s);
  const int lines = b + column->gv_lines_used[m] + lab->gv_lines[m];
  if (lines > g + s) return lines - (g + s);
  return 0;
}

int mux_gv_lines_violation(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column, MUXT_COUNTING_METHOD m) {
  MUX_CHECK(lab != NULL, kUnit);
  MUX_CHECK(column != NULL, kUnit);
  if (lab->gv_lines[m] <= 0) return 0;
  int demand = column->gv_lines_used[m] + lab->gv_lines[m];
  int capacity = mux_device_info.get_gv_per_column();
  // With neighbour columns in use, both columns of a pair draw on a joint capacity. For 10 lines
  // per column, 12 in use, 3 wanted and 4 in the other column, 19 fits into 20; without the
  // neighbour the same LAB would be 5 over.
  if (mux_use_neighbor_column) {
    if (const MUXS_COLUMN_INFO* n = flipped_column(column)) demand += n->gv_lines_used[m];
    capacity *= 2;
  }
  return checked_count(positive(demand - capacity));
}

// Sums the driver overdraft over the rows, with one of three formulas according to the device and
// the neighbour setting. The partner links are verified once up front because the two-half
// formulas follow them in each row.
int mux_gh_drivers_violation(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column, MUXT_COUNTING_METHOD m) {
  MUX_CHECK(lab != NULL, kUnit);
  MUX_CHECK(column != NULL, kUnit);
  const bool halves = MUX_DEVICE_HAS_TWO_HALVES();
  if (halves) check_partners(column);
  const int d = mux_gh_drivers_per_lab, x = mux_number_of_extra_gh_lines_per_row;
  int total = 0;
  for (int r = 0; r < mux_number_of_rows; ++r) {
    // A row in which the LAB needs no driver is left out, so an overdraft already present there is
    // not charged to this LAB.
    if (lab->gh_drivers[r][m] <= 0 && lab->hh_drivers[r][m] <= 0) continue;
    // When the HH partner is the neighbour, the four partner columns already contain the
    // neighbours, and the general formula would add them a second time.
    if (halves && mux_use_neighbor_column && column->hh_partner == column->neighbor) {
      total += mux_gh_hh_neighbor_partner_drivers_violation(r, lab, column, m);
    } else if (halves) {
      total += mux_gh_hh_drivers_violation(r, lab, column, m);
    } else {
      // Without halves, each column has d drivers and the row has x extra lines for all columns
      // together. What other columns use beyond d has already taken extra lines. With d = 4, x =
      // 2, other columns at 5 and 3, this column at 4 and a demand of 2, the need is 2 + 4 + 1 = 7
      // against 6, so 1 is added.
      int overflow = 0;
      if (x > 0)
        for (int c = 0; c < mux_number_of_columns; ++c)
          if (c != column->column) overflow += positive(mux_column_info[c].gh_drivers_used[r][m] - d);
      const int need = lab->gh_drivers[r][m] + column->gh_drivers_used[r][m] + overflow;
      total += positive(need - (d + x));
    }
  }
  return checked_count(total);
}

// Overdraft of one row for the four partner columns. GH capacity is shared by entries 0 and 2 and
// by 1 and 3, HH capacity by 0 and 1 and by 2 and 3. The LAB's demand is added inside partner_use,
// so the column's counts must not include it yet.
int mux_gh_hh_drivers_violation(int row, MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column,
                                MUXT_COUNTING_METHOD m) {
  MUX_CHECK(lab != NULL, kUnit);
  MUX_CHECK(column != NULL, kUnit);
  MUX_CHECK(row >= 0, kUnit);
  MUX_CHECK(row < mux_number_of_rows, kUnit);
  // Counting the neighbours' use goes together with doubling both capacities; changing one without
  // the other would skew the comparison.
  const int scale = mux_use_neighbor_column ? 2 : 1;
  const int g = mux_gh_drivers_per_lab * scale, h = mux_hh_drivers_per_lab * scale;
  const partner_use u(row, lab, column, m, mux_use_neighbor_column != 0);
  int s[4];
  // HH use beyond what a single column can hold is moved to GH lines and so counts against that
  // column's GH pair.
  for (int i = 0; i < 4; ++i) s[i] = positive(u.hh[i] - h);
  int result = positive(s[0] + s[2] + u.gh[0] + u.gh[2] - g) + positive(s[1] + s[3] + u.gh[1] + u.gh[3] - g);
  // GH room left over can absorb an HH pair's excess. With g = 6, h = 2, gh = {3, 1, 3, 4} and hh
  // = {3, 1, 1, 1}, the GH pairs are 1 over (1 + 6 - 6) and 0 over. The spare is 1 and the HH
  // excess 2, which adds 1 more, for a result of 2.
  const int spare = positive(g - u.gh[0] - u.gh[2]) + positive(g - u.gh[1] - u.gh[3]);
  result += positive(u.hh_pair_excess(h) - spare);
  return checked_count(result);
}

// Variant for columns whose HH partner is their neighbour: all four columns share one GH capacity
// of twice the per-LAB figure, while the HH limit per pair stays single. With g = 8, t = 7 and an
// HH excess of 3, one free GH driver absorbs 1 and the result is 2.
int mux_gh_hh_neighbor_partner_drivers_violation(int row, MUXS_VIRTUAL_LAB_INFO* lab,
                                                 MUXS_COLUMN_INFO* column, MUXT_COUNTING_METHOD m) {
  MUX_CHECK(mux_use_neighbor_column, kUnit);
  MUX_CHECK(lab != NULL, kUnit);
  MUX_CHECK(column != NULL, kUnit);
  MUX_CHECK(row >= 0, kUnit);
  MUX_CHECK(row < mux_number_of_rows, kUnit);
  const int g = 2 * mux_gh_drivers_per_lab, h = mux_hh_drivers_per_lab;
  const partner_use u(row, lab, column, m, false);
  const int t = u.gh[0] + u.gh[1] + u.gh[2] + u.gh[3];
  return checked_count(positive(t - g) + positive(u.hh_pair_excess(h) - positive(g - t)));
}

// Counts the obstacles to the LAB's fixed macrocells in this column: each fixed cell without a
// position there, and each main line that would get more than one driver. The marks are gathered
// over all cells first, since two cells of the same LAB can also clash with each other.
int mux_labs_in_column_violation(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column) {
  MUX_CHECK(lab != NULL, kUnit);
  MUX_CHECK(column != NULL, kUnit);
  if (lab->fixed_mcells == 0) return 0;
  int use[2][MUX_MAX_ROWS][MUX_MAX_MCELLS_PER_LAB] = {};
  int count = 0;
  bool marked = false;
  for (int i = 0; i < lab->cells; ++i) {
    MUX_CELL_CLASS* cell = lab->cell_list[i];
    if (!cell->in_fixed_position()) continue;
    const MUX_ROUTING_ELEMENT_CLASS* position = cell->get_fixed_position_in_column(column->column);
    if (position == nullptr) {
      ++count;
      continue;
    }
    const int k = position_index(position);
    for (int r = 0; r < mux_number_of_rows; ++r) {
      const int feed = mux_cell_feeds_row(cell, r);
      // Bit 2 stands for a GH line and bit 1 for an HH line. GH is tested first, so a cell with
      // both bits set is marked for GH only.
      if (feed & 2) {
        ++use[0][r][k];
        marked = true;
      } else if (feed & 1) {
        ++use[1][r][k];
        marked = true;
      }
    }
  }
  if (!marked) return count;
  const MUX_ELEMENT_TYPE_CLASS* type = mux_device_info.get_mcell_element_type();
  // The element type's index range is cut to the size of the mark arrays at both ends.
  for (int r = 0; r < mux_number_of_rows; ++r)
    for (int k = std::max(type->min_index, 0); k <= type->max_index && k < MUX_MAX_MCELLS_PER_LAB; ++k) {
      if (use[0][r][k] == 0 && use[1][r][k] == 0) continue;
      const MUX_ROUTING_ELEMENT_CLASS* e = mcell_at(r, column->column, k);
      if (e == nullptr) continue;
      // A main line takes one driver. Two marks on a free line, or one mark on a line already
      // driven, both exceed 1, and each adds one to the count however many drivers compete.
      if (use[0][r][k] > 0 && e->main_gh != nullptr && e->main_gh->placed_drivers + use[0][r][k] > 1) ++count;
      if (use[1][r][k] > 0 && e->main_hh != nullptr && e->main_hh->placed_drivers + use[1][r][k] > 1) ++count;
    }
  return count;
}

// Counts the I/O-fed main GH lines that the LAB's fixed cells would newly claim in the row. The
// result is added to the lines already needed, so the two sets must not overlap.
int mux_input_gh_used_by_position(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column, int row) {
  MUX_CHECK(lab != NULL, kUnit);
  MUX_CHECK(column != NULL, kUnit);
  if (lab->fixed_mcells == 0) return 0;
  bool seen[MUX_MAX_MCELLS_PER_LAB] = {};
  int count = 0;
  for (int i = 0; i < lab->cells; ++i) {
    MUX_CELL_CLASS* cell = lab->cell_list[i];
    if ((mux_cell_feeds_row(cell, row) & 2) == 0) continue;
    const MUX_ROUTING_ELEMENT_CLASS* position = cell->get_fixed_position_in_column(column->column);
    if (position == nullptr) continue;
    const int k = position_index(position);
    // A position counts once even if several cells name it, and not at all if the column already
    // needs its driver, as the caller has counted that one.
    if (seen[k] || column->gh_driver_needed[row][k] != 0) continue;
    seen[k] = true;
    const MUX_ROUTING_ELEMENT_CLASS* e = mcell_at(row, column->column, k);
    if (e != nullptr && e->main_gh != nullptr && e->main_gh->is_fed_by_io()) ++count;
  }
  return count;
}

// Tells how many more input row lines the row would need if the LAB came here, as the need
// afterwards minus the need before. Inputs not bound to a needed position can share free drivers,
// and only the rest cost a line.
int mux_input_gh_lines_to_be_used(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column,
                                  MUXT_COUNTING_METHOD m, int row) {
  const int p = physical_lab_of(lab, column);
  MUX_CHECK(row >= 0, kUnit);
  MUX_CHECK(row < mux_number_of_rows, kUnit);
  // Without drivers of its own in the row and without fixed macrocells the
  // LAB leaves the row's free drivers as they are: nothing changes.
  if (lab->gh_drivers[row][m] == 0 && lab->fixed_mcells == 0) return 0;
  int k_needed = 0;
  for (int k = 0; k < mux_mcells_per_lab && k < MUX_MAX_MCELLS_PER_LAB; ++k)
    k_needed += column->gh_driver_needed[row][k] > 0 ? 1 : 0;
  const int a = mux_lab_info[p].input_gh;
  const int d = mux_gh_drivers_per_lab;
  const int f0 = positive(d - column->gh_drivers_used[row][m]);
  const int f1 = positive(d - (lab->gh_drivers[row][m] + column->gh_drivers_used[row][m]));
  const int u = mux_input_gh_used_by_position(lab, column, row);
  // Example with d = 8, 5 drivers used, a demand of 2, a = 5, k_needed = 1 and u = 1: f0 is 3 and
  // f1 is 1. Before, 1 + (4 - 3) = 2 lines; after, 2 + (3 - 1) = 4 lines; the result is 2.
  const int before = k_needed + positive((a - k_needed) - f0);
  const int shared = a - (k_needed + u);
  MUX_CHECK(shared >= 0, kUnit);
  const int after = k_needed + u + positive(shared - f1);
  // The LAB can only take free drivers away (f1 <= f0) and bind more positions (u >= 0), so the
  // need cannot shrink unless the counts are inconsistent.
  MUX_CHECK(after - before >= 0, kUnit);
  return after - before;
}

int mux_input_gh_lines_violation(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column,
                                 MUXT_COUNTING_METHOD m) {
  MUX_CHECK(lab != NULL, kUnit);
  MUX_CHECK(column != NULL, kUnit);
  // Only parts in this mask have the limit checked; for others the amount is 0.
  if ((mux_part_mask() & 0x53400000u) == 0) return 0;
  int total = 0;
  for (int r = 0; r < mux_number_of_rows; ++r) {
    if (lab->gh_drivers[r][m] == 0 && lab->fixed_mcells == 0) continue;  // takes no input row lines there
    const int n = mux_input_gh_lines_to_be_used(lab, column, m, r);
    // A row is charged only if the LAB adds lines to it. With n = 2, 15 lines used and a limit of
    // 16, the overdraft is 1.
    if (n > 0) total += positive(n + mux_row_info[r].input_gh_lines_used - mux_input_gh_lines_per_row);
  }
  return checked_count(total);
}

// For each row that a fixed cell feeds through GH, adds up the fixed input pins that its main line
// would cut off. Devices with two halves and LABs without fixed macrocells are exempt.
int mux_input_pins_violation(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column) {
  MUX_CHECK(lab != NULL, kUnit);
  MUX_CHECK(column != NULL, kUnit);
  if (MUX_DEVICE_HAS_TWO_HALVES() || lab->fixed_mcells == 0) return 0;
  int total = 0;
  for (int i = 0; i < lab->cells; ++i) {
    MUX_CELL_CLASS* cell = lab->cell_list[i];
    if (!cell->in_fixed_position()) continue;
    const MUX_ROUTING_ELEMENT_CLASS* position = cell->get_fixed_position_in_column(column->column);
    if (position == nullptr) continue;
    const int k = position_index(position);
    for (int r = 0; r < mux_number_of_rows; ++r) {
      if ((mux_cell_feeds_row(cell, r) & 2) == 0) continue;
      const MUX_ROUTING_ELEMENT_CLASS* e = mcell_at(r, column->column, k);
      if (e != nullptr && e->main_gh != nullptr)
        total += mux_io_blocked_by_mcell_gh(e->main_gh, r, column->column);
    }
  }
  return checked_count(total);
}

int mux_io_blocked_by_mcell_gh(MUX_ROUTING_ELEMENT_CLASS* gh, int row, int column) {
  MUX_CHECK(gh != NULL, kUnit);
  MUX_CHECK(row >= 0, kUnit);
  MUX_CHECK(row < mux_number_of_rows, kUnit);
  MUX_CHECK(column >= 0, kUnit);
  MUX_CHECK(column < mux_number_of_columns, kUnit);
  int blocked = 0;
  // A candidate is a pin with destinations that feeds this row through GH; other cells in the I/O
  // lists are passed over.
  auto count = [&](MUX_CELL_CLASS* cell) {
    if (!cell->is_pin() || cell->dests.size() == 0 || (mux_cell_feeds_row(cell, row) & 2) == 0) return;
    int found = 0;
    // A zero return alone does not count the pin: found must be set as well, and
    // mux_can_io_feed_gh leaves it at 0.
    if (mux_can_io_feed_gh(cell->get_fixed_position(), row, gh, &found) == 0 && found) ++blocked;
  };
  const MUXS_ROW_INFO& r = mux_row_info[row];
  for (int k = 0; k < r.fixed_io_count; ++k) count(r.fixed_io_cells[k]);
  const MUXS_COLUMN_INFO& c = mux_column_info[column];
  for (int k = 0; k < c.fixed_io_count; ++k) count(c.fixed_io_cells[k]);
  return blocked;
}

// The input-pin check keeps its shape but finds nothing to block: an I/O
// pin never counts as cut off by one macrocell's main row line.
int mux_can_io_feed_gh(MUX_ROUTING_ELEMENT_CLASS*, int, MUX_ROUTING_ELEMENT_CLASS*, int*) { return 0; }

// Follows the physical chain one step and turns a missing link into MUX_NULL_LAB. That value fails
// the range check here, so a walk must test for the end before it asks again.
int mux_get_physical_lab_borrower(int lab) {
  MUX_CHECK(lab >= 0, kUnit);
  MUX_CHECK(lab < mux_number_of_labs, kUnit);
  const MUXS_LAB_INFO* b = mux_lab_info[lab].borrower;
  return b != nullptr ? b->lab : MUX_NULL_LAB;
}

int mux_get_physical_lab_lender(int lab) {
  MUX_CHECK(lab >= 0, kUnit);
  MUX_CHECK(lab < mux_number_of_labs, kUnit);
  const MUXS_LAB_INFO* l = mux_lab_info[lab].lender;
  return l != nullptr ? l->lab : MUX_NULL_LAB;
}

namespace {

// 1 when the chain in one direction does not fit along the physical chain.
int chain_misfit(const MUXS_VIRTUAL_LAB_INFO* lab, int physical, bool forward) {
  // The virtual and the physical chain are walked in step, starting one LAB beyond the given one;
  // the start itself is not tested here.
  const MUXS_VIRTUAL_LAB_INFO* v = forward ? lab->borrower : lab->lender;
  int p = forward ? mux_get_physical_lab_borrower(physical) : mux_get_physical_lab_lender(physical);
  for (int steps = 0; v != nullptr; ++steps) {
    // A chain cannot be longer than the number of LABs, so passing that count means the links form
    // a loop that would never end.
    MUX_CHECK(steps <= mux_number_of_labs, kUnit);
    // The physical chain ended while virtual LABs remain: a LAB with three borrowers on a physical
    // chain with two stops here in the third step.
    if (p == MUX_NULL_LAB) return 1;
    // An occupied physical LAB is acceptable only if the chain member due there already sits in
    // it.
    if (mux_lab_info[p].used_by_virtual_lab && v->physical_lab != p) return 1;
    v = forward ? v->borrower : v->lender;
    p = forward ? mux_get_physical_lab_borrower(p) : mux_get_physical_lab_lender(p);
  }
  return 0;
}

}  // namespace

// Gives 0, 1 or 2, one for each direction that does not fit; it says nothing about how many LABs
// of the chain are out of place.
int mux_room_for_lab_chain(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column) {
  const int p = physical_lab_of(lab, column);
  return chain_misfit(lab, p, false) + chain_misfit(lab, p, true);
}

// Tests the borrowers one by one with the full placement check, each in the column of the physical
// LAB next in line. The given LAB itself is left to the caller.
int mux_lab_chain_is_placeable(MUXS_VIRTUAL_LAB_INFO* lab, int physical_lab, MUXT_COUNTING_METHOD m) {
  MUX_CHECK(lab != NULL, kUnit);
  int p = physical_lab;
  for (MUXS_VIRTUAL_LAB_INFO* b = lab->borrower; b != nullptr; b = b->borrower) {
    MUX_CHECK(b->physical_lab == MUX_NULL_LAB, kUnit);
    p = mux_get_physical_lab_borrower(p);
    if (p == MUX_NULL_LAB) return 0;
    // Only the column of p is handed on; the row comes from b itself, so this tests p when b's row
    // is p's row.
    if (!mux_virtual_lab_is_placeable(b, &mux_column_info[mux_column_of_lab(p)], m)) return 0;
  }
  return 1;
}

// Yes-or-no form of the checks. The tests that need a single lookup come first, and the first
// failure ends the call, so no amounts are stored.
int mux_virtual_lab_is_placeable(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column,
                                 MUXT_COUNTING_METHOD m) {
  check_unplaced(lab);
  const int p = physical_lab_of(lab, column);
  // A locked LAB may only go to the column the fitter gave it: fitter LAB 19 with 8 columns
  // belongs to column 19 % 8 = 3.
  if (lab->locked && lab->fitter_lab % mux_number_of_columns != column->column) return 0;
  if (lab->section != column->section) return 0;
  if (mux_lab_info[p].used_by_virtual_lab) return 0;
  // An empty LAB has no demand, so any free LAB of the right section will do.
  if (lab->cells == 0) return 1;
  if (lab->illegal_mcells[column->column] != 0) return 0;
  if (mux_vertical_pins_violation(lab, column) != 0 || mux_horizontal_bidirs_violation(lab, column, m) != 0 ||
      mux_gv_lines_violation(lab, column, m) != 0 || mux_gh_drivers_violation(lab, column, m) != 0 ||
      mux_labs_in_column_violation(lab, column) != 0 || mux_input_gh_lines_violation(lab, column, m) != 0 ||
      mux_input_pins_violation(lab, column) != 0)
    return 0;
  // Only the head of a chain, with a borrower but no lender, walks it. The members have a lender,
  // which keeps their own checks from starting the walk again.
  if (lab->lender == nullptr && lab->borrower != nullptr) return mux_lab_chain_is_placeable(lab, p, m);
  return 1;
}

// Runs all the amount checks without stopping at the first failure and returns a weighted sum.
// Section, lock and occupancy are not tested here, so a result of 0 does not by itself mean that
// mux_virtual_lab_is_placeable agrees.
int mux_placement_violations(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column, MUXT_COUNTING_METHOD m,
                             int add_to_totals) {
  check_unplaced(lab);
  MUX_CHECK(column != NULL, kUnit);
  lab->vertical_pin_problem = mux_vertical_pins_violation(lab, column);
  lab->horizontal_bidir_problem = mux_horizontal_bidirs_violation(lab, column, m);
  lab->gv_line_problem = mux_gv_lines_violation(lab, column, m);
  lab->gh_driver_problem = mux_gh_drivers_violation(lab, column, m);
  lab->legal_mcells_problem = mux_labs_in_column_violation(lab, column);
  lab->input_gh_line_problem = mux_input_gh_lines_violation(lab, column, m);
  lab->input_pin_problem = mux_input_pins_violation(lab, column);
  lab->lab_chain_problem = mux_room_for_lab_chain(lab, column);
  lab->positional_problem = lab->illegal_mcells[column->column];
  // The totals grow with each call that asks for it; report_failure prints them.
  if (add_to_totals) {
    mux_min_vertical_pin_problem += lab->vertical_pin_problem;
    mux_min_horizontal_bidir_problem += lab->horizontal_bidir_problem;
    mux_min_gv_line_problem += lab->gv_line_problem;
    mux_min_gh_driver_problem += lab->gh_driver_problem;
    mux_min_legal_mcells_problem += lab->legal_mcells_problem;
    mux_min_input_gh_line_problem += lab->input_gh_line_problem;
    mux_min_input_pin_problem += lab->input_pin_problem;
    mux_min_lab_chain_problem += lab->lab_chain_problem;
    mux_min_positional_problem += lab->positional_problem;
  }
  // The weights rank the problems: a chain that does not fit outweighs ordinary overdrafts. Two
  // missing drivers, one chain misfit and one forbidden macrocell give 2 + 1000 + 10 = 1012.
  return lab->vertical_pin_problem + lab->horizontal_bidir_problem + lab->gv_line_problem +
         lab->gh_driver_problem + lab->legal_mcells_problem + lab->input_gh_line_problem +
         lab->input_pin_problem + 1000 * lab->lab_chain_problem + 10 * lab->positional_problem;
}

// Row and half-row drivers that the column would carry with the LAB added, over all rows. It uses
// the pessimistic counts whatever method the search is using.
int mux_total_gh_drivers(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column) {
  MUX_CHECK(lab != NULL, kUnit);
  MUX_CHECK(column != NULL, kUnit);
  int total = 0;
  for (int r = 0; r < mux_number_of_rows; ++r)
    total += lab->gh_drivers[r][MUX_PESSIMISTIC_METHOD] + lab->hh_drivers[r][MUX_PESSIMISTIC_METHOD] +
             column->gh_drivers_used[r][MUX_PESSIMISTIC_METHOD] +
             column->hh_drivers_used[r][MUX_PESSIMISTIC_METHOD];
  return total;
}

// Counterpart of mux_total_gh_drivers for column lines, also pessimistic; neighbour columns play
// no part.
int mux_total_gv_lines(MUXS_VIRTUAL_LAB_INFO* lab, MUXS_COLUMN_INFO* column) {
  MUX_CHECK(lab != NULL, kUnit);
  MUX_CHECK(column != NULL, kUnit);
  return column->gv_lines_used[MUX_PESSIMISTIC_METHOD] + lab->gv_lines[MUX_PESSIMISTIC_METHOD];
}
