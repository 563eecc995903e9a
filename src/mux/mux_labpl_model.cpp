// The placement model of LAB placement: one virtual LAB per fitter LAB with
// the demand its macrocells and their pin duals bring (GV lines, GH and HH
// drivers per row, pins, chain cells), the columns each may not take, the
// chains linking LABs, the usage of fixed pins per column and row, and the
// order in which the strategies place the LABs.

#include <cstring>
#include <vector>

#include "mux/mux_labpl.h"
#include "mux/mux_route.h"

// Filled in fitter LAB order, but mux_sort_virtual_lab_list later reorders the pointers, so an
// index into this array is not a fitter LAB number. To find a LAB by its number, go through
// mux_virtual_lab_of_fitter_lab.
MUXS_VIRTUAL_LAB_INFO** mux_virtual_lab_array = nullptr;
int mux_gh_drivers_per_lab = 0, mux_hh_drivers_per_lab = 0;
int mux_input_gh_lines_per_row = 0, mux_number_of_extra_gh_lines_per_row = 0;
int mux_worst_gain = 0;
int mux_min_vertical_pin_problem = 0, mux_min_horizontal_bidir_problem = 0, mux_min_gv_line_problem = 0,
    mux_min_gh_driver_problem = 0, mux_min_legal_mcells_problem = 0, mux_min_input_gh_line_problem = 0,
    mux_min_input_pin_problem = 0, mux_min_lab_chain_problem = 0, mux_min_positional_problem = 0;
int mux_all_non_empty_labs_locked = 0;
int mux_number_of_cells_in_labs = 0;
int mux_use_neighbor_column = 0;
// The first number of a pair weighs row line drivers, the second GV lines. Pair 0, {1, 5}, makes
// one GV line count as much as five drivers; pair 4 counts both alike. The sort weight and the fit
// metric read the same table, so one pair index steers both.
const int mux_multiple_pairs[5][2] = {{1, 5}, {1, 4}, {1, 3}, {1, 2}, {1, 1}};

namespace {

constexpr const char* kUnit = "muxlabpl";

// The virtual LAB of each fitter LAB, so that the lookup never searches.
std::vector<MUXS_VIRTUAL_LAB_INFO*> by_fitter_lab;

// What one macrocell needs: per row and method GH or HH, per method GV.
struct demand {
  // Flags rather than counts: if several reasons ask for the same line on behalf of one macrocell,
  // add_demand still books a single driver.
  bool gh[MUX_MAX_ROWS][2] = {};
  bool hh[MUX_MAX_ROWS][2] = {};
  bool gv[2] = {};
  // The pessimistic flag is set in either case; the optimistic one is left out for a demand that
  // may not arise. A line counted optimistically is thus counted pessimistically too.
  void need_gh(int row, bool pessimistic_only) {
    gh[row][MUX_PESSIMISTIC_METHOD] = true;
    if (!pessimistic_only) gh[row][MUX_OPTIMISTIC_METHOD] = true;
  }
  void need_hh(int row, bool pessimistic_only) {
    hh[row][MUX_PESSIMISTIC_METHOD] = true;
    if (!pessimistic_only) hh[row][MUX_OPTIMISTIC_METHOD] = true;
  }
  void need_gv(bool pessimistic_only) {
    gv[MUX_PESSIMISTIC_METHOD] = true;
    if (!pessimistic_only) gv[MUX_OPTIMISTIC_METHOD] = true;
  }
};

// Turns the flags of one cell into counts of the LAB, at most one driver per row and method. GH
// wins over HH: a cell with both flags set in a row books the GH driver and no HH driver there. An
// HH demand on a device without two halves fails the check.
void add_demand(MUXS_VIRTUAL_LAB_INFO* lab, const demand& d) {
  for (int r = 0; r < mux_number_of_rows; ++r)
    for (int m = 0; m < 2; ++m) {
      if (d.gh[r][m]) {
        ++lab->gh_drivers[r][m];
      } else if (d.hh[r][m]) {
        MUX_CHECK(MUX_DEVICE_HAS_TWO_HALVES(), kUnit);
        ++lab->hh_drivers[r][m];
      }
    }
  for (int m = 0; m < 2; ++m) lab->gv_lines[m] += d.gv[m] ? 1 : 0;
}

// VIO positions a column's output duals may take before they need row lines.
int output_pins_per_column() {
  const int v = mux_device_info.get_vio_per_column();
  return MUX_DEVICE_HAS_TWO_HALVES() ? 2 * v : v;
}

bool is_pin_with_dests(const MUX_CELL_CLASS* cell) { return cell->is_pin() && cell->dests.size() > 0; }

// Whether some fixed macrocell of the LAB, placed in `column`, drives `gh`
// as its main row line while feeding `row` through row lines.
bool lab_claims_gh(MUXS_VIRTUAL_LAB_INFO* lab, int column, int row, const MUX_ROUTING_ELEMENT_CLASS* gh) {
  // The fixed position is translated into the asked column, because the question is which line the
  // macrocell would drive if the LAB stood there, not where it stands now.
  for (int k = 0; k < lab->cells; ++k) {
    MUX_CELL_CLASS* cell = lab->cell_list[k];
    if (!cell->in_fixed_position() || (mux_cell_feeds_row(cell, row) & 2) == 0) continue;
    const MUX_ROUTING_ELEMENT_CLASS* e = cell->get_fixed_position_in_column(column);
    if (e != nullptr && e->is_mcell() && e->main_gh == gh) return true;
  }
  return false;
}

// The sorted elements are themselves pointers, so the sort hands over pointers to pointers; they
// are unwrapped once here and passed on to the typed comparison.
int compare_labs(const void* a, const void* b) {
  const MUXS_VIRTUAL_LAB_INFO* x = *static_cast<MUXS_VIRTUAL_LAB_INFO* const*>(a);
  const MUXS_VIRTUAL_LAB_INFO* y = *static_cast<MUXS_VIRTUAL_LAB_INFO* const*>(b);
  return mux_virtual_lab_cmp(&x, &y);
}

}  // namespace

// The result is a bit mask: bit 2 stands for feeding the row through GH, bit 1 through HH. Callers
// test bit 2 first, so a value of 3 counts as GH. A cell without a feeds_row table feeds no row.
int mux_cell_feeds_row(const MUX_CELL_CLASS* cell, int row) {
  MUX_CHECK(row >= 0, kUnit);
  MUX_CHECK(row < mux_number_of_rows, kUnit);
  return cell->feeds_row != nullptr ? cell->feeds_row[row] : 0;
}

// LABs are numbered row by row, so the remainder is the column and the quotient the row. With 6
// columns, LAB 13 lies in column 1 of row 2, both counted from 0.
int mux_column_of_lab(int lab) {
  MUX_CHECK(lab >= 0, kUnit);
  MUX_CHECK(lab < mux_number_of_labs, kUnit);
  return lab % mux_number_of_columns;
}

// The input pin total is cleared on request only, so it survives the resets with 0 that precede
// each placement attempt and each verification.
void mux_clear_problem_totals(int all) {
  mux_min_vertical_pin_problem = mux_min_horizontal_bidir_problem = mux_min_gv_line_problem = 0;
  mux_min_gh_driver_problem = mux_min_legal_mcells_problem = mux_min_input_gh_line_problem = 0;
  mux_min_lab_chain_problem = mux_min_positional_problem = 0;
  if (all) mux_min_input_pin_problem = 0;
}

void mux_init_miscellaneous() {
  // The per-row and per-column tables, such as those in the demand struct, have these fixed sizes;
  // a larger device would index past their ends.
  MUX_CHECK(mux_number_of_rows <= MUX_MAX_ROWS, kUnit);
  MUX_CHECK(mux_number_of_columns <= MUX_MAX_COLUMNS, kUnit);
  const MUX_ELEMENT_TYPE_CLASS* gh = mux_device_info.get_element_type(DB_MT_GH);
  MUX_CHECK(gh != NULL, kUnit);
  mux_input_gh_lines_per_row = 0;
  // The lines of the first GH group stand for any row: the count of those an I/O can feed is used
  // as the number per row. Indices without an element are skipped.
  for (int i = gh->min_index; i <= gh->max_index; ++i)
    if (const MUX_ROUTING_ELEMENT_CLASS* e = gh->get_element_in_group(gh->min_group, i))
      mux_input_gh_lines_per_row += e->can_be_fed_by_io() ? 1 : 0;
  mux_clear_problem_totals(1);
  const bool halves = MUX_DEVICE_HAS_TWO_HALVES();
  mux_number_of_extra_gh_lines_per_row = 0;
  if (mux_part_mask() & 0x1000000u) {
    MUX_CHECK(!MUX_DEVICE_HAS_TWO_HALVES(), kUnit);
    // The GH lines left once each macrocell of a row has one. With 100 lines per row, 16
    // macrocells per LAB and 6 columns, 100 - 96 leaves 4.
    mux_number_of_extra_gh_lines_per_row =
        mux_device_info.get_gh_per_row() - mux_device_info.get_mcells_per_lab() * mux_number_of_columns;
  }
  // Without a loaded mux_ddf the limit becomes 0. The HH limit equals the GH limit on a device
  // with two halves and is 0 otherwise.
  mux_gh_drivers_per_lab = mux_ddf != nullptr ? mux_ddf->hdr.MaxMC : 0;
  mux_hh_drivers_per_lab = halves ? mux_gh_drivers_per_lab : 0;
  const int g = mux_device_info.get_gv_per_column();
  // A negative bound built from squares, as the rating of a placement sums squared line use. With
  // 10 GV lines per column, 4 rows and 16 drivers per LAB it is -(1000 + 1024) = -2024.
  mux_worst_gain = -(10 * g * g + mux_number_of_rows * mux_gh_drivers_per_lab * mux_gh_drivers_per_lab);
}

// Starts from nothing, since the init methods only add to the counters of a LAB. mux_column_info
// must already hold the sections, and the links between LABs are made later by
// mux_connect_virtual_labs.
void mux_create_virtual_labs() {
  mux_delete_virtual_labs();
  mux_virtual_lab_array =
      static_cast<MUXS_VIRTUAL_LAB_INFO**>(mux_alloc(sizeof(MUXS_VIRTUAL_LAB_INFO*) * mux_number_of_labs));
  by_fitter_lab.assign(static_cast<std::size_t>(mux_number_of_labs), nullptr);
  for (int lab = 0; lab < mux_number_of_labs; ++lab) {
    auto* v = new MUXS_VIRTUAL_LAB_INFO;
    v->index = v->fitter_lab = lab;
    v->row = lab / mux_number_of_columns;
    const int column = lab % mux_number_of_columns;
    // The fitter's query takes row and column counted from 1, while everything here counts from 0.
    v->locked = mux_fit_lab_is_locked(v->row + 1, column + 1);
    // A LAB keeps the section of its original column; later steps consider columns of that section
    // alone when they look for another place.
    v->section = mux_column_info[column].section;
    mux_virtual_lab_array[lab] = v;
    by_fitter_lab[static_cast<std::size_t>(lab)] = v;
  }
}

void mux_delete_virtual_labs() {
  // The loop frees as many LABs as mux_number_of_labs says now, so that number must not change
  // between creating and deleting. The lookup table holds the same pointers and is emptied too, or
  // it would keep dangling ones.
  if (mux_virtual_lab_array != nullptr) {
    for (int i = 0; i < mux_number_of_labs; ++i) delete mux_virtual_lab_array[i];
    mux_free(&mux_virtual_lab_array);
  }
  by_fitter_lab.clear();
}

// Adds one macrocell to the LAB's counts. It must run once per cell: a second call would list the
// cell twice and double its demand.
void mux_init_virtual_lab_from_mcell(MUXS_VIRTUAL_LAB_INFO* lab, MUX_CELL_CLASS* cell) {
  MUX_CHECK(lab != NULL, kUnit);
  MUX_CHECK(cell != NULL, kUnit);
  if (cell->cell_type != MUX_CELL_MCELL) cell->cell_check_failed("cell->is_mcell()", __LINE__, kUnit);
  if (lab->cells >= MUX_MAX_MCELLS_PER_LAB)
    cell->cell_check_failed("lab->cells < MUX_MAX_MCELLS_PER_LAB", __LINE__, kUnit);
  const bool halves = MUX_DEVICE_HAS_TWO_HALVES();
  lab->cell_list[lab->cells++] = cell;
  // Relies on mux_update_virtual_labs having set the flag to 1 before the first cell; one
  // macrocell in an unlocked LAB is enough to clear it.
  if (!lab->locked) mux_all_non_empty_labs_locked = 0;
  if (cell->mcell_output_dual != nullptr) ++lab->output_pins;
  if (cell->lender != nullptr || cell->borrower != nullptr) ++lab->chain_cells;
  if (cell->in_fixed_position()) ++lab->fixed_mcells;
  demand d;
  for (int r = 0; r < mux_number_of_rows; ++r) {
    const int feed = mux_cell_feeds_row(cell, r);
    if (feed & 2)
      d.need_gh(r, false);
    else if (feed & 1)
      d.need_hh(r, false);
  }
  // What the output pin costs depends on where it is. Fixed on a VIO, it surely takes a GV line,
  // so both methods count it. Not fixed, it might end up there, so the pessimistic method alone
  // counts a GV line and a line in the LAB's own row. Fixed anywhere else, it adds nothing here.
  if (const MUX_CELL_CLASS* dual = cell->mcell_output_dual; dual != nullptr) {
    const MUX_ROUTING_ELEMENT_CLASS* fixed = const_cast<MUX_CELL_CLASS*>(dual)->get_fixed_position();
    if (fixed != nullptr && fixed->is_type(DB_MT_VIO)) {
      d.need_gv(false);
    } else if (fixed == nullptr) {
      if (halves)
        d.need_hh(lab->row, true);
      else
        d.need_gh(lab->row, true);
      d.need_gv(true);
    }
    // output_pins already includes this cell, so the demand begins with the first pin beyond the
    // column's room. With room for 2, the third macrocell with an output dual needs a GH line
    // under both methods, while the first two stay as they were.
    if (lab->output_pins > output_pins_per_column()) d.need_gh(lab->row, false);
  }
  // Other rows are reached over a GV line, which both methods count. Without two halves, the
  // pessimistic method also reckons with a GH line in the LAB's own row.
  if (cell->feeds_other_rows()) {
    if (!halves) d.need_gh(lab->row, true);
    d.need_gv(false);
  }
  add_demand(lab, d);
}

void mux_init_virtual_lab_from_dual(MUXS_VIRTUAL_LAB_INFO* lab, MUX_CELL_CLASS* cell) {
  MUX_CHECK(lab != NULL, kUnit);
  MUX_CHECK(cell != NULL, kUnit);
  if (cell->cell_type != MUX_CELL_BIDIR) cell->cell_check_failed("cell->is_bidir()", __LINE__, kUnit);
  // A bidirectional that stays within its row is merely counted here. Its cost depends on the
  // column, so book_lines_and_pins works it out when the LAB is placed. This test comes before the
  // one for a fixed position, so fixed ones are counted as well.
  if (!cell->feeds_other_rows()) {
    ++lab->horizontal_bidirs;
    return;
  }
  // A fixed pin does not move with the LAB, so it must not become part of the LAB's demand; fixed
  // pins are charged to their column or row in mux_init_row_and_column_info.
  if (cell->get_fixed_position() != nullptr) return;
  demand d;
  d.need_gv(false);
  for (int r = 0; r < mux_number_of_rows; ++r) {
    const int feed = mux_cell_feeds_row(cell, r);
    if (feed & 2)
      d.need_gh(r, false);
    else if (feed & 1)
      d.need_hh(r, false);
  }
  add_demand(lab, d);
  ++lab->vertical_bidirs;
}

// Expects LABs fresh from mux_create_virtual_labs, because the counts and illegal_mcells are added
// to and not reset. The two position checks come last: they go through the cell lists that the
// loop fills.
void mux_update_virtual_labs() {
  MUX_CHECK(mux_cell_list != NULL, kUnit);
  mux_all_non_empty_labs_locked = 1;
  for (int k = 0; k < mux_cell_list->size(); ++k) {
    MUX_CELL_CLASS* cell = mux_cell_list->array[k];
    if (cell->cell_type != MUX_CELL_MCELL) continue;
    MUXS_VIRTUAL_LAB_INFO* lab = mux_virtual_lab_of_fitter_lab(cell->lab);
    mux_init_virtual_lab_from_mcell(lab, cell);
    if (cell->mcell_output_dual != nullptr && cell->mcell_output_dual->cell_type == MUX_CELL_BIDIR)
      mux_init_virtual_lab_from_dual(lab, cell->mcell_output_dual);
  }
  mux_check_for_illegal_mcell_positions();
  if (!MUX_DEVICE_HAS_TWO_HALVES()) mux_check_for_vio_blocked_by_mcells();
}

// For each unlocked LAB and each column of its section, counts the fixed macrocells that would
// find no position of their own there. The traced flag marks positions already taken, and the list
// remembers which flags to take back.
void mux_check_for_illegal_mcell_positions() {
  MUX_ROUTING_ELEMENT_LIST_CLASS* list = mux_routing_element_list_bank->get_free_item();
  for (int l = 0; l < mux_number_of_labs; ++l) {
    MUXS_VIRTUAL_LAB_INFO* lab = mux_virtual_lab_array[l];
    list->reset();
    if (!lab->locked)
      for (int k = 0; k < lab->cells; ++k) {
        MUX_CELL_CLASS* cell = lab->cell_list[k];
        if (!cell->in_fixed_position()) continue;
        for (int c = 0; c < mux_number_of_columns; ++c) {
          if (mux_column_info[c].section != lab->section) continue;
          MUX_ROUTING_ELEMENT_CLASS* position = cell->get_fixed_position_in_column(c);
          // Either the column has no matching position or an earlier cell of this LAB holds it. If
          // two fixed cells map to the same element in column 2, the first marks it and the second
          // raises illegal_mcells[2] to 1.
          if (position == nullptr || position->traced) {
            ++lab->illegal_mcells[c];
          } else {
            position->traced = 1;
            list->append(position);
          }
        }
      }
    // The marks must go before the next LAB is looked at; otherwise its cells would find positions
    // taken by a LAB that does not compete with them.
    mux_clear_all_routing_element_traced_flags(list);
  }
  mux_routing_element_list_bank->put_free_item(list);
}

// Tries each virtual LAB against the pins fixed in each column, for the rows that a pin feeds over
// GH. A pin feeding two rows may therefore count twice against the same LAB and column.
void mux_check_for_vio_blocked_by_mcells() {
  for (int l = 0; l < mux_number_of_labs; ++l)
    for (int c = 0; c < mux_number_of_columns; ++c) {
      const MUXS_COLUMN_INFO& column = mux_column_info[c];
      for (int k = 0; k < column.fixed_io_count; ++k) {
        MUX_CELL_CLASS* cell = column.fixed_io_cells[k];
        if (!is_pin_with_dests(cell)) continue;
        for (int r = 0; r < mux_number_of_rows; ++r)
          if (mux_cell_feeds_row(cell, r) & 2)
            mux_check_lab_blocks_vio_in_row(mux_virtual_lab_array[l], cell, r);
      }
    }
}

// Follows the path from the VIO over its GV lines to the GH lines of the row. One GH line that the
// LAB's fixed macrocells leave free is enough to keep the column open; if they claim them all, the
// column gets one more illegal macrocell.
void mux_check_lab_blocks_vio_in_row(MUXS_VIRTUAL_LAB_INFO* lab, MUX_CELL_CLASS* cell, int row) {
  MUX_CHECK(lab != NULL, kUnit);
  MUX_CHECK(cell != NULL, kUnit);
  const MUX_ROUTING_ELEMENT_CLASS* vio = cell->get_fixed_position();
  if (vio == nullptr) cell->cell_check_failed("routing_element != NULL", __LINE__, kUnit);
  const int column = vio->column;
  // Assumed until a free GH line turns up, so a VIO without any path to this row counts as blocked
  // too.
  bool blocks = true;
  for (const MUX_ROUTING_ELEMENT_CLASS* gv : vio->dests) {
    if (!gv->is_type(DB_MT_GV)) continue;
    for (const MUX_ROUTING_ELEMENT_CLASS* gh : gv->dests)
      if (gh->is_type(DB_MT_GH) && gh->row == row && !lab_claims_gh(lab, column, row, gh)) blocks = false;
  }
  if (blocks) ++lab->illegal_mcells[column];
}

namespace {

// Links `from`'s chain neighbour (a borrower when `forward`) to `to`, each
// link unique and pointing back.
void link_chain(MUXS_VIRTUAL_LAB_INFO* from, MUXS_VIRTUAL_LAB_INFO* to, bool forward) {
  // Only the side of `from` is written. The other side may still be null at this moment, since it
  // is set when the cell at the other end of the link is visited; hence the checks accept either
  // null or the matching LAB.
  if (forward) {
    MUX_CHECK(from->borrower == NULL || from->borrower == to, kUnit);
    MUX_CHECK(to->lender == NULL || to->lender == from, kUnit);
    from->borrower = to;
  } else {
    MUX_CHECK(from->lender == NULL || from->lender == to, kUnit);
    MUX_CHECK(to->borrower == NULL || to->borrower == from, kUnit);
    from->lender = to;
  }
}

// Two carry chains that cross between the same LABs in opposite directions
// (or LAB links that close a longer ring) leave the LABs with no head: the
// placement places chains from their heads, so a ring's LABs would stay
// without a physical LAB, and no order of columns makes every link of a ring
// a physical one.  The link into the first LAB of each ring is cut, so that
// every LAB is placed; the cells whose chain the cut link carried are then
// held to the routing's chain check, as is any chain whose LABs do not stand
// in order.
void cut_chain_rings() {
  // Walks from lender to lender until the chain ends or comes back to the start. If LABs 0, 1 and
  // 2 lend in a ring, the walk from 0 passes 2 and 1 and returns; cutting the link from 2 to 0
  // leaves the chain 0, 1, 2 with head 0. The later walks from 1 and 2 then end at 0, so a ring is
  // cut once.
  for (int l = 0; l < mux_number_of_labs; ++l) {
    MUXS_VIRTUAL_LAB_INFO* v = mux_virtual_lab_array[l];
    const MUXS_VIRTUAL_LAB_INFO* p = v->lender;
    for (int steps = 0; p != nullptr && p != v && steps < mux_number_of_labs; ++steps) p = p->lender;
    if (p != v) continue;
    mux_debug_message("LAB %d closes a ring of chained LABs; its link from LAB %d is cut", v->fitter_lab,
                      v->lender->fitter_lab);
    // Both ends are cleared, the lender's first, because it is reached through v->lender. Clearing
    // one end alone would fail mux_check_virtual_lab_lender_borrower.
    v->lender->borrower = nullptr;
    v->lender = nullptr;
  }
}

}  // namespace

// Lifts the carry chains from cells to LABs: a link between two cells counts if it crosses from
// one LAB to another. Cell links inside a LAB leave no trace here.
void mux_connect_virtual_labs() {
  for (int k = 0; k < mux_cell_list->size(); ++k) {
    MUX_CELL_CLASS* cell = mux_cell_list->array[k];
    if (cell->cell_type != MUX_CELL_MCELL) continue;
    MUXS_VIRTUAL_LAB_INFO* v = mux_virtual_lab_of_fitter_lab(cell->lab);
    if (cell->borrower != nullptr && cell->borrower->lab != cell->lab)
      link_chain(v, mux_virtual_lab_of_fitter_lab(cell->borrower->lab), true);
    if (cell->lender != nullptr && cell->lender->lab != cell->lab)
      link_chain(v, mux_virtual_lab_of_fitter_lab(cell->lender->lab), false);
  }
  // Comes before the locking below, whose walks along the chain would not end by themselves in a
  // ring.
  cut_chain_rings();
  for (int l = 0; l < mux_number_of_labs; ++l) {
    MUXS_VIRTUAL_LAB_INFO* v = mux_virtual_lab_array[l];
    if (!v->locked) continue;
    // One locked LAB locks its whole chain, since the places of chained LABs depend on each other.
    // The step count runs on through both walks and bounds them, so that damaged links end in the
    // failed check instead of an endless loop.
    int steps = 0;
    for (MUXS_VIRTUAL_LAB_INFO* p = v->lender; p != nullptr && steps <= mux_number_of_labs;
         p = p->lender, ++steps)
      p->locked = 1;
    for (MUXS_VIRTUAL_LAB_INFO* p = v->borrower; p != nullptr && steps <= 2 * mux_number_of_labs;
         p = p->borrower, ++steps)
      p->locked = 1;
    MUX_CHECK(steps <= 2 * mux_number_of_labs, kUnit);
  }
  mux_check_virtual_lab_lender_borrower();
}

void mux_check_virtual_lab_lender_borrower() {
  for (int l = 0; l < mux_number_of_labs; ++l) {
    const MUXS_VIRTUAL_LAB_INFO* v = mux_virtual_lab_array[l];
    MUX_CHECK(v->borrower == NULL || v->borrower->lender == v, kUnit);
    MUX_CHECK(v->lender == NULL || v->lender->borrower == v, kUnit);
  }
}

// Charges the fixed pins to columns and rows. It adds to the counters, so
// mux_unplace_all_virtual_labs has to clear them first, as mux_try_one_placement does; calling it
// twice in a row would charge the pins twice.
void mux_init_row_and_column_info() {
  for (int k = 0; k < mux_cell_list->size(); ++k) {
    MUX_CELL_CLASS* cell = mux_cell_list->array[k];
    if (!is_pin_with_dests(cell)) continue;
    const MUX_ROUTING_ELEMENT_CLASS* position = cell->get_fixed_position();
    if (position == nullptr) continue;
    if (position->is_type(DB_MT_VIO)) {
      MUXS_COLUMN_INFO& column = mux_column_info[position->column];
      // The pin's place is settled, so both counting methods charge the same: one GV line, plus
      // one driver for each row it feeds.
      for (int m = 0; m < 2; ++m) ++column.gv_lines_used[m];
      for (int r = 0; r < mux_number_of_rows; ++r) {
        const int feed = mux_cell_feeds_row(cell, r);
        for (int m = 0; m < 2; ++m) {
          if (feed & 2) {
            ++column.gh_drivers_used[r][m];
          } else if (feed & 1) {
            MUX_CHECK(MUX_DEVICE_HAS_TWO_HALVES(), kUnit);
            ++column.hh_drivers_used[r][m];
          }
        }
      }
      ++column.vertical_pins;
    } else if (position->is_type(DB_MT_HIO)) {
      // A pin on an HIO shares the lines it drives with macrocells. Each macrocell source found on
      // such a line costs its column one GH driver in that row, in the pessimistic count alone.
      for (const MUX_ROUTING_ELEMENT_CLASS* driven : position->dests)
        for (const MUX_ROUTING_ELEMENT_CLASS* source : driven->sources)
          if (source->is_type(DB_MT_MCELL) || source->is_type(DB_MT_MCELL_SWAP)) {
            MUX_CHECK(driven->row >= 0, kUnit);
            MUX_CHECK(driven->row < mux_number_of_rows, kUnit);
            ++mux_column_info[source->column].gh_drivers_used[driven->row][MUX_PESSIMISTIC_METHOD];
          }
      ++mux_row_info[position->row].input_gh_lines_used;
    }
  }
  // These sums are set anew here, unlike the line counters above. Rows without cells are skipped
  // when rows are placed again.
  mux_number_of_cells_in_labs = 0;
  for (int r = 0; r < mux_number_of_rows; ++r) mux_row_info[r].cells = 0;
  for (int l = 0; l < mux_number_of_labs; ++l) {
    const MUXS_VIRTUAL_LAB_INFO* v = mux_virtual_lab_array[l];
    mux_row_info[v->row].cells += v->cells;
    mux_number_of_cells_in_labs += v->cells;
  }
}

// Clears what placing and the fixed pins have booked, but leaves the demand and the chain links of
// the virtual LABs, which stay the same for all attempts.
void mux_unplace_all_virtual_labs() {
  for (int c = 0; c < mux_number_of_columns; ++c) {
    MUXS_COLUMN_INFO& column = mux_column_info[c];
    column.output_pins = column.vertical_pins = column.chain_cells = 0;
    std::memset(column.gv_lines_used, 0, sizeof column.gv_lines_used);
    std::memset(column.gh_drivers_used, 0, sizeof column.gh_drivers_used);
    std::memset(column.hh_drivers_used, 0, sizeof column.hh_drivers_used);
    std::memset(column.gh_driver_needed, 0, sizeof column.gh_driver_needed);
  }
  for (int r = 0; r < mux_number_of_rows; ++r) mux_row_info[r].input_gh_lines_used = 0;
  // mux_update_gh_driver_needed counts drivers on the lines themselves, so those counts are part
  // of the state to reset. Types the device lacks are skipped.
  for (int code : {DB_MT_GH, DB_MT_HHL, DB_MT_HHR})
    if (const MUX_ELEMENT_TYPE_CLASS* type = mux_device_info.get_element_type(code))
      mux_for_each_element_of_type(type, [](MUX_ROUTING_ELEMENT_CLASS* e) { e->placed_drivers = 0; });
  for (int l = 0; l < mux_number_of_labs; ++l) {
    mux_virtual_lab_array[l]->physical_lab = MUX_NULL_LAB;
    mux_lab_info[l].used_by_virtual_lab = 0;
  }
  mux_clear_problem_totals(0);
}

// Puts the LABs that are hardest to place first. The weights are computed afresh from the demand,
// so the list can be sorted again with another pair.
void mux_sort_virtual_lab_list(int pair) {
  MUX_CHECK(pair >= 0, kUnit);
  MUX_CHECK(pair < MUX_NUMBER_OF_MULTIPLE_PAIRS, kUnit);
  const int h = mux_multiple_pairs[pair][0], g = mux_multiple_pairs[pair][1];
  MUX_CHECK(h >= 0, kUnit);
  MUX_CHECK(g >= 0, kUnit);
  for (int l = 0; l < mux_number_of_labs; ++l) {
    MUXS_VIRTUAL_LAB_INFO* v = mux_virtual_lab_array[l];
    int drivers = 0;
    for (int r = 0; r < mux_number_of_rows; ++r)
      drivers += v->gh_drivers[r][MUX_PESSIMISTIC_METHOD] + v->hh_drivers[r][MUX_PESSIMISTIC_METHOD];
    // With pair 0, a LAB with cells, 3 GV lines, 2 output pins and 4 drivers weighs 1 + 15 + 2 + 4
    // = 22. The leading 1 keeps a LAB that has cells but no demand above an empty one, as the
    // checks below require.
    v->weight = (v->cells > 0 ? 1 : 0) + g * v->gv_lines[MUX_PESSIMISTIC_METHOD] + v->output_pins +
                v->vertical_bidirs + v->horizontal_bidirs + v->chain_cells + h * drivers;
  }
  // A chain is placed as a whole from its head, so the head carries the weight of all its members.
  // This needs its own pass, after each LAB has its own weight; the members keep theirs.
  for (int l = 0; l < mux_number_of_labs; ++l) {
    MUXS_VIRTUAL_LAB_INFO* head = mux_virtual_lab_array[l];
    if (head->lender != nullptr || head->borrower == nullptr) continue;
    for (const MUXS_VIRTUAL_LAB_INFO* p = head->borrower; p != nullptr; p = p->borrower)
      head->weight += p->weight;
  }
  for (int l = 0; l < mux_number_of_labs; ++l) {
    const MUXS_VIRTUAL_LAB_INFO* v = mux_virtual_lab_array[l];
    if (v->cells == 0)
      MUX_CHECK(v->weight == 0, kUnit);
    else
      MUX_CHECK(v->weight > 0, kUnit);
  }
  mux_qsort(mux_virtual_lab_array, mux_number_of_labs, sizeof(MUXS_VIRTUAL_LAB_INFO*), compare_labs);
}

// Locked LABs come first, as they have no choice of column, then chained ones, then the heavier.
// Equal weights are settled by the LAB number, which makes the order the same on every run
// whatever the sort does with ties.
int mux_virtual_lab_cmp(const MUXS_VIRTUAL_LAB_INFO** pa, const MUXS_VIRTUAL_LAB_INFO** pb) {
  const MUXS_VIRTUAL_LAB_INFO* a = *pa;
  const MUXS_VIRTUAL_LAB_INFO* b = *pb;
  const int la = a->locked != 0, lb = b->locked != 0;
  if (la != lb) return la ? -1 : 1;
  const int ca = a->lender != nullptr || a->borrower != nullptr,
            cb = b->lender != nullptr || b->borrower != nullptr;
  if (ca != cb) return ca ? -1 : 1;
  if (a->weight != b->weight) return a->weight > b->weight ? -1 : 1;
  return a->fitter_lab < b->fitter_lab ? -1 : (a->fitter_lab > b->fitter_lab ? 1 : 0);
}

// Independent of the sort order, as the table behind it is filled once at creation and is not
// reordered.
MUXS_VIRTUAL_LAB_INFO* mux_virtual_lab_of_fitter_lab(int lab) {
  MUX_CHECK(lab >= 0, kUnit);
  MUX_CHECK(lab < mux_number_of_labs, kUnit);
  MUX_CHECK(static_cast<std::size_t>(lab) < by_fitter_lab.size(), kUnit);
  MUXS_VIRTUAL_LAB_INFO* v = by_fitter_lab[static_cast<std::size_t>(lab)];
  MUX_CHECK(v != NULL, kUnit);
  return v;
}

int mux_all_virtual_labs_are_placed() {
  for (int l = 0; l < mux_number_of_labs; ++l)
    if (mux_virtual_lab_array[l]->physical_lab == MUX_NULL_LAB) return 0;
  return 1;
}
