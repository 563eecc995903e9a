// The guide's entries: build, run and free it, and the weights and bounds the
// partitioner set-up reads.

#include "cmpw/cmp_sequencer.h"
#include "errhand/eh.h"
#include "tpr/tpr_internal.h"

// Holds the cell list and settings that the guide's passes share, and runs those passes in order.
// tpr_enter must build the netlist before tpr_guide runs. tpr_guide then alternates slack
// computation with slack allocation and ends by assigning costs, which tpr_get_weight sums for a
// pair of cells.
std::vector<std::unique_ptr<tpr_cell>> tpr_cell_list;
int tpr_cell_count = 0;
std::int32_t tpr_part_id = 0;
int tpr_max_iteration = 10;
int tpr_cut_clear_preset = 0;
std::vector<std::unique_ptr<tpr_part_model>> tpr_models;
tpr_position_query tpr_position = nullptr;
std::unordered_map<std::int32_t, std::int32_t> tpr_rdf_cell;

void tpr_set_position_query(tpr_position_query query) { tpr_position = query; }

int tpr_cell_of_rdf(std::int32_t rdf) {
  const auto it = tpr_rdf_cell.find(rdf);
  return it == tpr_rdf_cell.end() ? -1 : it->second;
}

int tpr_enter(std::int32_t part) {
  tpr_alloc_init(0);
  // Analyses draw this work budget down; a charge that takes it below 0 calls tpr_charge_spent.
  tpr_advance_clock_count = 20000000;
  tpr_max_iteration = 10;
  tpr_new_struct();
  tpr_init(0);
  tpr_get_spec(0);
  tpr_compute_logic_delay();
  tpr_build_netlist();
  tpr_part_id = part;
  return 1;
}

int tpr_exit() {
  tpr_free_all();
  return 1;
}

int tpr_guide(int level) {
  tpr_replay_scope replay;  // the rounds replay the searches of the path weights
  int result = 1;
  tpr_init(0);
  tpr_compute_routing_delay(level);
  tpr_compute_conn_weight(level);
  tpr_compute_path_weight();
  tpr_compute_quota(0);
  for (int i = 1; i <= tpr_max_iteration; ++i) {
    mdp_AdvanceClock();
    tpr_compute_slack();
    // Only round 1 can set the result, before any allocation has run: a failed check at level 0
    // returns 0, yet the rounds still go on.
    if (i == 1 && tpr_check_slack(1) == 0) {
      if (level == 0) {
        eh_msg(TPR_D_NEG_SLACK_ROWS);
        result = 0;
      } else {
        eh_msg(TPR_D_NEG_SLACK_LATER);
      }
    }
    // Leaving here skips the allocation, so the delays stay those the last slacks were computed
    // from.
    if (tpr_check_slack(0) == 1) break;
    tpr_allocate_slack(0);
  }
  tpr_assign_cost();
  return result;
}

int tpr_get_weight(int source, int destination) {
  if (source < 0 || source >= tpr_cell_count) {
    tpr_internal("tprroot", 273);
    return 0;
  }
  if (destination < 0 || destination >= tpr_cell_count) {
    tpr_internal("tprroot", 274);
    return 0;
  }
  const tpr_cell* d = tpr_cell_list[static_cast<std::size_t>(destination)].get();
  std::int64_t sum = 0;
  for (int i = 0; i < d->iport_count; ++i) {
    // Input ports 6 and 7 never count; several ports fed by the same source add up.
    if (i == 6 || i == 7 || d->iport[i].src_cell != source) continue;
    if (d->iport[i].cost < 0) tpr_internal("tprroot", 283);
    sum += d->iport[i].cost;
  }
  // Costs 2 and 5 from one source give 3 * 7 = 21.
  return static_cast<int>(3 * sum);
}

int tpr_get_init_bound(int level) { return tpr_find_init_bound(level); }
int tpr_get_swap_bound(int level) { return tpr_find_swap_bound(level); }
