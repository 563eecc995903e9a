// The metrics of a cell's output pin and of its peripheral signals (the
// clocks, clears, output enables and clock enables it must drive).  Each
// line they score keeps its partial score (io_metric, peripheral_metric),
// which the row- and column-line metrics add to the line's whole score.

#include "olm/olm_internal.h"

namespace {

int feed_weight(int count) { return count >= 0 && count < 8 ? olm_feed_weight[count] : 0; }
bool is_weave() { return (olm_part_mask() & OLM_PM_HALF_ROWS) != 0; }
bool pin_source(const olm_cell* cell) { return cell->is_input || (cell->is_output && cell->dual == cell); }
bool drives_pin(const olm_cell* cell) { return cell->is_output || cell->peripheral_output != nullptr; }

// The marks live in the shared signal records, so they must be cleared before a walk or signals
// seen in an earlier one would be skipped. Empty slots and a missing table are allowed for.
void clear_marks() {
  for (int t = 0; olm_peripheral_signal_array != nullptr && t < OLM_PERIPHERAL_TYPES; ++t)
    for (int i = 0; i < MAX_PERIPHERAL_SIGNALS_PER_TYPE; ++i)
      if (olm_peripheral_signal* s = olm_peripheral_signal_array[t][i]) s->mark = 0;
}

// Once either side is negative the result is exactly -1, so failures are never summed into
// something lower.
void combine(int& score, int t) { score = (score < 0 || t < 0) ? -1 : score + t; }

// One line of a peripheral list, with its own line's score as s.
int gh_peripheral_line(olm_gh* gh, olm_cell* cell, int same_row_only, int from_input) {
  int score = 0;
  if (pin_source(cell) && gh->lab >= 0)
    score = olm_gh_drivers_per_lab + olm_hh_drivers_per_lab - olm_lab_info[gh->lab].total_gh - 1;
  // Always scored: it marks the cell's signals of the line's row.
  combine(score, olm_calculate_peripheral_metric_for_gh(gh, cell, same_row_only));
  // The bonus goes only to a line that still works, so a failed one can't become usable through
  // it.
  if (score >= 0 && gh->avoid == 0) score += 40000;
  // The same line must carry the pin as well, so the io_metric left by olm_mcell_io_metric counts
  // here, and a negative one fails the line.
  if (score >= 0 && drives_pin(cell) && gh->row == cell->row && !from_input && cell->io_orientation == 2) {
    if (gh->io_metric < 0)
      score = gh->io_metric;
    else
      score += gh->io_metric;
  }
  return score;
}

int gv_peripheral_line(olm_gv* gv, olm_cell* cell, int from_input) {
  int score = 0;
  const bool capacity = pin_source(cell) && !is_weave();
  if (capacity) score = olm_number_of_gv_per_column - olm_col_info[gv->column].total_gv - 1;
  // The peripheral score is worked out even if the column is already full, because it also sets
  // the scores of the row lines below this one.
  combine(score, olm_calculate_peripheral_metric_for_gv(gv, cell, from_input));
  if (score >= 0 && gv->avoid == 0) score += 300000;
  if (score >= 0 && drives_pin(cell) && !from_input && cell->io_orientation == 1) {
    if (gv->io_metric < 0)
      score = gv->io_metric;
    else
      score += gv->io_metric;
  }
  return score;
}

}  // namespace

int olm_io_metric(olm_cell* cell, olm_io* const* ios) {
  // The pin may belong to another cell that this one drives for it. Prechecks and the dual are
  // then those of that cell, while the blocked counter stays with the cell being placed.
  olm_cell* owner = cell->peripheral_output != nullptr ? cell->peripheral_output : cell;
  int score = -1;
  int bonus = 2000;
  bool taken = false;
  for (int k = 0; k < MAX_IO_FED_BY_SOURCE; ++k) {
    olm_io* io = ios[k];
    if (!olm_io_precheck_okay(io, owner)) continue;
    if (io->source != nullptr) olm_reassign_io(io);
    if (io->source != nullptr) {
      taken = true;
      continue;
    }
    // If the pin also has an input side, that side must be able to use this I/O too, or the I/O is
    // passed over. This runs a whole input metric inside the output metric, which is why the
    // callers block their line first.
    if (owner->dual != nullptr && olm_input_metric(io, owner->dual) < 0) continue;
    if (score == -1) score = 0;
    score += feed_weight(io->number_which_can_feed);
    // One usable pin that should be avoided costs the whole bonus. Two free pins with 1 and 2
    // possible feeders score 90 + 58 + 2000 = 2148, or 148 if either is to be avoided.
    if (io->avoid > 0) bonus = 0;
    if (olm_bumping()) break;
  }
  if (score >= 0) return score + bonus;
  if (taken) ++cell->blocked_by_io;
  return -1;
}

int olm_mcell_io_metric(olm_mcell* mcell, olm_cell* cell) {
  const int orientation = cell->io_orientation;
  if (orientation != 1 && orientation != 2) {
    olm_error(OLM_I_IO_TYPE);
    return -1;
  }
  int best = -1;
  bool evaluated = false, taken = false;
  for (int k = 0; k < 4; ++k) {
    // Orientation 1 looks at the column lines and 2 at the row lines, so at most one of the two
    // pointers is set in each turn.
    olm_gv* gv = orientation == 1 ? mcell->gv[k] : nullptr;
    olm_gh* gh = orientation == 2 ? mcell->gh[k] : nullptr;
    if (gv == nullptr && gh == nullptr) continue;
    if (olm_bumping()) {
      if (gv != nullptr && gv->blocked == 0 && gv->source != nullptr) olm_reassign_gv(gv);
      if (gh != nullptr && gh->blocked == 0 && gh->source != nullptr) olm_reassign_gh(gh);
    }
    const bool usable = gv != nullptr ? olm_gv_precheck_okay(gv, cell) : olm_gh_precheck_okay(gh, cell);
    if (usable) {
      int score;
      if (gv != nullptr) {
        ++gv->blocked;
        // Holds back the free column lines that feed this macrocell's own row lines, so the input
        // side of the pin, scored inside olm_io_metric, can't pick them. The extra slot is for the
        // closing null.
        olm_gv* blocked[OLM_MAX_BLOCKED_GV + 1];
        olm_block_mcell_gv(mcell, blocked);
        score = olm_io_metric(cell, gv->io);
        if (score >= 0) {
          if (k == 0) score += 2;
          if (gv->avoid == 0) score += 40000;
        }
        // io_metric keeps the pin's share for the line metrics that run next, while metric is
        // overwritten by them with the line's whole score.
        gv->metric = gv->io_metric = score;
        olm_unblock_mcell_gv(blocked);
        --gv->blocked;
        OLM_CELL_CHECK(cell, gv->blocked >= 0, OLM_METRC);
      } else {
        ++gh->blocked;
        score = olm_io_metric(cell, gh->io);
        if (score >= 0) {
          if (k == 0) score += 2;
          if (gh->avoid == 0) score += 40000;
          if (gh->section != -1) score += 500;
        }
        gh->metric = gh->io_metric = score;
        --gh->blocked;
        OLM_CELL_CHECK(cell, gh->blocked >= 0, OLM_METRC);
      }
      evaluated = true;
      if (score > best) best = score;
      if (olm_bumping() && score >= 0) break;
    } else {
      taken = true;
      if (gv != nullptr && gv->blocked == 0) gv->metric = gv->io_metric = -1;
      if (gh != nullptr && gh->blocked == 0) gh->metric = gh->io_metric = -1;
    }
  }
  // Counts a shortage only if lines exist and all were refused; having no lines at all is not one.
  if (!evaluated && taken) {
    if (orientation == 1)
      ++cell->blocked_by_gv;
    else
      ++cell->blocked_by_gh;
  }
  // A usable line clears the output's entry, so a cause left by an earlier candidate does not
  // linger.
  if (best >= 0)
    olm_set_bad_mux_lab_list_for_io(cell, 0);
  else
    olm_set_bad_mux_lab_list_for_io(cell, orientation == 1 ? OLM_CAUSE_GV : OLM_CAUSE_GH);
  if (best < -1) olm_error(OLM_I_METRIC);
  return best;
}

void olm_block_mcell_gv(const olm_mcell* mcell, olm_gv** list) {
  OLM_CHECK(mcell != NULL, OLM_METRC);
  OLM_CHECK(list != NULL, OLM_METRC);
  int count = 0;
  // The list is closed with a null from the start and after each addition, so olm_unblock_mcell_gv
  // can walk it at any point. The caller provides OLM_MAX_BLOCKED_GV + 1 slots.
  list[0] = nullptr;
  auto block_column = [&](int column) {
    if (column < 0 || column >= olm_number_of_columns) return;
    for (int i = 0; i < olm_number_of_gv_per_column; ++i) {
      olm_gv* gv = olm_gv_array[column][i];
      // A line with a source is refused by the precheck anyway and needs no block.
      if (gv == nullptr || gv->source != nullptr) continue;
      bool drives_own = false;
      for (const olm_gh* line : gv->gh[mcell->row])
        for (const olm_gh* own : mcell->gh)
          if (line != nullptr && line == own) drives_own = true;
      if (!drives_own) continue;
      OLM_CHECK(count < OLM_MAX_BLOCKED_GV, OLM_METRC);
      // blocked is a counter, not a flag: the column line being scored may be in this set too, and
      // then goes from 1 to 2 and back to 1.
      ++gv->blocked;
      list[count++] = gv;
      list[count] = nullptr;
    }
  };
  block_column(mcell->column);
  // Half-row parts pair the columns, 4 with 5 for instance, so the partner's lines are held back
  // as well. A partner beyond the last column is ignored by the range test in block_column.
  if (is_weave()) block_column(mcell->column ^ 1);
}

void olm_unblock_mcell_gv(olm_gv** list) {
  for (int i = 0; list[i] != nullptr; ++i) {
    olm_gv* gv = list[i];
    --gv->blocked;
    OLM_CHECK(gv->blocked >= 0, OLM_METRC);
  }
}

// ---- Peripheral signals ----------------------------------------------------------------------------
int olm_calculate_peripheral_metric_for_gh(olm_gh* gh, olm_cell* cell, int same_row_only) {
  clear_marks();
  bool found = false, failed = false, drives = false;
  int score = 0;
  olm_each_signal_of(cell, [&](olm_peripheral_signal* s) {
    // A signal met twice in the walk is counted once.
    if (s->mark) return;
    if (s->row == gh->row) {
      s->mark = 1;
      found = true;
      for (const olm_peripheral_signal* slot : gh->peripheral_signal)
        if (slot == s) {
          // Each slot of the line that holds one of the cell's signals is worth 100. One such
          // signal is enough to make the line usable; others of its row that it does not drive are
          // no failure.
          score += 100;
          drives = true;
        }
    } else if (same_row_only) {
      // When the caller has lines of one row only, a signal in another row can't be served, and
      // the line fails.
      failed = true;
    }
  });
  return found && !failed && drives ? score : -1;
}

int olm_gh_peripheral_metric(olm_gh* const* lines, olm_cell* cell, int same_row_only, int from_input) {
  if (cell->dual == cell && !from_input) return 1;
  int best = -1;
  bool evaluated = false, taken = false;
  for (int k = 0; k < MAX_GH_FED_BY_SOURCE; ++k) {
    olm_gh* gh = lines[k];
    if (gh == nullptr) continue;
    if (olm_bumping() && gh->blocked == 0 && gh->source != nullptr) olm_reassign_gh(gh);
    if (olm_gh_precheck_okay(gh, cell)) {
      ++gh->blocked;
      // Unlike the LAB metric, this loop does not stop at the first usable line when bumping, so
      // all lines that pass the precheck get a peripheral_metric.
      const int score = gh_peripheral_line(gh, cell, same_row_only, from_input);
      gh->metric = gh->peripheral_metric = score;
      --gh->blocked;
      OLM_CELL_CHECK(cell, gh->blocked >= 0, OLM_METRC);
      evaluated = true;
      if (score > best) best = score;
    } else {
      taken = true;
      if (gh->blocked == 0) gh->metric = gh->peripheral_metric = -1;
    }
  }
  if (!evaluated && taken) ++cell->blocked_by_gh;
  if (best < -1) olm_error(OLM_I_METRIC);
  return best;
}

int olm_calculate_peripheral_metric_for_gv(olm_gv* gv, olm_cell* cell, int from_input) {
  clear_marks();
  bool found = false;
  int sum = 0;
  olm_each_signal_of(cell, [&](olm_peripheral_signal* s) {
    if (s->mark) return;
    s->mark = 1;
    found = true;
    // A signal without a valid row is looked for through the lines of row 0.
    const int row = s->row >= 0 && s->row < olm_number_of_rows ? s->row : 0;
    // The nested row-line scoring clears the marks and then marks the cell's signals of the line's
    // row. Further signals of that row are thus skipped while the walk stays in it, and the row's
    // score is added once instead of once per signal.
    const int m = olm_gh_peripheral_metric(gv->gh[row], cell, 0, from_input);
    if (m < 0)
      sum = -1;
    else if (sum >= 0)
      sum += m;
  });
  return found ? sum : -1;
}

int olm_gv_peripheral_metric(olm_gv* const* lines, olm_cell* cell, int from_input) {
  if (cell->dual == cell && !from_input) return 1;
  int best = -1;
  bool evaluated = false, taken = false;
  for (int k = 0; k < MAX_GV_FED_BY_SOURCE; ++k) {
    olm_gv* gv = lines[k];
    if (gv == nullptr) continue;
    if (olm_bumping() && gv->blocked == 0 && gv->source != nullptr) olm_reassign_gv(gv);
    if (olm_gv_precheck_okay(gv, cell)) {
      ++gv->blocked;
      const int score = gv_peripheral_line(gv, cell, from_input);
      // peripheral_metric is what gv_line_score later adds, so this metric has to run before
      // olm_gv_metric for the same cell.
      gv->metric = gv->peripheral_metric = score;
      --gv->blocked;
      OLM_CELL_CHECK(cell, gv->blocked >= 0, OLM_METRC);
      evaluated = true;
      if (score > best) best = score;
    } else {
      taken = true;
      if (gv->blocked == 0) gv->metric = gv->peripheral_metric = -1;
    }
  }
  if (!evaluated && taken) ++cell->blocked_by_gv;
  if (best < -1) olm_error(OLM_I_METRIC);
  return best;
}

int olm_mcell_peripheral_metric(olm_mcell* mcell, olm_cell* cell) {
  int metric;
  int cause;
  if (olm_feeds_peripheral_via_gv(cell)) {
    metric = olm_gv_peripheral_metric(mcell->gv, cell, 0);
    cause = OLM_CAUSE_GV;
  } else if (olm_feeds_peripheral_via_gh(cell, cell->row)) {
    // A macrocell's own row lines all lie in its row, so each signal must be in that row too; this
    // is why same_row_only is set. A cell that qualifies for neither route is unusable.
    metric = olm_gh_peripheral_metric(mcell->gh, cell, 1, 0);
    cause = OLM_CAUSE_GH;
  } else {
    metric = -1;
    cause = OLM_CAUSE_OTHER;
  }
  olm_set_bad_mux_lab_list_for_peripheral(cell, metric >= 0 ? 0 : cause);
  OLM_CELL_CHECK(cell, metric >= -1, OLM_METRC);
  return metric;
}

int olm_fast_inp_peripheral_metric(olm_io* io, olm_cell* cell) {
  bool found = false;
  int sum = 0;
  olm_each_signal_of(cell, [&](olm_peripheral_signal* s) {
    found = true;
    bool direct = false;
    for (const olm_peripheral_signal* slot : io->peripheral_signal)
      if (slot == s) direct = true;
    const int row = s->row >= 0 && s->row < olm_number_of_rows ? s->row : 0;
    // A signal the input drives directly is worth 2000; others need a usable row line in their
    // row. One direct signal and one through a line scoring 40100 give 42100.
    const int m = direct ? 2000 : olm_gh_peripheral_metric(io->gh_by_row[row], cell, 0, 1);
    if (m < 0)
      sum = -1;
    else if (sum >= 0)
      sum += m;
  });
  return found ? sum : -1;
}

int olm_io_peripheral_metric(olm_io* io, olm_cell* cell) {
  int metric = -1;
  int cause = OLM_CAUSE_OTHER;
  switch (io->io_type) {
    case OLM_COLUMN_IO_TYPE:
      metric = olm_gv_peripheral_metric(io->gv, cell, 1);
      cause = OLM_CAUSE_GV;
      break;
    case OLM_ROW_IO_TYPE:
      metric = olm_gh_peripheral_metric(io->gh, cell, 1, 1);
      cause = OLM_CAUSE_GH;
      break;
    case OLM_FAST_INPUT_TYPE: metric = olm_fast_inp_peripheral_metric(io, cell); break;
    // An unknown kind leaves before the peripheral entry is written, so that entry keeps its old
    // value.
    default: olm_error(OLM_I_IO_TYPE); return -1;
  }
  olm_set_bad_mux_lab_list_for_peripheral(cell, metric >= 0 ? 0 : cause);
  OLM_CELL_CHECK(cell, metric >= -1, OLM_METRC);
  return metric;
}
