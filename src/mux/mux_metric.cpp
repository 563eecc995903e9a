// The path search of one cell: each candidate source is tried, every
// destination gets the best path of at most three steps (plus the final
// element) scored by its metric, and the best source's routes are kept.

#include <vector>

#include "mux/mux_route.h"

namespace {

constexpr const char* kUnit = "muxroute";
// The bound on a path's summed weight. It also sets the score of a finished path, which gets
// 100000 for each step it stays below 4. Changing it therefore shifts every metric as well as the
// reach of the search.
constexpr int kMaxLength = 4;
constexpr int kSaveStackSize = 300;

// Runs f with reassignment switched to `on`, switching it on again afterwards.
template <class F>
int with_reassignment(int on, F&& f) {
  // Afterwards the switch is set to 1, not to its earlier value, so this may only be called while
  // reassignment is allowed. Both callers test mux_allow_reassignment first, and f then runs with
  // it at 0, which keeps them from nesting a second call.
  mux_allow_reassignment = on;
  const int result = f();
  mux_allow_reassignment = 1;
  return result;
}

bool reduces_secondary_loading(const MUX_CELL_CLASS* cell) {
  return mux_reduce_weave_secondary_loading && MUX_DEVICE_HAS_TWO_HALVES() &&
         cell->fitter_cell->bme != nullptr &&
         (cell->fitter_cell->bme->bme_flags & FIT_BME_CORE_SECONDARY_SRC) != 0;
}

// The cell whose element test a destination's final element must pass.
MUX_CELL_CLASS* checked_cell(MUX_CELL_CLASS* cell, const MUX_CELL_DESTINATION_CLASS* dest) {
  return dest->is_output() ? cell->mcell_output_dual : cell;
}

}  // namespace

int mux_active_source_bonus(int active_sources) {
  // The bonus falls as the number of active sources rises: 0 sources give 100, 2 give 58, 10 to 13
  // give 50, and a count outside the table gives 0. With at most 100 points it only separates
  // paths that the larger terms of the metric leave equal.
  static const int bonus[14] = {100, 90, 58, 57, 56, 55, 54, 53, 52, 51, 50, 50, 50, 50};
  return active_sources >= 0 && active_sources < 14 ? bonus[active_sources] : 0;
}

// ---- Sources -----------------------------------------------------------------------------------
namespace {

// On a part where an input on an I/O pin costs that pin's LAB shareable
// expanders, the fitter placed each input in a LAB whose expanders pay for
// it (LAB 1: the dedicated inputs, which cost none); a pin of another LAB
// spends expanders the fitter gave to that LAB's cells.
// Whether the input's pins cost its LAB expanders at all.
bool costs_expanders(const MUX_CELL_CLASS* cell) {
  const CELL* f = cell->fitter_cell;
  // pin_outside_inputs_lab relies on this test: once it holds, fitter_cell and mux_ddf can be
  // dereferenced there without checks of their own.
  return f != nullptr && f->exp_count > 0 && f->lab >= 1 && mux_ddf != nullptr && mux_ddf->vp != nullptr;
}

// The LAB of a pin element; 0 for an element without a pin.
int lab_of_pin(const MUX_ROUTING_ELEMENT_CLASS* e) {
  if (e == nullptr || mux_ddf == nullptr || mux_ddf->vp == nullptr) return 0;
  // Pins are numbered from 1 to VPNum inclusive, so 0 and negative numbers mean that the element
  // has no pin.
  if (e->vpin <= 0 || e->vpin > static_cast<int>(mux_ddf->hdr.VPNum)) return 0;
  return mux_ddf->vp[e->vpin].lab;
}

bool pin_outside_inputs_lab(const MUX_CELL_CLASS* cell, const MUX_ROUTING_ELEMENT_CLASS* e) {
  if (e == nullptr || !costs_expanders(cell)) return false;
  if (e->vpin <= 0 || e->vpin > static_cast<int>(mux_ddf->hdr.VPNum)) return false;
  return lab_of_pin(e) != cell->fitter_cell->lab;
}

// Each LAB's spare expanders after the inputs routed so far to pins
// outside the LABs the fitter gave them.
std::vector<int> spare_expanders() {
  const auto spare_of = mux_get_fitter_services().lab_spare_expanders;
  const int labs = mux_ddf != nullptr ? static_cast<int>(mux_ddf->hdr.LABNum) : 0;
  // The list is indexed directly by LAB number, hence the extra entry. Without the fitter's
  // service each LAB keeps 1048576 expanders, far more than an input asks for, so no pin is
  // dropped for want of them.
  std::vector<int> spare(static_cast<std::size_t>(labs + 1), 1 << 20);
  if (spare_of == nullptr) return spare;
  for (int n = 0; n <= labs; ++n) spare[static_cast<std::size_t>(n)] = spare_of(n);
  for (int i = 0; mux_cell_list != nullptr && i < mux_cell_list->size(); ++i) {
    const MUX_CELL_CLASS* c = mux_cell_list->array[i];
    // An input that is not routed yet has a null routing_element, which pin_outside_inputs_lab
    // answers with false, so it moves no expanders between LABs.
    if (c->cell_type != MUX_CELL_INPUT || !pin_outside_inputs_lab(c, c->routing_element)) continue;
    const int to = lab_of_pin(c->routing_element), from = c->fitter_cell->lab;
    // The fitter's figures already charge the input to its own LAB, so a pin elsewhere moves the
    // charge. An input with exp_count 3 that belongs to LAB 2 but sits on a pin of LAB 5 lowers
    // spare[5] by 3 and raises spare[2] by 3.
    if (to >= 0 && to <= labs) spare[static_cast<std::size_t>(to)] -= c->fitter_cell->exp_count;
    if (from >= 0 && from <= labs) spare[static_cast<std::size_t>(from)] += c->fitter_cell->exp_count;
  }
  return spare;
}

// The candidates of an input without the pins of LABs whose expanders
// cannot pay for it; nullptr when the cell is no such input or none was
// left out.
MUX_ROUTING_ELEMENT_LIST_CLASS* paid_pins(const MUX_CELL_CLASS* cell, const MUX_ROUTING_ELEMENT_LIST_CLASS* candidates) {
  // Inputs whose pins cost nothing need no count of the LABs' expanders.
  if (cell->cell_type != MUX_CELL_INPUT || !costs_expanders(cell)) return nullptr;
  const std::vector<int> spare = spare_expanders();
  // The list is borrowed from the bank. When it is returned to the caller, the caller must put it
  // back; on the nullptr result it has already gone back here.
  MUX_ROUTING_ELEMENT_LIST_CLASS* kept = mux_routing_element_list_bank->get_free_item_with_size(candidates->size());
  // A pin of the input's own LAB costs nothing beyond what the fitter
  // counted, unless inputs routed into that LAB meanwhile spent the share
  // this input left when it was routed out (a rip-up brings it back).
  const auto own = static_cast<std::size_t>(cell->fitter_cell->lab);
  const bool home_pays = own >= spare.size() || spare[own] >= 0;
  for (int i = 0; i < candidates->size(); ++i) {
    MUX_ROUTING_ELEMENT_CLASS* e = candidates->array[i];
    bool keep = home_pays;
    if (pin_outside_inputs_lab(cell, e)) {
      const auto lab = static_cast<std::size_t>(lab_of_pin(e));
      // A foreign LAB must cover the whole cost: with exp_count 3, a spare count of 3 keeps the
      // pin and 2 drops it. The home LAB only has to be at or above zero, because its count
      // already includes this input.
      keep = lab < spare.size() && spare[lab] >= cell->fitter_cell->exp_count;
    }
    if (keep) kept->append(e);
  }
  // Equal sizes mean that nothing was dropped, and the caller can go on with its own list. If
  // every pin was dropped, the empty list is returned instead of nullptr, so the cell ends up
  // unrouted rather than being tried on all candidates.
  if (kept->size() == candidates->size()) {
    mux_routing_element_list_bank->put_free_item(kept);
    return nullptr;
  }
  return kept;
}

int try_sources(MUX_CELL_CLASS* cell, MUX_ROUTING_ELEMENT_LIST_CLASS* candidates);
int try_in_tiers(MUX_CELL_CLASS* cell, MUX_ROUTING_ELEMENT_LIST_CLASS* candidates);

}  // namespace

// An input on a part whose I/O-pin inputs cost their LAB expanders tries
// only the pins of its own LAB and of the LABs whose expanders still pay
// for it (where every LAB can, it takes its pin as without the limit): a pin
// elsewhere would leave a LAB needing more expanders than it has after a
// "successful" route, so the input is left unrouted and the fitter tries
// another placement.
int mux_try_each_source(MUX_CELL_CLASS* cell, MUX_ROUTING_ELEMENT_LIST_CLASS* candidates) {
  MUX_ROUTING_ELEMENT_LIST_CLASS* kept = paid_pins(cell, candidates);
  if (kept == nullptr) return try_in_tiers(cell, candidates);
  const int routed = try_in_tiers(cell, kept);
  mux_routing_element_list_bank->put_free_item(kept);
  return routed;
}

namespace {

// On a part whose column lines are shared, the positions that would leave
// a column line idle for good are tried only where none of the others
// routes (mux_line_order.cpp); the best metric of all would otherwise
// take one of them wherever it scores highest.
int try_in_tiers(MUX_CELL_CLASS* cell, MUX_ROUTING_ELEMENT_LIST_CLASS* candidates) {
  // A zero answer means the two-tier order does not apply to this cell, and all candidates compete
  // in a single search.
  if (mux_positions_tried_by_column_line(cell) == 0) return try_sources(cell, candidates);
  MUX_ROUTING_ELEMENT_LIST_CLASS* first = mux_routing_element_list_bank->get_free_item_with_size(candidates->size());
  MUX_ROUTING_ELEMENT_LIST_CLASS* last = mux_routing_element_list_bank->get_free_item_with_size(candidates->size());
  for (int i = 0; i < candidates->size(); ++i) {
    MUX_ROUTING_ELEMENT_CLASS* e = candidates->array[i];
    (mux_position_leaves_line_idle(cell, e) != 0 ? last : first)->append(e);
  }
  int routed = 0;
  if (last->size() == 0) {
    routed = try_sources(cell, candidates);
  } else {
    routed = first->size() > 0 ? try_sources(cell, first) : 0;
    // The second tier is searched only after the first returned 0, so its metrics never compete
    // with those of the first. A success in the first tier leaves the cell routed, and searching
    // on would disturb that route.
    if (!routed) routed = try_sources(cell, last);
  }
  mux_routing_element_list_bank->put_free_item(first);
  mux_routing_element_list_bank->put_free_item(last);
  return routed;
}

}  // namespace

namespace {

// Evaluates the candidates on the live routing state. With reassignment off and no reassignment in
// progress, each improvement is undone into save_stack, so that the next candidate starts from the
// same state, and the best one is replayed at the end. Otherwise the first candidate that routes
// stays in place and ends the search. Returns 1 with the cell routed, or 0 with the candidates'
// changes undone.
int try_sources(MUX_CELL_CLASS* cell, MUX_ROUTING_ELEMENT_LIST_CLASS* candidates) {
  int best = MUX_NULL_METRIC;
  bool saved = false;
  MUX_UNDO_STACK_CLASS* save_stack = mux_undo_stack_bank->get_free_item_with_size(kSaveStackSize);
  int length_bound = kMaxLength;
  if (cell->cell_type == MUX_CELL_INPUT || mux_allow_reassignment)
    candidates->sort(MUX_ROUTING_ELEMENT_CLASS::compare);
  for (int i = 0; i < candidates->size(); ++i) {
    MUX_ROUTING_ELEMENT_CLASS* source = candidates->array[i];
    const int depth = mux_undo_stack->get_depth();
    // Leaving the loop instead of skipping one source relies on the sort above having put no
    // lighter source behind a heavier one.
    if (cell->cell_type == MUX_CELL_INPUT && source->path_length_weight > length_bound) break;
    MUXT_ROUTING_ELEMENT_EVALUATION_INFO info{0};
    const int metric = mux_routing_element_metric(cell, source, &info);
    // The comparison is strict, so among equal metrics the earlier candidate wins. A failed
    // evaluation returns MUX_NULL_METRIC, which is also the starting value of best, and is undone
    // here as well.
    if (metric <= best) {
      mux_undo_routing_element_stack(depth);
      continue;
    }
    best = metric;
    // The longest path of the best source so far becomes the limit for inputs: if it was 2, a
    // source with path_length_weight 3 ends the search.
    length_bound = info.max_path_length;
    if (!mux_allow_reassignment && mux_reassignment_info.depth == 0) {
      mux_undo_and_save_routing_element_stack(depth, save_stack);
      saved = true;
      continue;
    }
    // This candidate's routes are still in force, so the redo after the loop must not run for
    // them.
    saved = false;
    break;
  }
  if (best != MUX_NULL_METRIC && saved) mux_redo_routing_element_stack(save_stack);
  mux_undo_stack_bank->put_free_item(save_stack);
  return best != MUX_NULL_METRIC ? 1 : 0;
}

}  // namespace

// Places the cell on source, routes each of its open destinations from there and adds up their
// metrics, then does the same for the chain of borrowers on the positions that follow. One failure
// makes the whole sum MUX_NULL_METRIC. Nothing is undone here, even on failure: the caller must
// note the undo depth beforehand and go back to it.
int mux_routing_element_metric(MUX_CELL_CLASS* cell, MUX_ROUTING_ELEMENT_CLASS* source,
                               MUXT_ROUTING_ELEMENT_EVALUATION_INFO* info) {
  int total = 0;
  bool stop = false;
  MUX_CELL_CLASS* current = cell;
  MUX_ROUTING_ELEMENT_CLASS* element = source;
  while (current != nullptr && !stop) {
    if (element->lock_count > 0 || !current->routing_element_precheck(element)) {
      total = MUX_NULL_METRIC;
      current->set_positional_blocking_info();
      break;
    }
    if (mux_allow_reassignment && element->is_used() && element->assigned_cell() != current)
      mux_reassign_source(element, nullptr);
    // Asked again after the reassignment, which may not have freed the element.
    const bool taken = element->is_used() && element->assigned_cell() != current;
    if (taken) {
      total = MUX_NULL_METRIC;
      // Inside a reassignment only success or failure counts, so the walk stops at once. At depth
      // 0 it continues after a failure, so that the blocking information is also recorded for the
      // remaining destinations and borrowers.
      if (mux_reassignment_info.depth > 0) stop = true;
    }
    if (!taken) {
      current->place(element);
      element->assign_cell(current);
      for (int i = 0; i < current->dests.size() && !stop; ++i) {
        MUX_CELL_DESTINATION_CLASS* dest = current->dests.array[i];
        // A destination may already have been reached as a by-product of an earlier one, through
        // mux_try_routing_other_cell_dests. Its metric is then part of that earlier result and
        // must not be counted twice.
        if (dest->routing_element != nullptr) continue;
        int m = MUX_NULL_METRIC;
        if (dest->precheck(element) && dest->might_be_reached_by_element(element, kMaxLength)) {
          if (mux_allow_reassignment) {
            // The first pass looks for a path that leaves other cells where they are. Only when
            // there is none does the second pass run with reassignment allowed.
            m = with_reassignment(0, [&] { return mux_best_path_metric(current, element, dest, info); });
            if (m == MUX_NULL_METRIC) m = mux_best_path_metric(current, element, dest, info);
          } else {
            m = mux_best_path_metric(current, element, dest, info);
          }
        }
        if (total == MUX_NULL_METRIC || m == MUX_NULL_METRIC) {
          total = MUX_NULL_METRIC;
          if (mux_reassignment_info.depth > 0) stop = true;
        } else {
          total += m;
        }
        if (m == MUX_NULL_METRIC)
          current->set_blocked_dest(dest);
        else
          current->clear_blocked_dest(dest);
      }
    }
    if (stop) break;
    MUX_CELL_CLASS* next = current->borrower;
    if (next == nullptr || next->in_fixed_position()) break;
    element = mux_get_mcell_borrower(element);
    if (element == nullptr) {
      // A chain that runs out of macrocell positions cannot take this source.
      total = MUX_NULL_METRIC;
      break;
    }
    current = next;
  }
  return total;
}

int mux_best_path_metric(MUX_CELL_CLASS* cell, MUX_ROUTING_ELEMENT_CLASS* source,
                         MUX_CELL_DESTINATION_CLASS* dest, MUXT_ROUTING_ELEMENT_EVALUATION_INFO* info) {
  // best_length starts at the bound of 4 and shrinks with each better path found, which lets
  // mux_is_valid_path prune longer branches. The undo depth is taken here so that a saved path
  // reaches back to its beginning at source.
  MUXS_PATH_EVALUATION_INFO eval{cell,
                                 dest,
                                 mux_undo_stack->get_depth(),
                                 mux_undo_stack_bank->get_free_item_with_size(kSaveStackSize),
                                 MUX_NULL_METRIC,
                                 kMaxLength};
  mux_path_element_metric(&eval, source, 0, 0);
  if (eval.best_metric != MUX_NULL_METRIC) {
    // The search undoes each path it tries, including the best, so the winner exists only in
    // eval.stack until it is replayed. The replay also sets dest->routing_element, which is read
    // next.
    mux_redo_routing_element_stack(eval.stack);
    MUX_ROUTING_ELEMENT_CLASS* reached = dest->routing_element;
    if (reached == nullptr) cell->cell_check_failed("dest != NULL", __LINE__, kUnit);
    MUX_ROUTING_ELEMENT_CLASS* single = reached->get_single_cell_source();
    if (single != nullptr && !MUX_DEVICE_LABS_AND_SOFTWARE_LABS_DIFFER() &&
        !reduces_secondary_loading(cell)) {
      MUXS_PATH_EVALUATION_INFO other{cell, nullptr, 0, nullptr, MUX_NULL_METRIC, eval.best_length};
      // The length passed on is that of the element feeding the reached one: a best path of length
      // 3 whose last element weighs 1 gives 2. The cell's other destinations are then tried from
      // that shared element.
      eval.best_metric +=
          mux_try_routing_other_cell_dests(&other, single, eval.best_length - reached->get_path_weight());
    }
  }
  // After a failed search best_length is still 4, so the maximum becomes 4 too.
  if (eval.best_length > info->max_path_length) info->max_path_length = eval.best_length;
  mux_undo_stack_bank->put_free_item(eval.stack);
  return eval.best_metric;
}

// ---- The search --------------------------------------------------------------------------------
void mux_path_element_metric(MUXS_PATH_EVALUATION_INFO* info, MUX_ROUTING_ELEMENT_CLASS* element, int length,
                             int metric) {
  // A depth-first search from element, which the cell claims for the time of the call. Each step
  // is undone before the next one is tried, so results leave only through info: the best metric,
  // its length and the saved stack. The loop must be left by break, not by return, since the undo
  // and the release after it balance the assignment and the hold made here.
  MUX_CELL_CLASS* cell = info->cell;
  MUX_CELL_DESTINATION_CLASS* dest = info->dest;
  const int depth = mux_undo_stack->get_depth();
  mux_yield();
  mux_charge_work_step();
  ++mux_function_call_info.path_element_metric_calls;
  element->hold();
  element->assign_cell(cell);
  bool untried = true;
  for (MUX_ROUTING_ELEMENT_CLASS* next : element->dests) {
    if (mux_allow_reassignment && info->best_metric != MUX_NULL_METRIC) break;
    const int step_depth = mux_undo_stack->get_depth();
    const int next_length = length + next->get_path_weight();
    // From length 1, a next element of weight 1 gives next_length 2 and leaves 2 for the rest of
    // the path.
    const int remaining = kMaxLength - next_length;
    if (mux_2x2_routing_active() && next->is_type(DB_MT_GH) && dest->get_lab() != -1) {
      if (next->is_used()) {
        if (next->assigned_cell() != cell)
          cell->cell_check_failed("dest->assigned_cell() == path_info->cell", __LINE__, kUnit);
      } else {
        element->add_cell_dest(next);
      }
      mux_2x2_metric(info, next, next_length, metric);
      mux_undo_routing_element_stack(step_depth);
    } else if (dest->is_valid_cell_dest(next)) {
      const MUX_CELL_CLASS* checked = checked_cell(cell, dest);
      const int result = checked != nullptr && next->precheck(checked)
                             ? mux_valid_dest_metric(info, element, next, next_length, metric)
                             : MUX_NULL_METRIC;
      if (result == MUX_NULL_METRIC) cell->set_blocked_cause(dest, next);
      untried = false;
    } else if (mux_is_valid_path(info, element, next, next_length, remaining)) {
      if (next->precheck(cell)) {
        // Another cell is pushed off an element only if the dry run of
        // mux_virtual_path_element_metric finds a way from there to the destination. Otherwise
        // that cell would be disturbed for a dead end.
        if (mux_allow_reassignment && next->is_used() && next->assigned_cell() != cell &&
            mux_can_reassign_source(next) && mux_virtual_path_element_metric(info, next, next_length))
          mux_reassign_source(next, nullptr);
        if (!next->is_used() || next->assigned_cell() == cell) {
          // Must be read before the element is linked below. An element the cell already uses has
          // its source, and linking it again would record a second one.
          const bool was_free = !next->is_used();
          const int next_metric = mux_calculate_metric_with_path_element(cell, element, next, metric);
          if (next_metric != MUX_NULL_METRIC) {
            if (was_free) element->add_cell_dest(next);
            mux_path_element_metric(info, next, next_length, next_metric);
          }
          mux_undo_routing_element_stack(step_depth);
        } else {
          cell->set_blocked_cause(dest, next);
        }
      } else {
        cell->set_blocked_cause(dest, next);
      }
      untried = false;
    }
  }
  mux_undo_routing_element_stack(depth);
  element->release();
  // No neighbour was even worth trying, so the element itself is noted as the cause of the block.
  if (untried) cell->set_blocked_cause(dest, element);
}

int mux_calculate_metric_with_path_element(MUX_CELL_CLASS* cell, MUX_ROUTING_ELEMENT_CLASS* previous,
                                           MUX_ROUTING_ELEMENT_CLASS* next, int metric) {
  // Reusing an element of the same cell earns 10000, but only when it is fed from previous; with
  // another source it is refused. An element required by the cell earns the same. A further 1000
  // steers the row lines: flags 4 put it on DB_MT_HHL and DB_MT_HHR, flags 12 on DB_MT_GH. A
  // required DB_MT_HHL line with flags 4 thus raises the metric by 11000.
  int result = metric;
  if (next->assigned_cell() == cell)
    result = next->no_alternate_cell_source(previous) ? metric + 10000 : MUX_NULL_METRIC;
  else if (next->required_cell == cell)
    result = metric + 10000;
  if (result == MUX_NULL_METRIC) return result;
  const int flags = cell->feeds_row != nullptr && next->row >= 0 ? cell->feeds_row[next->row] : 0;
  const bool both_sections = (flags & 12) == 12;
  if ((next->is_type(DB_MT_HHL) || next->is_type(DB_MT_HHR)) && !both_sections) result += 1000;
  if (next->is_type(DB_MT_GH) && both_sections) result += 1000;
  return result;
}

int mux_is_valid_path(MUXS_PATH_EVALUATION_INFO* info, MUX_ROUTING_ELEMENT_CLASS* previous,
                      MUX_ROUTING_ELEMENT_CLASS* next, int length, int remaining) {
  // An intermediate element as long as the best whole path cannot improve on it. With best_length
  // 3 an element at length 2 is still followed, as it may tie on length and win on the bonuses.
  if (length > 3 || length >= info->best_length) return 0;
  if ((next->type->flags & (MUX_FLAG_INPUT | MUX_FLAG_OUTPUT)) != 0) return 0;
  if (next->dests.size() == 0) return 0;
  if (!info->dest->might_be_reached_by_element(next, remaining)) return 0;
  if (reduces_secondary_loading(info->cell) && !mux_secondary_signal_loading_okay(previous, next)) return 0;
  // On these parts a macrocell may enter a column line only to reach another row; within its own
  // row this path is refused. Output destinations are exempt.
  if ((MUX_DEVICE_HAS_TWO_HALVES() || (mux_part_mask() & 0x400000u) != 0) &&
      (previous->is_type(DB_MT_MCELL) || previous->is_type(DB_MT_MCELL_SWAP)) && next->is_type(DB_MT_GV) &&
      !info->dest->is_output())
    return info->cell->row != info->dest->get_row() ? 1 : 0;
  return 1;
}

int mux_secondary_signal_loading_okay(MUX_ROUTING_ELEMENT_CLASS* previous, MUX_ROUTING_ELEMENT_CLASS* next) {
  // The load limits are kept per column, so a source without a usable column of its own is given
  // one. With 8 columns, a row pin of section 0 counts as column 0, one of section 1 as column 7,
  // and a RAM bit as column 4.
  int column = previous->column;
  if (previous->is_type(DB_MT_HIO)) {
    const int section = mux_pin_section_via_hh(previous->vpin);
    if (section == 0) {
      column = 0;
    } else {
      if (section != 1) mux_internal_error(MUX_I_CHECK, "section == 1", __LINE__, kUnit);
      column = mux_number_of_columns - 1;
    }
  } else if (previous->is_type(DB_MT_RAM_BIT)) {
    column = mux_number_of_columns / 2;
  }
  if (column == -1) return 1;
  const MUXS_COLUMN_INFO& info = mux_column_info[column];
  // The count is taken before the new destination is added, so a limit of 2 admits the second
  // destination and refuses the third.
  if (next->is_type(DB_MT_GH)) return next->cell_dests.size() < info.gh_loading_limit ? 1 : 0;
  if (next->is_type(DB_MT_HHL) || next->is_type(DB_MT_HHR))
    return next->cell_dests.size() < info.hh_loading_limit ? 1 : 0;
  return 1;
}

int mux_virtual_path_element_metric(MUXS_PATH_EVALUATION_INFO* info, MUX_ROUTING_ELEMENT_CLASS* element,
                                    int length) {
  // A dry run of the search that assigns, links and scores nothing. It answers 1 at the first way
  // through, counting elements of other cells as passable where mux_can_reassign_source agrees, so
  // a 1 is no promise that the real search succeeds.
  mux_yield();
  element->hold();
  int found = 0;
  for (int i = 0; i < element->dests.size() && !found; ++i) {
    MUX_ROUTING_ELEMENT_CLASS* next = element->dests.array[i];
    const int weight = next->get_path_weight();
    if (info->dest->is_valid_cell_dest(next)) {
      const MUX_CELL_CLASS* checked = checked_cell(info->cell, info->dest);
      found = checked != nullptr && next->precheck(checked);
    } else if (mux_is_valid_path(info, element, next, length + weight, kMaxLength - length - weight) &&
               next->precheck(info->cell)) {
      const bool usable = !next->is_used() ||
                          (next->assigned_cell() == info->cell && next->no_alternate_cell_source(element)) ||
                          (next->assigned_cell() != info->cell && mux_can_reassign_source(next));
      if (usable) found = mux_virtual_path_element_metric(info, next, length + weight);
    }
  }
  element->release();
  return found;
}

int mux_valid_dest_metric(MUXS_PATH_EVALUATION_INFO* info, MUX_ROUTING_ELEMENT_CLASS* previous,
                          MUX_ROUTING_ELEMENT_CLASS* element, int length, int metric) {
  MUX_CELL_CLASS* cell = info->cell;
  MUX_CELL_DESTINATION_CLASS* dest = info->dest;
  int result = MUX_NULL_METRIC;
  mux_charge_work_step();
  ++mux_function_call_info.valid_dest_metric_calls;
  const int depth = mux_undo_stack->get_depth();
  // A used end element may be freed by moving its present user to another one. If it stays in use,
  // the attempt must have left the undo stack as it was, which the check below enforces.
  if (element->is_used()) mux_bump_routing_element_source(element);
  if (element->is_used()) {
    if (depth != mux_undo_stack->get_depth())
      cell->cell_check_failed("depth == mux_undo_stack->get_depth()", __LINE__, kUnit);
    return MUX_NULL_METRIC;
  }
  result = 0;
  previous->add_cell_dest(element);
  if (dest->is_output()) {
    MUX_CELL_CLASS* output_cell = cell->mcell_output_dual;
    if (output_cell == nullptr) cell->cell_check_failed("output_cell != NULL", __LINE__, kUnit);
    if (!element->can_be_output()) cell->cell_check_failed("dest->can_be_output()", __LINE__, kUnit);
    output_cell->place(element);
    element->assign_cell(output_cell);
    if (output_cell->dests.size() != 0) {
      MUXT_ROUTING_ELEMENT_EVALUATION_INFO dual_info{0};
      // An output pin also feeds the destinations of the dual cell, so these must be routable from
      // it. Their metric becomes the base of the result, and a failure there rejects the pin.
      result = mux_routing_element_metric(output_cell, element, &dual_info);
    }
  } else {
    element->assign_cell(cell);
  }
  if (result >= 0) {
    if (metric == MUX_NULL_METRIC) cell->cell_check_failed("path_metric != MUX_NULL_METRIC", __LINE__, kUnit);
    element->hold();
    result += metric;
    if (dest->is_output() && element->is_type(DB_MT_HIO)) result += 100;
    // One step less is worth 100000, ten times the reward for reusing an element. A path of length
    // 2 with metric 10000 and one active source scores 200000 + 10000 + 90 = 210090.
    result += (kMaxLength - length) * 100000;
    result += mux_active_source_bonus(element->get_active_sources());
    if (result > info->best_metric) {
      MUX_ROUTING_ELEMENT_CLASS* alternate = mux_get_alternate_destination(previous, element, dest);
      if (alternate != nullptr && element->alternate_destination == nullptr)
        element->set_alternate_destination(alternate);
      dest->set_routing_element(element);
      info->best_metric = result;
      info->best_length = length;
      if (info->stack == nullptr) cell->cell_check_failed("path_info->stack != NULL", __LINE__, kUnit);
      // Copies everything since info->depth, hence the whole path from the source and not only
      // this last step. The alternate and the destination's element must be set before this, or
      // the replay would lack them, as the undo below removes them from the live state.
      mux_save_routing_element_stack(info->depth, info->stack);
    }
    element->release();
  }
  mux_undo_routing_element_stack(depth);
  return result;
}

int mux_try_routing_other_cell_dests(MUXS_PATH_EVALUATION_INFO* info, MUX_ROUTING_ELEMENT_CLASS* source,
                                     int length) {
  MUX_CELL_CLASS* cell = info->cell;
  info->stack = mux_undo_stack_bank->get_free_item_with_size(kSaveStackSize);
  source->hold();
  // info is shared by the loop: its destination, depth and best metric are set anew for each
  // round, and the stack is borrowed here and returned at the end. Only direct neighbours of
  // source are tried. A destination that cannot be reached this way is no failure, since the
  // caller still searches a path of its own for it.
  const int base = length * 10000;
  int total = 0;
  for (int i = 0; i < cell->dests.size(); ++i) {
    MUX_CELL_DESTINATION_CLASS* dest = cell->dests.array[i];
    if (dest->routing_element != nullptr || !dest->might_be_reached_by_element(source, 3 - length)) continue;
    info->dest = dest;
    info->depth = mux_undo_stack->get_depth();
    info->best_metric = MUX_NULL_METRIC;
    for (MUX_ROUTING_ELEMENT_CLASS* next : source->dests) {
      if (mux_allow_reassignment && info->best_metric != MUX_NULL_METRIC) break;
      if (next->lock_count > 0 || !dest->is_valid_cell_dest(next)) continue;
      const int next_length = length + next->get_path_weight();
      if (mux_allow_reassignment) {
        // The return value can be ignored because a success shows in info->best_metric.
        with_reassignment(0, [&] { return mux_valid_dest_metric(info, source, next, next_length, base); });
        if (info->best_metric == MUX_NULL_METRIC)
          mux_valid_dest_metric(info, source, next, next_length, base);
      } else {
        mux_valid_dest_metric(info, source, next, next_length, base);
      }
    }
    if (info->best_metric != MUX_NULL_METRIC) {
      // Replayed at once, so that the next destination sees these elements as taken.
      mux_redo_routing_element_stack(info->stack);
      total += info->best_metric;
    }
  }
  mux_undo_stack_bank->put_free_item(info->stack);
  info->stack = nullptr;
  source->release();
  if (total < 0) cell->cell_check_failed("metric >= 0", __LINE__, kUnit);
  return total;
}
