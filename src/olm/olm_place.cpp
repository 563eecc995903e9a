// The cell routing driver: every router cell gets a macrocell or an I/O and,
// through the assignment, the lines that carry its signal.  Repeated
// first-fit passes over the ordered cell list; a cell that finds nothing
// free searches again with bumping.  Before the passes, the lines a cell
// cannot do without (its required sources) are reserved for it.

#include "cmpw/cmp_sequencer.h"
#include "olm/olm_internal.h"

// These globals are the shared state of the walks and searches below. olm_potential_nodes holds
// the last line number given out, olm_exit_recursion stops a marking walk once its line is
// reserved, and olm_routing_flags is nonzero only while a flagged search runs. None of this is
// reentrant: a second walk overwrites the results of the first.
int olm_routing_flags = 0, olm_reassigning_cell = 0, olm_level_of_assignment = 1, olm_number_of_reassignments = 0,
    olm_resort_cell_list = 0, olm_no_recursion_limit = 0, olm_potential_nodes = 0, olm_output_reached = 0,
    olm_exit_recursion = 0, olm_required_sources_set = 0;
// One flag per LAB, set when a walk meets a line with a PIA into that LAB. Walks only ever set
// flags, so clear_reach must run before each one.
int olm_cell_can_reach_lab[OLM_MAX_LABS];

namespace {

bool drives_pin(const olm_cell* cell) { return cell->is_output || cell->peripheral_output != nullptr; }

// Decides whether a cell being placed again gets a second search with the recursion limit lifted.
// A part without device data, or with fewer than 128 macrocells, does not.
bool uses_2x2_search() {
  return (olm_part_mask() & OLM_PM_2X2) != 0 && olm_ddf != nullptr && olm_ddf->hdr.TotalMC >= 128;
}

// ---- Required sources -----------------------------------------------------------------------------
// The walk over the lines a cell could use.  Labelling gives each usable
// free line a number; testing leaves out the line of one number; marking
// reserves that line for the cell and ends the walk.
enum walk_mode { kLabel, kTest, kMark };

// One walk for one cell. It starts at a macrocell or an I/O, follows column lines into row lines,
// and records the LABs and output I/Os it meets in the globals above. enter() decides at each line
// whether to go on, so the three modes share one traversal.
struct walk {
  olm_cell* cell;
  walk_mode mode;
  int label;  // the line left out (testing) or reserved (marking)

  void output(olm_io* io) {
    // The pin belongs to the peripheral output if the cell has one, so the I/O is checked against
    // that cell and not against the one being walked.
    const olm_cell* owner = cell->peripheral_output != nullptr ? cell->peripheral_output : cell;
    if (io != nullptr && olm_io_precheck_okay(io, owner)) olm_output_reached = 1;
  }

  // Whether to go on through a line, after its labelling or marking.
  template <class T>
  bool enter(T* line) {
    // Once a marking walk has reserved its line, every further line is refused here, which unwinds
    // the whole walk. Lines that already carry a signal, are reserved for another cell or are
    // blocked count as absent.
    if (olm_exit_recursion || line == nullptr || line->source != nullptr) return false;
    if (line->required_source != nullptr && line->required_source != cell) return false;
    if (line->blocked > 0) return false;
    switch (mode) {
      case kLabel:
        // A nonzero label means the line was already visited, so a line reached over two paths
        // keeps one number. A line already reserved for this cell is walked through but gets no
        // number, since there is nothing left to reserve; this also lets the repeated passes of
        // olm_set_required_sources come to an end.
        if (line->label != 0) return false;
        if (line->required_source == nullptr) line->label = ++olm_potential_nodes;
        return true;
      // Leaving out a line also leaves out whatever is reached only through it. Lines without a
      // number pass, and label 0 leaves out nothing. Lines may be entered repeatedly in this mode,
      // which does no harm because the reach flags are only set.
      case kTest: return line->label != label || label == 0;
      case kMark:
        if (line->label == label && label != 0) {
          line->required_source = cell;
          olm_exit_recursion = 1;
          return false;
        }
        return true;
    }
    return false;
  }

  // A row line gives both kinds of destination: the I/Os it drives and, through its PIAs, LABs in
  // any column. The range test keeps the LAB number within the flag array.
  void gh(olm_gh* line) {
    if (!enter(line)) return;
    for (olm_io* io : line->io) output(io);
    for (int c = 0; c < olm_number_of_columns; ++c)
      for (const olm_pia* p : line->pia[c])
        if (p != nullptr && p->lab >= 0 && p->lab < OLM_MAX_LABS) olm_cell_can_reach_lab[p->lab] = 1;
  }

  // A column line reaches LABs only by way of the row lines it drives, so it hands each of them to
  // gh(), where they are labelled or tested in their own right.
  void gv(olm_gv* line) {
    if (!enter(line)) return;
    for (int r = 0; r < olm_number_of_rows; ++r)
      for (olm_gh* g : line->gh[r]) gh(g);
    for (olm_io* io : line->io) output(io);
  }

  void from_mcell(olm_mcell* m) {
    if (m == nullptr || !olm_mcell_precheck_okay(m, cell)) return;
    for (olm_gh* g : m->gh) gh(g);
    for (olm_gv* g : m->gv) gv(g);
  }

  // The three line lists are all tried whatever the type of the I/O; gh_by_row is the one that
  // holds the row lines of a fast input.
  void from_io(olm_io* io) {
    if (io == nullptr || !olm_io_precheck_okay(io, cell)) return;
    for (olm_gh* g : io->gh) gh(g);
    for (olm_gv* g : io->gv) gv(g);
    for (int r = 0; r < olm_number_of_rows; ++r)
      for (olm_gh* g : io->gh_by_row[r]) gh(g);
  }
};

void clear_reach() {
  for (int& flag : olm_cell_can_reach_lab) flag = 0;
  olm_output_reached = 0;
}

// The LAB list ends at its first negative entry and may be null. Every listed LAB must be reached,
// but for a peripheral output a single usable I/O is enough. A cell with neither counts as
// reached.
bool destinations_reached(const olm_cell* cell) {
  for (int i = 0; cell->llist != nullptr && cell->llist[i] >= 0; ++i)
    if (!olm_cell_can_reach_lab[cell->llist[i]]) return false;
  return cell->peripheral_output == nullptr || olm_output_reached;
}

// The macrocell of the cell's legal position, or null.
olm_mcell* legal_mcell(const olm_cell* cell) {
  if (!olm_cell_has_legal_mcell_position(cell) || cell->lab < 0) return nullptr;
  // The table is indexed by column plus one and holds macrocell numbers counted from 1, with 0 for
  // none. For column 3, entry 4 is read; if it holds 5, the result is macrocell 4 of the LAB's
  // array.
  const int index = cell->fitter_cell->bme->legal_mcells[cell->column + 1];
  if (index <= 0 || index > olm_number_of_mcells_per_lab) return nullptr;
  return olm_mcell_array[cell->lab][index - 1];
}

// Visits the row lines only, ordinary and fast; the fast table may be null. Column lines have to
// be handled separately, as clear_labels does.
template <class F>
void each_line(F&& f) {
  for (int r = 0; r < olm_number_of_rows; ++r) {
    for (int i = 0; i < olm_number_of_gh_per_row; ++i)
      if (olm_gh_array[r][i]) f(olm_gh_array[r][i]);
    for (int i = 0; olm_fast_gh_array != nullptr && i < olm_number_of_fast_gh_per_row; ++i)
      if (olm_fast_gh_array[r][i]) f(olm_fast_gh_array[r][i]);
  }
}

// Label 0 means not yet visited, so a label left over from another cell would make the labelling
// walk turn back too early.
void clear_labels() {
  each_line([](olm_gh* gh) { gh->label = 0; });
  for (int c = 0; c < olm_number_of_columns; ++c)
    for (int i = 0; i < olm_number_of_gv_per_column; ++i)
      if (olm_gv_array[c][i]) olm_gv_array[c][i]->label = 0;
  for (int t = 0; olm_peripheral_signal_array != nullptr && t < OLM_PERIPHERAL_TYPES; ++t)
    for (int i = 0; i < MAX_PERIPHERAL_SIGNALS_PER_TYPE; ++i)
      if (olm_peripheral_signal_array[t][i]) olm_peripheral_signal_array[t][i]->label = 0;
}

// ---- Failure and success marks ---------------------------------------------------------------------------
void mark_failure(olm_cell* cell) { cell->fitter_cell->bad_user_mux = 1; }
// Undoes the marks of an earlier failed try. olm_are_all_cells_placed reads only bad_user_mux, so
// a cell placed in a later pass must have it cleared here.
void mark_success(olm_cell* cell) {
  fit_cell* f = cell->fitter_cell;
  for (int i = 0; i < f->bad_mux_lab_list_size; ++i) f->bad_mux_lab_list[i] = 0;
  f->bad_user_mux = 0;
}

// Adds up one counter, chosen by member pointer, over all cells or over those that hold neither a
// macrocell nor an I/O.
int sum_of(int olm_cell::*field, bool unplaced_only) {
  int sum = 0;
  for (int i = 0; i < olm_number_of_cells; ++i) {
    const olm_cell* c = olm_cell_list[i];
    if (unplaced_only && (c->mcell != nullptr || c->io != nullptr)) continue;
    sum += c->*field;
  }
  return sum;
}

// Runs a search with the given routing flags, then back to 0.
template <class F>
auto with_flags(int flags, F&& f) {
  // The flags are set to 0 afterwards, not to their former value, so flagged searches must not be
  // nested. The callers keep to this by starting one only when olm_reassigning_cell is 0.
  olm_routing_flags = flags;
  auto result = f();
  olm_routing_flags = 0;
  return result;
}

}  // namespace

// ---- Labelling and the required sources ---------------------------------------------------------------
void olm_clear_all_labels() { clear_labels(); }

// Numbers the free lines the cell could use from 1 to olm_potential_nodes. Returns 1 only if the
// cell has a known starting point and reaches all its destinations; otherwise no line can be
// called indispensable and the caller reserves nothing.
int olm_label_potential_nodes(olm_cell* cell) {
  clear_labels();
  clear_reach();
  olm_potential_nodes = 0;
  olm_exit_recursion = 0;
  if (cell->labs_fed == 0 && cell->peripheral_output == nullptr) return 0;
  walk w{cell, kLabel, 0};
  const int pin = cell->fitter_cell->pin;
  if (pin > 0) {
    if (cell->is_mcell)
      w.from_mcell(olm_find_mcell(pin));
    else if (cell->is_input)
      w.from_io(olm_find_io(pin));
    else
      return 0;
  } else {
    // Without a pin only a legal position fixes where the signal starts. Any other cell may still
    // go to several macrocells, so no single line is required for it yet.
    olm_mcell* m = legal_mcell(cell);
    if (m == nullptr) return 0;
    w.from_mcell(m);
  }
  return destinations_reached(cell) ? 1 : 0;
}

// Uses the labels of the last olm_label_potential_nodes call for the same cell, which is why it
// clears the reach flags but not the labels. When marking, the walk stops at the reserved line, so
// the return value says nothing then; the caller looks at olm_exit_recursion instead.
int olm_can_cell_reach_destinations(olm_cell* cell, int label, int marking) {
  clear_reach();
  olm_exit_recursion = 0;
  walk w{cell, marking ? kMark : kTest, label};
  const int pin = cell->fitter_cell->pin;
  if (olm_mcell* m = legal_mcell(cell))
    w.from_mcell(m);
  else if (cell->is_mcell && pin > 0)
    w.from_mcell(olm_find_mcell(pin));
  else if (cell->is_input && pin > 0)
    w.from_io(olm_find_io(pin));
  return destinations_reached(cell) ? 1 : 0;
}

int olm_set_required_sources_for_cell(olm_cell* cell) {
  if (!olm_label_potential_nodes(cell)) return 0;
  int reserved = 0;
  const int labels = olm_potential_nodes;
  for (int i = 1; i <= labels; ++i) {
    if (olm_can_cell_reach_destinations(cell, i, 0)) continue;
    olm_can_cell_reach_destinations(cell, i, 1);
    // The test failed because line i was missing, so the marking walk has to meet that line. Not
    // meeting it means the labels no longer match the walk.
    if (!olm_exit_recursion) olm_cell_check_failed(cell, "olm_exit_recursion", 1529, OLM_PLACE);
    ++olm_required_sources_set;
    reserved = 1;
  }
  return reserved;
}

void olm_set_required_sources() {
  for (int i = 0; i < olm_number_of_cells; ++i) {
    olm_cell* cell = olm_cell_list[i];
    const fit_cell* f = cell->fitter_cell;
    // Pinned cells first reserve their own macrocell or I/O, so that the walks of other cells
    // already see these as spoken for. The rdfbits decide which of the two, or both, the pin
    // stands for.
    if (f->pin <= 0) continue;
    if ((f->rdfbits & OLM_RDFMC) != 0)
      if (olm_mcell* m = olm_find_mcell(f->pin)) m->required_source = cell;
    if ((f->rdfbits & (OLM_RDFPIN | OLM_RDF_BIT31)) != 0)
      if (olm_io* io = olm_find_io(f->pin)) io->required_source = cell;
  }
  if (olm_number_of_rows < 1) return;
  olm_required_sources_set = 0;
  // Reserving a line for one cell closes it to the others and can make another line indispensable.
  // If cell A needs line X and cell B could use X or Y, B is left with Y once X is reserved. The
  // passes therefore repeat until one reserves nothing.
  for (bool again = true; again;) {
    again = false;
    for (int i = 0; i < olm_number_of_cells; ++i)
      if (olm_set_required_sources_for_cell(olm_cell_list[i])) again = true;
  }
  clear_labels();
  olm_debug_message("total required sources set = %d", olm_required_sources_set);
}

// ---- LAB lists and driver counts ------------------------------------------------------------------------
void olm_init_lab_info_cell_list() {
  for (int l = 0; l < olm_number_of_labs; ++l) {
    olm_lab_entry& e = olm_lab_info[l];
    e.cell_count = 0;
    e.has_chain_cells = 0;
    for (olm_cell*& c : e.cells) c = nullptr;
  }
  for (int i = 0; i < olm_number_of_cells; ++i) {
    olm_cell* cell = olm_cell_list[i];
    if (cell->lab < 0) continue;
    olm_lab_entry& e = olm_lab_info[cell->lab];
    const int index = e.cell_count;
    // Checked before the store, so a LAB given more cells than it has macrocells stops here
    // instead of writing on.
    if (!(index < olm_number_of_mcells_per_lab)) olm_check_failed("index < olm_number_of_mcells_per_lab", 496, OLM_PLACE);
    e.cells[e.cell_count++] = cell;
    if (cell->lender != nullptr || cell->borrower != nullptr) e.has_chain_cells = 1;
  }
}

// Estimates the demand for lines and pins before any placement. It adds to the totals in the
// tables and does not set them to 0 first, so a second call would count everything twice.
void olm_count_drivers() {
  for (int i = 0; i < olm_number_of_cells; ++i) {
    const olm_cell* cell = olm_cell_list[i];
    if (cell->lab < 0) continue;
    const int column = olm_lab_info[cell->lab].column;
    if (column < 0 || column >= olm_number_of_columns) olm_error(OLM_I_COLUMN_RANGE, column);
    if (drives_pin(cell)) ++olm_col_info[column].total_io;
    if (cell->feeds_gv) ++olm_col_info[column].total_gv;
    // One row line serves all LABs of a row, so a run of list entries in the same row counts once.
    // With 10 columns, LABs 3, 7 and 12 lie in rows 0, 0 and 1 and give two counts. This relies on
    // the list being grouped by row. The count is kept at the LAB where that row crosses the
    // cell's own column.
    for (int k = 0; cell->llist != nullptr && cell->llist[k] >= 0;) {
      const int lab = cell->llist[k];
      if (lab < 0 || lab >= olm_number_of_labs) olm_error(OLM_I_LAB_RANGE, lab);
      const int row = olm_lab_info[lab].row;
      if (row < 0 || row >= olm_number_of_rows) olm_error(OLM_I_ROW_RANGE, row);
      ++olm_lab_info[olm_row_col_to_lab(row, column)].total_gh;
      while (cell->llist[k] >= 0 && olm_lab_info[cell->llist[k]].row == row) ++k;
    }
  }
}

// ---- One cell -------------------------------------------------------------------------------------------------
int olm_is_trivial_cell(const olm_cell* cell) {
  const fit_cell* f = cell->fitter_cell;
  const fit_bme_cell* b = f->bme;
  // True for a cell with no pin, no destinations, no chain, no peripheral signal and no prescribed
  // position. Such a cell asks for nothing but a free macrocell.
  return !cell->is_output && !cell->is_input && cell->peripheral_output == nullptr &&
                 (cell->llist == nullptr || cell->llist[0] < 0) && f->pin == 0 && cell->borrower == nullptr &&
                 cell->lender == nullptr && !cell->feeds_peripheral_signal &&
                 (b == nullptr || (b->row <= 0 && b->col <= 0 && b->legal_mcells == nullptr))
             ? 1
             : 0;
}

// Handles a cell whose pin fixes the macrocell, so only the output orientation is left to choose.
// Returns null if neither orientation works.
olm_mcell* olm_place_mcell(olm_cell* cell) {
  olm_mcell* m = olm_find_mcell(cell->fitter_cell->pin);
  if (m == nullptr) return nullptr;
  // An occupied macrocell is refused here in every search mode. The LAB list recorded for the cell
  // lets the failure be reported.
  if (m->source != nullptr) {
    olm_set_bad_mux_lab_list_for_positional(cell);
    return nullptr;
  }
  int best = -1, best_orientation = 0;
  // Orientations are numbered like io_type. Only a strictly better metric replaces the best, so on
  // a tie 2 wins over 1. An output that already has an I/O is tried only in the orientation of
  // that I/O.
  for (const int orientation : {2, 1}) {
    if (drives_pin(cell)) {
      const olm_io* out = olm_cell_output_io(cell);
      if (out != nullptr && out->io_type != orientation) continue;
      // On parts with one of these mask bits orientation 1 is not tried, so an output bound to an
      // I/O of type 1 finds nothing.
      if (orientation == 1 && (olm_part_mask() & 0x52000000u) != 0) continue;
    }
    cell->io_orientation = drives_pin(cell) ? orientation : 0;
    const int metric = olm_mcell_metric(m, cell, 1, 0);
    if (metric > best) {
      best = metric;
      best_orientation = cell->io_orientation;
    }
    // A cell that drives no pin has orientation 0 in either round, so one round is enough.
    if (!drives_pin(cell)) break;
  }
  // The loop leaves the last orientation tried in the cell, which need not be the best one.
  cell->io_orientation = best_orientation;
  return best > -1 ? m : nullptr;
}

// Searches the cell's LAB, which must be 0 or more since it is used as an index. Normally all free
// macrocells are compared and the first of the best ones wins: metrics 4, 7, 7 give the second.
// While bumping, the first one that fits ends the search.
olm_mcell* olm_find_best_mcell(olm_cell* cell) {
  int best = -1, best_orientation = 0;
  olm_mcell* chosen = nullptr;
  for (int i = 0; i < olm_number_of_mcells_per_lab && !(olm_bumping() && chosen != nullptr); ++i) {
    olm_mcell* m = olm_mcell_array[cell->lab][i];
    if (m == nullptr) continue;
    // While bumping, the holder is asked to move away first. If the macrocell still has a source
    // afterwards, it is passed over like any other occupied one.
    if (olm_bumping() && m->blocked == 0 && m->source != nullptr) olm_reassign_mcell(m);
    if (m->source != nullptr) continue;
    for (const int orientation : {2, 1}) {
      if (drives_pin(cell)) {
        const olm_io* out = olm_cell_output_io(cell);
        if (out != nullptr && out->io_type != orientation) continue;
        if (orientation == 1 && (olm_part_mask() & 0x52000000u) != 0) continue;
      }
      cell->io_orientation = drives_pin(cell) ? orientation : 0;
      const int metric = olm_mcell_metric(m, cell, 1, 0);
      if (metric > best) {
        best = metric;
        chosen = m;
        best_orientation = cell->io_orientation;
        if (olm_bumping()) break;
      }
      if (!drives_pin(cell)) break;
    }
  }
  cell->io_orientation = best_orientation;
  // A cell with a lender and no legal position must also pass the metric with its last argument
  // set; a negative result discards the choice.
  if (chosen != nullptr && cell->lender != nullptr && !olm_cell_has_legal_mcell_position(cell) &&
      olm_mcell_metric(chosen, cell, 1, 1) < 0)
    chosen = nullptr;
  return chosen;
}

// Returns 0 when there is nothing left to do and 1 on failure. The search grows bolder step by
// step: free resources only, then bumping, then, if assignments may be ignored, bumping together
// with dropping pins.
int olm_make_best_mcell_assignment(olm_cell* cell) {
  // A cell that has a borrower is placed through the start of its chain, so from here on the
  // function may work on a different cell from the one passed in.
  if (cell->borrower != nullptr && !olm_cell_has_legal_mcell_position(cell)) cell = olm_find_chain_start(cell);
  if (cell->mcell != nullptr || cell->lab < 0) return 0;
  const bool pinned = cell->fitter_cell->pin > 0;
  auto search = [&]() { return pinned ? olm_place_mcell(cell) : olm_find_best_mcell(cell); };
  olm_mcell* m = search();
  if (m == nullptr) {
    if (olm_reassigning_cell && uses_2x2_search()) {
      olm_no_recursion_limit = 1;
      m = search();
    } else if (!olm_reassigning_cell) {
      // A bumped cell being placed again may not bump another.
      m = with_flags(OLM_BUMP, search);
    }
  }
  if (m == nullptr && olm_ignore_assigns_if_necessary && !olm_reassigning_cell)
    m = with_flags(OLM_BUMP | OLM_DROP_PINS, search);
  olm_no_recursion_limit = 0;
  if (m != nullptr) {
    // The search may have scored other macrocells after the chosen one, so the metric is run once
    // more for the choice just before the assignment.
    olm_mcell_metric(m, cell, 0, 0);
    olm_assign_mcell(m, cell, 1);
    return 0;
  }
  // A trivial cell needs no lines or pins, so failing to place it is treated as an internal error
  // and not as an ordinary lack of fit.
  if (olm_is_trivial_cell(cell)) olm_error(OLM_I_TRIVIAL);
  return 1;
}

olm_io* olm_place_input(olm_cell* cell) {
  olm_io* io = olm_find_io(cell->fitter_cell->pin);
  if (io == nullptr) return nullptr;
  // Here the metric comes first, and a metric of -1 rejects. Occupancy is looked at only after a
  // rejection, to decide whether the LAB list is recorded.
  if (olm_input_metric(io, cell) != -1) return io;
  if (io->source != nullptr) olm_set_bad_mux_lab_list_for_positional(cell);
  return nullptr;
}

olm_io* olm_find_best_input(olm_cell* cell) {
  int best = -1;
  olm_io* chosen = nullptr;
  auto consider = [&](olm_io* io) {
    if (io == nullptr || (olm_bumping() && chosen != nullptr)) return;
    const int metric = olm_input_metric(io, cell);
    if (metric > best) {
      best = metric;
      chosen = io;
    }
  };
  // A cell bound to a LAB tries only the column I/Os of its own column: column 3 gives the range 3
  // to 4, end excluded. Without a LAB all columns are tried. Fast inputs and row I/Os are not
  // restricted, and on a tie the earlier kind wins.
  const int first = cell->lab >= 0 ? cell->column : 0;
  const int last = cell->lab >= 0 ? cell->column + 1 : olm_number_of_columns;
  for (int c = first; c < last && c >= 0 && c < olm_number_of_columns; ++c)
    for (int i = 0; i < olm_number_of_io_per_column; ++i) consider(olm_column_io_array[c][i]);
  for (int i = 0; i < olm_number_of_fast_inputs; ++i) consider(olm_fast_input_array[i]);
  for (int r = 0; r < olm_number_of_rows; ++r)
    for (int i = 0; i < olm_number_of_io_per_row; ++i) consider(olm_row_io_array[r][i]);
  return chosen;
}

int olm_make_best_input_assignment(olm_cell* cell) {
  if (cell->io != nullptr) return 0;
  auto search = [&]() { return cell->fitter_cell->pin > 0 ? olm_place_input(cell) : olm_find_best_input(cell); };
  olm_io* io = search();
  if (io == nullptr) {
    if (olm_reassigning_cell && uses_2x2_search()) {
      olm_no_recursion_limit = 1;
      io = search();
    } else if (!olm_reassigning_cell) {
      io = with_flags(OLM_BUMP, search);
    }
  }
  if (io == nullptr && olm_ignore_assigns_if_necessary && !olm_reassigning_cell) {
    // The pin is given up only after the plain and the bumping search failed at it. The unpinned
    // cell then starts over with the mildest search, so that other cells are disturbed only if no
    // free I/O fits.
    if (cell->fitter_cell->pin > 0) {
      olm_remove_pin_assignment(cell);
      if (cell->fitter_cell->pin != 0) olm_cell_check_failed(cell, "cell->fitter_cell->pin == 0", 2307, OLM_PLACE);
      io = olm_find_best_input(cell);
      if (io == nullptr) io = with_flags(OLM_BUMP, [&]() { return olm_find_best_input(cell); });
      if (io == nullptr) io = with_flags(OLM_BUMP | OLM_DROP_PINS, [&]() { return olm_find_best_input(cell); });
    } else {
      io = with_flags(OLM_BUMP | OLM_DROP_PINS, [&]() { return olm_find_best_input(cell); });
    }
  }
  olm_no_recursion_limit = 0;
  if (io == nullptr) return 1;
  olm_input_metric(io, cell);
  olm_assign_input(io, cell);
  return 0;
}

// Returns 1 only if this call placed something; both an already placed cell and a failure give 0.
// The passes use this to see whether there is still progress.
int olm_make_best_assignment(olm_cell* cell) {
  mdp_AdvanceClock();
  if (cell->mcell != nullptr || cell->io != nullptr) return 0;
  int failed;
  // Input and output cells may be halves of a pair or be driven by another cell. The branches find
  // the cell that actually has to be placed, and the order matters, as each test assumes that the
  // earlier ones failed.
  if (cell->is_mcell)
    failed = olm_make_best_mcell_assignment(cell);
  else if (cell->output_source != nullptr)
    failed = olm_make_best_mcell_assignment(cell->output_source);
  else if (cell->dual == nullptr)
    failed = olm_make_best_input_assignment(cell);
  else if (cell->dual->is_mcell)
    failed = olm_make_best_mcell_assignment(cell->dual);
  else if (cell->dual->output_source != nullptr)
    failed = olm_make_best_mcell_assignment(cell->dual->output_source);
  else if (cell->dual->is_output)
    failed = olm_make_best_input_assignment(cell->dual);
  else {
    olm_error(OLM_I_STATE, OLM_PLACE, 2476, "illegal cell type");
    return 0;
  }
  // The mark goes to the whole group, since its cells are placed or fail together. It is not
  // final: a later pass that succeeds clears it.
  if (failed) {
    olm_process_cells_in_group(cell, mark_failure);
    return 0;
  }
  olm_process_cells_in_group(cell, mark_success);
  return 1;
}

// ---- The passes ------------------------------------------------------------------------------------------------
int olm_are_all_cells_placed() {
  for (int i = 0; i < olm_number_of_cells; ++i)
    if (olm_cell_list[i]->fitter_cell->bad_user_mux) return 0;
  return 1;
}

// Each placed cell should occupy one PIA in every LAB it feeds. Two cells feeding 2 and 3 LABs
// must account for exactly 5 used PIAs; any difference is an internal error. The sum is complete
// only when all cells are placed, so it is checked only then.
void olm_check_pia_count() {
  int fed = 0, used = 0;
  for (int i = 0; i < olm_number_of_cells; ++i) {
    const olm_cell* c = olm_cell_list[i];
    if (c->mcell != nullptr || c->io != nullptr) fed += c->labs_fed;
  }
  for (int l = 0; l < olm_number_of_labs; ++l)
    for (int i = 0; i < olm_number_of_pia_per_lab; ++i)
      if (olm_pia_array[l][i] != nullptr && olm_pia_array[l][i]->source != nullptr) ++used;
  if (fed != used) olm_error(OLM_I_PIA_COUNT);
}

// Returns 0 if every cell was placed and 1 otherwise. The required sources must be reserved before
// the first cell is assigned, because their walks take any line with a source as unusable.
int olm_assign_cells() {
  olm_init_lab_info_cell_list();
  olm_count_drivers();
  olm_sort_cells(0);
  olm_set_required_sources();
  olm_number_of_reassignments = 0;
  olm_level_of_assignment = 1;
  olm_reassigning_cell = olm_resort_cell_list = olm_routing_flags = olm_no_recursion_limit = 0;
  olm_init_permutation_info();
  for (int i = 0; i < olm_number_of_cells; ++i) olm_cell_list[i]->temp = 0;
  int passes = 0;
  for (bool again = true; again; ++passes) {
    // Passes are counted from 0, so up to 101 may run and the start of the next one stops the
    // program. The limit guards against cells that keep bumping each other without end.
    if (!(passes <= 100)) olm_check_failed("passes <= 100", 2788, OLM_PLACE);
    again = false;
    // The list is read afresh at every step, as a re-sort may change it, and it must end with a
    // null entry.
    for (int i = 0; olm_cell_list[i] != nullptr; ++i) {
      olm_cell* cell = olm_cell_list[i];
      cell->list_index = i;
      if (olm_make_best_assignment(cell)) again = true;
      // Re-sorting is allowed only in the first pass and starts after the current cell, with i + 1
      // as the first one not yet visited.
      if (passes == 0 && olm_resort_cell_list) {
        olm_sort_cells(i + 1);
        olm_resort_cell_list = 0;
      }
    }
  }
  olm_debug_message("made %d passes through the cell list", passes);
  const int all_placed = olm_are_all_cells_placed();
  olm_debug_message("all blocked by GH = %d", sum_of(&olm_cell::blocked_by_gh, false));
  olm_debug_message("all blocked by GV = %d", sum_of(&olm_cell::blocked_by_gv, false));
  olm_debug_message("all blocked by PIA = %d", sum_of(&olm_cell::blocked_by_pia, false));
  olm_debug_message("all blocked by IO = %d", sum_of(&olm_cell::blocked_by_io, false));
  olm_debug_message("unplaced blocked by GH = %d", sum_of(&olm_cell::blocked_by_gh, true));
  olm_debug_message("unplaced blocked by GV = %d", sum_of(&olm_cell::blocked_by_gv, true));
  olm_debug_message("unplaced blocked by PIA = %d", sum_of(&olm_cell::blocked_by_pia, true));
  olm_debug_message("unplaced blocked by IO = %d", sum_of(&olm_cell::blocked_by_io, true));
  if ((olm_part_mask() & OLM_PM_HALF_ROWS) != 0) {
    olm_print_bmf_placed_debug();
    olm_print_bmf_unplaced_debug();
  }
  if (all_placed) olm_check_pia_count();
  olm_print_permutation_debug();
  olm_free_permutation_array();
  olm_debug_message("made %d reassignments", olm_number_of_reassignments);
  return all_placed ? 0 : 1;
}

// ---- Channel reports of half-row parts ------------------------------------------------------------
namespace {

// The two section lines of a per-column count.
void section_lines(const char* heading, const int* per_column) {
  // The heading is used as a format string, so it must contain one %d for the section number.
  for (int s = 0; s < 2; ++s) {
    char line[259];
    int n = std::snprintf(line, sizeof line, heading, s);
    // snprintf returns the length the text would have had, so n can exceed the buffer. The loop
    // then ends before line + n is used, and the report is cut short.
    for (int c = 0; c < olm_number_of_columns && n > 0 && n < static_cast<int>(sizeof line); ++c)
      if (olm_col_info[c].section == s) n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), " %2d", per_column[c]);
    olm_debug_message("%s", line);
  }
}

}  // namespace

void olm_print_bmf_placed_debug() {
  for (int r = 0; r < olm_number_of_rows; ++r) {
    int counts[3] = {};
    for (int i = 0; i < olm_number_of_gh_per_row; ++i) {
      const olm_gh* gh = olm_gh_array[r][i];
      if (gh == nullptr || gh->source == nullptr) continue;
      // The section plus one is the index into counts: -1 goes to the full-row count, 0 and 1 to
      // the two halves. The check keeps the index within 0 to 2.
      if (!((gh->section >= -1) && (gh->section <= 1)))
        olm_check_failed("(gh->section >= -1) && (gh->section <= 1)", 2612, OLM_PLACE);
      ++counts[gh->section + 1];
    }
    olm_debug_message("row %2d used channels : GH = %3d; HH[0] = %3d; HH[1] = %3d", r, counts[0], counts[1], counts[2]);
  }
  int used[MAX_COL] = {};
  for (int c = 0; c < olm_number_of_columns; ++c)
    for (int i = 0; i < olm_number_of_gv_per_column; ++i)
      if (olm_gv_array[c][i] != nullptr && olm_gv_array[c][i]->source != nullptr) ++used[c];
  section_lines("section %d used GV lines: ", used);
}

void olm_print_bmf_unplaced_debug() {
  int gh[MAX_ROW] = {}, hh[MAX_ROW][2] = {}, gv[MAX_COL] = {};
  int unplaced_inputs = 0;
  for (int i = 0; i < olm_number_of_cells; ++i) {
    const olm_cell* cell = olm_cell_list[i];
    if (cell->is_mcell && cell->mcell == nullptr && cell->column >= 0) {
      const int s = olm_col_info[cell->column].section;
      // For each row, must_feed_row 1 counts as a missing full-row line and 2 as a missing
      // half-row line in the section of the cell's column.
      for (int r = 0; r < olm_number_of_rows; ++r) {
        if (cell->must_feed_row[r] == 1) ++gh[r];
        if (cell->must_feed_row[r] == 2 && s >= 0 && s <= 1) ++hh[r][s];
      }
      if (cell->feeds_gv) ++gv[cell->column];
      const olm_cell* out = cell->peripheral_output;
      // A peripheral output whose dual feeds a column line needs one of its own, so a single
      // unplaced cell can add 2 to its column's deficit.
      if (out != nullptr && out->dual != nullptr && out->dual->feeds_gv) ++gv[cell->column];
    } else if (cell->is_input && cell->io == nullptr) {
      ++unplaced_inputs;
    }
  }
  for (int r = 0; r < olm_number_of_rows; ++r)
    olm_debug_message("row %2d channel deficit : GH = %3d; HH[0] = %3d; HH[1] = %3d", r, gh[r], hh[r][0], hh[r][1]);
  section_lines("section %d GV line deficit: ", gv);
  olm_debug_message("unplaced inputs:  %d", unplaced_inputs);
}
