// The steps around the pair passes: the improvement loop that may lower
// the most loaded slot's soft limit and keep the better partition, the
// check of every chip after improvement, the limit reduction that evicts
// the cells that would rather be elsewhere, and the diagnosis that totals
// by resource kind how far the chips exceed their limits.

#include <algorithm>
#include <climits>

#include "agp/agp_internal.h"

namespace {

// The chip that a partition step names for reduction, with its slot.
struct reduce_target {
  // Null until an evaluation names a chip, and reset to null after a failed placement so that the
  // improvement loop evaluates afresh.
  agp_chip* chip = nullptr;
  int slot = 0;
};

// The member feeds a cell placed in another chip (of the given slot, or
// of any slot for 0).
bool feeds_other_chip(const agp_cell* m, const agp_chip* chip, int slot) {
  for (int i = 0; i < m->outputs.count; ++i) {
    const agp_cell* t = m->outputs.cells[i];
    // Outputs that sit in no chip yet are skipped, and one crossing output is enough, so a member
    // adds at most one to the callers' counts.
    if (t->chip != nullptr && t->chip != chip && (slot == 0 || t->slot == slot)) return true;
  }
  return false;
}

// Counts cells, not mcells, and asks agp_cell_is_fixed, whereas movable_members_in_slot tests the
// cell's own flag; the two counts need not add up to the slot's members.
int fixed_members_in_slot(const agp_chip* chip, int slot) {
  int n = 0;
  for (int i = 0; i < chip->members.count; ++i) {
    const agp_cell* m = chip->members.cells[i];
    if (m->slot == slot && agp_cell_is_fixed(m)) n += 1;
  }
  return n;
}

int movable_members_in_slot(const agp_chip* chip, int slot) {
  int n = 0;
  for (int i = 0; i < chip->members.count; ++i) {
    const agp_cell* m = chip->members.cells[i];
    if (m->slot == slot && !(m->flags & AGP_FIXED)) n += 1;
  }
  return n;
}

// A negative move_metric means that no other chip would take the cell or that unplace has just
// handled it.
bool evictable(const agp_cell* m, int slot) {
  return m->slot == slot && m->chip != nullptr && !agp_cell_is_fixed(m) && m->move_metric >= 0;
}

// Leaves the chip's member list and usage alone, because agp_free_best_cells is still walking that
// list. The null chip and the metric of -1 keep the cell from being picked twice.
void unplace(agp_cell* cell) {
  cell->chip = nullptr;
  cell->move_metric = -1;
}

void add_positive(int* total, long long used, long long limit) {
  if (used > limit) *total = agp_to_int(*total + used - limit);
}

}  // namespace

// --- Evaluation ----------------------------------------------------------------------------

int agp_evaluate_chip_partition(agp_chip** chip_out) {
  // The score is the number of members that feed another chip, so lower is better. *chip_out is
  // written only when some chip scores above zero; the caller must preset it.
  agp_instance* inst = agp_cur();
  long long total = 0;
  int best = 0;
  for (int c = 1; c <= inst->nchips; ++c) {
    agp_chip* chip = inst->chips[c];
    int k = 0;
    for (int i = 0; i < chip->members.count; ++i) k += feeds_other_chip(chip->members.cells[i], chip, 0) ? 1 : 0;
    total += k;
    // The strict comparison keeps the lowest-numbered chip on a tie: counts of 4, 7 and 7 name the
    // second chip, with best 7 and total 18.
    if (k > best) {
      best = k;
      *chip_out = chip;
    }
  }
  // minimize_total changes the returned score but not the chip that was named.
  return inst->options.minimize_total ? agp_to_int(total) : best;
}

// For each slot, counts the members of any slot that feed a cell of that slot in another chip; a
// member feeding two slots counts in both. *slot_out stays as the caller set it when nothing
// crosses.
int agp_evaluate_slot_partition(int* slot_out) {
  agp_instance* inst = agp_cur();
  int best = 0;
  for (int s = 1; s <= inst->nslots; ++s) {
    int t = 0;
    for (int c = 1; c <= inst->nchips; ++c) {
      const agp_chip* chip = inst->chips[c];
      for (int i = 0; i < chip->members.count; ++i) t += feeds_other_chip(chip->members.cells[i], chip, s) ? 1 : 0;
    }
    if (t > best) {
      best = t;
      *slot_out = s;
    }
  }
  return best;
}

// Presets slot 1 and chip 1 so that a score of zero still names a target. With one slot the chip
// with the most crossing members is named; with several, the worst slot is found first and then
// the chip using the most mcells in it.
int agp_evaluate_partition(agp_chip** chip, int* slot) {
  agp_instance* inst = agp_cur();
  *slot = 1;
  *chip = inst->nchips >= 1 ? inst->chips[1] : nullptr;
  if (inst->nslots <= 1) return agp_evaluate_chip_partition(chip);
  const int score = agp_evaluate_slot_partition(slot);
  int most = 0;
  for (int c = 1; c <= inst->nchips; ++c)
    if (inst->chips[c]->used[*slot].mcells > most) {
      most = inst->chips[c]->used[*slot].mcells;
      *chip = inst->chips[c];
    }
  return score;
}

// The result is meant to be subtracted from the slot's limit, which then lies b below the present
// usage. With limit 100, used 90 and 30 free elsewhere, b is min(15, 20) = 15 and the amount 25:
// the new limit 75 forces 15 out. A result of zero or less makes agp_reduce_chip_slot_resources
// choose its own amount.
int agp_get_size_to_reduce(agp_chip* chip, int slot) {
  agp_instance* inst = agp_cur();
  long long room = 0;
  for (int c = 1; c <= inst->nchips; ++c)
    if (inst->chips[c] != chip) room += inst->chips[c]->limits[slot].mcells - inst->chips[c]->used[slot].mcells;
  const long long fixed = fixed_members_in_slot(chip, slot);
  const long long limit = chip->limits[slot].mcells, used = chip->used[slot].mcells;
  const long long b = std::min(room / 2, limit / 5);
  long long amount = limit + b - used;
  // The new limit must not drop below the number of fixed members, which cannot be evicted; nor
  // may one step take more than half the limit.
  if (limit - amount < fixed) amount = limit - fixed;
  return agp_to_int(std::min(amount, limit / 2));
}

// --- Saving the best partition -------------------------------------------------------------

void agp_save_chips() {
  // Records only cells that are members of chips 1 and up; a cell in no member list keeps the
  // saved_chip it had.
  agp_instance* inst = agp_cur();
  for (int c = 1; c <= inst->nchips; ++c) {
    const agp_chip* chip = inst->chips[c];
    for (int i = 0; i < chip->members.count; ++i) chip->members.cells[i]->saved_chip = chip->members.cells[i]->chip;
  }
}

void agp_restore_chips() {
  agp_instance* inst = agp_cur();
  for (int c = 1; c <= inst->ncells; ++c) {
    agp_cell* cell = inst->cells[c];
    // Cells with no saved chip, or already back in it, need no move.
    if (cell->saved_chip == nullptr || cell->saved_chip == cell->chip) continue;
    agp_delete_member(cell, nullptr);
    agp_add_member(cell->saved_chip, cell);
  }
  // Undoes the soft limit reductions as well: each slot takes entry 0's value, which the
  // reductions here, working on slots from 1, leave alone.
  for (int c = 1; c <= inst->nchips; ++c) {
    agp_chip* chip = inst->chips[c];
    for (int s = 1; s <= inst->nslots; ++s) chip->limits[s].mcells = chip->limits[0].mcells;
  }
}

// --- The improvement loop ------------------------------------------------------------------

agp_instance* agp_design_improvement_loop(agp_instance* instance, int* counter) {
  // Without try_lower_limit the loop body is skipped, and a single improvement is all that
  // happens.
  const int attempts = instance->options.try_lower_limit ? 2 : 0;
  agp_design_improvement(instance, counter);
  reduce_target target;
  int best = 0;
  bool restore_pending = false;
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    if (attempt == 1) {
      best = agp_evaluate_partition(&target.chip, &target.slot);
      agp_save_chips();
    }
    // Nothing crosses between chips any more, so a lower limit could gain nothing.
    if (best == 0) break;
    if (target.chip == nullptr || target.slot == 0) agp_evaluate_partition(&target.chip, &target.slot);
    // Set before the reduction, since from here on cells may be evicted and limits lowered; each
    // way out except a better score must bring the saved partition back.
    restore_pending = true;
    const int amount = agp_get_size_to_reduce(target.chip, target.slot);
    if (agp_reduce_chip_slot_resources(target.chip, target.slot, amount) != 0) break;
    if (agp_design_initial_placement(instance, 1) == 0) {
      agp_design_improvement(instance, counter);
      const int score = agp_evaluate_partition(&target.chip, &target.slot);
      // Only a strictly lower score replaces the saved partition. If best is 12 and the first
      // attempt scores 9, 9 is saved; if the second also scores 9, the restore returns to the
      // first attempt's result. When the last attempt improves, its lowered limits stay in force.
      if (score < best) {
        agp_save_chips();
        best = score;
        restore_pending = false;
      }
    } else {
      target = reduce_target{};
    }
  }
  if (restore_pending) agp_restore_chips();
  return instance;
}

// --- Room and checks -----------------------------------------------------------------------

int agp_check_chip_count_with(int extra_need) {
  // Compares totals over all chips and slots, so a 0 does not promise that each cell fits its own
  // slot. An overfull slot counts as no room instead of eating into the room of others.
  agp_instance* inst = agp_cur();
  long long room = 0;
  for (int c = 1; c <= inst->nchips; ++c)
    for (int s = 1; s <= inst->nslots; ++s)
      room += std::max(0, inst->chips[c]->limits[s].mcells - inst->chips[c]->used[s].mcells);
  long long need = extra_need;
  const agp_free_cell_list* list = inst->free_cells;
  // A free cell needs one unit whatever its size, or none if it has no mcells. With extra_need 3
  // and four free cells, one of them without mcells, the need is 6.
  for (int i = 0; i < list->count; ++i) need += list->cells[i]->size.mcells != 0 ? 1 : 0;
  return need > room ? 1 : 0;
}

// run_attempts stores this result directly as its state, so 0 must go on meaning enough room and 1
// failure.
int agp_check_chip_count() { return agp_check_chip_count_with(0); }

// Runs all the checks before reporting, so that one call can name several causes. The group limit
// of INT_MAX keeps groups from failing a chip here, and the input message is printed even when
// report is 0.
int agp_fit_precheck(agp_chip* chip, int report) {
  const bool sizes = agp_size_is_legal(chip->used, chip->limits);
  const bool globals = agp_globals_are_legal(&chip->globals, chip->limits, INT_MAX);
  const int inputs = agp_input_count(chip), limit = agp_inputs_limit_sum(chip);
  if (inputs > limit) {
    agp_vdebug("[chip %d] has too many (%d/%d) inputs", chip->id, inputs, limit);
    if (report) agp_report_error(AGP_ERR_INPUTS, chip->members.count > 0 ? chip->members.cells[0] : nullptr, chip);
  }
  if (report && !sizes) agp_size_is_legal_error(chip->used, chip->limits, chip);
  if (report && !globals) agp_globals_are_legal_error(&chip->globals, chip->limits, chip, INT_MAX);
  return sizes && globals && inputs <= limit ? 1 : 0;
}

void agp_print_chip_errors() {
  agp_instance* inst = agp_cur();
  for (int c = 1; c <= inst->nchips; ++c) agp_fit_precheck(inst->chips[c], 1);
}

// --- Limit reduction -----------------------------------------------------------------------

int agp_adjust_partition() {
  // Returns 0 when all chips fit and 1 or 2 from the first reduction that fails, leaving later
  // chips unexamined. It also returns 1 after successful reductions; place_and_improve then goes
  // round again as long as free cells are left.
  agp_instance* inst = agp_cur();
  int result = 0;
  for (int c = 1; c <= inst->nchips; ++c) {
    agp_chip* chip = inst->chips[c];
    if (agp_fit_precheck(chip, 0)) continue;
    result = 1;
    agp_mark_chip_changed(chip);
    const int r = agp_reduce_resources(chip);
    if (r != 0) return r;
  }
  return result;
}

// Tries all slots and merges their results: a 2 wins over everything, otherwise one successful
// slot is enough for 0. Results 1, 0, 1 give 0, while 0, 2, 0 give 2.
int agp_reduce_resources(agp_chip* chip) {
  int result = 1;
  for (int s = 1; s <= agp_cur()->nslots; ++s) {
    const int r = agp_reduce_chip_slot_resources(chip, s, 0);
    if (r == 2)
      result = 2;
    else if (r == 0 && result == 1)
      result = 0;
  }
  return result;
}

int agp_reduce_chip_count(agp_chip* chip, int slot) {
  const int n = movable_members_in_slot(chip, slot);
  if (n == 0) return 0;
  const long long limit = chip->limits[slot].mcells, used = chip->used[slot].mcells;
  // Aims at a limit one step below the usage, the step being a twentieth of the limit rounded up,
  // or the movable members if fewer. With limit 100, used 90 and 8 movable, the step is 5 and the
  // amount 15, so the new limit is 85.
  const long long amount = std::min<long long>(n, (limit + 19) / 20) + limit - used;
  // An amount equal to the limit would leave the slot with nothing; 0 tells the caller not to
  // reduce.
  return amount == limit ? 0 : agp_to_int(amount);
}

int agp_reduce_chip_slot_resources(agp_chip* chip, int slot, int amount) {
  if (amount <= 0) amount = agp_reduce_chip_count(chip, slot);
  if (amount == 0) return 1;
  if (amount == -1) return 2;
  agp_slot_limits& limits = chip->limits[slot];
  const long long used = chip->used[slot].mcells;
  // What has to leave once the limit is lowered: used 90, limit 100 and amount 15 give 5.
  const long long over = used - limits.mcells + amount;
  if (over > 0) {
    // Lowered just for the room check, so that this slot's own slack is not offered to the cells
    // it evicts. The limit is put back before deciding, so a refusal changes nothing.
    limits.mcells -= amount;
    const int short_of_room = agp_check_chip_count_with(agp_to_int(over));
    limits.mcells += amount;
    if (short_of_room) return 1;
  }
  // The pair passes leave the input counters of their chips empty: count
  // them again so that the metrics see every chip's members.
  agp_set_chip_used_inputs();
  for (int i = 0; i < chip->members.count; ++i) {
    agp_charge(3);
    agp_set_metric_to_move(chip, chip->members.cells[i], 0);
  }
  limits.mcells -= amount;
  // The metrics set above decide who leaves; give_back raises the limit again by whatever could
  // not be evicted.
  if (used > limits.mcells) return agp_free_best_cells(agp_to_int(used - limits.mcells), chip, slot, 1);
  return 0;
}

// Rates how much better another chip would suit the cell; a higher metric is evicted sooner. The
// best cost among the other chips is compared with the cost of staying, and -1 is reserved for a
// cell that no other chip accepts.
void agp_set_metric_to_move(agp_chip* chip, agp_cell* cell, int check) {
  agp_instance* inst = agp_cur();
  int best = -1;
  for (int c = 1; c <= inst->nchips; ++c) {
    agp_chip* other = inst->chips[c];
    if (other == chip) continue;
    best = std::max(best, agp_cell_cost(other, cell, 1));
  }
  const int current = agp_current_cell_cost(chip, cell, check);
  if (current == -2) agp_internal(AGP_I_OWN_CHIP, "agppart", cell->id);
  if (best == -1) {
    cell->move_metric = -1;
    return;
  }
  // The offset keeps the difference positive when staying is better: best 40 against current 90
  // gives 999950, the reverse 1000050. The clamp at 0 below keeps the cell evictable.
  const long long metric = best == INT_MAX ? INT_MAX : static_cast<long long>(best) + 1000000 - current;
  cell->move_metric = agp_to_int(std::max(0LL, metric));
}

int agp_free_best_cells(int n, agp_chip* chip, int slot, int give_back) {
  int freed = 0;
  while (freed < n) {
    agp_cell* best = nullptr;
    for (int i = 0; i < chip->members.count; ++i) {
      agp_charge(4);
      agp_cell* m = chip->members.cells[i];
      // On equal metrics the earlier member wins.
      if (evictable(m, slot) && (best == nullptr || m->move_metric > best->move_metric)) best = m;
    }
    if (best == nullptr) break;
    if (best->clique != nullptr) {
      agp_for_each_mover(best, unplace);
      best->clique->chip = nullptr;
      // A clique leaves as a whole and counts with all its members, so freed may pass n.
      freed += best->clique->members.count;
    } else {
      unplace(best);
      freed += 1;
    }
  }
  int result = 0;
  if (freed < n) {
    // With n 5 and freed 3 the limit rises by 2. A partial eviction still returns 0; only freeing
    // nothing at all returns 1.
    if (give_back) chip->limits[slot].mcells += n - freed;
    if (freed == 0) result = 1;
  }
  // Must follow the evictions, as unplace left the usage and member lists untouched.
  agp_set_chip_used_members();
  return result;
}

int agp_remove_excess_cells() {
  agp_instance* inst = agp_cur();
  int result = 0;
  agp_set_chip_used_inputs();
  for (int c = 1; c <= inst->nchips; ++c) {
    agp_chip* chip = inst->chips[c];
    for (int s = 1; s <= inst->nslots; ++s) {
      // The excess comes from the members' own sizes, not from the chip's running usage.
      long long sum = 0;
      for (int i = 0; i < chip->members.count; ++i)
        if (chip->members.cells[i]->slot == s) sum += chip->members.cells[i]->size.mcells;
      const long long excess = sum - chip->limits[s].mcells;
      if (excess <= 0) continue;
      for (int i = 0; i < chip->members.count; ++i) {
        if (chip->members.cells[i]->slot != s) continue;
        agp_charge(3);
        agp_set_metric_to_move(chip, chip->members.cells[i], 0);
      }
      // No limit was lowered here, so there is none to give back.
      result = agp_free_best_cells(agp_to_int(excess), chip, s, 0);
    }
  }
  return result;
}

// --- Diagnosis -----------------------------------------------------------------------------

int agp_diagnose_chips(agp_instance* instance, agp_diagnosis* record) {
  agp_set_handle(instance);
  *record = agp_diagnosis{};
  bool over = false;
  // Excesses add up over chips and slots without being offset by slack elsewhere: 3 over in one
  // slot and 2 in another give 5.
  auto note = [&over](int* total, long long used, long long limit) {
    if (used > limit) over = true;
    add_positive(total, used, limit);
  };
  for (int c = 1; c <= instance->nchips; ++c) {
    agp_chip* chip = instance->chips[c];
    for (int s = 1; s <= instance->nslots; ++s) {
      const agp_size& u = chip->used[s];
      const agp_slot_limits& l = chip->limits[s];
      note(&record->mcells, u.mcells, l.mcells);
      note(&record->pterms, u.pterms, l.pterms);
      note(&record->bidir_source, u.bidir_source, l.bidir_source);
      note(&record->output_source, u.output_source, l.output_source);
      note(&record->oe_source, u.oe_source, l.oe_source);
      const agp_globals* g = &chip->globals;
      note(&record->clock, agp_globals_distinct(g, s, AGP_G_CLOCK), l.clock);
      note(&record->clear_aload, agp_globals_distinct(g, s, AGP_G_CLEAR_ALOAD), l.clear_aload);
      note(&record->preset, agp_globals_distinct(g, s, AGP_G_PRESET), l.preset);
      note(&record->aload, agp_globals_distinct(g, s, AGP_G_ALOAD), l.aload);
      note(&record->expanders, agp_globals_distinct(g, s, AGP_G_EXPANDERS), l.expanders);
      note(&record->ce, agp_globals_distinct(g, s, AGP_G_CE), l.ce);
      note(&record->ram_input, agp_globals_distinct(g, s, AGP_G_RAM_INPUT), l.ram_input);
    }
    // Goes past note, so excess inputs are recorded but do not by themselves make the result 1.
    add_positive(&record->inputs, agp_input_count(chip), agp_inputs_limit_sum(chip));
  }
  return over ? 1 : 0;
}
