// Whether a cell's chain on a candidate macrocell leaves room for the other
// chains of its LAB: the runs of consecutive free positions it leaves (the
// bins) against the lengths of the other chains (the groups), packed by a
// small first-fit-decreasing search with backtracking.  Occupants are not
// looked at: they can still move.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "olm/olm_internal.h"

namespace {

// Slot 0 of these arrays carries the sum of the sizes and the sizes start at slot 1, hence the
// extra slot. The lengths passed between the packing functions count slot 0 too, so a length of 1
// means an empty list.
constexpr int kSlots = MAX_MCELLS_PER_LAB + 1;

void sort_largest_first(int* first, int count) {
  if (count > 1) std::qsort(first, static_cast<std::size_t>(count), sizeof(int), olm_bin_cmp);
}

// Closes the gaps left by zeroed sizes without changing their order, so a sorted list stays
// sorted. Slot 0 is not touched: {7, 0, 4, 3} with length 4 becomes {7, 4, 3, 0} with length 3.
void compact(int* a, int* length) {
  int n = 1;
  for (int i = 1; i < *length; ++i)
    if (a[i] != 0) a[n++] = a[i];
  for (int i = n; i < *length; ++i) a[i] = 0;
  *length = n;
}

bool in_lab(const olm_mcell* m, int lab) {
  return m != nullptr && olm_row_col_to_lab(m->row, m->column) == lab;
}

}  // namespace

int olm_bin_cmp(const void* a, const void* b) {
  const int x = *static_cast<const int*>(a);
  const int y = *static_cast<const int*>(b);
  return x < y ? 1 : (x > y ? -1 : 0);
}

// Returns 1 when the other chains do not fit. As a side effect it rewrites the binned flags of the
// LAB's macrocells and the temp marks of its cells.
int olm_cell_in_position_blocks_other_chains(olm_mcell* mcell, olm_cell* cell) {
  int bins[kSlots] = {};
  int groups[kSlots] = {};
  const int n = olm_fill_in_mcell_bins(mcell, cell, bins);
  const int m = olm_fill_in_cell_groups(cell, groups);
  for (int i = 1; i <= n; ++i) bins[0] += bins[i];
  for (int i = 1; i <= m; ++i) groups[0] += groups[i];
  return olm_do_groups_fit_in_bins(bins, groups, n, m) == 0 ? 1 : 0;
}

int olm_fill_in_mcell_bins(olm_mcell* mcell, olm_cell* cell, int* bins) {
  const int lab = olm_row_col_to_lab(mcell->row, mcell->column);
  olm_mcell** row = olm_mcell_array[lab];
  for (int i = 0; i < olm_number_of_mcells_per_lab; ++i)
    if (row[i] != nullptr) row[i]->binned = 0;
  olm_mcell* chain_mcell = mcell;
  // Marks the positions the chain would take, so that they split the free runs. The walk follows
  // lender links only, so members on the borrower side of the cell are not counted.
  for (const olm_cell* c = cell; c != nullptr; c = c->lender) {
    OLM_CELL_CHECK(cell, chain_mcell != NULL, OLM_SORT);
    chain_mcell->binned = 1;
    if (c->lender != nullptr) chain_mcell = olm_find_lender_mcell(chain_mcell);
  }
  int number_of_bins = 0;
  for (int i = 0; i < olm_number_of_mcells_per_lab; ++i) {
    olm_mcell* start = row[i];
    if (start == nullptr || start->binned) continue;
    ++number_of_bins;
    OLM_CELL_CHECK(cell, number_of_bins <= MAX_MCELLS_PER_LAB, OLM_SORT);
    start->binned = 1;
    int size = 1;
    // A run grows from its first unmarked position in both directions, and stops at the LAB border
    // or at a marked position. With eight positions linked in a line and a chain on the third and
    // fourth, the bins are 2 and 4.
    for (olm_mcell* m = olm_find_lender_mcell(start); in_lab(m, lab) && !m->binned; m = olm_find_lender_mcell(m)) {
      m->binned = 1;
      ++size;
    }
    for (olm_mcell* m = olm_find_borrower_mcell(start); in_lab(m, lab) && !m->binned;
         m = olm_find_borrower_mcell(m)) {
      m->binned = 1;
      ++size;
    }
    bins[number_of_bins] = size;
  }
  return number_of_bins;
}

int olm_fill_in_cell_groups(olm_cell* cell, int* groups) {
  olm_lab_entry& entry = olm_lab_info[cell->lab];
  for (int i = 0; i < entry.cell_count; ++i) {
    olm_cell* c = entry.cells[i];
    // A set temp means that the cell needs no group: cells without chain links are left out here,
    // and the cell's own chain just below.
    c->temp = c->lender == nullptr && c->borrower == nullptr ? 1 : 0;
  }
  for (olm_cell* c = cell; c != nullptr; c = c->lender) c->temp = 1;
  int number_of_groups = 0;
  for (int i = 0; i < entry.cell_count; ++i) {
    olm_cell* start = entry.cells[i];
    if (start->temp) continue;
    ++number_of_groups;
    OLM_CELL_CHECK(cell, number_of_groups <= MAX_MCELLS_PER_LAB, OLM_SORT);
    start->temp = 1;
    int length = 1;
    // Only members in the same LAB count towards the length; the walk ends at the first one
    // outside it.
    for (olm_cell* c = start->lender; c != nullptr && c->lab == start->lab; c = c->lender) {
      c->temp = 1;
      ++length;
    }
    for (olm_cell* c = start->borrower; c != nullptr && c->lab == start->lab; c = c->borrower) {
      c->temp = 1;
      ++length;
    }
    groups[number_of_groups] = length;
  }
  return number_of_groups;
}

int olm_do_groups_fit_in_bins(int* bins, int* groups, int number_of_bins, int number_of_groups) {
  sort_largest_first(bins + 1, number_of_bins);
  sort_largest_first(groups + 1, number_of_groups);
  return olm_fit_try(bins, groups, number_of_bins + 1, number_of_groups + 1);
}

// Needs sizes in descending order, as it looks only at the tail. Dropped space also leaves the
// sum: with bins 3 and 3 and a smallest group of 4 the sum falls from 6 to 0, and the caller's sum
// test then fails.
int olm_remove_small_bins(int* bins, int bins_length, int smallest_group) {
  while (bins_length > 1 && bins[bins_length - 1] < smallest_group) {
    bins[0] -= bins[bins_length - 1];
    bins[bins_length - 1] = 0;
    --bins_length;
  }
  return bins_length;
}

void olm_remove_exact_fits(int* bins, int* groups, int* bins_length, int* groups_length) {
  int g = 1, b = 1;
  bool removed = false;
  while (g < *groups_length && b < *bins_length && groups[0] != 0 && bins[0] != 0) {
    // Pairing equal sizes loses no solution: whatever else would have gone into this bin fits
    // where the group would have gone.
    if (groups[g] == bins[b]) {
      groups[0] -= groups[g];
      bins[0] -= bins[b];
      groups[g++] = 0;
      bins[b++] = 0;
      removed = true;
    } else if (groups[g] > bins[b]) {
      ++g;
    } else {
      ++b;
    }
  }
  if (removed) {
    compact(bins, bins_length);
    compact(groups, groups_length);
  }
}

void olm_place_groups_loc(int* bins, int* groups, int* bins_length, int* groups_length, int bin_index) {
  (void)bins_length;
  // A group that does not fit is still taken off the list, but the sums stay as they were;
  // olm_fit_try recognises the failure by the unchanged bins[0].
  if (groups[1] < bins[bin_index]) {
    bins[bin_index] -= groups[1];
    bins[0] -= groups[1];
    groups[0] -= groups[1];
    groups[1] = 0;
  }
  --*groups_length;
  if (*groups_length > 1) {
    for (int i = 1; i < *groups_length; ++i) groups[i] = groups[i + 1];
    groups[*groups_length] = 0;
  }
}

int olm_fit_try(int* bins, int* groups, int bins_length, int groups_length) {
  if (groups_length <= 1) return 1;  // no group left to place
  bins_length = olm_remove_small_bins(bins, bins_length, groups[groups_length - 1]);
  if (groups[0] > bins[0]) return 0;
  // With a single bin left, the sum test above is the whole answer.
  if (bins_length == 2) return 1;
  olm_remove_exact_fits(bins, groups, &bins_length, &groups_length);
  if (bins[0] == 0) return groups[0] == 0 ? 1 : 0;
  if (groups[0] <= bins[1]) return 1;
  if (groups[0] > bins[0]) return 0;
  int tried = -1;
  for (int i = 1; i < bins_length; ++i) {
    // Bins of equal size lead to the same remaining problem, so one of them is enough.
    if (bins[i] == tried) continue;
    tried = bins[i];
    int b[kSlots], g[kSlots];
    // Each attempt works on copies, so a failed one leaves nothing to undo. The whole array is
    // copied, so the arguments must have kSlots entries.
    std::memcpy(b, bins, sizeof b);
    std::memcpy(g, groups, sizeof g);
    int nb = bins_length, ng = groups_length;
    olm_place_groups_loc(b, g, &nb, &ng, i);
    if (g[0] == 0) return 1;
    if (b[0] == 0) return 0;
    if (b[0] != bins[0]) {
      // Placing a group shrinks one bin, so the order must be restored before the next level
      // relies on it. For bins 5, 4 and groups 3, 3, 2, the first 3 leaves bins 4, 2; the 2 then
      // fits exactly and the last 3 goes into the 4.
      sort_largest_first(b + 1, nb - 1);
      if (nb > 1 && b[nb - 1] == 0) --nb;
      if (olm_fit_try(b, g, nb, ng) == 1) return 1;
    } else {
      // The bins are in descending order, so a group too large for this one is too large for the
      // rest.
      return 0;
    }
  }
  return 0;
}
