// Router cells: one per fitter cell of the chip (packing groups excepted),
// their links (dual, chain, output source and peripheral output), the LABs
// each signal must reach, the rows each macrocell must feed, and the walks
// over a macrocell chain and a cell group.

#include <vector>

#include "cmpw/cmp.h"
#include "olm/olm_internal.h"

// A cell's number is its index in this list, and the fitter cell's router_cell points back to the
// entry. Creating and freeing cells must keep both in step.
olm_cell** olm_cell_list = nullptr;
int olm_number_of_cells = 0;

namespace {

bool is_placeholder(const fit_cell* f) { return (f->cell_flags & FIT_CELL_IS_EMPTY) != 0; }
bool is_group(const fit_cell* f) { return (f->cell_flags & FIT_CELL_PACKED) != 0; }
// An empty placeholder cell counts as a macrocell unless it carries the pin flag.
bool is_mcell_like(const fit_cell* f) {
  return (f->rdfbits & OLM_RDFMC) != 0 || (is_placeholder(f) && (f->rdfbits & OLM_RDFPIN) == 0);
}
bool has_list(fit_cell* const* list) { return list != nullptr && list[0] != nullptr; }

// LABs are numbered row by row from zero: with 10 columns, LAB 23 lies in row 2, column 3. A
// negative LAB gives -1 for both row and column.
int row_of_lab(int lab) { return lab >= 0 ? lab / olm_number_of_columns : -1; }
int column_of_lab(int lab) { return lab >= 0 ? lab % olm_number_of_columns : -1; }

// The LAB of a macrocell cell as the fitter left it.
int lab_of(const fit_cell* f) {
  if (!is_mcell_like(f)) return -1;
  // These coordinates count from one and the router's from zero, so row 1, column 1 becomes 0, 0.
  // Both being negative means that the cell has no place yet, which gives LAB -1.
  if (const fit_bme_cell* b = f->bme; b != nullptr) {
    if (b->row < 0 && b->col < 0) return -1;
    return olm_row_col_to_lab(b->row - 1, b->col - 1);
  }
  const int lab = olm_router_lab_of_device_lab(f->lab);
  OLM_CHECK(lab >= 0, OLM_UTIL);
  OLM_CHECK(lab < olm_number_of_labs, OLM_UTIL);
  return lab;
}

void mark_peripheral_list(fit_cell* const* cells, int count) {
  for (int k = 0; k < count && k < FIT_PERIPH_LIST; ++k)
    if (olm_cell* c = olm_cell_of(cells[k])) c->feeds_peripheral_signal = 1;
}

// Needs the router cells of the whole list, since a link may point to a later cell, and the
// peripheral marks, which the dual test reads.
void link_cell(olm_cell* cell) {
  fit_cell* f = cell->fitter_cell;
  // A dual named by the fitter is a separate cell with its own feedback. Failing that, an output
  // with an I/O flag that has fan-out or feeds a peripheral signal becomes its own dual;
  // olm_make_llist later tests for exactly that case.
  if (f->dual != nullptr) {
    cell->dual = olm_cell_of(f->dual);
    cell->dual_feedback = 1;
  } else if ((f->rdfbits & (OLM_RDFIO | OLM_RDF_BIT31)) != 0 && cell->is_output &&
             (has_list(f->olist) || cell->feeds_peripheral_signal)) {
    cell->dual = cell;
  }
  if (f->lender != nullptr) cell->lender = olm_cell_of(f->lender);
  if (f->borrower != nullptr) cell->borrower = olm_cell_of(f->borrower);
  if (!cell->is_output || cell->is_mcell || !has_list(f->ilist)) return;
  olm_cell* driver = olm_cell_of(f->ilist[0]);
  if (driver == nullptr) return;
  // An output may not drive another output. This check and the one on the driver's output_source
  // below are both needed: which of them catches such a pair depends on which of the two cells is
  // linked first.
  OLM_CELL_CHECK(cell, cell->peripheral_output == NULL, OLM_UTIL);
  cell->output_source = driver;
  // A driver has room for one peripheral output, so a second one stops the run with the driver's
  // name instead of replacing the first link.
  if (driver->peripheral_output != nullptr) {
    const fit_cell* d = driver->fitter_cell;
    olm_stop(OLM_I_TWO_OUTPUTS, d->name != nullptr ? d->name : "");
  }
  OLM_CELL_CHECK(cell, cell->output_source->output_source == NULL, OLM_UTIL);
  driver->peripheral_output = cell;
}

// The number of cells a chain walk may meet: more means the links loop.
void check_chain_length(const olm_cell* cell, int steps) {
  OLM_CELL_CHECK(cell, steps <= olm_number_of_cells, OLM_UTIL);
}

// walk_chain refuses members that already have a legal macrocell position, so the group walk asks
// here first and passes over a chain whose entry cell is placed.
bool walks_chain(const olm_cell* c) {
  return c != nullptr && (c->lender != nullptr || c->borrower != nullptr) && !olm_cell_has_legal_mcell_position(c);
}

// Calls f on the chain members and their peripheral outputs and duals, in
// order; the results of the calls are or-ed.
template <class F>
int walk_chain(olm_cell* cell, F&& f) {
  OLM_CHECK(cell != NULL, OLM_UTIL);
  olm_cell* chain_cell = cell->borrower != nullptr ? olm_find_chain_start(cell) : cell;
  int any = 0, steps = 0;
  for (; chain_cell != nullptr; chain_cell = chain_cell->lender) {
    check_chain_length(cell, ++steps);
    OLM_CELL_CHECK(chain_cell, !olm_cell_has_legal_mcell_position(chain_cell), OLM_UTIL);
    // The results are joined with |= and not with ||, so the walk goes on after a hit. The
    // processors depend on that, as they must reach the remaining members too.
    any |= f(chain_cell);
    if (chain_cell->peripheral_output != nullptr) any |= f(chain_cell->peripheral_output);
    if (chain_cell->dual != nullptr) any |= f(chain_cell->dual);
  }
  return any;
}

// A cell can be passed to f more than once: the starting cell comes first by itself and again with
// its chain, and a cell that is its own dual comes again as the dual. What f does must therefore
// bear repetition.
template <class F>
int walk_group(olm_cell* cell, F&& f) {
  OLM_CHECK(cell != NULL, OLM_UTIL);
  int any = f(cell);
  if (cell->peripheral_output != nullptr) any |= f(cell->peripheral_output);
  if (olm_cell* source = cell->output_source) {
    any |= f(source);
    if (walks_chain(source)) any |= walk_chain(source, f);
  }
  if (walks_chain(cell)) any |= walk_chain(cell, f);
  if (olm_cell* dual = cell->dual) {
    any |= f(dual);
    if (walks_chain(dual)) any |= walk_chain(dual, f);
  }
  return any;
}

}  // namespace

// Gives null for a null argument, and also for a packing group, since olm_create_cell_list clears
// the back pointer and then creates no router cell for it. Callers going through fitter lists must
// expect that.
olm_cell* olm_cell_of(const fit_cell* fitter_cell) {
  return fitter_cell != nullptr ? static_cast<olm_cell*>(fitter_cell->router_cell) : nullptr;
}

// ---- Building --------------------------------------------------------------------------------
olm_cell* olm_create_cell(fit_cell* fitter_cell) {
  // Checked before the list is written, so the new index stays below MAX_CELL.
  if (!(olm_number_of_cells <= (MAX_CELL - 1))) olm_check_failed("olm_number_of_cells <= (MAX_CELL - 1)", __LINE__, OLM_UTIL);
  olm_cell* cell = olm_alloc_array<olm_cell>(1);
  cell->number = olm_number_of_cells;
  olm_cell_list[olm_number_of_cells++] = cell;
  cell->fitter_cell = fitter_cell;
  fitter_cell->router_cell = cell;
  cell->lab = lab_of(fitter_cell);
  cell->row = row_of_lab(cell->lab);
  cell->column = column_of_lab(cell->lab);
  return cell;
}

// Has to run between the creation of the cells and link_cell: it finds them through their back
// pointers, and link_cell reads the marks it sets.
void olm_mark_peripheral_sources() {
  const fit_periphery* p = olm_fitter_bme_periphery;
  if (p == nullptr) return;
  int ce_count = 0;  // the clock-enable list ends at its first gap
  while (ce_count < FIT_PERIPH_LIST && p->ce_cells[ce_count] != nullptr) ++ce_count;
  mark_peripheral_list(p->oe_cells, p->oe_count);
  mark_peripheral_list(p->clock_cells, p->clock_count);
  mark_peripheral_list(p->clear_cells, p->clear_count);
  mark_peripheral_list(p->ce_cells, ce_count);
}

void olm_create_cell_list() {
  olm_cell_list = olm_alloc_array<olm_cell*>(MAX_CELL + 1);
  olm_number_of_cells = 0;
  // A fitter cell refers to its router cell of this run only.
  for (fit_cell** p = olm_fitter_cell_list; p != nullptr && *p != nullptr; ++p) (*p)->router_cell = nullptr;
  // The cells are created in a pass of their own, because links in either direction of the list
  // need both ends to exist.
  for (fit_cell** p = olm_fitter_cell_list; p != nullptr && *p != nullptr; ++p) {
    mdp_AdvanceClock();
    fit_cell* f = *p;
    if (is_group(f)) continue;
    olm_cell* cell = olm_create_cell(f);
    cell->is_output = (f->rdfbits & OLM_RDFOUT) != 0 || ((f->rdfbits & OLM_RDF_BIT31) != 0 && (f->rdfbits & OLM_RDFINP) == 0);
    cell->is_input = (f->rdfbits & OLM_RDFINP) != 0;
    cell->is_mcell = is_mcell_like(f) ? 1 : 0;
  }
  olm_mark_peripheral_sources();
  int assigned = 0;
  for (int i = 0; i < olm_number_of_cells; ++i) {
    mdp_AdvanceClock();
    link_cell(olm_cell_list[i]);
    assigned += olm_cell_list[i]->fitter_cell->pin > 0 ? 1 : 0;
  }
  olm_debug_message("cells assigned %d/%d", assigned, olm_number_of_cells);
  // Comes last because it uses the LABs, duals and output sources set above.
  olm_make_llist();
}

void olm_free_cell_list() {
  if (olm_cell_list == nullptr) return;
  for (int i = 0; i < olm_number_of_cells; ++i) {
    olm_cell* cell = olm_cell_list[i];
    if (cell == nullptr) continue;
    // The back pointer is cleared only if it still leads to this cell, so a link that has since
    // been set to another cell survives.
    if (cell->fitter_cell != nullptr && cell->fitter_cell->router_cell == cell) cell->fitter_cell->router_cell = nullptr;
    olm_free(&cell->llist);
    olm_free(&olm_cell_list[i]);
  }
  olm_free(&olm_cell_list);
  olm_number_of_cells = 0;
}

void olm_make_llist() {
  // Holds for each LAB the index of the last cell found to feed it. As that index differs from
  // cell to cell, the marks need no clearing between cells, and a LAB reached by several
  // destinations is counted once.
  std::vector<int> mark(static_cast<std::size_t>(olm_number_of_labs), -1);
  const bool local_feedback = (olm_part_mask() & OLM_PM_LOCAL_FEEDBACK) != 0;
  for (int i = 0; i < olm_number_of_cells; ++i) {
    mdp_AdvanceClock();
    olm_cell* cell = olm_cell_list[i];
    const fit_cell* f = cell->fitter_cell;
    cell->feeds_gh = 0;
    int count = 0;
    for (int k = 0; f->olist != nullptr && f->olist[k] != nullptr; ++k) {
      const fit_cell* d = f->olist[k];
      const olm_cell* target = olm_cell_of(d);
      if (!is_mcell_like(d) || target == nullptr) continue;
      const int l = target->lab;
      if (l < 0 || mark[static_cast<std::size_t>(l)] == i) continue;
      const bool flagged = f->olist_reads_self != nullptr && f->olist_reads_self[k] != 0;
      // With local feedback, a destination in the cell's own LAB needs no global line, so it is
      // left out unless the fitter flagged that entry.
      if (local_feedback && l == cell->lab && !flagged) continue;
      mark[static_cast<std::size_t>(l)] = i;
      ++count;
      cell->feeds_gh = 1;
    }
    cell->labs_fed = count;
    // One more entry than LABs, for the -1 that ends the list. Destinations in LABs 7, 3 and 7
    // give a count of 2 and the list 3, 7, -1.
    cell->llist = olm_alloc_array<std::int32_t>(static_cast<std::size_t>(count) + 1);
    // The row the signal starts from: the macrocell's own, or that of the source for an output
    // that is its own dual. If it is still -1, the first LAB fed sets it. An input feeding rows 0
    // and 2 thus starts from row 0, and the LAB in row 2 sets feeds_gv.
    int reference_row = -1;
    if (cell->is_mcell)
      reference_row = row_of_lab(cell->lab);
    else if (cell->output_source != nullptr && cell->dual == cell)
      reference_row = row_of_lab(cell->output_source->lab);
    int n = 0;
    for (int l = 0; l < olm_number_of_labs; ++l) {
      if (mark[static_cast<std::size_t>(l)] != i) continue;
      cell->llist[n++] = l;
      if (row_of_lab(l) != reference_row) {
        if (reference_row == -1)
          reference_row = row_of_lab(l);
        else
          cell->feeds_gv = 1;
      }
    }
    cell->llist[n] = -1;
    cell->row = row_of_lab(cell->lab);
    cell->column = column_of_lab(cell->lab);
  }
}

// ---- Rows ----------------------------------------------------------------------------------------
int olm_cell_feeds_row(const olm_cell* cell, int row) {
  OLM_CHECK(cell != NULL, OLM_UTIL);
  for (const std::int32_t* l = cell->llist; l != nullptr && *l >= 0; ++l)
    if (row_of_lab(*l) == row) return 1;
  return 0;
}

namespace {

// Looks for a fed LAB in the row that lies in the cell's own section when same is true, or outside
// it when same is false. A cell without a column has section -1.
int feeds_row_in_section(const olm_cell* cell, int row, bool same) {
  OLM_CHECK(cell != NULL, OLM_UTIL);
  OLM_CELL_CHECK(cell, cell->is_mcell, OLM_UTIL);
  const int own = cell->column >= 0 ? olm_col_info[cell->column].section : -1;
  for (const std::int32_t* l = cell->llist; l != nullptr && *l >= 0; ++l)
    if (row_of_lab(*l) == row && (olm_col_info[column_of_lab(*l)].section == own) == same) return 1;
  return 0;
}

}  // namespace

int olm_cell_feeds_row_same_section(const olm_cell* cell, int row) { return feeds_row_in_section(cell, row, true); }
int olm_cell_feeds_row_other_section(const olm_cell* cell, int row) { return feeds_row_in_section(cell, row, false); }

void olm_set_cell_must_feed_row() {
  const bool half_rows = olm_has_half_rows();
  for (int i = 0; i < olm_number_of_cells; ++i) {
    olm_cell* cell = olm_cell_list[i];
    if (!cell->is_mcell) continue;
    for (int r = 0; r < olm_number_of_rows && r < MAX_ROW; ++r) {
      if (half_rows && cell->column >= 0) {
        // On parts with half rows, 2 means that the row is needed within the cell's own section
        // and 1 that it is needed beyond it. The order matters: a cell feeding both halves gets 2
        // first and ends with 1.
        if (olm_cell_feeds_row_same_section(cell, r)) cell->must_feed_row[r] = 2;
        if (olm_cell_feeds_row_other_section(cell, r)) cell->must_feed_row[r] = 1;
      } else if (olm_cell_feeds_row(cell, r)) {
        cell->must_feed_row[r] = 1;
      }
      if (olm_cell_feeds_periphery(cell->fitter_cell, r)) cell->must_feed_row[r] = 1;
    }
    const olm_io* io = olm_cell_output_io(cell);
    if (io != nullptr && io->io_type == OLM_ROW_IO_TYPE && cell->row >= 0 && cell->row < MAX_ROW)
      cell->must_feed_row[cell->row] = half_rows ? 2 : 1;
  }
}

// ---- Chains and groups -------------------------------------------------------------------------
olm_cell* olm_find_chain_start(olm_cell* cell) {
  OLM_CHECK(cell != NULL, OLM_UTIL);
  int steps = 0;
  // The start of a chain is the member without a borrower; from there the lender links reach the
  // others. The step count stops the walk if the links form a loop.
  while (cell->borrower != nullptr) {
    check_chain_length(cell, ++steps);
    cell = cell->borrower;
  }
  return cell;
}

int olm_find_cell_condition_in_chain(olm_cell* cell, olm_cell_condition condition) {
  // The condition's result is reduced to 0 or 1 before it is or-ed, so the caller gets 0 or 1
  // whatever non-zero value the condition returns.
  return walk_chain(cell, [condition](olm_cell* c) { return condition(c) != 0 ? 1 : 0; });
}

int olm_find_cell_condition_in_group(olm_cell* cell, olm_cell_condition condition) {
  OLM_CHECK(condition != NULL, OLM_UTIL);
  return walk_group(cell, [condition](olm_cell* c) { return condition(c) != 0 ? 1 : 0; });
}

void olm_process_cells_in_chain(olm_cell* cell, olm_cell_processor processor) {
  // The lender link is read after the processor has run on a member, so the processor must neither
  // free that cell nor change its link.
  walk_chain(cell, [processor](olm_cell* c) {
    processor(c);
    return 0;
  });
}

void olm_process_cells_in_group(olm_cell* cell, olm_cell_processor processor_function) {
  OLM_CHECK(processor_function != NULL, OLM_UTIL);
  walk_group(cell, [processor_function](olm_cell* c) {
    processor_function(c);
    return 0;
  });
}

int olm_mcell_bidir_feed_same_lab(const olm_cell* cell) {
  const olm_cell* a = nullptr;
  const olm_cell* b = nullptr;
  // The macrocell and its output are both accepted and lead to the same kind of pair: the driving
  // macrocell and the dual of the output. The result is 1 if their lists share a LAB, and 0 if
  // either partner is absent.
  if (cell->is_mcell && cell->peripheral_output != nullptr) {
    a = cell;
    b = cell->peripheral_output->dual;
  } else {
    a = cell->output_source;
    b = cell->dual;
  }
  if (a == nullptr || b == nullptr) return 0;
  for (const std::int32_t* x = a->llist; x != nullptr && *x >= 0; ++x)
    for (const std::int32_t* y = b->llist; y != nullptr && *y >= 0; ++y)
      if (*x == *y) return 1;
  return 0;
}
