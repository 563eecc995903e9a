// Shared delays: the delays of a node that read it alone with the same
// parameters and sit side by side in its fan-out are taken as one.  A
// change of the node lists them one after the other, they give the same
// level after the same delay, and their results go one after the other into
// one header, whose passes apply them in a row.  So one delay and one node,
// the group's representative, stand for them all: the other delays leave
// the node's fan-out, every reader of a member output reads the
// representative's record, and its fan-out is the members' fan-outs joined
// in the order their events came.  Applying one event then lists the
// devices that the members' events listed, in the same order.
//
// Every node id still finds its level, its projected level and its last
// change (the pointer table maps a member to the representative's record),
// so that coverage, breakpoints and the models read what they read before.
// What names nodes by their events (the glitch and oscillation checks) asks
// sim_shared_members for the members an event stands for, and the name walk
// reads each node's first reader as the netlist gave it.
//
// Only outputs that nothing else writes by id are shared: unnamed, without a
// channel, in no group, driven by their delay alone, read by no wired AND,
// without an initial value, and with nothing pending on them when the
// sharing is made, once a run is prepared.  Debug dumps show every event
// and device: with them on a run shares nothing, and turning them on undoes
// the sharing, its queued events given back to each member.

#include <algorithm>
#include <cstring>
#include <vector>

#include "simw/sim_debug.h"
#include "simw/sim_internal.h"

namespace {

struct shared_group {
  // The members' output nodes in the order their events came, the
  // representative first, and their own records.
  std::vector<std::uint32_t> members;
  std::vector<sim_node_data*> records;
  // The link in the input's fan-out that led to the first cell taken out,
  // and that cell (the cells taken out stay linked to each other and to the
  // representative's cell).
  sim_fanlist_cell** link = nullptr;
  sim_fanlist_cell* first_removed = nullptr;
  // The representative's fan-out before the join.
  sim_fanlist_cell* own_fanout = nullptr;
};

std::vector<shared_group> shared_groups;
// By node id: the group of a representative, -1 for every other node.
std::vector<std::int32_t> representative_group;
// By node id: the device of each node's first fan-out cell as the netlist
// gave it (0 for none), for the name walk.
std::vector<std::uint32_t> first_readers;
// The joined fan-outs.
std::vector<sim_fanlist_cell, sim_allocator<sim_fanlist_cell>> joined_cells;

bool equal_state(const sim_node_data& a, const sim_node_data& b) {
  return a.level == b.level && a.projected_level == b.projected_level && a.last_change == b.last_change;
}

// A delay of one input whose record the models and the loop read alike.
const snf_device* plain_delay(std::uint32_t d) {
  const sim_device_data* device = sim_get_device_data(d);
  if (device == nullptr || device->record == nullptr || device->type != SNF_DELAY) return nullptr;
  const snf_device* record = device->record;
  if (record->type != SNF_DELAY || record->pin_count() != 2 || device->output_node == 0) return nullptr;
  if (device->inputs == nullptr || device->outputs - device->inputs != 1) return nullptr;
  return record;
}

bool same_parameters(const snf_device* a, const snf_device* b) {
  return a->delay_count == b->delay_count &&
         std::equal(a->delays(), a->delays() + a->delay_count, b->delays());
}

// The nodes that only their delay may write: 1 where a node is driven once,
// read by no wired AND and in no group, and none of its events is queued.
std::vector<std::uint8_t> nodes_written_by_one_delay() {
  std::vector<std::uint8_t> drivers(sim_node_count, 0), barred(sim_node_count, 0);
  for (std::uint32_t d = 1; d < sim_device_count; ++d) {
    const sim_device_data* device = sim_get_device_data(d);
    if (device == nullptr || device->record == nullptr) continue;
    const snf_device* record = device->record;
    const sim_device_kind& kind = sim_procedure_reference[record->type];
    const std::uint32_t pins = record->pin_count();
    for (std::uint32_t p = 0; p < pins; ++p) {
      const std::uint32_t node = record->pins()[p];
      if (node >= sim_node_count) continue;
      const bool driven = p < static_cast<std::uint32_t>(kind.outputs) ||
                          p >= pins - static_cast<std::uint32_t>(kind.buried);
      if (driven && drivers[node] < 2) ++drivers[node];
      if (!driven && record->type == SNF_WAND) barred[node] = 1;
    }
  }
  const auto bar_groups = [&](const std::vector<sim_group_entry>& groups) {
    for (const sim_group_entry& g : groups)
      for (std::uint32_t node : g.members)
        if (node < sim_node_count) barred[node] = 1;
  };
  bar_groups(sim_group_state.netlist_groups);
  bar_groups(sim_group_state.channel_groups);
  for (const sim_event_header* h = sim_event_list; h != nullptr; h = h->next)
    for (const sim_event_cell* c = h->first; c != sim_events_end(h); ++c)
      if (c->node < sim_node_count) barred[c->node] = 1;
  std::vector<std::uint8_t> sole(sim_node_count, 0);
  for (std::uint32_t n = 3; n < sim_node_count; ++n) sole[n] = drivers[n] == 1 && !barred[n];
  return sole;
}

// Whether the output of delay d may be a member of a group reading input.
bool may_share(std::uint32_t d, const sim_node_data* input, const std::vector<std::uint8_t>& sole) {
  const sim_device_data* device = sim_get_device_data(d);
  const std::uint32_t out = device->output_node;
  if (out >= sim_node_count || !sole[out] || device->inputs[0] != input) return false;
  const snf_node* node = sna_map_node(out, sim_snf_handle);
  const sim_node_data* data = sim_get_node_data(out);
  return node != nullptr && node->first_name == 0 && data != nullptr && data != input &&
         data->channel_index == 0 && sim_init_value(out) == -1;
}

// The groups of one node's fan-out: runs of side-by-side cells of delays
// that may share, with the same parameters and the same state, from the
// run's last cell (its event comes first) back.  The representative reads
// on: a member whose output nothing reads cannot stand for others in the
// name walk, so it is left out at the run's end.
void find_groups(sim_node_data* input, const std::vector<std::uint8_t>& sole) {
  sim_fanlist_cell** link = &input->fanout;
  while (*link != nullptr) {
    sim_fanlist_cell* first = *link;
    const snf_device* record = plain_delay(first->device);
    if (record == nullptr || !may_share(first->device, input, sole)) {
      link = &first->next;
      continue;
    }
    const sim_node_data* state = sim_get_node_data(sim_get_device_data(first->device)->output_node);
    std::vector<sim_fanlist_cell*> run{first};
    for (sim_fanlist_cell* c = first->next; c != nullptr; c = c->next) {
      const snf_device* next = plain_delay(c->device);
      if (next == nullptr || !same_parameters(record, next) || !may_share(c->device, input, sole) ||
          !equal_state(*state, *sim_get_node_data(sim_get_device_data(c->device)->output_node)))
        break;
      run.push_back(c);
    }
    sim_fanlist_cell** after = &run.back()->next;
    while (run.size() >= 2 && sim_get_node_data(sim_get_device_data(run.back()->device)->output_node)->fanout ==
                                  nullptr)
      run.pop_back();
    if (run.size() >= 2) {
      shared_group g;
      g.link = link;
      g.first_removed = first;
      for (std::size_t k = run.size(); k-- > 0;) {
        const std::uint32_t out = sim_get_device_data(run[k]->device)->output_node;
        g.members.push_back(out);
        g.records.push_back(sim_get_node_data(out));
      }
      shared_groups.push_back(std::move(g));
    }
    link = after;
  }
}

// Takes each group's other delays out of its input's fan-out.
void remove_members() {
  for (shared_group& g : shared_groups) {
    sim_fanlist_cell* representative = g.first_removed;
    while (sim_get_device_data(representative->device)->output_node != g.members.front())
      representative = representative->next;
    *g.link = representative;
  }
}

// Joins each group's fan-outs (after removal) into the representative's.
int join_fanouts() {
  std::size_t cells = 0;
  for (const shared_group& g : shared_groups)
    for (const sim_node_data* r : g.records)
      for (const sim_fanlist_cell* c = r->fanout; c != nullptr; c = c->next) ++cells;
  try {
    joined_cells.reserve(cells);
  } catch (const std::bad_alloc&) {
    return SIM_OUT_OF_MEMORY;
  }
  for (shared_group& g : shared_groups) {
    sim_fanlist_cell* head = nullptr;
    sim_fanlist_cell* last = nullptr;
    for (const sim_node_data* r : g.records) {
      for (const sim_fanlist_cell* c = r->fanout; c != nullptr; c = c->next) {
        joined_cells.push_back(sim_fanlist_cell{nullptr, c->device});
        sim_fanlist_cell* cell = &joined_cells.back();
        if (last != nullptr) last->next = cell; else head = cell;
        last = cell;
      }
    }
    g.own_fanout = g.records.front()->fanout;
    g.records.front()->fanout = head;
  }
  return SIM_OK;
}

// Every member's id finds the representative's record.
void point_members(bool shared) {
  for (const shared_group& g : shared_groups)
    for (std::size_t k = 1; k < g.members.size(); ++k)
      sim_node_data_pointers[g.members[k]] = shared ? g.records.front() : g.records[k];
}

void forget_sharing() {
  shared_groups.clear();
  std::vector<std::int32_t>().swap(representative_group);
  std::vector<std::uint32_t>().swap(first_readers);
  decltype(joined_cells)().swap(joined_cells);
}

}  // namespace

int sim_share_delays() {
  sim_unshare_delays();
  if (sim_models_only || (sim_options & SIM_OPT_HARDWARE) || (sim_debug_mode == 1 && sim_debug_options != 0))
    return SIM_OK;
  if (sim_node_data_pointers.size() < sim_node_count || sim_node_count < 3) return SIM_OK;
  try {
    first_readers.assign(sim_node_count, 0);
    for (std::uint32_t n = 0; n < sim_node_count; ++n) {
      const sim_node_data* data = sim_get_node_data(n);
      if (data != nullptr && data->fanout != nullptr) first_readers[n] = data->fanout->device;
    }
    const std::vector<std::uint8_t> sole = nodes_written_by_one_delay();
    for (std::uint32_t n = 0; n < sim_node_count; ++n)
      if (sim_node_data* data = sim_get_node_data(n)) find_groups(data, sole);
  } catch (const std::bad_alloc&) {
    forget_sharing();
    return SIM_OUT_OF_MEMORY;
  }
  if (shared_groups.empty()) {
    forget_sharing();
    return SIM_OK;
  }
  try {
    representative_group.assign(sim_node_count, -1);
  } catch (const std::bad_alloc&) {
    forget_sharing();
    return SIM_OUT_OF_MEMORY;
  }
  remove_members();
  if (join_fanouts() != SIM_OK) {
    // Nothing joined yet: the removed cells go back.
    for (std::size_t k = shared_groups.size(); k-- > 0;) *shared_groups[k].link = shared_groups[k].first_removed;
    forget_sharing();
    return SIM_OUT_OF_MEMORY;
  }
  for (std::size_t k = 0; k < shared_groups.size(); ++k)
    representative_group[shared_groups[k].members.front()] = static_cast<std::int32_t>(k);
  point_members(true);
  sim_refresh_device_nodes();
  sim_forget_device_table();
  return SIM_OK;
}

void sim_unshare_delays() {
  if (shared_groups.empty()) return;
  // Each member takes the representative's state, then its own record back.
  for (const shared_group& g : shared_groups) {
    const sim_node_data& shared = *g.records.front();
    for (std::size_t k = 1; k < g.records.size(); ++k) {
      g.records[k]->level = shared.level;
      g.records[k]->projected_level = shared.projected_level;
      g.records[k]->last_change = shared.last_change;
    }
  }
  point_members(false);
  sim_expand_shared_events();
  // The joined fan-outs go first: a link of a removal may be the head of a
  // representative's own fan-out.
  for (std::size_t k = shared_groups.size(); k-- > 0;)
    shared_groups[k].records.front()->fanout = shared_groups[k].own_fanout;
  for (std::size_t k = shared_groups.size(); k-- > 0;) *shared_groups[k].link = shared_groups[k].first_removed;
  forget_sharing();
  sim_refresh_device_nodes();
  sim_forget_device_table();
}

bool sim_delays_shared() { return !shared_groups.empty(); }

std::size_t sim_shared_delay_count() {
  std::size_t count = 0;
  for (const shared_group& g : shared_groups) count += g.members.size() - 1;
  return count;
}

const std::vector<std::uint32_t>* sim_shared_members(std::uint32_t node) {
  if (node >= representative_group.size()) return nullptr;
  const std::int32_t g = representative_group[node];
  return g < 0 ? nullptr : &shared_groups[static_cast<std::size_t>(g)].members;
}

std::uint32_t sim_first_reader(std::uint32_t node) {
  if (node < first_readers.size()) return first_readers[node];
  const sim_node_data* data = sim_get_node_data(node);
  return data != nullptr && data->fanout != nullptr ? data->fanout->device : 0;
}
