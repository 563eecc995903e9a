// The prechecks that say whether a cell may use a node now, the metrics
// that score a macrocell, an I/O or a list of lines for a cell (-1
// unusable, larger better), and the writers of the fitter cell's
// bad-mux-LAB entries that tell why a destination stays out of reach.
// Scoring leaves each evaluated line's score in the line; the assignment
// reads it, so the driver scores its choice once more just before.

#include "cmpw/cmp_sequencer.h"
#include "olm/olm_internal.h"

// Indexed by the number_which_can_feed of a PIA or an I/O. The fewer nodes can feed it, the more
// it is worth: a count of 1 gives 90, a count of 2 gives 58.
const int olm_feed_weight[14] = {100, 90, 58, 57, 56, 55, 54, 53, 52, 51, 50, 50, 50, 50};

namespace {

// A count outside 0 to 7 scores 0, so a node with 8 possible feeders adds nothing although the
// table goes on to 13.
int feed_weight(int count) { return count >= 0 && count < 8 ? olm_feed_weight[count] : 0; }

bool is_weave() { return (olm_part_mask() & OLM_PM_HALF_ROWS) != 0; }
bool is_basalt() { return (olm_part_mask() & OLM_PM_BASALT) != 0; }

// The source of the signal is a pin: an input, or a bidirectional pin's own output.
bool pin_source(const olm_cell* cell) { return cell->is_input || (cell->is_output && cell->dual == cell); }
bool drives_pin(const olm_cell* cell) { return cell->is_output || cell->peripheral_output != nullptr; }
// A LAB list ends at its first negative number, so a list that starts with one is as empty as a
// null list.
bool llist_empty(const olm_cell* cell) { return cell->llist == nullptr || cell->llist[0] < 0; }

int lab_row(int lab) { return olm_lab_info[lab].row; }

// Writes one destination's entry: value from bit 16 up, type from bit 8, cause in the low byte.
// Value 3, type 1 and cause 2 would give 0x30102. Cause 0 means the destination is reachable and
// stores a plain 0, whatever the value and type.
void set_entry(olm_cell* cell, int index, int value, int type, int cause) {
  fit_cell* f = cell->fitter_cell;
  OLM_CELL_CHECK(cell, index < f->bad_mux_lab_list_size, OLM_METRC);
  f->bad_mux_lab_list[index] = cause == 0 ? 0 : (value << 16) | (type << 8) | cause;
}

// -1 is the one negative score a metric may return. Anything lower means that a term was added to
// a failed score.
void check_metric(int metric) {
  if (metric < -1) olm_error(OLM_I_METRIC);
}

// Runs of consecutive LABs of one row of the cell's LAB list: f(row).
template <class F>
void each_row_run(const olm_cell* cell, F&& f) {
  // The for has no step of its own. The inner while moves i past the run, and it moves at least
  // once because row was read from entry i. LABs in rows 0, 0, 2 give f(0) and f(2). A row that
  // turns up again after another row gets a second call, so the list should be grouped by row.
  for (int i = 0; cell->llist != nullptr && cell->llist[i] >= 0;) {
    const int row = lab_row(cell->llist[i]);
    f(row);
    while (cell->llist[i] >= 0 && lab_row(cell->llist[i]) == row) ++i;
  }
}

// The LAB term of one row line: the LAB inputs of the row's LABs.
int gh_lab_term(olm_gh* gh, int row, olm_cell* cell, int whole_list) {
  // A line with uses_2x2 set is scored wholly by its own routine, so the walk over the LABs below
  // does not apply to it.
  if (gh->uses_2x2) return olm_2x2_gh_metric(gh, cell);
  int score = 0;
  for (int i = 0; cell->llist[i] >= 0; ++i) {
    const olm_lab_entry& lab = olm_lab_info[cell->llist[i]];
    if (lab.row == row) {
      int taken = 0;
      const int pair = olm_pia_metric(gh->pia[lab.column], cell, &taken);
      if (pair < 0) {
        // A LAB that can't be fed fails the line, but the walk goes on so that the remaining LABs
        // get their entries too. If PIAs are connected but in use, the PIA is the cause. If
        // nothing usable is connected in that column, the row line is.
        score = pair;
        set_entry(cell, i, lab.device_lab, OLM_DEST_LAB, taken ? OLM_CAUSE_PIA : OLM_CAUSE_GH);
      } else {
        // Scores add up over the LABs, so 1090 and 58 make 1148, but only while none has failed.
        // Adding to a -1 would turn a failure back into a usable score.
        if (score >= 0) score += pair;
        set_entry(cell, i, 0, 0, 0);
      }
    } else if (whole_list) {
      // A row line reaches LABs of its own row only. With whole_list the line must serve the
      // entire list, so a LAB elsewhere fails it. Without it the caller scores the rows one by one
      // and other rows are skipped.
      score = -1;
      set_entry(cell, i, lab.device_lab, OLM_DEST_LAB, OLM_CAUSE_OTHER);
    }
  }
  return score;
}

// Row-line drivers left in the LAB whose drivers the line uses.
int gh_drivers_left(const olm_gh* gh) {
  // The last -1 is the driver this line would take itself. With 4 + 2 drivers, 5 in use leaves 0,
  // which still fits, while 6 in use gives -1 and the line is refused.
  return olm_gh_drivers_per_lab + olm_hh_drivers_per_lab - olm_lab_info[gh->lab].total_gh - 1;
}

// Counts the column's lines left after this one is taken; 0 is still usable and a negative result
// means the column is full.
int gv_lines_left(const olm_gv* gv) { return olm_number_of_gv_per_column - olm_col_info[gv->column].total_gv - 1; }

int gh_line_score(olm_gh* gh, int position, int row, olm_cell* cell, int whole_list, int from_input) {
  int score = gh_lab_term(gh, row, cell, whole_list);
  // The driver limit is tested only when the signal comes from a pin and the line is tied to a
  // LAB; a lab of -1 means it is tied to none.
  if (pin_source(cell) && gh->lab >= 0) {
    const int d = gh_drivers_left(gh);
    if (d < 0 && score >= 0) {
      score = d;
      olm_set_bad_mux_lab_list_for_row(cell, row, OLM_CAUSE_GH);
    } else if (score >= 0) {
      score += d;
    }
  }
  if (score >= 0) {
    if (position == 0) score += 10;
    // The avoid bonus outweighs the small preferences around it, so a line nobody wants kept free
    // wins over one to be avoided. Fewer sources on a line also raise its score, by 100 for each
    // one below the maximum.
    if (gh->avoid == 0) score += 40000;
    score += 100 * (olm_max_gh_node_sources - gh->number_of_sources);
    if (gh->section != -1) score += 500;
  }
  if (score >= 0) {
    // The cell's pin must be reached through this same line. io_metric was left in the line by
    // olm_mcell_io_metric, so that must run before this for the same cell and orientation. When
    // the source is itself an I/O, from_input skips the step.
    if (drives_pin(cell) && gh->row == cell->row && !from_input && cell->io_orientation == 2) {
      if (gh->io_metric < 0) {
        score = gh->io_metric;
        olm_set_bad_mux_lab_list_for_io(cell, OLM_CAUSE_GH);
      } else {
        score += gh->io_metric;
      }
    }
    // This is tested even if the pin term has just failed, so that the peripheral entry gets its
    // cause as well. The check on score keeps the failure from being added to.
    if (olm_feeds_peripheral_via_gh(cell, row)) {
      if (gh->peripheral_metric < 0) {
        score = gh->peripheral_metric;
        olm_set_bad_mux_lab_list_for_peripheral(cell, OLM_CAUSE_GH);
      } else if (score >= 0) {
        score += gh->peripheral_metric;
      }
    }
  }
  return score;
}

int gv_line_score(olm_gv* gv, int position, olm_cell* cell, int from_input) {
  int score = 0;
  // A column line reaches LABs through the row lines it feeds, so each row of the LAB list needs a
  // usable one. After a failure the other rows are still scored, which keeps their line metrics
  // and entries current.
  each_row_run(cell, [&](int row) {
    const int m = olm_gh_metric(gv->gh[row], row, cell, 0, from_input);
    if (m < 0)
      score = -1;
    else if (score >= 0)
      score += m;
  });
  // Parts with half rows skip this column count.
  if (pin_source(cell) && !is_weave()) {
    const int k = gv_lines_left(gv);
    if (k < 0 && score >= 0) {
      score = k;
      olm_set_bad_mux_lab_list_for_all_labs(cell, OLM_CAUSE_GV);
    } else if (score >= 0) {
      score += k;
    }
  }
  // The bonus for a line not to be avoided is 300000 here against 40000 for a row line. The row
  // lines' own bonuses are already in the sum, so a column line's score is normally far above a
  // row line's.
  if (score >= 0) {
    if (position == 0) score += 2;
    if (gv->avoid == 0) score += 300000;
    score += 100 * (olm_max_gv_node_sources - gv->number_of_sources);
    if (cell->is_mcell && gv->column == cell->column) score += 500;
  }
  if (score >= 0) {
    // Orientation 1 means the pin is reached by a column line, and io_metric must already hold
    // this line's pin score. Row lines make the same test with orientation 2.
    if (drives_pin(cell) && !from_input && cell->io_orientation == 1) {
      if (gv->io_metric < 0) {
        score = gv->io_metric;
        olm_set_bad_mux_lab_list_for_io(cell, OLM_CAUSE_GV);
      } else {
        score += gv->io_metric;
      }
    }
    if (olm_feeds_peripheral_via_gv(cell)) {
      if (gv->peripheral_metric < 0) {
        score = gv->peripheral_metric;
        olm_set_bad_mux_lab_list_for_peripheral(cell, OLM_CAUSE_GV);
      } else if (score >= 0) {
        score += gv->peripheral_metric;
      }
    }
  }
  return score;
}

// Adds a term to a score: a negative term is final.
void add_term(int& e, int t) { e = (e < 0 || t < 0) ? -1 : e + t; }

}  // namespace

// ---- Bad-mux-LAB entries ---------------------------------------------------------------------
void olm_set_bad_mux_lab_list_for_row(olm_cell* cell, int row, int cause) {
  for (int i = 0; cell->llist != nullptr && cell->llist[i] >= 0; ++i) {
    OLM_CELL_CHECK(cell, i < cell->fitter_cell->bad_mux_lab_list_size, OLM_METRC);
    const olm_lab_entry& lab = olm_lab_info[cell->llist[i]];
    if (lab.row == row) set_entry(cell, i, lab.device_lab, OLM_DEST_LAB, cause);
  }
}

void olm_set_bad_mux_lab_list_for_all_labs(olm_cell* cell, int cause) {
  for (int i = 0; cell->llist != nullptr && cell->llist[i] >= 0; ++i) {
    OLM_CELL_CHECK(cell, i < cell->fitter_cell->bad_mux_lab_list_size, OLM_METRC);
    set_entry(cell, i, olm_lab_info[cell->llist[i]].device_lab, OLM_DEST_LAB, cause);
  }
}

void olm_set_bad_mux_lab_list_for_io(olm_cell* cell, int cause) {
  // The entries follow the LAB list, one for each LAB, and the output's entry comes right after
  // them at index labs_fed.
  const int output_lab_index = cell->labs_fed;
  OLM_CELL_CHECK(cell, output_lab_index < cell->fitter_cell->bad_mux_lab_list_size, OLM_METRC);
  set_entry(cell, output_lab_index, 0, OLM_DEST_OUTPUT, cause);
}

void olm_set_bad_mux_lab_list_for_peripheral(olm_cell* cell, int cause) {
  // With labs_fed 3 and a peripheral_output, the output uses entry 3 and the peripheral signals
  // use entry 4.
  const int peripheral_lab_index = cell->labs_fed + (cell->peripheral_output != nullptr ? 1 : 0);
  OLM_CELL_CHECK(cell, peripheral_lab_index < cell->fitter_cell->bad_mux_lab_list_size, OLM_METRC);
  set_entry(cell, peripheral_lab_index, 0, OLM_DEST_PERIPHERAL, cause);
}

void olm_set_bad_mux_lab_list_for_positional(olm_cell* cell) {
  fit_cell* f = cell->fitter_cell;
  // The location itself was refused, so no single destination is to blame. Older causes are wiped
  // and the first entry alone says that the position is at fault.
  for (int i = 0; i < f->bad_mux_lab_list_size; ++i) f->bad_mux_lab_list[i] = 0;
  if (f->bad_mux_lab_list_size > 0) set_entry(cell, 0, 0, OLM_DEST_POSITION, OLM_CAUSE_POSITION);
}

// ---- Prechecks -------------------------------------------------------------------------------
int olm_gh_precheck_okay(const olm_gh* gh, const olm_cell* cell) {
  // A blocked count above 0 marks a line that is being scored further up the call chain, or is
  // held back for it. Refusing it here keeps nested scoring from using the same line twice. A
  // required source reserves the line for that one cell.
  return gh != nullptr && gh->source == nullptr && (gh->required_source == nullptr || gh->required_source == cell) &&
                 gh->blocked <= 0
             ? 1
             : 0;
}

int olm_gv_precheck_okay(const olm_gv* gv, const olm_cell* cell) {
  return gv != nullptr && gv->source == nullptr && (gv->required_source == nullptr || gv->required_source == cell) &&
                 gv->blocked <= 0
             ? 1
             : 0;
}

int olm_mcell_precheck_okay(const olm_mcell* mcell, const olm_cell* cell) {
  if (mcell == nullptr || mcell->source != nullptr) return 0;
  // The candidate must lie in the LAB already chosen for the cell, so cell->lab has to be set
  // before this is called.
  if (cell->lab != olm_row_col_to_lab(mcell->row, mcell->column)) return 0;
  const olm_lab_entry& entry = olm_lab_info[cell->lab];
  // When the lender sits in another LAB, the carry from it must cross over, which works only if
  // that LAB is the one this LAB borrows from. The borrower test below is the mirror image.
  if (cell->lender != nullptr && cell->lender->lab != cell->lab &&
      (entry.lender == nullptr || entry.lender->lab != cell->lender->lab))
    return 0;
  if (cell->borrower != nullptr && cell->borrower->lab != cell->lab &&
      (entry.borrower == nullptr || entry.borrower->lab != cell->borrower->lab))
    return 0;
  const fit_cell* f = cell->fitter_cell;
  // A reservation binds both ways: a reserved macrocell takes its own cell only, and a cell with a
  // pin assignment fits only a macrocell reserved for it.
  if ((mcell->required_source != nullptr || f->pin > 0) && mcell->required_source != cell) return 0;
  if (const fit_bme_cell* b = f->bme) {
    // Row and column here count from 1, and 0 or less means no demand: a row of 3 matches
    // mcell->row 2.
    if (b->row > 0 && b->row != mcell->row + 1) return 0;
    if (b->col > 0 && b->col != mcell->column + 1) return 0;
    if (!olm_mcell_is_legal_for_cell(cell, mcell)) return 0;
  }
  if (mcell->blocked > 0) return 0;
  // Only the end of a chain that has a lender but no borrower checks the rest of the chain. A cell
  // with a borrower skips this, which stops the chain walk from starting again at each link.
  if (cell->lender != nullptr && cell->borrower == nullptr && !olm_cell_has_legal_mcell_position(cell) &&
      !olm_mcell_chain_precheck_okay(mcell, cell))
    return 0;
  if (entry.has_chain_cells && cell->borrower == nullptr &&
      olm_cell_in_position_blocks_other_chains(const_cast<olm_mcell*>(mcell), const_cast<olm_cell*>(cell)))
    return 0;
  return 1;
}

int olm_mcell_chain_precheck_okay(const olm_mcell* mcell, const olm_cell* cell) {
  // Steps macrocell and lender together down the chain. The walk fails if the macrocells run out
  // before the lenders do. The first cell is left to the caller.
  const olm_mcell* m = olm_find_lender_mcell(mcell);
  for (const olm_cell* c = cell->lender; c != nullptr; c = c->lender) {
    if (m == nullptr || !olm_mcell_precheck_okay(m, c)) return 0;
    m = olm_find_lender_mcell(m);
  }
  return 1;
}

// ---- Line metrics ------------------------------------------------------------------------------
int olm_pia_metric(olm_pia* const* pair, olm_cell* cell, int* taken) {
  int score = -1;
  int bonus = 0;
  *taken = 0;
  for (int k = 0; k < OLM_PIAS_PER_COLUMN; ++k) {
    olm_pia* p = pair[k];
    if (p == nullptr) continue;
    // An occupied PIA is offered for reassignment whether or not bumping is on, unlike the lines.
    // The source is read again afterwards because the move may not succeed.
    if (p->source != nullptr) olm_reassign_pia(p);
    if (p->source == nullptr) {
      if (score == -1) score = 0;
      score += feed_weight(p->number_which_can_feed);
      // The bonus is set, not added, so it counts once for the pair. Free PIAs with 1 and 2
      // possible feeders, one of them not to be avoided, score 90 + 58 + 1000 = 1148.
      if (p->avoid == 0) bonus = 1000;
    } else {
      *taken = 1;
    }
  }
  // A PIA shortage is counted only if a connected PIA was in use, not when the line has no
  // connection at all.
  if (score == -1 && *taken) ++cell->blocked_by_pia;
  return score + bonus;
}

int olm_gh_metric(olm_gh* const* lines, int row, olm_cell* cell, int whole_list, int from_input) {
  // There is nothing for a line to feed here, so the answer is a small usable score and no line is
  // touched.
  if (llist_empty(cell) || (cell->dual == cell && !from_input)) return 1;
  int best = -1;
  bool evaluated = false, taken = false;
  for (int k = 0; k < MAX_GH_FED_BY_SOURCE; ++k) {
    olm_gh* gh = lines[k];
    if (gh == nullptr || gh->row != row) continue;
    // A line with a blocked count is in the middle of being scored, so its occupant must stay
    // where it is.
    if (olm_bumping() && gh->blocked == 0 && gh->source != nullptr) olm_reassign_gh(gh);
    if (olm_gh_precheck_okay(gh, cell)) {
      // The block covers the whole scoring of this line and must be undone on the way out, or
      // later prechecks would refuse the line.
      ++gh->blocked;
      const int score = gh_line_score(gh, k, row, cell, whole_list, from_input);
      gh->metric = score;
      --gh->blocked;
      OLM_CELL_CHECK(cell, gh->blocked >= 0, OLM_METRC);
      evaluated = true;
      if (score > best) best = score;
      // When bumping, the first usable line is enough. Going on would move more cells out of the
      // way for a choice already made.
      if (olm_bumping() && score >= 0) break;
    } else {
      taken = true;
      // A blocked line belongs to a scoring still under way, so its metric is left alone.
      if (gh->blocked == 0) gh->metric = -1;
    }
  }
  // No line got as far as writing its own causes, so they are written here. If one was scored and
  // failed, its entries already say why.
  if (!evaluated) {
    if (taken) ++cell->blocked_by_gh;
    if (whole_list)
      olm_set_bad_mux_lab_list_for_all_labs(cell, OLM_CAUSE_GH);
    else
      olm_set_bad_mux_lab_list_for_row(cell, row, OLM_CAUSE_GH);
  }
  check_metric(best);
  return best;
}

int olm_multi_row_gh_metric(olm_gh* const* lines, olm_cell* cell, int from_input) {
  if (llist_empty(cell) || (cell->dual == cell && !from_input)) return 1;
  int sum = 0;
  // The same list of lines serves each row, since olm_gh_metric passes over lines of other rows.
  // One row without a usable line makes the whole sum -1.
  each_row_run(cell, [&](int row) {
    const int m = olm_gh_metric(lines, row, cell, 0, from_input);
    if (m < 0)
      sum = -1;
    else if (sum >= 0)
      sum += m;
  });
  return sum;
}

int olm_gv_metric(olm_gv* const* lines, olm_cell* cell, int from_input) {
  if (llist_empty(cell) || (cell->dual == cell && !from_input)) return 1;
  int best = -1;
  bool evaluated = false, taken = false;
  for (int k = 0; k < MAX_GV_FED_BY_SOURCE; ++k) {
    olm_gv* gv = lines[k];
    if (gv == nullptr) continue;
    if (olm_bumping() && gv->blocked == 0 && gv->source != nullptr) olm_reassign_gv(gv);
    if (olm_gv_precheck_okay(gv, cell)) {
      ++gv->blocked;
      const int score = gv_line_score(gv, k, cell, from_input);
      gv->metric = score;
      --gv->blocked;
      OLM_CELL_CHECK(cell, gv->blocked >= 0, OLM_METRC);
      evaluated = true;
      if (score > best) best = score;
      if (olm_bumping() && score >= 0) break;
    } else {
      taken = true;
      if (gv->blocked == 0) gv->metric = -1;
    }
  }
  if (!evaluated) {
    if (taken) ++cell->blocked_by_gv;
    olm_set_bad_mux_lab_list_for_all_labs(cell, OLM_CAUSE_GV);
  }
  check_metric(best);
  return best;
}

int olm_fast_input_metric(olm_io* io, olm_cell* cell) {
  int sum = 0;
  // Each row has its own list of lines for this kind of I/O. An empty LAB list gives 0 here, not
  // 1.
  each_row_run(cell, [&](int row) {
    const int m = olm_gh_metric(io->gh_by_row[row], row, cell, 0, 1);
    if (m < 0)
      sum = -1;
    else if (sum >= 0)
      sum += m;
  });
  return sum;
}

// ---- Macrocell and input metrics ------------------------------------------------------------------
int olm_mcell_metric(olm_mcell* mcell, olm_cell* cell, int follow_chain, int verify_chain) {
  mdp_AdvanceClock();
  // Records which location the bad-mux-LAB entries refer to, before any of them is written.
  cell->fitter_cell->bad_mux_vpin = mcell != nullptr ? mcell->vpin : 0;
  cell->gh_via_gv = 0;
  if (!olm_mcell_precheck_okay(mcell, cell)) {
    olm_set_bad_mux_lab_list_for_positional(cell);
    return -1;
  }
  ++mcell->blocked;
  int e = 0;
  // The pin and peripheral scores come first because they leave io_metric and peripheral_metric in
  // the lines, which the line metrics below read.
  if (drives_pin(cell)) e = olm_mcell_io_metric(mcell, cell);
  if (cell->feeds_peripheral_signal) add_term(e, olm_mcell_peripheral_metric(mcell, cell));
  if (e >= 0) {
    if ((mcell->gh[0] == nullptr || mcell->gh[0]->source != nullptr) &&
        (mcell->gh[1] == nullptr || mcell->gh[1]->source != nullptr))
      e += 10;
    if (!cell->feeds_gv && cell->io_orientation == 2) e += 1000;
  }
  if (cell->dual != cell) {
    int t = -1;
    if (!cell->feeds_gv) t = olm_gh_metric(mcell->gh, mcell->row, cell, 1, 0);
    // The column route is used if the cell asks for it, or on a Basalt part as a fallback while
    // bumping when no row line works.
    if (cell->feeds_gv || (t < 0 && is_basalt() && olm_bumping())) {
      t = olm_gv_metric(mcell->gv, cell, 0);
      if (t >= 0) {
        cell->gh_via_gv = 1;
        // Takes off most of the column bonuses so that the route weighs about as much as a row
        // line: 345000 becomes 25000. Smaller scores become 0, not negative, because a negative
        // score would mean unusable.
        t = t > 320000 ? t - 320000 : 0;
      }
    }
    add_term(e, t);
  }
  if (e >= 0 && olm_bumping()) {
    const int saved = olm_routing_flags;
    // The bumping pass may have moved other signals and stops at the first usable line. This
    // second pass, with OLM_BUMP cleared, tests the same needs against what is free now and
    // refreshes the line scores. It can make e negative but does not raise it. The flags must be
    // put back before anything else runs.
    olm_routing_flags &= ~OLM_BUMP;
    if (drives_pin(cell) && olm_mcell_io_metric(mcell, cell) < 0) e = -1;
    if (cell->feeds_peripheral_signal && olm_mcell_peripheral_metric(mcell, cell) < 0) e = -1;
    if (cell->dual != cell) {
      const int t = cell->feeds_gv ? olm_gv_metric(mcell->gv, cell, 0) : olm_gh_metric(mcell->gh, mcell->row, cell, 1, 0);
      if (t < 0) e = t;
    }
    olm_routing_flags = saved;
  }
  --mcell->blocked;
  OLM_CELL_CHECK(cell, mcell->blocked >= 0, OLM_METRC);
  // Placing a chain fixes the lenders' macrocells too, so their scores are added.
  // olm_mcell_chain_metric calls back here for the lender, and the recursion ends at the cell
  // without one.
  if (follow_chain && e >= 0 && cell->lender != nullptr && !olm_cell_has_legal_mcell_position(cell)) {
    const int c = olm_mcell_chain_metric(mcell, cell, verify_chain);
    if (c < 0)
      e = c;
    else
      e += c;
  }
  if (e >= 0 && mcell->avoid == 0) e += 500000;
  check_metric(e);
  return e;
}

int olm_mcell_chain_metric(olm_mcell* mcell, olm_cell* cell, int verify_chain) {
  // The cell is placed for a while so that the lender is scored with this macrocell occupied.
  // olm_unplace_cell below must undo it on every path.
  olm_assign_mcell(mcell, cell, 0);
  olm_mcell* lm = olm_find_lender_mcell(mcell);
  olm_cell* lender = cell->lender;
  int best = -1;
  if (lm != nullptr) {
    int best_orientation = 0;
    // Tries the lender's pin by row lines first, then by column lines; a lender without a pin is
    // scored once with orientation 0. On a tie the row orientation stays, since only a higher
    // score replaces it.
    for (const int orientation : {2, 1}) {
      const int o = drives_pin(lender) ? orientation : 0;
      lender->io_orientation = o;
      const int m = olm_mcell_metric(lm, lender, 1, 0);
      bool improved = false;
      if (m > best) {
        best = m;
        best_orientation = o;
        improved = true;
      }
      if (o == 0 || (olm_bumping() && improved)) break;
    }
    // The loop leaves the last orientation tried in the lender, so the best one is set again. The
    // line scores may also belong to the other orientation, and the verifying call below rewrites
    // them.
    lender->io_orientation = best_orientation;
    if (verify_chain && best >= 0) {
      const int m = olm_mcell_metric(lm, lender, 1, 1);
      if (m < 0) best = m;
    }
  }
  if (lm == nullptr || lm->source != nullptr || best == -1) olm_set_bad_mux_lab_list_for_positional(cell);
  olm_unplace_cell(cell, 0);
  return lm == nullptr ? -1 : best;
}

int olm_input_metric(olm_io* io, olm_cell* cell) {
  // Two thirds of the row's I/O count, rounded down: 6 of 9. Rows with more inputs than this start
  // to lose points.
  const int third = (2 * olm_number_of_io_per_row) / 3;
  cell->fitter_cell->bad_mux_vpin = io != nullptr ? io->vpin : 0;
  if (!olm_io_precheck_okay(io, cell)) {
    olm_set_bad_mux_lab_list_for_positional(cell);
    return -1;
  }
  if (io->source != nullptr) olm_reassign_io(io);
  if (io->source != nullptr) return -1;
  ++io->blocked;
  cell->io_orientation = io->io_type;
  int e = io->avoid == 0 ? 500000 : 0;
  if (cell->feeds_peripheral_signal) add_term(e, olm_io_peripheral_metric(io, cell));
  // The line metric of the I/O's kind.
  auto line_metric = [&]() -> int {
    switch (io->io_type) {
      case OLM_COLUMN_IO_TYPE: return olm_gv_metric(io->gv, cell, 1);
      case OLM_ROW_IO_TYPE:
        return olm_hio_feeds_every_row(io) ? olm_multi_row_gh_metric(io->gh, cell, 1)
                                           : olm_gh_metric(io->gh, io->row, cell, 1, 1);
      case OLM_FAST_INPUT_TYPE: return olm_fast_input_metric(io, cell);
      default: return -1;
    }
  };
  if (e >= 0) {
    switch (io->io_type) {
      case OLM_COLUMN_IO_TYPE: {
        const int m = line_metric();
        // Emptier columns get more points: with 16 macrocells in a LAB, 4 rows, 8 I/Os to a column
        // and 3 of them in use, the extra is 64 + 8 - 3 = 69.
        e = m >= 0 ? e + m +
                         (olm_number_of_mcells_per_lab * olm_number_of_rows + olm_number_of_io_per_column -
                          olm_col_info[io->column].total_io)
                   : m;
        break;
      }
      case OLM_ROW_IO_TYPE: {
        const int m = line_metric();
        if (m >= 0) {
          OLM_CELL_CHECK(cell, io->row >= 0, OLM_METRC);
          const olm_row_entry& r = olm_row_info[io->row];
          // A crowded row loses 500 for each input above the threshold: with a threshold of 6 and
          // 8 inputs used, the bonus falls from 301000 to 300000. Otherwise a single-row pin loses
          // 1000 if its cell feeds more LABs than a quarter of the columns.
          if (r.input_gh_lines <= olm_number_of_io_per_row && r.inputs_used > third)
            e = e + m + 301000 - 500 * (r.inputs_used - third);
          else if (!olm_hio_feeds_every_row(io) && cell->labs_fed > olm_number_of_columns / 4)
            e = e + m + 300000;
          else
            e = e + m + 301000;
        } else {
          e = m;
        }
        break;
      }
      case OLM_FAST_INPUT_TYPE: {
        const int m = line_metric();
        e = m >= 0 ? e + m + 300000 : m;
        break;
      }
      case 0: e = -1; break;
      default: olm_error(OLM_I_IO_TYPE);
    }
    if (e >= 0 && io->dedicated_input) e += 10;
  }
  if (e >= 0 && olm_bumping()) {
    const int saved = olm_routing_flags;
    olm_routing_flags &= ~OLM_BUMP;
    if (cell->feeds_peripheral_signal && olm_io_peripheral_metric(io, cell) < 0) e = -1;
    // Scores the I/O again without bumping through the same lambda, so both passes judge by the
    // same rules. A failure here overrides the score, but a success does not change it.
    const int m = line_metric();
    if (m < 0) e = m;
    olm_routing_flags = saved;
  }
  --io->blocked;
  OLM_CELL_CHECK(cell, io->blocked >= 0, OLM_METRC);
  check_metric(e);
  return e;
}

int olm_basalt_global_cell(const olm_cell* cell) {
  // Any one of the masked bits is enough; on other parts the answer is 0.
  return is_basalt() && (cell->fitter_cell->rdfbits & 0x6000008u) != 0 ? 1 : 0;
}
