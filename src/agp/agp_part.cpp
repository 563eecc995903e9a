// The partition driver: one call places every cell of a built problem,
// improves the partition, checks each chip, makes room where one fails and,
// when no room can be made, switches input checking on or cheapens the nets
// inside a pair and starts over.  When it gives up it still leaves every
// cell in some chip, so that the caller can report what ran out.

#include <cstdio>
#include <ctime>

#include "agp/agp_internal.h"
#include "genlib/ge_debug.h"
#include "mw/mw_kernel.h"

namespace {

enum driver_state : int { AGP_GOING_ON = 0, AGP_FAILED = 1, AGP_START_OVER = 2 };

// A limit reduction may ask to start over with nothing changed (a slot
// whose fixed members alone exceed its limit): the attempts that follow
// would repeat it for ever, so a run gives up after this many.
constexpr int kMaxStartOvers = 25;

// The time of day as hh:mm:ss.
void time_of_day(char (&text)[16]) {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", parts.tm_hour, parts.tm_min, parts.tm_sec);
}

bool free_cells_left() { return agp_cur()->free_cells->count > 0; }

// One attempt's placement and improvement rounds; the last step's result.
int place_and_improve(agp_instance* instance, void (*callback)(agp_instance*), int* counter) {
  int step = 0;
  do {
    agp_set_chip_used_inputs();
    step = agp_design_initial_placement(instance, 1);
    if (step == 1) break;
    if (callback != nullptr) callback(instance);
    agp_design_improvement_loop(instance, counter);
    if (agp_stop_and_gen_rpt) break;
    agp_set_chip_used_inputs();
    step = agp_adjust_partition();
  } while (free_cells_left() && step != 2);
  return step;
}

int run_attempts(agp_instance* instance, void (*callback)(agp_instance*)) {
  int state = AGP_GOING_ON;
  int start_overs = 0;
  do {
    agp_charge(1);
    int counter = 0;
    if (state == AGP_START_OVER) state = AGP_GOING_ON;
    state = agp_check_chip_count();
    if (state != AGP_GOING_ON) break;
    agp_set_chip_changed();
    const int step = place_and_improve(instance, callback, &counter);
    if (step == 1)
      state = free_cells_left() ? AGP_FAILED : agp_adjust_net_cost_ratio() == 1 ? AGP_START_OVER : AGP_FAILED;
    else if (step == 2)
      state = ++start_overs > kMaxStartOvers ? AGP_FAILED : AGP_START_OVER;
  } while (state == AGP_START_OVER && !agp_stop_and_gen_rpt);
  return state;
}

// The last resort: every cell still free goes into some chip, chip 1 when
// even the unchecked placement leaves it over.
void place_without_checks(agp_instance* instance) {
  if (agp_design_initial_placement(instance, 0) == 0) return;
  agp_chip* chip1 = instance->chips[1];
  for (int c = 1; c <= instance->ncells; ++c) {
    agp_cell* cell = instance->cells[c];
    if (cell->chip != nullptr || (cell->flags & AGP_INPUT_PIN)) continue;
    if (cell->clique != nullptr && cell->clique->chip != nullptr) continue;
    if (cell->clique != nullptr)
      agp_place_clique(chip1, cell->clique);
    else
      agp_add_member(chip1, cell);
  }
  agp_set_chip_used_members();
}

}  // namespace

int agp_assign_all_cells(agp_instance* instance, void (*callback)(agp_instance*)) {
  const DWORD start = GetTickCount();
  agp_set_handle(instance);
  agp_get_partition_options();
  agp_set_chip_used_members();
  char clock_text[16];
  time_of_day(clock_text);
  agp_vdebug("Partitioning '%s' began at %s", instance->name, clock_text);
  int state = instance->nchips >= 1 ? run_attempts(instance, callback) : AGP_FAILED;
  // A stop leaves a partition nobody checked: it is never a success.
  if (agp_stop_and_gen_rpt) state = AGP_FAILED;
  if (state == AGP_FAILED && instance->nchips >= 1) {
    agp_unplace_overflow_cells();
    if (free_cells_left()) {
      place_without_checks(instance);
    } else {
      agp_vdebug("Partitioning '%s' failed because:", instance->name);
      agp_print_chip_errors();
    }
  }
  agp_charge(1);
  const unsigned long elapsed = static_cast<unsigned long>(GetTickCount() - start);
  time_of_day(clock_text);
  agp_vdebug("Partitioning '%s' ended at %s -- %s (%ld.%01ld seconds)", instance->name, clock_text,
             state == AGP_GOING_ON ? "success" : "failed", static_cast<long>(elapsed / 1000),
             static_cast<long>((elapsed % 1000) / 100));
  return state == AGP_GOING_ON ? 1 : 0;
}

void agp_set_chip_changed() {
  agp_instance* inst = agp_cur();
  for (int c = 1; c <= inst->nchips; ++c) agp_mark_chip_changed(inst->chips[c]);
}

void agp_unplace_overflow_cells() {
  agp_instance* inst = agp_cur();
  for (int c = 1; c <= inst->nchips; ++c) {
    agp_chip* chip = inst->chips[c];
    for (int s = 1; s <= inst->nslots; ++s) {
      long long excess = static_cast<long long>(chip->used[s].mcells) - chip->limits[s].hard_mcells;
      while (excess > 0) {
        agp_cell* victim = nullptr;
        for (int i = 0; i < chip->members.count && victim == nullptr; ++i) {
          agp_cell* m = chip->members.cells[i];
          // A fixed cell stays where its caller put it.
          if (m->slot == s && m->clique == nullptr && !(m->flags & AGP_FIXED)) victim = m;
        }
        if (victim == nullptr) break;
        agp_delete_member(victim, nullptr);
        agp_free_cell_append(victim);
        excess -= victim->size.mcells;
      }
    }
  }
}

int agp_adjust_net_cost_ratio() {
  agp_instance* inst = agp_cur();
  bool over = false;
  for (int c = 1; c <= inst->nchips && !over; ++c)
    over = agp_input_count(inst->chips[c]) > agp_inputs_limit_sum(inst->chips[c]);
  if (!over) return 0;
  if (!inst->options.check_inputs) {
    inst->options.check_inputs = 1;
    agp_restart_partitioning(1);
    return 1;
  }
  if (2 * agp_net_cost1 >= agp_net_cost2) return 0;
  agp_net_cost2 = (agp_net_cost2 >> 1) + 1;
  agp_restart_partitioning(0);
  return 1;
}

void agp_restart_partitioning(int unplace) {
  agp_instance* inst = agp_cur();
  agp_chip* chip0 = inst->chips[0];
  if (unplace)
    for (int c = 1; c <= inst->ncells; ++c) {
      agp_charge(5);
      agp_cell* cell = inst->cells[c];
      if (cell->chip == chip0 || agp_cell_is_fixed(cell)) continue;
      cell->chip = nullptr;
      if (cell->clique != nullptr) cell->clique->chip = nullptr;
    }
  for (int c = 1; c <= inst->nchips; ++c)
    for (int s = 1; s <= inst->nslots; ++s) inst->chips[c]->limits[s].mcells = inst->chips[c]->limits[s].hard_mcells;
  agp_set_chip_used_members();
}

int agp_reduce_and_repartition(agp_instance* instance, agp_chip* chip) {
  agp_set_handle(instance);
  agp_set_chip_used_members();
  if (agp_reduce_resources(chip) != 0) return 0;
  return agp_assign_all_cells(instance, nullptr);
}

int agp_repartition_size_change(agp_instance* instance) {
  agp_set_handle(instance);
  agp_set_chip_used_members();
  if (agp_remove_excess_cells() != 0) return 0;
  return agp_assign_all_cells(instance, nullptr);
}

int agp_cells_fit_in_limits(agp_instance* instance) {
  agp_set_handle(instance);
  agp_set_chip_used_members();
  for (int c = 1; c <= instance->nchips; ++c) {
    agp_chip* chip = instance->chips[c];
    for (int i = 0; i < chip->members.count; ++i)
      if (agp_current_cell_cost(chip, chip->members.cells[i], 1) == -2) return 0;
  }
  return 1;
}

void agp_set_stop_and_gen_rpt() { agp_stop_and_gen_rpt = 1; }

void agp_prt_output_status(int code) {
  agp_instance* inst = agp_cur();
  ge_debug_open();
  for (int c = 0; c <= inst->nchips; ++c) {
    const agp_chip* chip = inst->chips[c];
    int max_fanin = 0;
    for (int i = 0; i < chip->members.count; ++i)
      if (chip->members.cells[i]->fanin.count > max_fanin) max_fanin = chip->members.cells[i]->fanin.count;
    ge_debug_output("AGP: CHIP%2d: soft_mc=%3d, hard_mc=%3d, inputs=%2d, outputs=%2d, max_fanin=%2d\n", chip->id,
                    chip->limits[0].mcells, chip->limits[0].hard_mcells, agp_input_count(chip),
                    agp_output_count(chip), max_fanin);
  }
  ge_debug_output("\n");
  if (code == 2) ge_debug_output("\n");
  ge_debug_flush();
  ge_debug_close();
}
