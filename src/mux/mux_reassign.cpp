// Freeing a used routing element for the path being built: shifting the
// other cell's use along a chain to a free element (bumping), or ripping the
// other cell up and routing it again elsewhere (reassignment), with the
// level and depth limits that keep the nesting bounded.

#include "mux/mux_route.h"

namespace {

constexpr const char* kUnit = "muxroute";

void release(MUX_ROUTING_ELEMENT_CLASS* e) { e->release(); }

}  // namespace

// ---- Bumping -----------------------------------------------------------------------------------
void mux_bump_routing_element_source(MUX_ROUTING_ELEMENT_CLASS* root) {
  MUX_ROUTING_ELEMENT_QUEUE_CLASS* queue =
      mux_routing_element_queue_bank->get_free_item_with_size(mux_maf_info.num_elements);
  MUX_ROUTING_ELEMENT_LIST_CLASS* held_sources = mux_routing_element_list_bank->get_free_item_with_size(50);
  MUX_ROUTING_ELEMENT_LIST_CLASS* leaves = mux_routing_element_list_bank->get_free_item_with_size(50);
  mux_charge_work_step();
  ++mux_function_call_info.bump_calls;
  const int depth = mux_undo_stack->get_depth();
  root->replace_parent(nullptr);
  queue->push(root);
  bool found = false;
  while (!found) {
    MUX_ROUTING_ELEMENT_CLASS* e = queue->pop();
    if (e == nullptr) break;
    MUX_ROUTING_ELEMENT_CLASS* source = e->get_single_cell_source();
    MUX_CELL_CLASS* cell = e->assigned_cell();
    MUX_CHECK(cell != NULL, kUnit);
    if (e->can_be_output() && cell->dests.size() != 0) continue;
    // Only a leaf with a single driver can shift. A driver that is already held is passed over, so
    // two leaves under the same driver do not expand it twice.
    if (source == nullptr || source->lock_count > 0 || e->cell_dests.size() != 0) continue;
    source->replace_parent(e);
    e->hold();
    source->hold();
    held_sources->append(source);
    leaves->append(e);
    MUX_CELL_CLASS* source_cell = source->assigned_cell();
    MUX_CHECK(source_cell != NULL, kUnit);
    MUX_ROUTING_ELEMENT_CLASS* alternate = e->alternate_destination;
    // With no other destination e cannot shift, but it stays in leaves, where it can still be
    // freed by reassigning its cell.
    if (alternate == e) continue;
    if (alternate != nullptr) {
      ++mux_function_call_info.alternate_bumps;
      if (alternate->lock_count > 0) continue;
      alternate->replace_parent(source);
      if (alternate->is_used()) {
        queue->push(alternate);
      } else {
        mux_bump_all_dests(alternate, root);
        found = true;
      }
      continue;
    }
    ++mux_function_call_info.non_alternate_bumps;
    const MUX_CELL_DESTINATION_CLASS* dest = source_cell->get_cell_dest_with_routing_element(e);
    for (MUX_ROUTING_ELEMENT_CLASS* n : source->dests) {
      if (found) break;
      if (n == e || n->lock_count > 0 || !dest->is_valid_cell_dest(n)) continue;
      n->replace_parent(source);
      if (n->is_used()) {
        queue->push(n);
      } else {
        mux_bump_all_dests(n, root);
        found = true;
      }
    }
  }
  // The holds end before reassignment starts, because the bumping nested in it passes over held
  // elements and would find these closed.
  for (int i = 0; i < held_sources->size(); ++i) release(held_sources->array[i]);
  for (int i = 0; i < leaves->size(); ++i) release(leaves->array[i]);
  if (mux_allow_reassignment && root->is_used()) {
    if (leaves->size() == 0)
      mux_reassign_source(root, nullptr);
    else
      mux_try_reassigning_dests(root, leaves);
  }
  if (root->is_used()) mux_undo_routing_element_stack(depth);
  mux_routing_element_list_bank->put_free_item(leaves);
  mux_routing_element_list_bank->put_free_item(held_sources);
  mux_routing_element_queue_bank->put_free_item(queue);
}

// Follows the parent links from the free end and moves one use per turn. With links F -> S2 -> A
// -> S1 -> root, the first turn moves S2's use from A to F, the second moves S1's use from root to
// A, and root ends unused. A leaf can take over a use only after its own has left it, hence the
// direction.
void mux_bump_all_dests(MUX_ROUTING_ELEMENT_CLASS* free_element, MUX_ROUTING_ELEMENT_CLASS* root) {
  MUX_ROUTING_ELEMENT_CLASS* new_dest = free_element;
  MUX_ROUTING_ELEMENT_CLASS* p = free_element->parent;
  while (p != nullptr) {
    MUX_CHECK(new_dest->assigned_cell() == NULL, kUnit);
    MUX_ROUTING_ELEMENT_CLASS* old_dest = p->parent;
    MUX_CHECK(old_dest != NULL, kUnit);
    MUX_CELL_CLASS* source_cell = p->assigned_cell();
    MUX_CELL_CLASS* dest_cell = old_dest->assigned_cell();
    if (source_cell != nullptr) {
      MUX_CHECK(dest_cell != NULL, kUnit);
      mux_switch_dest(source_cell, dest_cell, p, old_dest, new_dest);
    }
    p = old_dest->parent;
    new_dest = old_dest;
  }
  MUX_CHECK(new_dest == root, kUnit);
  MUX_CHECK(!new_dest->is_used(), kUnit);
}

void mux_switch_dest(MUX_CELL_CLASS* source_cell, MUX_CELL_CLASS* dest_cell,
                     MUX_ROUTING_ELEMENT_CLASS* driver, MUX_ROUTING_ELEMENT_CLASS* old_dest,
                     MUX_ROUTING_ELEMENT_CLASS* new_dest) {
  // The destination is found through old_dest, so the lookup has to come before that link is
  // cleared.
  MUX_CELL_DESTINATION_CLASS* dest = source_cell->get_cell_dest_with_routing_element(old_dest);
  driver->delete_cell_dest(old_dest);
  old_dest->unassign_cell();
  dest->clear_routing_element();
  if (dest_cell != source_cell) {
    if (source_cell->mcell_output_dual != dest_cell)
      source_cell->cell_check_failed("source_cell->get_mcell_output_dual() == dest_cell", __LINE__, kUnit);
    dest_cell->unplace();
  }
  driver->add_cell_dest(new_dest);
  new_dest->assign_cell(dest_cell);
  dest->set_routing_element(new_dest);
  if (dest_cell != source_cell) dest_cell->place(new_dest);
  // A known alternate means the driver had just one other place to go. If A pointed to B and the
  // use moved from A to B, B now points back to A, and a later bump needs no scan.
  if (old_dest->alternate_destination != nullptr) {
    old_dest->clear_alternate_destination();
    if (new_dest->alternate_destination != nullptr) new_dest->clear_alternate_destination();
    new_dest->set_alternate_destination(old_dest);
  }
}

// Answers in three ways: element itself when the driver has no other valid destination, the other
// one when there is exactly one, and null when there are several, so that the bumping search has
// to scan.
MUX_ROUTING_ELEMENT_CLASS* mux_get_alternate_destination(MUX_ROUTING_ELEMENT_CLASS* driver,
                                                         MUX_ROUTING_ELEMENT_CLASS* element,
                                                         const MUX_CELL_DESTINATION_CLASS* dest) {
  MUX_ROUTING_ELEMENT_CLASS* found = nullptr;
  int count = 0;
  for (MUX_ROUTING_ELEMENT_CLASS* n : driver->dests)
    if (n != element && dest->is_valid_cell_dest(n)) {
      found = n;
      ++count;
    }
  if (count == 0) return element;
  return count == 1 ? found : nullptr;
}

// ---- Reassignment ------------------------------------------------------------------------------
int mux_can_reassign_source(MUX_ROUTING_ELEMENT_CLASS* element) {
  MUX_CELL_CLASS* cell = element->assigned_cell();
  MUX_CHECK(cell != NULL, kUnit);
  const MUXT_REASSIGNMENT_INFO& ri = mux_reassignment_info;
  if (cell->being_routed || element->required_cell != nullptr) return 0;
  if (cell->failed_reassignments >= MUX_MAX_FAILED_REASSIGNMENTS) return 0;
  if (ri.level >= ri.max_level) return 0;
  // Past this nesting a reassignment is blocked like any other.
  if (ri.depth >= MUX_MAX_REASSIGNMENT_DEPTH) return 0;
  // Past the work bound no cell is ripped up again: what is left routes
  // without reassignment or fails, so that the routing ends.
  if (mux_work_bound_reached()) return 0;
  return 1;
}

void mux_reassign_source(MUX_ROUTING_ELEMENT_CLASS* element, MUX_ROUTING_ELEMENT_CLASS* root) {
  if (!mux_can_reassign_source(element)) return;
  MUXT_REASSIGNMENT_INFO& ri = mux_reassignment_info;
  MUX_CELL_CLASS* cell = element->assigned_cell();
  // The totals take depth 0 for a top reassignment, so they are counted before the depth grows,
  // while mux_increment_level compares against the new depth. The end of the method unwinds in the
  // opposite order.
  mux_increment_reassignment_totals(cell);
  ++ri.depth;
  const int raised = mux_increment_level(element);
  if (ri.depth > ri.max_depth) ri.max_depth = ri.depth;
  const int depth = mux_undo_stack->get_depth();
  const int ignore_pin = ri.ignore_pin_assignment;
  if (ignore_pin) cell->remove_pin_assignment();
  cell->unroute_group();
  if (root != nullptr) mux_bump_all_dests(element, root);
  // While held, element is passed over as a bumping target, so the ripped-up cell cannot push
  // another use into the place it just gave up.
  element->hold();
  int routed = mux_route_cell(cell);
  if (!routed && mux_allow_moving_cells) routed = mux_move_blocking_cell(cell);
  if (routed) {
    mux_increment_reassignment_successes(cell);
    if (cell->failed_reassignments > ri.max_failed_before_success)
      ri.max_failed_before_success = cell->failed_reassignments;
    cell->failed_reassignments = 0;
  } else {
    mux_undo_routing_element_stack(depth);
    // The failed mux_route_cell marked the group by its result, but the undo has put the old route
    // back, so the mark is set again.
    cell->mark_cell_group(1);
    ++cell->failed_reassignments;
    if (cell->failed_reassignments > ri.max_failed) ri.max_failed = cell->failed_reassignments;
  }
  element->release();
  mux_allow_reassignment = 1;
  ri.ignore_pin_assignment = ignore_pin;
  mux_decrement_level(raised);
  --ri.depth;
}

void mux_try_reassigning_dests(MUX_ROUTING_ELEMENT_CLASS* root, MUX_ROUTING_ELEMENT_LIST_CLASS* leaves) {
  root->hold();
  for (int i = 0; i < leaves->size() && root->is_used(); ++i) mux_reassign_source(leaves->array[i], root);
  root->release();
}

// Counts one more level unless the step is free, and returns what mux_decrement_level has to take
// off. The first step and a null element always cost a level. Free steps must follow without a
// gap: after one at depth 2, another at depth 3 stays free (2 + 1 < 3 is false), but at depth 4
// with none between it costs a level.
int mux_increment_level(MUX_ROUTING_ELEMENT_CLASS* element) {
  MUXT_REASSIGNMENT_INFO& ri = mux_reassignment_info;
  bool raise =
      ri.level == 0 || element == nullptr || (ri.free_level_start != 0 && ri.free_level_last + 1 < ri.depth);
  if (!raise) {
    const MUX_ROUTING_ELEMENT_CLASS* source = element->get_single_cell_source();
    const bool free_step =
        element->is_type(DB_MT_MCELL_SWAP) ||
        ((mux_part_mask() & 0x400000u) != 0 && element->is_type(DB_MT_GH) &&
         element->cell_sources.size() == 1 && source != nullptr && source->is_type(DB_MT_HIO));
    if (free_step) {
      if (ri.free_level_start == 0) ri.free_level_start = ri.depth;
      ri.free_level_last = ri.depth;
      return 0;
    }
    raise = true;
  }
  ++ri.level;
  return 1;
}

// Has to run before the depth is lowered. For a free run over depths 2 and 3, leaving depth 3
// lowers the last from 3 to 2, and leaving depth 2 finds the start equal to the depth and clears
// the run.
void mux_decrement_level(int raised) {
  MUXT_REASSIGNMENT_INFO& ri = mux_reassignment_info;
  if (ri.free_level_start >= ri.depth) {
    ri.free_level_start = 0;
    ri.free_level_last = 0;
  } else if (ri.free_level_start > 0) {
    --ri.free_level_last;
  }
  ri.level -= raised;
}

namespace {

struct kind_counters {
  std::int32_t *total, *success, *top_total, *top_success;
};

// Kinds without counters of their own get null pointers, which the callers test, and count in the
// overall figures only.
kind_counters counters_of(const MUX_CELL_CLASS* cell) {
  MUXT_REASSIGNMENT_INFO& r = mux_reassignment_info;
  if (cell->cell_type == MUX_CELL_MCELL)
    return {&r.mcell_total, &r.mcell_success, &r.mcell_top_total, &r.mcell_top_success};
  if (cell->is_pin()) return {&r.pin_total, &r.pin_success, &r.pin_top_total, &r.pin_top_success};
  if (cell->cell_type == MUX_CELL_RAM_BIT)
    return {&r.ram_bit_total, &r.ram_bit_success, &r.ram_bit_top_total, &r.ram_bit_top_success};
  return {nullptr, nullptr, nullptr, nullptr};
}

}  // namespace

void mux_increment_reassignment_totals(MUX_CELL_CLASS* cell) {
  MUXT_REASSIGNMENT_INFO& r = mux_reassignment_info;
  const kind_counters k = counters_of(cell);
  ++r.total;
  if (k.total != nullptr) ++*k.total;
  if (r.depth == 0) {
    ++r.top_total;
    if (k.top_total != nullptr) ++*k.top_total;
  }
}

void mux_increment_reassignment_successes(MUX_CELL_CLASS* cell) {
  MUXT_REASSIGNMENT_INFO& r = mux_reassignment_info;
  const kind_counters k = counters_of(cell);
  ++r.success;
  if (k.success != nullptr) ++*k.success;
  // A top reassignment has depth 1 here, not 0 as in the totals, because mux_reassign_source
  // counts the success before it lowers the depth.
  if (r.depth == 1) {
    ++r.top_success;
    if (k.top_success != nullptr) ++*k.top_success;
  }
}
