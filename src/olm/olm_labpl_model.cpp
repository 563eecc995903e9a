// The virtual LABs of LAB placement: built from the router cells with their
// estimates of the interconnect they need, linked into LAB chains, ordered
// for placement, and the tests that decide whether one may stand in a
// column (eight violation measures, placeability, the weighted total).

#include <algorithm>
#include <cstdlib>

#include "olm/olm_labpl.h"

// Turns the fitter's LABs into movable records and measures how badly one would sit in a given
// column. Cells add their demands to the record of their LAB as counts of drivers, column lines
// and pins; links between LABs then form the chains. The measures add those demands to what the
// column or row already carries and return the excess over capacity, so zero means it fits. Steps
// that index the LAB array by fitter LAB must run before the sort reorders it. The column, row and
// line counters read here are shared with the placing code, which must keep them in step.
int olm_min_problem[OLM_PROBLEM_KINDS], olm_total_problem[OLM_PROBLEM_KINDS];
// Indexed by fitter LAB number from creation until olm_sort_virtual_lab_list reorders it;
// afterwards a LAB has to be found with olm_virtual_lab_of_fitter_lab.
olm_virtual_lab** olm_virtual_lab_array = nullptr;
int olm_input_gh_lines_per_row = 0, olm_number_of_extra_gh_lines_per_row = 0, olm_use_neighbor_column = 0;
// In the sort the first number weighs row and half-row drivers, the second column lines: under {1,
// 5} one column line counts as much as five drivers.
const int olm_multiple_pairs[5][2] = {{1, 5}, {1, 4}, {1, 3}, {1, 2}, {1, 1}};

namespace {

bool half_rows() { return olm_has_half_rows(); }
// In the helpers below and in the measures, m picks the estimate: zero reads the minimum counts,
// non-zero the maximum ones.
int gv_need(const olm_virtual_lab* v, int m) { return m ? v->max_gv_lines : v->min_gv_lines; }
int gh_need(const olm_virtual_lab* v, int r, int m) { return m ? v->max_gh_drivers[r] : v->min_gh_drivers[r]; }
int hh_need(const olm_virtual_lab* v, int r, int m) { return m ? v->max_hh_drivers[r] : v->min_hh_drivers[r]; }
int gv_used(const olm_column_entry* ci, int m) { return m ? ci->max_gv_lines_used : ci->min_gv_lines_used; }
int gh_used(const olm_column_entry* ci, int r, int m) {
  return m ? ci->max_gh_drivers_used[r] : ci->min_gh_drivers_used[r];
}
int hh_used(const olm_column_entry* ci, int r, int m) {
  return m ? ci->max_hh_drivers_used[r] : ci->min_hh_drivers_used[r];
}

// The row line a cell at macrocell position i of column c drives in row r,
// and the half-row line there.
olm_gh* position_line(int r, int c, int i) {
  // With half rows, gh[0] is the half-row line and gh[1] the row line; without them gh[0] is the
  // row line itself.
  const olm_mcell* m = olm_mcell_array[olm_row_col_to_lab(r, c)][i];
  return m == nullptr ? nullptr : (half_rows() ? m->gh[1] : m->gh[0]);
}
olm_gh* position_half_line(int r, int c, int i) {
  const olm_mcell* m = olm_mcell_array[olm_row_col_to_lab(r, c)][i];
  return m == nullptr ? nullptr : m->gh[0];
}

// The cell's macrocell for column c (0-based), -1 when it may not stand
// there, -2 when it has no legal macrocell table.
int legal_index(const olm_cell* cell, int c) {
  // The table is indexed by column number from 1 and holds macrocell numbers from 1, with 0 for a
  // forbidden column. An entry of 3 gives index 2, an entry of 0 gives -1. Callers must test for a
  // negative result before indexing with it.
  const fit_bme_cell* b = cell->fitter_cell->bme;
  if (b == nullptr || b->legal_mcells == nullptr) return -2;
  return b->legal_mcells[c + 1] - 1;
}

bool drives_pin(const olm_cell* cell) { return cell->is_output || cell->peripheral_output != nullptr; }

bool is_input_pin(const olm_cell* p) { return p->is_input || (p->dual == p && p->is_output); }

void check_lab(int lab, const char* lower, const char* upper) {
  if (!(lab >= 0)) olm_check_failed(lower, __LINE__, OLM_LABPL);
  if (!(lab < olm_number_of_labs)) olm_check_failed(upper, __LINE__, OLM_LABPL);
}

}  // namespace

// Derives the per-row capacities the violation measures compare against and clears both sets of
// problem counters.
void olm_init_miscellaneous() {
  olm_input_gh_lines_per_row = 0;
  // Row 0 stands for the other rows: its number of input lines becomes the limit for each row.
  // With no rows the loop does not touch the line array.
  for (int i = 0; olm_number_of_rows > 0 && i < olm_number_of_gh_per_row; ++i)
    if (olm_gh_array[0][i] != nullptr && olm_gh_array[0][i]->input_line) ++olm_input_gh_lines_per_row;
  for (int k = 0; k < OLM_PROBLEM_KINDS; ++k) olm_min_problem[k] = olm_total_problem[k] = 0;
  // Lines left over once each macrocell position of a row has its own. For example, 96 lines with
  // 8 columns of 10 macrocells leave 16 that drivers from overfull columns can share.
  olm_number_of_extra_gh_lines_per_row =
      (olm_part_mask() & OLM_PM_BASALT) != 0
          ? olm_number_of_gh_per_row - olm_number_of_mcells_per_lab * olm_number_of_columns
          : 0;
}

// Makes one record per fitter LAB, at the index of that LAB, which the cell loops below rely on
// when they look up olm_virtual_lab_array[cell->lab].
void olm_create_virtual_labs() {
  olm_virtual_lab_array = olm_alloc_array<olm_virtual_lab*>(static_cast<std::size_t>(olm_number_of_labs));
  const mux_fitter_services& fitter = mux_get_fitter_services();
  for (int i = 0; i < olm_number_of_labs; ++i) {
    auto* v = olm_alloc_array<olm_virtual_lab>(1);
    v->fitter_lab = i;
    v->row = olm_lab_info[i].row;
    v->column_class = olm_col_info[olm_lab_info[i].column].section;
    // -1 means not placed; the placeability tests and placement checks depend on this value.
    v->physical_lab = -1;
    // The fitter counts rows and columns from 1, hence the added ones.
    if (olm_fitter_bme_chip != nullptr && fitter.lab_locked != nullptr)
      v->lab_locked = fitter.lab_locked(olm_fitter_bme_chip, v->row + 1, olm_lab_info[i].column + 1) ? 1 : 0;
    olm_virtual_lab_array[i] = v;
  }
}

// Adds one macrocell's demands to its LAB. The minimum counts hold what the cell needs in any
// case, the maximum counts also what it may need, so a LAB can be judged on either estimate.
// Calling it twice for one cell would count that cell twice.
void olm_init_virtual_lab_from_mcell(olm_virtual_lab* v, olm_cell* cell) {
  OLM_CELL_CHECK(cell, cell->is_mcell, OLM_LABPL);
  OLM_CELL_CHECK(cell, v->cells < olm_number_of_mcells_per_lab, OLM_LABPL);
  v->cell[v->cells++] = cell;
  const bool pin = drives_pin(cell);
  if (pin) ++v->output_pins;
  if (cell->lender != nullptr || cell->borrower != nullptr) ++v->chain_cells;
  // Flags rather than direct increments, because several reasons below may ask for the same line
  // and a cell must count at most once per row and kind.
  bool min_gh[MAX_ROW] = {}, max_gh[MAX_ROW] = {}, min_hh[MAX_ROW] = {}, max_hh[MAX_ROW] = {};
  bool min_gv = false, max_gv = false;
  const int R = v->row;
  for (int r = 0; r < olm_number_of_rows; ++r) {
    // Bit 1 of must_feed_row asks for a row line, bit 2 for a half-row line; both are firm needs,
    // so they enter both estimates.
    if (cell->must_feed_row[r] & 1) min_gh[r] = max_gh[r] = true;
    if (cell->must_feed_row[r] & 2) min_hh[r] = max_hh[r] = true;
  }
  const olm_io* out = olm_cell_output_io(cell);
  // An output already tied to a column pin is certain to need a column line.
  if (out != nullptr && out->io_type == OLM_COLUMN_IO_TYPE) min_gv = max_gv = true;
  // A pin without a fixed place may be reached from the row or from the column. The maximum counts
  // both ways, while the minimum counts neither unless another test here forces it.
  if (pin) {
    (half_rows() ? max_hh[R] : max_gh[R]) = true;
    max_gv = true;
    // Once the LAB has more output pins than a column has I/O cells, the surplus must leave by the
    // row. With two cells per column, the third pin's cell raises the minimum too.
    if (v->output_pins > olm_number_of_io_per_column && !half_rows()) min_gh[R] = max_gh[R] = true;
  }
  // Feeding a column line makes that line certain, but the row driver stays a possibility that
  // shows in the maximum alone.
  if (cell->feeds_gv) {
    if (!half_rows()) max_gh[R] = true;
    min_gv = max_gv = true;
  }
  for (int r = 0; r < olm_number_of_rows; ++r) {
    v->min_gh_drivers[r] += min_gh[r] ? 1 : 0;
    v->max_gh_drivers[r] += max_gh[r] ? 1 : 0;
    v->min_hh_drivers[r] += min_hh[r] ? 1 : 0;
    v->max_hh_drivers[r] += max_hh[r] ? 1 : 0;
  }
  v->min_gv_lines += min_gv ? 1 : 0;
  v->max_gv_lines += max_gv ? 1 : 0;
}

// Adds the demands of the input side of a bidirectional pin driven from this LAB.
void olm_init_virtual_lab_from_dual(olm_virtual_lab* v, olm_cell* d) {
  OLM_CHECK(d != NULL, OLM_LABPL);
  OLM_CHECK(v != NULL, OLM_LABPL);
  OLM_CELL_CHECK(d, d->dual != NULL, OLM_LABPL);
  // A dual that feeds column lines and has no pin yet will take a vertical pin near the LAB, so
  // its line and row drivers travel with the LAB. One with an assigned pin is not added here,
  // because olm_init_row_and_column_info charges assigned input pins to their own column.
  if (d->feeds_gv && d->fitter_cell->pin <= 0) {
    ++v->min_gv_lines;
    ++v->max_gv_lines;
    for (int r = 0; r < olm_number_of_rows; ++r)
      if (olm_cell_feeds_row(d, r)) {
        ++v->min_gh_drivers[r];
        ++v->max_gh_drivers[r];
      }
    ++v->vertical_pins;
  } else if (!d->feeds_gv) {
    // Duals that feed no column line are kept apart, since their cost depends on how many row I/O
    // cells the chosen position reaches.
    ++v->horizontal_bidirs;
  }
}

// Runs once after the records are made and before the sort: it adds to their counters and finds
// them by fitter LAB number.
void olm_update_virtual_labs() {
  for (int i = 0; i < olm_number_of_cells; ++i) {
    olm_cell* cell = olm_cell_list[i];
    if (!cell->is_mcell || cell->lab < 0) continue;
    olm_virtual_lab* v = olm_virtual_lab_array[cell->lab];
    olm_init_virtual_lab_from_mcell(v, cell);
    if (cell->peripheral_output != nullptr && cell->peripheral_output->dual != nullptr)
      olm_init_virtual_lab_from_dual(v, cell->peripheral_output->dual);
  }
  // A column pin whose every column line into a row leads only onto row
  // lines a virtual LAB's own macrocells drive closes that column to it.
  for (int i = 0; i < olm_number_of_cells; ++i) {
    const olm_cell* p = olm_cell_list[i];
    // Without an assigned pin there is no known column to test.
    if (!is_input_pin(p) || p->fitter_cell->pin < 1) continue;
    const olm_io* io = olm_find_io(p->fitter_cell->pin);
    if (io == nullptr || io->io_type != OLM_COLUMN_IO_TYPE) continue;
    const int C = io->column;
    for (int r = 0; r < olm_number_of_rows; ++r) {
      if (!olm_cell_feeds_row(p, r)) continue;
      for (int l = 0; l < olm_number_of_labs; ++l) {
        olm_virtual_lab* v = olm_virtual_lab_array[l];
        if (v->row != r) continue;
        // Starts true and falls as soon as one column line is found whose row line the LAB leaves
        // free, because one such path is enough for the pin.
        bool all_blocked = true;
        for (const olm_gv* line : io->gv) {
          if (line == nullptr) continue;
          const olm_gh* first = line->gh[r][0];
          bool blocked = false;
          for (int k = 0; k < v->cells && !blocked; ++k) {
            // The question is hypothetical: which macrocell would this cell take if the LAB stood
            // in the pin's column? Cells without a legal position there block nothing.
            const int index = legal_index(v->cell[k], C);
            if (index < 0) continue;
            const olm_mcell* m = olm_mcell_array[olm_row_col_to_lab(r, C)][index];
            blocked = m != nullptr && m->gh[0] != nullptr && m->gh[0] == first;
          }
          if (!blocked) all_blocked = false;
        }
        // The count is kept per column, so that olm_virtual_lab_is_placeable can reject the column
        // without repeating this search.
        if (all_blocked) ++v->input_pin_conflicts[C];
      }
    }
  }
}

// Turns lender and borrower links between cells into links between their LABs. It must run before
// the sort, since it indexes the array by fitter LAB.
void olm_connect_virtual_labs() {
  for (int i = 0; i < olm_number_of_cells; ++i) {
    olm_cell* c = olm_cell_list[i];
    if (!c->is_mcell || c->lab < 0) continue;
    olm_virtual_lab* v = olm_virtual_lab_array[c->lab];
    // Links inside one LAB need no chain, and cells without a LAB have nothing to link to.
    if (c->borrower != nullptr && c->borrower->lab != c->lab && c->borrower->lab >= 0) {
      olm_virtual_lab* borrower_lab = olm_virtual_lab_array[c->borrower->lab];
      if (v->borrower == nullptr) v->borrower = borrower_lab;
      // A LAB may have one borrower LAB and one lender LAB at most; a second, different one stops
      // the run here.
      OLM_CELL_CHECK(c, v->borrower == borrower_lab, OLM_LABPL);
    }
    if (c->lender != nullptr && c->lender->lab != c->lab && c->lender->lab >= 0) {
      olm_virtual_lab* lender_lab = olm_virtual_lab_array[c->lender->lab];
      if (v->lender == nullptr) v->lender = lender_lab;
      OLM_CELL_CHECK(c, v->lender == lender_lab, OLM_LABPL);
    }
  }
  for (int i = 0; i < olm_number_of_labs; ++i) {
    const olm_virtual_lab* v = olm_virtual_lab_array[i];
    if (!v->lab_locked) continue;
    // A chain can move only as a whole, so one locked member locks the others in both directions.
    // The walks end at a null link, which means a chain must not close into a ring.
    for (olm_virtual_lab* l = v->lender; l != nullptr; l = l->lender) l->lab_locked = 1;
    for (olm_virtual_lab* b = v->borrower; b != nullptr; b = b->borrower) b->lab_locked = 1;
  }
}

// Charges the input pins with assigned positions to the columns and rows. It adds to the counters,
// so they must have been cleared first, as olm_try_one_placement does through
// olm_unplace_all_virtual_labs.
void olm_init_row_and_column_info() {
  for (int i = 0; i < olm_number_of_cells; ++i) {
    const olm_cell* p = olm_cell_list[i];
    if (!is_input_pin(p) || p->fitter_cell->pin < 1) continue;
    const olm_io* io = olm_find_io(p->fitter_cell->pin);
    if (io == nullptr) continue;
    if (io->io_type == OLM_COLUMN_IO_TYPE) {
      olm_column_entry& ci = olm_col_info[io->column];
      // A fixed column pin is certain to use its line, so both estimates rise, as do the drivers
      // in the rows it feeds.
      ++ci.min_gv_lines_used;
      ++ci.max_gv_lines_used;
      for (int r = 0; r < olm_number_of_rows; ++r)
        if (olm_cell_feeds_row(p, r)) {
          ++ci.min_gh_drivers_used[r];
          ++ci.max_gh_drivers_used[r];
        }
      ++ci.vertical_pins;
    } else if (io->io_type == OLM_ROW_IO_TYPE) {
      // A row pin may enter on one of several lines. Each line that belongs to a LAB raises just
      // the maximum of that LAB's column, as a possible use.
      for (const olm_gh* g : io->gh)
        if (g != nullptr && g->lab >= 0) ++olm_col_info[olm_lab_info[g->lab].column].max_gh_drivers_used[g->row];
      // The pin takes one input line of its row however many lines it could choose from.
      ++olm_row_info[io->row].input_gh_lines_used;
    }
  }
}

namespace {

// Orders the hardest LABs first, while the columns are still empty: locked ones, then chain
// members, then the heavier ones.
int virtual_lab_cmp(const void* pa, const void* pb) {
  const olm_virtual_lab* a = *static_cast<olm_virtual_lab* const*>(pa);
  const olm_virtual_lab* b = *static_cast<olm_virtual_lab* const*>(pb);
  if (a->lab_locked != b->lab_locked) return a->lab_locked ? -1 : 1;
  const bool ac = a->lender != nullptr || a->borrower != nullptr;
  const bool bc = b->lender != nullptr || b->borrower != nullptr;
  if (ac != bc) return ac ? -1 : 1;
  // During the sort this field holds a weight computed by olm_sort_virtual_lab_list, not a number
  // of columns.
  if (a->unplaceable_columns != b->unplaceable_columns) return a->unplaceable_columns > b->unplaceable_columns ? -1 : 1;
  // qsort does not keep the order of equal elements, so the fitter LAB number settles ties and
  // makes the result repeatable.
  return a->fitter_lab < b->fitter_lab ? -1 : (a->fitter_lab > b->fitter_lab ? 1 : 0);
}

}  // namespace

// Weighs each LAB by its maximum demands and sorts the array by it. With multiples 1 and 5, a LAB
// with 3 column lines, 6 drivers and 2 output pins weighs 15 + 6 + 2 = 23.
void olm_sort_virtual_lab_list(int gh_driver_multiple, int gv_line_multiple) {
  OLM_CHECK(gh_driver_multiple >= 0, OLM_LABPL);
  OLM_CHECK(gv_line_multiple >= 0, OLM_LABPL);
  std::vector<int> own(static_cast<std::size_t>(olm_number_of_labs));
  for (int i = 0; i < olm_number_of_labs; ++i) {
    olm_virtual_lab* v = olm_virtual_lab_array[i];
    int w = gv_line_multiple * v->max_gv_lines + v->output_pins + v->vertical_pins + v->horizontal_bidirs +
            v->chain_cells;
    int drivers = 0;
    for (int r = 0; r < olm_number_of_rows; ++r) drivers += v->max_gh_drivers[r] + v->max_hh_drivers[r];
    // Borrows the field as the sort key; init_for_row_place later overwrites it with a real count
    // of columns.
    v->unplaceable_columns = w + gh_driver_multiple * drivers;
  }
  for (int i = 0; i < olm_number_of_labs; ++i) own[static_cast<std::size_t>(i)] = olm_virtual_lab_array[i]->unplaceable_columns;
  for (int i = 0; i < olm_number_of_labs; ++i) {
    olm_virtual_lab* v = olm_virtual_lab_array[i];
    // Just the head of a chain, which lends to no other LAB, collects the weights, because placing
    // the head places its lenders too. Weights of 10, 7 and 5 give the head 22.
    if (v->lender == nullptr || v->borrower != nullptr) continue;
    for (olm_virtual_lab* l = v->lender; l != nullptr; l = l->lender) {
      // A lender's own weight, as computed above.
      int lender_weight = 0;
      for (int k = 0; k < olm_number_of_labs; ++k)
        if (olm_virtual_lab_array[k] == l) lender_weight = own[static_cast<std::size_t>(k)];
      v->unplaceable_columns += lender_weight;
    }
  }
  std::qsort(olm_virtual_lab_array, static_cast<std::size_t>(olm_number_of_labs), sizeof(olm_virtual_lab*),
             virtual_lab_cmp);
}

// Searches rather than indexes, so it works before and after the sort.
olm_virtual_lab* olm_virtual_lab_of_fitter_lab(int fitter_lab) {
  OLM_CHECK(fitter_lab >= 0, OLM_LABPL);
  OLM_CHECK(fitter_lab < olm_number_of_labs, OLM_LABPL);
  olm_virtual_lab* virtual_lab = nullptr;
  for (int i = 0; i < olm_number_of_labs && virtual_lab == nullptr; ++i)
    if (olm_virtual_lab_array[i]->fitter_lab == fitter_lab) virtual_lab = olm_virtual_lab_array[i];
  OLM_CHECK(virtual_lab != NULL, OLM_LABPL);
  return virtual_lab;
}

// Finds the column that shares half-row line capacity with this one: a quarter of the width away
// within the same half. With 8 columns, 1 pairs with 3 and 5 with 7.
olm_column_entry* olm_get_column_info_hh_partner(const olm_column_entry* ci) {
  const int half = olm_number_of_columns / 2, quarter = half / 2;
  const int c = ci->column;
  // The test of half comes first to keep a single-column layout from taking a remainder by zero.
  const int partner = half > 0 && c % half >= quarter ? c - quarter : c + quarter;
  // Keeps the index inside the table for uneven widths: with 5 columns, column 4 would map to 5
  // and is brought back to 4.
  return &olm_col_info[std::clamp(partner, 0, olm_number_of_columns - 1)];
}

// Finds the column that shares row-line capacity when half rows exist, half the width away: with 8
// columns, 1 pairs with 5.
olm_column_entry* olm_get_column_info_gh_partner(const olm_column_entry* ci) {
  const int half = olm_number_of_columns / 2;
  const int c = ci->column;
  const int partner = c >= half ? c - half : c + half;
  return &olm_col_info[std::clamp(partner, 0, olm_number_of_columns - 1)];
}

namespace {

olm_column_entry* neighbour(const olm_column_entry* ci) {
  // Pairs columns 0 and 1, 2 and 3, and so on; the last column of an odd count has no neighbour.
  const int n = ci->column ^ 1;
  return n < olm_number_of_columns ? &olm_col_info[n] : nullptr;
}

}  // namespace

int olm_vertical_pins_violation(const olm_virtual_lab* v, const olm_column_entry* ci) {
  // A LAB that adds no demand is not blamed for a column that is already overfull; the other
  // capacity measures follow the same rule.
  if (v->vertical_pins == 0) return 0;
  return std::max(0, ci->vertical_pins + v->vertical_pins - olm_number_of_io_per_column);
}

int olm_horizontal_bidirs_violation(const olm_virtual_lab* v, const olm_column_entry* ci, int m) {
  const int H = v->horizontal_bidirs;
  if (H == 0) return 0;
  // Row I/O cells that this position reaches directly can take horizontal bidirectionals, so they
  // widen both limits below.
  const int S = olm_lab_info[olm_row_col_to_lab(v->row, ci->column)].same_row_io;
  const int V = ci->vertical_pins + v->vertical_pins;
  const int G = gv_used(ci, m) + gv_need(v, m);
  // With 2 I/O cells per column, S = 1, H = 2 and V = 3, the demand of 5 exceeds 3 and the result
  // is 2. The column-line limit is looked at when the pins fit, so one excess is reported, not the
  // sum of both.
  if (H + V > olm_number_of_io_per_column + S) return H + V - (olm_number_of_io_per_column + S);
  if (H + G > olm_number_of_gv_per_column + S) return H + G - (olm_number_of_gv_per_column + S);
  return 0;
}

int olm_gv_lines_violation(const olm_virtual_lab* v, const olm_column_entry* ci, int m) {
  if (gv_need(v, m) == 0) return 0;
  const int U = gv_used(ci, m) + gv_need(v, m);
  const olm_column_entry* n = neighbour(ci);
  // When neighbouring columns share their lines, the neighbour's use counts against the pooled
  // capacity.
  const int N = olm_use_neighbor_column && n != nullptr ? gv_used(n, m) : 0;
  const int capacity = (olm_use_neighbor_column ? 2 : 1) * olm_number_of_gv_per_column;
  return std::max(0, U + N - capacity);
}

// Sums over the rows how many drivers would find no line. Half-row demand that does not fit spills
// over to the row lines, and on parts with extra lines the row's shared surplus is counted as
// well.
int olm_gh_drivers_violation(const olm_virtual_lab* v, const olm_column_entry* ci, int m) {
  const bool hr = half_rows();
  const olm_column_entry* hh_partner = hr ? olm_get_column_info_hh_partner(ci) : nullptr;
  const olm_column_entry* gh_partner = hr ? olm_get_column_info_gh_partner(ci) : nullptr;
  const olm_column_entry* n = olm_use_neighbor_column ? neighbour(ci) : nullptr;
  const olm_column_entry* hh_partner_n = hr && olm_use_neighbor_column ? neighbour(hh_partner) : nullptr;
  const olm_column_entry* gh_partner_n = hr && olm_use_neighbor_column ? neighbour(gh_partner) : nullptr;
  const int factor = olm_use_neighbor_column ? 2 : 1;
  int sum = 0;
  for (int r = 0; r < olm_number_of_rows; ++r) {
    if (gh_need(v, r, m) == 0 && hh_need(v, r, m) == 0) continue;
    int hh = hh_need(v, r, m) + hh_used(ci, r, m) + (hr ? hh_used(hh_partner, r, m) : 0);
    int nh = 0;
    if (n != nullptr) nh += hh_used(n, r, m);
    if (hh_partner_n != nullptr) nh += hh_used(hh_partner_n, r, m);
    // The column's own use is capped because what lies above the cap is already in the row's
    // extra-line count. With 10 drivers per LAB, 4 extra lines, 12 used and a need of 3, the total
    // is 3 + 10 + 2 = 15 against 14, giving 1; uncapped, the surplus of 2 would count twice.
    int gh = gh_need(v, r, m) + std::min(gh_used(ci, r, m), olm_gh_drivers_per_lab) +
             (hr ? gh_used(gh_partner, r, m) : 0);
    int ng = 0;
    if (n != nullptr) ng += gh_used(n, r, m);
    if (gh_partner_n != nullptr) ng += gh_used(gh_partner_n, r, m);
    const int hh_capacity = factor * olm_hh_drivers_per_lab;
    // Twelve half-row drivers against a capacity of ten push two onto the row lines.
    if (hh + nh > hh_capacity) gh += hh + nh - hh_capacity;
    int total = gh + ng;
    if (olm_number_of_extra_gh_lines_per_row != 0)
      total += m ? olm_row_info[r].max_extra_gh_lines_used : olm_row_info[r].min_extra_gh_lines_used;
    const int capacity = factor * olm_gh_drivers_per_lab + olm_number_of_extra_gh_lines_per_row;
    sum += std::max(0, total - capacity);
  }
  return sum;
}

// Counts cells that have no legal macrocell in the column, plus lines that would get more than one
// driver, either from two cells of this LAB or from one cell and a LAB already placed.
int olm_labs_in_column_violation(const olm_virtual_lab* v, const olm_column_entry* ci) {
  const int C = ci->column;
  int count = 0;
  int need_gh[MAX_ROW][MAX_MCELLS_PER_LAB] = {}, need_hh[MAX_ROW][MAX_MCELLS_PER_LAB] = {};
  for (int k = 0; k < v->cells; ++k) {
    const olm_cell* cell = v->cell[k];
    const int i = legal_index(cell, C);
    // Without a table the cell has no position to check and causes no violation.
    if (i == -2) continue;
    if (i < 0) {
      ++count;
      continue;
    }
    for (int r = 0; r < olm_number_of_rows; ++r) {
      if (cell->must_feed_row[r] & 1) ++need_gh[r][i];
      if (cell->must_feed_row[r] & 2) ++need_hh[r][i];
    }
  }
  for (int r = 0; r < olm_number_of_rows; ++r)
    for (int i = 0; i < olm_number_of_mcells_per_lab; ++i) {
      const olm_mcell* mc = olm_mcell_array[olm_row_col_to_lab(r, C)][i];
      if (mc == nullptr) continue;
      if (!half_rows()) {
        const olm_gh* g = mc->gh[0];
        // drivers_needed holds the demand of LABs already placed. Two cells on one line, or one
        // cell on a line with a driver, make the sum 2 and count once.
        if (g != nullptr && need_gh[r][i] != 0 && need_gh[r][i] + g->drivers_needed > 1) ++count;
      } else {
        const olm_gh* h = mc->gh[0];
        if (h != nullptr && need_hh[r][i] != 0 && need_hh[r][i] + h->drivers_needed > 1) ++count;
        const olm_gh* g = mc->gh[1];
        if (g != nullptr && need_gh[r][i] != 0 && need_gh[r][i] + g->drivers_needed > 1) ++count;
      }
    }
  return count;
}

// Adds the input lines this LAB's cells would drive in the row to those already taken, without
// changing a counter.
int olm_input_gh_lines_to_be_used(const olm_virtual_lab* v, const olm_column_entry* ci, int row) {
  int n = olm_row_info[row].input_gh_lines_used;
  for (int k = 0; k < v->cells; ++k) {
    const olm_cell* cell = v->cell[k];
    const int i = legal_index(cell, ci->column);
    if (i < 0 || !(cell->must_feed_row[row] & 1)) continue;
    const olm_gh* g = position_line(row, ci->column, i);
    if (g != nullptr && g->input_line) ++n;
  }
  return n;
}

int olm_input_gh_lines_violation(const olm_virtual_lab* v, const olm_column_entry* ci) {
  int sum = 0;
  for (int r = 0; r < olm_number_of_rows; ++r) {
    const int n = olm_input_gh_lines_to_be_used(v, ci, r);
    // The first test limits the blame to LABs that add to the row's use. With a limit of 4, 3 in
    // use and 2 more needed, the sum grows by 1.
    if (n > olm_row_info[r].input_gh_lines_used && n > olm_input_gh_lines_per_row) sum += n - olm_input_gh_lines_per_row;
  }
  return sum;
}

// Counts input pins that this LAB would cut off: the column pins found beforehand, and row pins
// whose remaining entry lines would be gone.
int olm_input_pins_violation(const olm_virtual_lab* v, const olm_column_entry* ci) {
  const int C = ci->column;
  int count = v->input_pin_conflicts[C];
  for (int k = 0; k < v->cells; ++k) {
    const olm_cell* x = v->cell[k];
    const int i = legal_index(x, C);
    if (i < 0) continue;
    for (int r = 0; r < olm_number_of_rows; ++r) {
      if (!(x->must_feed_row[r] & 1)) continue;
      const olm_gh* L = position_line(r, C, i);
      if (L == nullptr || !L->input_line) continue;
      for (int j = 0; j < olm_number_of_cells; ++j) {
        const olm_cell* p = olm_cell_list[j];
        if (!is_input_pin(p) || p->fitter_cell->pin < 1) continue;
        const olm_io* io = olm_find_io(p->fitter_cell->pin);
        if (io == nullptr || io->io_type != OLM_ROW_IO_TYPE) continue;
        bool on_l = false, other_free = false;
        for (const olm_gh* g : io->gh) {
          if (g == nullptr || g->lab < 0) continue;
          if (g == L)
            on_l = true;
          else if (g->drivers_needed == 0)
            other_free = true;
        }
        // The pin is lost if the cell takes a line it could enter by and none of its other lines
        // is without a driver.
        if (on_l && !other_free) ++count;
      }
    }
  }
  return count;
}

// Returns 1 when a physical neighbour for a chain member is absent or taken by another LAB, else
// 0. It walks to the lenders first and then starts again from P towards the borrowers.
int olm_room_for_lab_chain(const olm_virtual_lab* v, const olm_column_entry* ci) {
  const int P = olm_row_col_to_lab(v->row, ci->column);
  int p = P;
  for (const olm_virtual_lab* l = v->lender; l != nullptr; l = l->lender) {
    p = olm_get_physical_lab_lender(p);
    if (p == -1) return 1;
    // A position held by the chain member itself is no obstacle, since illegal placement may have
    // set part of the chain already.
    if (olm_lab_info[p].used_by_virtual_lab && l->physical_lab != p) return 1;
  }
  p = P;
  for (const olm_virtual_lab* b = v->borrower; b != nullptr; b = b->borrower) {
    p = olm_get_physical_lab_borrower(p);
    if (p == -1) return 1;
    if (olm_lab_info[p].used_by_virtual_lab && b->physical_lab != p) return 1;
  }
  return 0;
}

// Gives -1 at the end of a physical chain, which callers must test before using the result as an
// index.
int olm_get_physical_lab_lender(int physical_lab) {
  check_lab(physical_lab, "physical_lab >= 0", "physical_lab < olm_number_of_labs");
  const olm_lab_entry* e = olm_lab_info[physical_lab].lender;
  if (e == nullptr) return -1;
  check_lab(e->lab, "physical_lab_lender >= 0", "physical_lab_lender < olm_number_of_labs");
  return e->lab;
}

int olm_get_physical_lab_borrower(int physical_lab) {
  check_lab(physical_lab, "physical_lab >= 0", "physical_lab < olm_number_of_labs");
  const olm_lab_entry* e = olm_lab_info[physical_lab].borrower;
  if (e == nullptr) return -1;
  check_lab(e->lab, "physical_lab_borrower >= 0", "physical_lab_borrower < olm_number_of_labs");
  return e->lab;
}

// Follows the virtual and physical lender links in step, and fails as soon as the physical chain
// is shorter or a member does not fit.
int olm_lab_chain_is_placeable(const olm_virtual_lab* v, int physical_lab, int m) {
  int p = physical_lab;
  for (const olm_virtual_lab* next_virtual_lab = v->lender; next_virtual_lab != nullptr;
       next_virtual_lab = next_virtual_lab->lender) {
    OLM_CHECK(next_virtual_lab->physical_lab == -1, OLM_LABPL);
    p = olm_get_physical_lab_lender(p);
    if (p == -1) return 0;
    // The members have a borrower, so the call does not enter the chain test again and the walk
    // stays linear.
    if (!olm_virtual_lab_is_placeable(next_virtual_lab, olm_column_of_lab(p), m)) return 0;
  }
  return 1;
}

// Tests a column without changing counters. The LAB must be off the device, because the measures
// add its demands to those in the columns and would otherwise count them twice.
int olm_virtual_lab_is_placeable(const olm_virtual_lab* v, const olm_column_entry* ci, int m) {
  OLM_CHECK(v != NULL, OLM_LABPL);
  OLM_CHECK(v->physical_lab == -1, OLM_LABPL);
  OLM_CHECK(ci != NULL, OLM_LABPL);
  const int C = ci->column;
  const int P = olm_row_col_to_lab(v->row, C);
  // A locked LAB has one possible position, its own fitter LAB.
  if (v->lab_locked && P != v->fitter_lab) return 0;
  if (v->input_pin_conflicts[C] > 0) return 0;
  if (v->column_class != ci->section) return 0;
  if (olm_lab_info[P].used_by_virtual_lab) return 0;
  if (olm_vertical_pins_violation(v, ci) || olm_horizontal_bidirs_violation(v, ci, m) ||
      olm_gv_lines_violation(v, ci, m) || olm_gh_drivers_violation(v, ci, m) || olm_labs_in_column_violation(v, ci) ||
      olm_input_gh_lines_violation(v, ci) || olm_input_pins_violation(v, ci))
    return 0;
  // The chain is checked from its head alone; a member in the middle is judged for itself.
  if (v->lender != nullptr && v->borrower == nullptr && !olm_lab_chain_is_placeable(v, P, m)) return 0;
  return 1;
}

// Gives the weight of all violations for comparing illegal positions, and on request adds the raw
// values to olm_min_problem.
int olm_placement_violations(const olm_virtual_lab* v, const olm_column_entry* ci, int m, int record) {
  OLM_CHECK(v != NULL, OLM_LABPL);
  OLM_CHECK(v->physical_lab == -1, OLM_LABPL);
  // The order must match the problem constants, since olm_restore_placement_violations subtracts
  // the same measures by name.
  const int values[OLM_PROBLEM_KINDS] = {olm_vertical_pins_violation(v, ci),   olm_horizontal_bidirs_violation(v, ci, m),
                                         olm_gv_lines_violation(v, ci, m),    olm_gh_drivers_violation(v, ci, m),
                                         olm_labs_in_column_violation(v, ci), olm_input_gh_lines_violation(v, ci),
                                         olm_room_for_lab_chain(v, ci)};
  const int pins = olm_input_pins_violation(v, ci);
  int total = pins;
  // A broken chain weighs ten times as much as another violation: one excess column line with no
  // room for the chain gives 1 + 10 = 11. The recorded values stay unweighted, and lost input pins
  // enter the total but no problem counter.
  for (int k = 0; k < OLM_PROBLEM_KINDS; ++k) total += (k == OLM_LAB_CHAIN_PROBLEM ? 10 : 1) * values[k];
  if (record)
    for (int k = 0; k < OLM_PROBLEM_KINDS; ++k) olm_min_problem[k] += values[k];
  return total;
}

// Books (delta 1) or releases (delta -1) the lines the LAB's cells must drive in this column. The
// two calls have to name the same column, or the line counters no longer return to their former
// values.
void olm_update_gh_driver_needed(const olm_virtual_lab* v, const olm_column_entry* ci, int delta) {
  const int C = ci->column;
  for (int k = 0; k < v->cells; ++k) {
    const olm_cell* cell = v->cell[k];
    const int i = legal_index(cell, C);
    if (i < 0) continue;
    for (int r = 0; r < olm_number_of_rows; ++r) {
      if (cell->must_feed_row[r] & 1) {
        if (olm_gh* L = position_line(r, C, i)) {
          L->drivers_needed += delta;
          // An input line taken by a macrocell is no longer there for an input pin, so it counts
          // against the row's limit.
          if (L->input_line) olm_row_info[r].input_gh_lines_used += delta;
        }
      }
      if ((cell->must_feed_row[r] & 2) && half_rows())
        if (olm_gh* H = position_half_line(r, C, i)) H->drivers_needed += delta;
    }
  }
}
