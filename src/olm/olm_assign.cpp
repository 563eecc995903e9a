// Committing a cell's routing into the device model and taking it back: the
// cell's macrocell or input I/O, the row lines, column lines and LAB inputs
// that carry its signal to every LAB it feeds, its output I/O and its
// peripheral signals, with the LAB, row and column usage counts.  A node
// that the metrics found usable and that cannot be had is an internal
// error; assignment itself never bumps another cell.

#include "olm/olm_internal.h"

namespace {

// Runs with the routing flags cleared; they come back on the way out.
struct flags_cleared {
  // The member initializer runs before the constructor body, so the old flags are saved before
  // they are zeroed. Scopes may nest: an inner one saves 0 and puts 0 back, and the outermost one
  // restores the real value, on early returns too.
  int saved = olm_routing_flags;
  flags_cleared() { olm_routing_flags = 0; }
  ~flags_cleared() { olm_routing_flags = saved; }
};

// A LAB list ends at its first negative entry; a missing list and one that starts with the
// terminator both count as empty.
bool llist_empty(const olm_cell* cell) { return cell->llist == nullptr || cell->llist[0] < 0; }
int lab_row(int lab) { return olm_lab_info[lab].row; }

// Picks the line with the highest metric among those that pass the precheck; a negative row
// accepts a line of any row. The count in entries covers the non-null candidates, including those
// rejected afterwards, so it tells how much choice there was, not how many lines were usable.
olm_gh* best_gh(olm_gh* const* lines, int row, const olm_cell* cell, int* entries) {
  olm_gh* best = nullptr;
  int best_metric = -1;
  *entries = 0;
  for (int k = 0; k < MAX_GH_FED_BY_SOURCE; ++k) {
    olm_gh* gh = lines[k];
    if (gh == nullptr) continue;
    ++*entries;
    if (!olm_gh_precheck_okay(gh, cell) || (row >= 0 && gh->row != row)) continue;
    // Starting from -1 with a strict comparison, a negative metric can't win and ties go to the
    // earlier slot: metrics 3, 5, 5 pick the second line.
    if (gh->metric > best_metric) {
      best_metric = gh->metric;
      best = gh;
    }
  }
  return best;
}

olm_gv* best_gv(olm_gv* const* lines, const olm_cell* cell) {
  olm_gv* best = nullptr;
  int best_metric = -1;
  for (int k = 0; k < MAX_GV_FED_BY_SOURCE; ++k) {
    olm_gv* gv = lines[k];
    if (gv == nullptr || !olm_gv_precheck_okay(gv, cell)) continue;
    if (gv->metric > best_metric) {
      best_metric = gv->metric;
      best = gv;
    }
  }
  return best;
}

// The row line of a row, taken by the cell.
void take_gh(olm_gh* const* lines, int row, olm_cell* cell) {
  // The chosen line comes back with its LAB inputs taken but its own source still unset; ownership
  // is recorded here, after checking that nobody holds the line.
  olm_gh* gh = olm_assign_via_gh(lines, row, cell);
  if (gh == nullptr || gh->source != nullptr) olm_error(OLM_I_NO_GH);
  gh->source = cell;
}

// One row line per row of the cell's LAB list, from the candidates of each row.
template <class F>
void take_row_runs(olm_cell* cell, F&& candidates) {
  // Needs a non-null list in which LABs of the same row are adjacent. Rows 0, 0, 2 give two runs
  // and take two lines. If a row came back in a later run, a second line would be taken for it,
  // because one call already serves the row's LABs wherever they stand in the list.
  for (int i = 0; cell->llist[i] >= 0;) {
    const int row = lab_row(cell->llist[i]);
    take_gh(candidates(row), row, cell);
    while (cell->llist[i] >= 0 && lab_row(cell->llist[i]) == row) ++i;
  }
}

void check_total_gh(const olm_cell* cell, const olm_gh* gh) {
  if (olm_lab_info[gh->lab].total_gh > olm_gh_drivers_per_lab + olm_hh_drivers_per_lab)
    olm_cell_check_failed(cell, "olm_lab_info[gh->lab].total_gh <= (olm_gh_drivers_per_lab + olm_hh_drivers_per_lab)",
                          __LINE__, OLM_ASSGN);
}

// Counts just the lines this cell holds, so it has to run after routing has set their source.
// Lines with a negative lab belong to no LAB's driver total and are passed over.
void count_gh(const olm_cell* cell, olm_gh* const* lines) {
  for (int k = 0; k < MAX_GH_FED_BY_SOURCE; ++k) {
    olm_gh* gh = lines[k];
    if (gh == nullptr || gh->source != cell || gh->lab < 0) continue;
    ++olm_lab_info[gh->lab].total_gh;
    check_total_gh(cell, gh);
  }
}

// Chooses a line for the peripheral signals: one the cell holds wins.
template <class T, class P>
T* peripheral_choice(T* const* lines, const olm_cell* cell, P precheck, int* scanned) {
  T* best = nullptr;
  int best_metric = -1;
  *scanned = 0;
  for (int k = 0; k < 4; ++k) {
    T* line = lines[k];
    if (line == nullptr) continue;
    ++*scanned;
    // A held line is returned without precheck or metric, which lets one line serve both LABs and
    // peripheral signals. The scan stops here, so the count covers only the slots seen so far: a
    // held line in slot 0 gives 1.
    if (line->source == cell) return line;
    if (precheck(line, cell) && line->metric > best_metric) {
      best_metric = line->metric;
      best = line;
    }
  }
  return best;
}

}  // namespace

// ---- Lines and LAB inputs ------------------------------------------------------------------------
olm_gh* olm_assign_via_gh(olm_gh* const* lines, int row, olm_cell* cell) {
  int entries = 0;
  olm_gh* gh = best_gh(lines, row, cell, &entries);
  if (gh == nullptr) {
    olm_error(OLM_I_NO_GH_IN_LIST);
    return nullptr;
  }
  // The 2x2 lines have their own way of taking LAB inputs, and olm_unassign_gh branches on the
  // same field to give them back.
  if (gh->uses_2x2) {
    olm_assign_2x2(gh, cell);
  } else {
    // Tells olm_unassign_gh that LAB inputs were taken through this line. A line used only for a
    // peripheral signal keeps the mark clear, and its LAB input counts are then left alone on
    // release.
    gh->pias_assigned = 1;
    for (int i = 0; cell->llist[i] >= 0; ++i) {
      const olm_lab_entry& lab = olm_lab_info[cell->llist[i]];
      if (lab.row != row) continue;
      olm_pia* pia = olm_assign_pia(gh->pia[lab.column]);
      if (pia == nullptr || pia->source != nullptr) olm_error(OLM_I_NO_PIA);
      pia->source = cell;
    }
  }
  // Set only when an input line was picked while more than one candidate existed; a sole candidate
  // leaves the order of the cell list as it is.
  if (gh->input_line && entries > 1) olm_resort_cell_list = 1;
  return gh;
}

// The same candidate array is offered for each row run; the row test in best_gh then selects the
// line that belongs to the row at hand.
void olm_assign_via_multi_row_gh(olm_gh* const* lines, olm_cell* cell) {
  take_row_runs(cell, [lines](int) { return lines; });
}

// One column line is chosen for the whole cell, and the row lines are then drawn from those it
// feeds in each row. The column line's source is not set here: the caller must do that, or
// olm_unassign_gv will skip the line and the row lines behind it.
olm_gv* olm_assign_via_gv(olm_gv* const* lines, olm_cell* cell) {
  olm_gv* gv = best_gv(lines, cell);
  if (gv == nullptr) {
    olm_error(OLM_I_NO_GV);
    return nullptr;
  }
  take_row_runs(cell, [gv](int row) { return gv->gh[row]; });
  return gv;
}

void olm_assign_fast_input(olm_io* io, olm_cell* cell) {
  take_row_runs(cell, [io](int row) { return io->gh_by_row[row]; });
}

// Takes one LAB input of a pair. Both members have their feed count raised, whichever is chosen,
// and olm_unassign_pia lowers both again, so the two calls must stay matched.
olm_pia* olm_assign_pia(olm_pia* const* pair) {
  for (int k = 0; k < OLM_PIAS_PER_COLUMN; ++k)
    if (pair[k] != nullptr) ++pair[k]->number_which_can_feed;
  for (int k = 0; k < OLM_PIAS_PER_COLUMN; ++k) {
    olm_pia* p = pair[k];
    if (p == nullptr) continue;
    // An occupied input is first offered for reassignment, and is used only if that leaves it
    // without a source.
    if (p->source != nullptr) olm_reassign_pia(p);
    if (p->source == nullptr) {
      // The partner index 1 - k relies on a pair having exactly two entries: slot 0 records slot 1
      // and the reverse.
      p->alternate = pair[1 - k];
      return p;
    }
  }
  // Reached when neither input could be had. The result may be null or still held by another cell,
  // and olm_assign_via_gh reports both cases as an error.
  return pair[1];
}

// ---- I/Os ------------------------------------------------------------------------------------------
void olm_assign_io(olm_io* io, olm_cell* cell) {
  OLM_CHECK(cell != NULL, OLM_ASSGN);
  OLM_CELL_CHECK(cell, io != NULL, OLM_ASSGN);
  OLM_CELL_CHECK(cell, io->source == NULL, OLM_ASSGN);
  io->source = cell;
  // Only an input cell on a row I/O counts towards the row's inputs. olm_unassign_io tests the
  // same two conditions, so a change to one needs the same change in the other.
  if (io->io_type == OLM_ROW_IO_TYPE && cell->is_input) {
    OLM_CELL_CHECK(cell, io->row >= 0, OLM_ASSGN);
    ++olm_row_info[io->row].inputs_used;
  }
}

// Releasing an I/O that has no source does nothing, which olm_unplace_cell depends on when a
// linked cell has already released it. The former source is kept because its is_input decides
// whether the row count drops.
void olm_unassign_io(olm_io* io) {
  OLM_CHECK(io != NULL, OLM_ASSGN);
  olm_cell* former = io->source;
  if (former == nullptr) return;
  io->source = nullptr;
  if (io->io_type == OLM_ROW_IO_TYPE && former->is_input) {
    OLM_CELL_CHECK(former, io->row >= 0, OLM_ASSGN);
    --olm_row_info[io->row].inputs_used;
    OLM_CELL_CHECK(former, olm_row_info[io->row].inputs_used >= 0, OLM_ASSGN);
  }
}

// Finds the macrocell's way out to an I/O: orientation 1 goes through its column lines, 2 through
// its row lines. A line the cell took for LABs or peripheral signals is preferred to a new one, so
// this must run after that routing.
olm_io* olm_assign_io_via_gvh(olm_cell* cell) {
  olm_mcell* m = cell->mcell;
  const int orientation = cell->io_orientation;
  if (orientation != 1 && orientation != 2) {
    olm_error(OLM_I_IO_TYPE);
    return nullptr;
  }
  olm_gv* gv = nullptr;
  olm_gh* gh = nullptr;
  // A line the cell already holds is reused (the last of several).
  for (int k = 0; k < 4; ++k) {
    if (orientation == 1 && m->gv[k] != nullptr && m->gv[k]->source == cell) gv = m->gv[k];
    if (orientation == 2 && m->gh[k] != nullptr && m->gh[k]->source == cell) gh = m->gh[k];
  }
  if (gv == nullptr && gh == nullptr) {
    int best = -1;
    for (int k = 0; k < 4; ++k) {
      if (orientation == 1) {
        olm_gv* line = m->gv[k];
        // The line metric only has to be non-negative here; the ranking is by io_metric, again
        // with the first of equals winning.
        if (olm_gv_precheck_okay(line, cell) && line->metric >= 0 && line->io_metric > best) {
          best = line->io_metric;
          gv = line;
        }
      } else {
        olm_gh* line = m->gh[k];
        if (olm_gh_precheck_okay(line, cell) && line->metric >= 0 && line->io_metric > best) {
          best = line->io_metric;
          gh = line;
        }
      }
    }
  }
  if (gv == nullptr && gh == nullptr) {
    olm_error(OLM_I_NO_OUTPUT_LINE);
    return nullptr;
  }
  if (cell->lab < 0) olm_error(OLM_I_LAB_RANGE, cell->lab);
  olm_io* io;
  if (gv != nullptr) {
    gv->source = cell;
    // The block lasts only for the I/O search: the list filled here is handed straight to the
    // unblock, before the I/O is claimed.
    olm_gv* blocked[OLM_MAX_BLOCKED_GV + 1];
    olm_block_mcell_gv(m, blocked);
    io = olm_assign_output(cell, gv->io);
    olm_unblock_mcell_gv(blocked);
  } else {
    gh->source = cell;
    io = olm_assign_output(cell, gh->io);
  }
  // olm_assign_output returns an I/O without an owner, so the claim is made here, in the name of
  // the cell in the macrocell even when the output belongs to its peripheral_output.
  if (io != nullptr) {
    if (io->source != nullptr) olm_error(OLM_I_IO_USED);
    olm_assign_io(io, cell);
  }
  return io;
}

olm_io* olm_assign_output(olm_cell* cell, olm_io* const* ios) {
  olm_cell* owner = cell->peripheral_output != nullptr ? cell->peripheral_output : cell;
  olm_cell* dual = owner->dual;
  // The count goes up for each I/O on the line, not just the chosen one; olm_unassign_output takes
  // the same set down again.
  for (int k = 0; k < MAX_IO_FED_BY_SOURCE; ++k)
    if (ios[k] != nullptr) ++ios[k]->number_which_can_feed;
  for (int k = 0; k < MAX_IO_FED_BY_SOURCE; ++k) {
    olm_io* io = ios[k];
    if (!olm_io_precheck_okay(io, owner)) continue;
    if (io->source != nullptr) {
      olm_reassign_io(io);
      if (io->source != nullptr) continue;
    }
    // When the output has a dual, the I/O must also work as that cell's input. Its input routing
    // is committed for real, then only the I/O itself is released so that the caller can claim it
    // for the output. The dual keeps its lines and its io pointer.
    if (dual != nullptr) {
      if (olm_input_metric(io, dual) < 0) continue;
      olm_assign_input(io, dual);
      olm_unassign_io(io);
    }
    // Flipping the lowest bit pairs neighbouring slots: 0 with 1, 2 with 3. Slot 2 therefore
    // records slot 3 as its alternate.
    io->alternate = ios[k ^ 1];
    return io;
  }
  olm_cell_check_failed(cell, "io != NULL", __LINE__, OLM_ASSGN);
}

// Raises the usage counts for an input's routing. It recognises lines by their source, so it gives
// the right totals only once the lines have been taken; each raised total is checked against its
// limit at once.
void olm_set_assign_input_info(olm_io* io, olm_cell* cell) {
  switch (io->io_type) {
    case OLM_COLUMN_IO_TYPE:
      for (olm_gv* gv : io->gv) {
        if (gv == nullptr || gv->source != cell) continue;
        olm_column_entry& column = olm_col_info[gv->column];
        // Column line totals are kept only on devices without half rows, and olm_unassign_gv
        // applies the same test before lowering them.
        if (!olm_has_half_rows()) {
          ++column.total_gv;
          if (column.total_gv > olm_number_of_gv_per_column)
            olm_cell_check_failed(cell, "olm_col_info[gv->column].total_gv <= olm_number_of_gv_per_column", __LINE__,
                                  OLM_ASSGN);
        }
        if (!cell->is_output) {
          ++column.total_io;
          if (column.total_io > olm_number_of_mcells_per_lab * olm_number_of_rows + olm_number_of_io_per_column)
            olm_cell_check_failed(cell,
                                  "olm_col_info[gv->column].total_io <= (olm_number_of_mcells_per_lab * "
                                  "olm_number_of_rows + olm_number_of_io_per_column)",
                                  __LINE__, OLM_ASSGN);
        }
        for (int r = 0; r < olm_number_of_rows; ++r) count_gh(cell, gv->gh[r]);
      }
      break;
    case OLM_ROW_IO_TYPE: count_gh(cell, io->gh); break;
    case OLM_FAST_INPUT_TYPE:
      for (int r = 0; r < olm_number_of_rows; ++r) count_gh(cell, io->gh_by_row[r]);
      break;
    default: olm_error(OLM_I_IO_TYPE);
  }
}

// ---- Peripheral signals -------------------------------------------------------------------------------
void olm_assign_mcell_peripheral(olm_mcell* mcell, olm_cell* cell) {
  // Column lines are tried before row lines; a cell that can reach its peripheral signal by
  // neither is an internal error.
  if (olm_feeds_peripheral_via_gv(cell))
    olm_assign_peripheral_via_gv(mcell->gv, cell);
  else if (olm_feeds_peripheral_via_gh(cell, cell->row))
    olm_assign_peripheral_via_gh(mcell->gh, cell);
  else
    olm_error(OLM_I_STATE, OLM_ASSGN, __LINE__, "cell can't get to peripheral signal");
}

void olm_assign_io_peripheral(olm_io* io, olm_cell* cell) {
  switch (io->io_type) {
    case OLM_COLUMN_IO_TYPE: olm_assign_peripheral_via_gv(io->gv, cell); break;
    case OLM_ROW_IO_TYPE: olm_assign_peripheral_via_gh(io->gh, cell); break;
    case OLM_FAST_INPUT_TYPE: olm_assign_fast_inp_peripheral(io, cell); break;
    default: olm_error(OLM_I_IO_TYPE);
  }
}

void olm_assign_fast_inp_peripheral(olm_io* io, olm_cell* cell) {
  olm_each_signal_of(cell, [&](olm_peripheral_signal* s) {
    // A signal wired directly to the fast input needs no row line. The return leaves only the
    // lambda, so the cell's remaining signals are still handled.
    for (const olm_peripheral_signal* slot : io->peripheral_signal)
      if (slot == s) {
        s->source = cell;
        return;
      }
    olm_assign_peripheral_via_gh(io->gh_by_row[s->row], cell);
  });
}

void olm_assign_peripheral_via_gh(olm_gh* const* lines, olm_cell* cell) {
  int scanned = 0;
  olm_gh* best_gh = peripheral_choice(lines, cell, olm_gh_precheck_okay, &scanned);
  OLM_CELL_CHECK(cell, best_gh != NULL, OLM_ASSGN);
  bool gh_used = false;
  // One line may reach several signals, and those that require this cell are all taken together.
  // Finding none means the chosen line was of no use, which the check below rejects.
  for (olm_peripheral_signal* s : best_gh->peripheral_signal)
    if (s != nullptr && s->required_source == cell) {
      s->source = cell;
      gh_used = true;
    }
  OLM_CELL_CHECK(cell, gh_used, OLM_ASSGN);
  best_gh->source = cell;
  if (best_gh->input_line && scanned > 1) olm_resort_cell_list = 1;
}

void olm_assign_peripheral_via_gv(olm_gv* const* lines, olm_cell* cell) {
  int scanned = 0;
  olm_gv* best_gv = peripheral_choice(lines, cell, olm_gv_precheck_okay, &scanned);
  OLM_CELL_CHECK(cell, best_gv != NULL, OLM_ASSGN);
  // The row line comes from the signal's own row. With two signals in one row, the second call
  // finds the line the first one took and reuses it, since a held line wins in peripheral_choice.
  olm_each_signal_of(cell, [&](olm_peripheral_signal* s) { olm_assign_peripheral_via_gh(best_gv->gh[s->row], cell); });
  best_gv->source = cell;
}

// ---- Macrocells and inputs -------------------------------------------------------------------------------
void olm_assign_mcell(olm_mcell* mcell, olm_cell* cell, int follow_chain) {
  flags_cleared cleared;
  mcell->source = cell;
  cell->mcell = mcell;
  // A cell that is its own dual takes no LAB routing from the macrocell. When it is an output,
  // olm_assign_output routes it from the I/O side through olm_assign_input.
  if (cell->dual != cell) {
    if (cell->feeds_gv || cell->gh_via_gv) {
      olm_gv* gv = olm_assign_via_gv(mcell->gv, cell);
      gv->source = cell;
    } else if (cell->feeds_gh) {
      take_gh(mcell->gh, mcell->row, cell);
    }
    if (cell->feeds_peripheral_signal) olm_assign_mcell_peripheral(mcell, cell);
  }
  if (cell->is_output)
    cell->io = olm_assign_io_via_gvh(cell);
  else if (cell->peripheral_output != nullptr)
    cell->peripheral_output->io = olm_assign_io_via_gvh(cell);
  // With follow_chain set, the lender is placed as well and the call repeats along the chain. It
  // ends at a cell without a lender or with a legal macrocell position.
  if (follow_chain && cell->lender != nullptr && !olm_cell_has_legal_mcell_position(cell)) {
    olm_mcell* lender = olm_find_lender_mcell(mcell);
    if (lender == nullptr) {
      olm_error(OLM_I_NO_LENDER);
      return;
    }
    // The lender is measured on its macrocell first, because the assignment that follows picks
    // lines by their metric fields. The returned value itself is not used.
    olm_mcell_metric(lender, cell->lender, 0, 0);
    olm_assign_mcell(lender, cell->lender, 1);
  }
  // Marks a placement made without its chain; olm_unplace_cell clears the mark when called with
  // follow_chain zero too.
  if (!follow_chain) {
    cell->chain_trial = 1;
    if (cell->peripheral_output != nullptr) cell->peripheral_output->chain_trial = 1;
  }
}

void olm_assign_input(olm_io* io, olm_cell* cell) {
  flags_cleared cleared;
  if (io->source != nullptr) olm_error(OLM_I_IO_USED);
  olm_assign_io(io, cell);
  cell->io = io;
  // An input that feeds no LAB takes no lines here, and take_row_runs, which reads the list
  // unguarded, is not reached.
  if (!llist_empty(cell)) {
    switch (io->io_type) {
      case OLM_COLUMN_IO_TYPE: {
        olm_gv* gv = olm_assign_via_gv(io->gv, cell);
        gv->source = cell;
        break;
      }
      case OLM_ROW_IO_TYPE:
        // An I/O that reaches every row takes one line per row of the LAB list; otherwise a single
        // line in the I/O's own row is enough.
        if (olm_hio_feeds_every_row(io))
          olm_assign_via_multi_row_gh(io->gh, cell);
        else
          take_gh(io->gh, io->row, cell);
        break;
      case OLM_FAST_INPUT_TYPE: olm_assign_fast_input(io, cell); break;
      default: olm_error(OLM_I_IO_TYPE);
    }
  }
  if (cell->feeds_peripheral_signal) olm_assign_io_peripheral(io, cell);
  // Comes last because the counting looks for lines whose source is already this cell, including
  // those taken for peripheral signals.
  olm_set_assign_input_info(io, cell);
}

// ---- Unassignment ---------------------------------------------------------------------------------------
void olm_unassign_pia(olm_pia* const* pair, olm_cell* cell) {
  bool held = false;
  for (int k = 0; k < OLM_PIAS_PER_COLUMN; ++k) {
    olm_pia* p = pair[k];
    if (p == nullptr) continue;
    --p->number_which_can_feed;
    if (p->number_which_can_feed < 0) olm_error(OLM_I_PIA_FEED);
    if (p->source == cell) {
      p->source = nullptr;
      p->alternate = nullptr;
      held = true;
    }
  }
  if (!held) olm_error(OLM_I_PIA_NOT_HELD);
}

// Releases the lines in the array that the cell holds, with the peripheral signals on them. A
// nonzero keep_pias leaves the LAB inputs and their counts untouched.
void olm_unassign_gh(olm_gh* const* lines, olm_cell* cell, int keep_pias) {
  for (int k = 0; k < MAX_GH_FED_BY_SOURCE; ++k) {
    olm_gh* gh = lines[k];
    if (gh == nullptr || gh->source != cell) continue;
    if (!keep_pias) {
      if (gh->uses_2x2) {
        olm_unassign_2x2(gh, cell);
      } else if (gh->pias_assigned) {
        // Walks the same list that assignment walked, so the cell's LAB list must not change while
        // it is placed; otherwise feed counts would be lowered on the wrong inputs.
        for (int i = 0; cell->llist != nullptr && cell->llist[i] >= 0; ++i) {
          const olm_lab_entry& lab = olm_lab_info[cell->llist[i]];
          if (lab.row == gh->row) olm_unassign_pia(gh->pia[lab.column], cell);
        }
        gh->pias_assigned = 0;
      }
    }
    for (olm_peripheral_signal* s : gh->peripheral_signal)
      if (s != nullptr && s->source == cell) s->source = nullptr;
    gh->source = nullptr;
    if ((cell->is_input || (cell->is_output && cell->dual == cell)) && gh->lab >= 0) {
      --olm_lab_info[gh->lab].total_gh;
      if (olm_lab_info[gh->lab].total_gh < 0) olm_error(OLM_I_TOTAL_GH);
    }
  }
}

void olm_unassign_gv(olm_gv* const* lines, olm_cell* cell, int keep_pias) {
  for (int k = 0; k < MAX_GV_FED_BY_SOURCE; ++k) {
    olm_gv* gv = lines[k];
    if (gv == nullptr || gv->source != cell) continue;
    // The row lines are released through the column line that feeds them, and only if the cell
    // still holds that column line.
    for (int r = 0; r < olm_number_of_rows; ++r) olm_unassign_gh(gv->gh[r], cell, keep_pias);
    olm_column_entry& column = olm_col_info[gv->column];
    if ((cell->is_input || (cell->is_output && cell->dual == cell)) && !olm_has_half_rows()) {
      --column.total_gv;
      if (column.total_gv < 0) olm_error(OLM_I_TOTAL_GV);
    }
    // Lowered by the rule that raised it: an input that is not also an output.
    if (cell->is_input && !cell->is_output) {
      --column.total_io;
      OLM_CELL_CHECK(cell, olm_col_info[gv->column].total_io >= 0, OLM_ASSGN);
    }
    gv->source = nullptr;
  }
}

// Finds the I/Os through the lines the cell still holds, so it must run before those lines are
// released. Afterwards nothing would match, and the feed counts and the I/O would stay taken.
void olm_unassign_output(olm_cell* cell) {
  olm_mcell* m = cell->mcell;
  const int orientation = cell->io_orientation;
  if (orientation != 1 && orientation != 2) {
    olm_error(OLM_I_IO_TYPE);
    return;
  }
  for (int k = 0; k < 4; ++k) {
    olm_io* const* ios = nullptr;
    if (orientation == 1 && m->gv[k] != nullptr && m->gv[k]->source == cell) ios = m->gv[k]->io;
    if (orientation == 2 && m->gh[k] != nullptr && m->gh[k]->source == cell) ios = m->gh[k]->io;
    if (ios == nullptr) continue;
    for (int i = 0; i < MAX_IO_FED_BY_SOURCE; ++i) {
      olm_io* io = ios[i];
      if (io == nullptr) continue;
      --io->number_which_can_feed;
      OLM_CELL_CHECK(cell, io->number_which_can_feed >= 0, OLM_ASSGN);
      if (io->source == cell) {
        olm_unassign_io(io);
        io->alternate = nullptr;
      }
    }
  }
}

void olm_unassign_fast_input(olm_io* io, olm_cell* cell) {
  if (io->io_type != OLM_FAST_INPUT_TYPE) return;
  for (int r = 0; r < olm_number_of_rows; ++r) olm_unassign_gh(io->gh_by_row[r], cell, 0);
  // Covers the signals wired directly to the fast input, which have no row line through which
  // olm_unassign_gh could release them.
  for (olm_peripheral_signal* s : io->peripheral_signal)
    if (s != nullptr && s->source == cell) s->source = nullptr;
}

// Takes back a placement together with the cells tied to it. The first branch handles a cell in a
// macrocell, the second one that has only an I/O; a cell with neither is returned unchanged, which
// is what ends the recursion.
olm_cell* olm_unplace_cell(olm_cell* cell, int follow_chain) {
  if (olm_mcell* m = cell->mcell) {
    olm_io* io = cell->io;
    if (io != nullptr && cell->dual == cell) {
      olm_unassign_gv(io->gv, cell, 0);
      olm_unassign_gh(io->gh, cell, 0);
    }
    if (cell->is_output || cell->peripheral_output != nullptr) olm_unassign_output(cell);
    // For a cell that is its own dual, the LAB inputs were routed from the I/O and freed with the
    // I/O's lines above, so the macrocell's lines must not free them a second time.
    const int keep = cell->dual == cell ? 1 : 0;
    olm_unassign_gv(m->gv, cell, keep);
    olm_unassign_gh(m->gh, cell, keep);
    m->source = nullptr;
    // Both pointers are cleared before any linked cell is visited. Duals may point at each other,
    // or a cell at itself, and the call that comes back then finds nothing to do.
    cell->mcell = nullptr;
    cell->io = nullptr;
    if (cell->dual != nullptr) olm_unplace_cell(cell->dual, follow_chain);
    if (olm_cell* out = cell->peripheral_output) {
      if (out->dual != nullptr) olm_unplace_cell(out->dual, follow_chain);
      out->io = nullptr;
    }
    if (follow_chain) {
      // Borrower and lender are visited only if the cell has no legal position of its own. Each
      // clears its macrocell before going on, so the two can't unplace each other endlessly.
      if (!olm_cell_has_legal_mcell_position(cell)) {
        if (cell->borrower != nullptr) olm_unplace_cell(cell->borrower, 1);
        if (cell->lender != nullptr) olm_unplace_cell(cell->lender, 1);
      }
    } else {
      cell->chain_trial = 0;
      if (cell->peripheral_output != nullptr) cell->peripheral_output->chain_trial = 0;
    }
  } else if (olm_io* io = cell->io) {
    olm_unassign_gv(io->gv, cell, 0);
    olm_unassign_gh(io->gh, cell, 0);
    olm_unassign_fast_input(io, cell);
    cell->io = nullptr;
    if (cell->dual != nullptr) olm_unplace_cell(cell->dual, follow_chain);
    if (cell->output_source != nullptr) olm_unplace_cell(cell->output_source, follow_chain);
    // If unplacing the dual or the output source has already released the I/O, this call finds no
    // source and changes nothing.
    olm_unassign_io(io);
  }
  return cell;
}

// Sweeps the device arrays for any resource that still names the cell as source, and returns 1 if
// there is none, 0 otherwise. The cell is compared only by address, so its own fields, such as a
// leftover mcell or io, are not examined.
int olm_check_unplace(const olm_cell* cell) {
  int found = 0;
  auto look = [&](const void* source) {
    if (source == cell) found = 1;
  };
  for (int l = 0; l < olm_number_of_labs; ++l) {
    for (int i = 0; i < olm_number_of_mcells_per_lab; ++i)
      if (olm_mcell_array[l][i]) look(olm_mcell_array[l][i]->source);
    for (int i = 0; i < olm_number_of_pia_per_lab; ++i)
      if (olm_pia_array[l][i]) look(olm_pia_array[l][i]->source);
    // The null test sits in the loop condition, so a device without this array skips it; the fast
    // row lines and peripheral signals are guarded the same way.
    for (int i = 0; olm_pia_input_array != nullptr && i < olm_pia_inputs_per_lab; ++i)
      if (olm_pia_input_array[l][i]) look(olm_pia_input_array[l][i]->source);
  }
  for (int r = 0; r < olm_number_of_rows; ++r) {
    for (int i = 0; i < olm_number_of_io_per_row; ++i)
      if (olm_row_io_array[r][i]) look(olm_row_io_array[r][i]->source);
    for (int i = 0; i < olm_number_of_gh_per_row; ++i)
      if (olm_gh_array[r][i]) look(olm_gh_array[r][i]->source);
    for (int i = 0; olm_fast_gh_array != nullptr && i < olm_number_of_fast_gh_per_row; ++i)
      if (olm_fast_gh_array[r][i]) look(olm_fast_gh_array[r][i]->source);
  }
  for (int c = 0; c < olm_number_of_columns; ++c) {
    for (int i = 0; i < olm_number_of_io_per_column; ++i)
      if (olm_column_io_array[c][i]) look(olm_column_io_array[c][i]->source);
    for (int i = 0; i < olm_number_of_gv_per_column; ++i)
      if (olm_gv_array[c][i]) look(olm_gv_array[c][i]->source);
  }
  for (int i = 0; i < olm_number_of_fast_inputs; ++i)
    if (olm_fast_input_array[i]) look(olm_fast_input_array[i]->source);
  for (int t = 0; olm_peripheral_signal_array != nullptr && t < OLM_PERIPHERAL_TYPES; ++t)
    for (int i = 0; i < MAX_PERIPHERAL_SIGNALS_PER_TYPE; ++i)
      if (olm_peripheral_signal_array[t][i]) look(olm_peripheral_signal_array[t][i]->source);
  return found ? 0 : 1;
}
