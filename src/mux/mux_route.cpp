// The routing passes: every unrouted cell in routing order, each in stages of
// growing freedom (no reassignment, reassignment, then without its pin), the
// reserved elements of fixed cells, and the undo-stack operations the
// searches share.

#include "cmpw/cmp_sequencer.h"
#include "mux/mux_route.h"

MUXT_REASSIGNMENT_INFO mux_reassignment_info{};
MUXT_FUNCTION_CALL_INFO mux_function_call_info{};
int mux_max_reassignment_level = 0;
int mux_allow_moving_cells = 0;
int mux_allow_reassignment = 0;
int mux_ignore_assigns_if_necessary = 0;

namespace {

constexpr const char* kUnit = "muxroute";

// The search steps (path elements tried, destinations scored, bumps) taken
// since the bound was set, and the bound (0: none).
long long work_steps = 0, work_bound = 0;
mux_work_observer work_observer = nullptr;
long long work_interval = 0, work_next_report = 0;

void report_work() {
  int routed = 0, cells = 0;
  for (int k = 0; mux_cell_list != nullptr && k < mux_cell_list->size(); ++k) {
    ++cells;
    routed += mux_cell_list->array[k]->routing_element != nullptr ? 1 : 0;
  }
  work_observer(work_steps, routed, cells);
}

// Runs f with undo recording switched to `on`, restoring it afterwards.
template <class F>
void with_recording(int on, F&& f) {
  // The old value is saved rather than assumed, so calls may nest. The undo operations switch
  // recording off because the changes they make could otherwise land on the very stack being
  // emptied.
  const int was = mux_undo_active;
  mux_undo_active = on;
  f();
  mux_undo_active = was;
}

}  // namespace

// The answer depends on mux_routing_assignment_total, which mux_set_required_cells zeroes before
// it goes through the cells' assignments, so mux_place_and_route_all_cells asks only after that
// call.
int mux_2x2_routing_active() {
  return mux_ddf != nullptr && (mux_ddf->hdr.flags & 0x42000000u) != 0 && mux_ddf->hdr.TotalMC >= 128 &&
         !mux_ignore_2x2_muxes && mux_routing_assignment_total == 0;
}

void mux_yield() {
  // The eight-bit counter wraps at 256, so the clock advances on the first call, the 257th, the
  // 513th and so on.
  static std::uint8_t counter = 0;
  if (counter++ == 0) mdp_AdvanceClock();
}

// ---- Work bound --------------------------------------------------------------------------------
void mux_set_work_bound(long long steps) {
  // The count starts again from zero, so the next report is moved as well. Zero or a negative
  // number of steps means no bound.
  work_steps = 0;
  work_next_report = work_interval;
  work_bound = steps > 0 ? steps : 0;
}

long long mux_work_done() { return work_steps; }

// Reaching the bound stops nothing by itself: mux_can_reassign_source and mux_route_cell ask here
// and then give up ripping up and moving cells.
int mux_work_bound_reached() { return work_bound > 0 && work_steps >= work_bound ? 1 : 0; }

void mux_set_work_observer(mux_work_observer observer, long long interval) {
  work_observer = observer;
  work_interval = interval > 0 ? interval : 1;
  work_next_report = work_steps + work_interval;
}

void mux_charge_work_step() {
  // With an interval of 1000 set at step 0, reports come at steps 1000, 2000 and so on. The
  // observer is tested here, so report_work can call it unchecked.
  if (++work_steps < work_next_report || work_observer == nullptr) return;
  work_next_report = work_steps + work_interval;
  report_work();
}

// ---- Undo-stack operations ---------------------------------------------------------------------
void mux_undo_routing_element_stack(int depth) {
  MUX_CHECK(depth <= mux_undo_stack->get_depth(), kUnit);
  with_recording(0, [depth] {
    while (mux_undo_stack->get_depth() > depth) mux_undo_stack->pop().undo();
  });
  mux_tell_undo_observer(depth, 1);
}

// Undoes down to depth and keeps the commands for mux_redo_routing_element_stack, overwriting what
// save_stack held. Popping reverses them: for changes a, b, c the save stack receives c, b, a, so
// a ends on top and the redo replays a, b, c in the order first made.
void mux_undo_and_save_routing_element_stack(int depth, MUX_UNDO_STACK_CLASS* save_stack) {
  const int commands_saved = mux_undo_stack->get_depth() - depth;
  MUX_CHECK(commands_saved >= 0, kUnit);
  save_stack->depth = 0;
  save_stack->make_room(commands_saved);
  with_recording(0, [depth, save_stack] {
    while (mux_undo_stack->get_depth() > depth) {
      MUX_UNDO_CLASS r = mux_undo_stack->pop();
      r.undo();
      save_stack->push(r);
    }
  });
  mux_tell_undo_observer(depth, 1);
}

// Copies the commands above depth without undoing them. Each popped command goes to save_stack and
// to a scratch stack, which then refills the undo stack in its old order. No element changes and
// the depth ends as it was, so the undo observer is not told.
void mux_save_routing_element_stack(int depth, MUX_UNDO_STACK_CLASS* save_stack) {
  const int commands_saved = mux_undo_stack->get_depth() - depth;
  MUX_CHECK(commands_saved >= 0, kUnit);
  with_recording(0, [depth, save_stack, commands_saved] {
    MUX_UNDO_STACK_CLASS* scratch = mux_undo_stack_bank->get_free_item_with_size(commands_saved);
    save_stack->depth = 0;
    save_stack->make_room(commands_saved);
    while (mux_undo_stack->get_depth() > depth) {
      const MUX_UNDO_CLASS r = mux_undo_stack->pop();
      save_stack->push(r);
      scratch->push(r);
    }
    while (scratch->get_depth() > 0) mux_undo_stack->push(scratch->pop());
    mux_undo_stack_bank->put_free_item(scratch);
  });
}

// Recording is on, so the changes made again can be undone like new ones. The save stack is empty
// afterwards, and another redo needs another save.
MUX_UNDO_STACK_CLASS* mux_redo_routing_element_stack(MUX_UNDO_STACK_CLASS* save_stack) {
  with_recording(1, [save_stack] {
    while (save_stack->get_depth() > 0) save_stack->pop().redo();
  });
  return save_stack;
}

// ---- Routing state -----------------------------------------------------------------------------
void mux_reset_routing_info() {
  for (int k = 0; mux_cell_list != nullptr && k < mux_cell_list->size(); ++k) {
    MUX_CELL_CLASS* cell = mux_cell_list->array[k];
    cell->routing_element = nullptr;
    cell->being_routed = 0;
    cell->traced = 0;
    cell->failed_reassignments = 0;
    MUX_CELL_CLASS::mark_cell_success(cell);
  }
  mux_for_each_element([](MUX_ROUTING_ELEMENT_CLASS* e) {
    // These are plain writes outside the undo stack, so a reset cannot be taken back with it.
    e->cell = nullptr;
    e->required_cell = nullptr;
    e->lock_count = 0;
    e->parent = nullptr;
    e->alternate_destination = nullptr;
    e->traced = 0;
    e->cell_sources.reset();
    e->cell_dests.reset();
  });
  for (int l = 0; l < mux_number_of_labs; ++l) mux_lab_info[l].pia_used = 0;
}

void mux_sort_cell_list() {
  for (int k = 0; k < mux_cell_list->size(); ++k) mux_cell_list->array[k]->calculate_weights();
  // Weights are shared out in a second loop, when each cell of a group already has its own.
  for (int k = 0; k < mux_cell_list->size(); ++k) mux_cell_list->array[k]->distribute_weights_in_group();
  mux_cell_list->sort([](const void* a, const void* b) {
    return MUX_CELL_CLASS::routing_order_compare(static_cast<const MUX_CELL_CLASS**>(const_cast<void*>(a)),
                                                 static_cast<const MUX_CELL_CLASS**>(const_cast<void*>(b)));
  });
  mux_reset_old_mux_cell_id();
  for (int k = 0; k < mux_cell_list->size(); ++k) mux_cell_list->array[k]->routing_order = k;
}

void mux_set_required_cells() {
  mux_routing_assignment_total = 0;
  for (int k = 0; k < mux_cell_list->size(); ++k) {
    MUX_CELL_CLASS* cell = mux_cell_list->array[k];
    MUX_ROUTING_ELEMENT_CLASS* fixed = cell->get_fixed_position();
    // The first cell to claim an element keeps it; with the list already sorted, that is the one
    // earliest in routing order. mux_can_reassign_source refuses to rip up an element reserved
    // this way.
    if (fixed != nullptr && fixed->required_cell == nullptr) fixed->required_cell = cell;
    cell->process_routing_assignments();
  }
}

void mux_init_lab_info_cell_list() {
  for (int l = 0; l < mux_number_of_labs; ++l) {
    MUXS_LAB_INFO& info = mux_lab_info[l];
    for (int i = 0; i < mux_mcells_per_lab; ++i) info.cells[i] = nullptr;
    info.cell_count = 0;
    info.has_chain_cells = 0;
  }
  for (int k = 0; k < mux_cell_list->size(); ++k) {
    MUX_CELL_CLASS* cell = mux_cell_list->array[k];
    if (cell->lab == MUX_NULL_LAB) continue;
    MUXS_LAB_INFO& info = mux_lab_info[cell->lab];
    const int index = info.cell_count;
    if (index >= mux_mcells_per_lab) cell->cell_check_failed("index < mux_mcells_per_lab", __LINE__, kUnit);
    info.cells[info.cell_count++] = cell;
    if (cell->lender != nullptr || cell->borrower != nullptr) info.has_chain_cells = 1;
  }
}

// A requested level of -1 asks for the automatic limit: 1 in error recovery or 2x2 routing, 2
// where device and software labs differ, otherwise 3. Any other request is taken as it is,
// including 0, which keeps mux_route_cell at stage 0.
void mux_set_max_reassignment_level(int error_recovery, int requested_level) {
  int automatic = 3;
  if (error_recovery || mux_2x2_routing_active())
    automatic = 1;
  else if (MUX_DEVICE_LABS_AND_SOFTWARE_LABS_DIFFER())
    automatic = 2;
  mux_max_reassignment_level = requested_level == -1 ? automatic : requested_level;
}

// ---- One cell ----------------------------------------------------------------------------------
int mux_route_fixed_cell(MUX_CELL_CLASS* cell, MUX_ROUTING_ELEMENT_CLASS* element) {
  const int depth = mux_undo_stack->get_depth();
  MUXT_ROUTING_ELEMENT_EVALUATION_INFO info{0};
  // The metric call does the placing itself, so success needs no further step, while failure has
  // to take back whatever it changed on the way.
  if (mux_routing_element_metric(cell, element, &info) == MUX_NULL_METRIC) {
    mux_undo_routing_element_stack(depth);
    return 0;
  }
  return 1;
}

// Routes the first cell of the group to be placed and marks the group with the outcome. At depth 0
// with a maximum level of 3, stage 0 runs once and each later stage tries levels 1, 2 and 3, so
// shallow solutions come before deep ones. A nested call tries each stage once, within the limit
// set by the outer call.
int mux_route_cell(MUX_CELL_CLASS* cell) {
  MUXT_REASSIGNMENT_INFO& ri = mux_reassignment_info;
  MUX_CELL_CLASS* head = cell->get_first_cell_to_be_placed();
  head->mark_cell_group(1);
  int routed = 0;
  if (mux_allow_moving_cells && ri.level < ri.max_level && !mux_work_bound_reached()) {
    const int raised = mux_increment_level(nullptr);
    routed = mux_move_blocking_cell(head);
    mux_decrement_level(raised);
  }
  if (routed) {
    cell->mark_cell_group(1);
    return 1;
  }
  MUX_ROUTING_ELEMENT_LIST_CLASS* candidates = head->begin_routing();
  MUX_ROUTING_ELEMENT_CLASS* fixed = head->get_fixed_position();
  for (int stage = 0; stage <= 3 && head->routing_element == nullptr; ++stage) {
    mux_allow_reassignment = stage == 0 ? 0 : 1;
    const int first_level = stage == 0 || ri.depth != 0 ? 0 : 1;
    const int last_level = stage == 0 || ri.depth != 0 ? 0 : mux_max_reassignment_level;
    bool skip = false;
    for (int level = first_level; level <= last_level && head->routing_element == nullptr && !skip; ++level) {
      if (level > 0) ri.max_level = level;
      // Stage 2 takes away the cell's own pin, and stage 3 makes mux_reassign_source take the pins
      // of the cells it rips up. Skip ends the levels of one stage only: a cell without a pin
      // passes over stage 2 and still reaches stage 3.
      if (mux_ignore_assigns_if_necessary) {
        ri.ignore_pin_assignment = stage == 3 ? 1 : 0;
        if (stage == 2) {
          if (head->fitter_cell->pin < 1) {
            skip = true;
            break;
          }
          // Without its pin the cell is no longer bound to the pin's element.
          if (head->remove_pin_assignment()) fixed = head->get_fixed_position();
        }
      } else if (stage >= 2) {
        skip = true;
        break;
      }
      if (mux_allow_reassignment && ri.level >= ri.max_level) {
        skip = true;
        break;
      }
      if (fixed != nullptr)
        mux_route_fixed_cell(head, fixed);
      else
        mux_try_each_source(head, candidates);
    }
  }
  routed = head->routing_element != nullptr ? 1 : 0;
  head->end_routing(candidates);
  cell->mark_cell_group(routed);
  return routed;
}

// ---- Passes ------------------------------------------------------------------------------------
void mux_route_one_pass_through_cells(int requested_level) {
  const MUX_MEMORY_INFO_CLASS since = mux_mem_info;
  const int debug = mux_cfg_variable_is_on("MUX_DEBUG_CELL_ROUTING", "OFF");
  MUX_TIME_ELAPSED_CLASS pass_timer;
  pass_timer.begin();
  int dests_created = 0;
  for (int k = 0; k < mux_cell_list->size(); ++k) {
    MUX_CELL_CLASS* cell = mux_cell_list->array[k];
    // Cells that already have an element are left alone, so a later pass only retries what is
    // still unrouted.
    if (cell->routing_element != nullptr) continue;
    MUX_TIME_ELAPSED_CLASS cell_timer;
    cell_timer.begin();
    const MUX_MEMORY_INFO_CLASS memory = mux_mem_info;
    const MUXT_FUNCTION_CALL_INFO calls = mux_function_call_info;
    const MUXT_REASSIGNMENT_INFO reassignments = mux_reassignment_info;
    // Emptying the stack makes the routes so far final: no undo for this cell can reach back past
    // this point.
    mux_undo_stack->depth = 0;
    const int routed = mux_route_cell(cell);
    if (!routed) {
      // After a failure the remaining cells of the pass get an automatic limit of 1 and no moves.
      // A requested level other than -1 is kept, so the final pass stays at 0.
      if (requested_level == -1) mux_max_reassignment_level = 1;
      mux_allow_moving_cells = 0;
    }
    dests_created += mux_unused_cell_dest_list->size();
    mux_unused_cell_dest_list->reset();
    if (debug) {
      cell_timer.end();
      char type_text[16] = "";
      cell->get_type_text(type_text);
      mux_debug_message("Cell \"%s\" (%s; order = %d; id = %d) - %s", cell->fitter_cell->name, type_text,
                        cell->routing_order, cell->id, routed ? "PASS" : "FAIL");
      const MUXT_REASSIGNMENT_INFO& now = mux_reassignment_info;
      mux_debug_message("    %d path elements, %d valid dests, %d/%d (%d/%d) reassignments -- %s",
                        mux_function_call_info.path_element_metric_calls - calls.path_element_metric_calls,
                        mux_function_call_info.valid_dest_metric_calls - calls.valid_dest_metric_calls,
                        now.success - reassignments.success, now.total - reassignments.total,
                        now.top_success - reassignments.top_success, now.top_total - reassignments.top_total,
                        cell_timer.get_time_string());
      mux_report_memory("    individual cell", memory);
    }
  }
  pass_timer.end();
  char label[128];
  std::snprintf(label, sizeof label, "one routing pass (%s), dests created %d", pass_timer.get_time_string(),
                dests_created);
  mux_report_memory(label, since);
}

// Runs two or three passes and returns 0 when each cell has an element, otherwise 1. Sorting comes
// first because reserving elements follows routing order, and the level limit is set after the
// assignments because the 2x2 test depends on them.
int mux_place_and_route_all_cells(int error_recovery) {
  const MUX_MEMORY_INFO_CLASS since = mux_mem_info;
  const int enhanced = mux_cfg_variable_is_on("FIT_ENHANCED_ROUTER", "ON");
  mux_undo_active = 1;
  mux_allow_moving_cells = 0;
  mux_reassignment_info = {};
  mux_function_call_info = {};
  mux_sort_cell_list();
  mux_set_required_cells();
  mux_init_lab_info_cell_list();
  if (mux_2x2_routing_active()) mux_init_permutation_info();
  const int level = mux_int_cfg_variable_value("FITTER_MAX_REASSIGNMENT_LEVEL", -1);
  mux_set_max_reassignment_level(error_recovery, level);
  mux_route_one_pass_through_cells(level);
  if (!MUX_DEVICE_LABS_AND_SOFTWARE_LABS_DIFFER() && !error_recovery && enhanced) {
    mux_allow_moving_cells = 1;
    // The first pass may have lowered the limit to 1 after a failure, so it is computed again.
    mux_set_max_reassignment_level(error_recovery, level);
    mux_route_one_pass_through_cells(level);
  }
  mux_allow_moving_cells = 0;
  // With a limit of 0 the cells still left are tried at stage 0 alone, so no other cell is ripped
  // up for them.
  mux_set_max_reassignment_level(error_recovery, 0);
  mux_route_one_pass_through_cells(0);
  int result = 0;
  for (int k = 0; k < mux_cell_list->size() && !result; ++k)
    if (mux_cell_list->array[k]->routing_element == nullptr) result = 1;
  mux_undo_active = 0;

  const MUXT_REASSIGNMENT_INFO& r = mux_reassignment_info;
  const MUXT_FUNCTION_CALL_INFO& f = mux_function_call_info;
  mux_debug_message("maximum undo stack depth/size = %d/%d", mux_undo_stack->max_depth,
                    mux_undo_stack->array_size);
  mux_debug_message("all reassignments %d/%d (%d/%d)", r.success, r.total, r.top_success, r.top_total);
  mux_debug_message("mcell reassignments %d/%d (%d/%d)", r.mcell_success, r.mcell_total, r.mcell_top_success,
                    r.mcell_top_total);
  mux_debug_message("pin reassignments %d/%d (%d/%d)", r.pin_success, r.pin_total, r.pin_top_success,
                    r.pin_top_total);
  mux_debug_message("ram bit reassignments %d/%d (%d/%d)", r.ram_bit_success, r.ram_bit_total,
                    r.ram_bit_top_success, r.ram_bit_top_total);
  mux_debug_message("cell moves %d/%d", r.cell_move_success, r.cell_move_total);
  mux_debug_message("max_depth %d : max_failed %d : max_failed_before_success %d", r.max_depth, r.max_failed,
                    r.max_failed_before_success);
  mux_debug_message("made %d mux_path_element_metric() calls", f.path_element_metric_calls);
  mux_debug_message("made %d mux_bump_routing_element_source() calls", f.bump_calls);
  mux_debug_message("made %d mux_valid_dest_metric() calls", f.valid_dest_metric_calls);
  mux_debug_message("made %d alternate bumps and %d non-alternate bumps", f.alternate_bumps,
                    f.non_alternate_bumps);
  mux_report_memory("routing cells", since);
  return result;
}
