// The routing order of the router cells: each cell gets a class (kept in
// its `temp`) and a weight, and the list is sorted by class, then weight,
// both higher first, then by cell number, so that the order is the same on
// every run.

#include <algorithm>
#include <set>

#include "genlib/ge_sort.h"
#include "olm/olm_internal.h"

namespace {

// Classes only go up here, so the rules below can be tried in any sequence and the highest
// matching class stays.
void raise_class(olm_cell* cell, int at_least) { cell->temp = std::max(cell->temp, at_least); }

// The output pin cell, when there is one, decides alone: its null dual means no partner, even if
// the cell has a dual of its own.
const olm_cell* partner_of(const olm_cell* cell) {
  return cell->peripheral_output != nullptr ? cell->peripheral_output->dual : cell->dual;
}

bool first_gh_fed_by_io(const olm_mcell* mcell) { return mcell->gh[0] != nullptr && mcell->gh[0]->input_line != 0; }

// Also raises the class in two cases, so `temp` has to be reset before the call. The LAB list ends
// at the first negative entry, and a null list counts as empty.
int weight_of(olm_cell* cell) {
  const bool drives_output = cell->is_output || cell->peripheral_output != nullptr;
  int other_labs = 0, other_row = 0;
  std::set<int> rows;
  for (const std::int32_t* l = cell->llist; l != nullptr && *l >= 0; ++l) {
    other_labs += *l != cell->lab ? 1 : 0;
    const int row = *l / olm_number_of_columns;
    rows.insert(row);
    other_row |= row != cell->row ? 1 : 0;
  }
  // With 8 columns, a cell in LAB 2 (row 0) that feeds LABs 2, 5 and 11 has two other LABs and two
  // rows, which gives 4; row 1 differs from its own row, so 1000 is added further down.
  int weight = other_labs + static_cast<int>(rows.size());
  if (drives_output) weight += 8;
  if (cell->is_input) weight += 2000;
  if (cell->lab >= 0) weight += olm_lab_info[cell->lab].total_gh;
  if (drives_output && cell->column >= 0) weight += olm_col_info[cell->column].total_gv;
  if (other_row) weight += 1000;
  if (partner_of(cell) != nullptr) weight += 4000;
  if (cell->lender != nullptr || cell->borrower != nullptr) weight += 8000;
  if (cell->feeds_peripheral_signal) {
    weight += 12000;
    raise_class(cell, 8);
  }
  // Wipes all that was added so far but not a class already raised; the global-source bonus comes
  // later and can still apply.
  if (cell->is_output && !cell->is_mcell) weight = 0;
  constexpr std::uint32_t kGlobalSources =
      OLM_RDFCLK | OLM_RDFGLCLR_SOURCE | OLM_RDFGLPRE_SOURCE | OLM_RDFGLALOAD_SOURCE | OLM_RDFGLOE_SOURCE;
  if (cell->is_input && (cell->fitter_cell->rdfbits & kGlobalSources) != 0) {
    weight += 16000;
    raise_class(cell, 8);
  }
  return weight;
}

// The classes of a cell bound to a pin.
void class_of_pinned(olm_cell* cell, int pin) {
  const fit_cell* f = cell->fitter_cell;
  if ((f->cell_flags & FIT_CELL_IS_EMPTY) != 0) {
    raise_class(cell, 10);
  } else if (cell->is_output) {
    raise_class(cell, partner_of(cell) != nullptr ? 2 : 7);
  } else if (cell->is_mcell) {
    if (cell->peripheral_output == nullptr)
      raise_class(cell, 6);
    else if (first_gh_fed_by_io(olm_find_mcell(pin)))
      raise_class(cell, 3);
  } else if (cell->is_input) {
    raise_class(cell, olm_find_io(pin)->io_type == OLM_FAST_INPUT_TYPE ? 9 : 1);
  } else {
    olm_stop(OLM_I_STATE, OLM_SORT, __LINE__, "illegal cell type");
  }
  // Only inputs, and outputs that are their own dual, go on to the check for scarce row lines.
  if (!cell->is_input && !(cell->is_output && cell->dual == cell)) return;
  const olm_io* io = olm_find_io(pin);
  if (io->io_type != OLM_ROW_IO_TYPE) return;
  int free_lines = 0;
  for (const olm_gh* gh : io->gh) free_lines += gh != nullptr && gh->source == nullptr ? 1 : 0;
  // Null slots are not free lines. An input with class 1 whose I/O has one unused line left rises
  // to 5 if it has a dual, else to 4.
  if (free_lines <= 1) raise_class(cell, cell->dual != nullptr ? 5 : 4);
}

void class_of_position_bound(olm_cell* cell) {
  if (cell->peripheral_output == nullptr) return raise_class(cell, 6);
  if (cell->lab < 0) return;
  // The table entry counts from 1, so 3 means index 2, and an entry of 0 gives -1 and is turned
  // away by the next test.
  const int index = cell->fitter_cell->bme->legal_mcells[cell->column + 1] - 1;
  if (index < 0 || index >= olm_number_of_mcells_per_lab) return;
  if (first_gh_fed_by_io(olm_mcell_array[cell->lab][index])) raise_class(cell, 3);
}

// Compares instead of subtracting, which could overflow for values far apart.
int compare_ints_descending(int a, int b) { return a < b ? 1 : a > b ? -1 : 0; }

}  // namespace

// The list holds pointers, so each argument points to a cell pointer.
int mux_cmp(const void* a, const void* b) {
  const olm_cell* x = *static_cast<olm_cell* const*>(a);
  const olm_cell* y = *static_cast<olm_cell* const*>(b);
  if (const int c = compare_ints_descending(x->temp, y->temp)) return c;
  if (const int c = compare_ints_descending(x->weight, y->weight)) return c;
  return x->number > y->number ? 1 : x->number < y->number ? -1 : 0;
}

void olm_sort_cells(int first) {
  OLM_CHECK(first >= 0, OLM_SORT);
  for (int i = first; i < olm_number_of_cells; ++i) {
    olm_cell* cell = olm_cell_list[i];
    cell->temp = 0;
    cell->weight = weight_of(cell);
    if (const int pin = cell->fitter_cell->pin; pin > 0) class_of_pinned(cell, pin);
    if (olm_cell_has_legal_mcell_position(cell)) class_of_position_bound(cell);
  }
  // The count is cast to unsigned, so a `first` beyond the end must not get here.
  if (olm_number_of_cells > first)
    ge_qsort(olm_cell_list + first, static_cast<unsigned>(olm_number_of_cells - first), sizeof(olm_cell*), mux_cmp);
  // Renumbering waits until the sort is over, because the old numbers break its ties; a sort of
  // only the tail leaves the numbers alone.
  if (first == 0)
    for (int i = 0; i < olm_number_of_cells; ++i) olm_cell_list[i]->number = i;
}
