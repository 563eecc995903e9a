// Shared delays and pulse filters: the delays (or the pulse filters) of a
// node that read it alone with the same parameters and sit side by side in
// its fan-out are taken as one.  A change of the node lists them one after
// the other, they give the same level at the same time (a filter's report
// from the same state), and their results go one after the other into one
// header, whose passes apply them in a row.  So one device and one node,
// the group's representative, stand for them all: the other devices leave
// the node's fan-out, every reader of a member output reads the
// representative's record, and its fan-out is the members' fan-outs joined
// in the order their events came.  Applying one event then lists the
// devices that the members' events listed, in the same order.  Sharing is
// made again on the fan-outs it joined (the pulse filters behind shared
// clock delays), until nothing more is found.
//
// Every node id still finds its level, its projected level and its last
// change (the pointer table maps a member to the representative's record),
// so that coverage, breakpoints and the models read what they read before.
// What reports nodes by their events or results (the glitch and oscillation
// checks, a filter's pulse-width report) asks sim_shared_members for the
// members a representative stands for, and the name walk reads each node's
// first reader as the netlist gave it.
//
// Only outputs that nothing else writes alone are shared: no pins, without
// a channel, in no group, driven by their device alone, read by no wired
// AND, and with nothing pending on them when the sharing is made, once a
// run is prepared.  A user's value given to one member by its name (in a
// pause) undoes the sharing first, and so do the debug dumps, which show
// every event and device: the queued events go back to each member.

#include <algorithm>
#include <vector>

#include "simw/sim_debug.h"
#include "simw/sim_internal.h"

namespace {

struct shared_group {
  int round = 0;
  // The members' output nodes in the order their events came, the
  // representative first, and their own records.
  std::vector<std::uint32_t> members;
  std::vector<sim_node_data*> records;
  // The link in the input's fan-out that led to the first cell taken out,
  // and that cell (the cells taken out stay linked to each other and to the
  // representative's cell).
  sim_fanlist_cell** link = nullptr;
  sim_fanlist_cell* first_removed = nullptr;
  // The representative's fan-out before the join, and the joined one.
  sim_fanlist_cell* own_fanout = nullptr;
  std::vector<sim_fanlist_cell, sim_allocator<sim_fanlist_cell>> joined;
};

std::vector<shared_group> shared_groups;
// By node id: the group of a member, -1 for a node of none.
std::vector<std::int32_t> member_group;
// By node id: the device of each node's first fan-out cell as the netlist
// gave it (0 for none), for the name walk.
std::vector<std::uint32_t> first_readers;

bool equal_state(const sim_node_data& a, const sim_node_data& b) {
  return a.level == b.level && a.projected_level == b.projected_level && a.last_change == b.last_change;
}

// A delay or a pulse filter of one input whose record the models and the
// loop read alike.
const snf_device* sharable_device(std::uint32_t d) {
  const sim_device_data* device = sim_get_device_data(d);
  if (device == nullptr || device->record == nullptr) return nullptr;
  if (device->type != SNF_DELAY && device->type != SNF_FILTER) return nullptr;
  const snf_device* record = device->record;
  if (record->type != device->type || record->pin_count() != 2 || device->output_node == 0) return nullptr;
  if (device->inputs == nullptr || device->outputs - device->inputs != 1) return nullptr;
  return record;
}

bool same_device(const snf_device* a, const snf_device* b) {
  return a->type == b->type && a->delay_count == b->delay_count &&
         std::equal(a->delays(), a->delays() + a->delay_count, b->delays());
}

// The nodes only their device writes: 1 where a node is no pin, is driven
// once, is read by no wired AND and is in no group, and none of its events
// is queued.
std::vector<std::uint8_t> nodes_written_by_one_device() {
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
      const bool driven =
          p < static_cast<std::uint32_t>(kind.outputs) || p >= pins - static_cast<std::uint32_t>(kind.buried);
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
  for (std::uint32_t n = 3; n < sim_node_count; ++n) {
    const bool pin = sna_input_pin(n, sim_snf_handle) || sna_output_or_bidir_pin(n, sim_snf_handle) ||
                     sna_bidir_pin(n, sim_snf_handle);
    sole[n] = drivers[n] == 1 && !barred[n] && !pin;
  }
  return sole;
}

// Whether the output of device d may be a member of a group reading input:
// only an output not shared already.
bool may_share(std::uint32_t d, const sim_node_data* input, const std::vector<std::uint8_t>& sole) {
  const sim_device_data* device = sim_get_device_data(d);
  const std::uint32_t out = device->output_node;
  if (out >= sim_node_count || !sole[out] || member_group[out] >= 0 || device->inputs[0] != input)
    return false;
  const sim_node_data* data = sim_get_node_data(out);
  return data != nullptr && data != input && data->channel_index == 0 && sim_init_value(out) == -1;
}

sim_node_data* output_record(const sim_fanlist_cell* c) {
  return sim_get_node_data(sim_get_device_data(c->device)->output_node);
}

// The groups of one node's fan-out: runs of side-by-side cells of devices
// that may share, of one type with the same parameters and the same state,
// from the run's last cell (its event comes first) back.  The
// representative reads on: a member whose output nothing reads cannot
// stand for others in the name walk, so it is left out at the run's end.
void find_groups(sim_node_data* input, const std::vector<std::uint8_t>& sole, int round) {
  sim_fanlist_cell** link = &input->fanout;
  while (*link != nullptr) {
    sim_fanlist_cell* first = *link;
    const snf_device* record = sharable_device(first->device);
    if (record == nullptr || !may_share(first->device, input, sole)) {
      link = &first->next;
      continue;
    }
    const sim_node_data* state = output_record(first);
    std::vector<sim_fanlist_cell*> run{first};
    for (sim_fanlist_cell* c = first->next; c != nullptr; c = c->next) {
      const snf_device* next = sharable_device(c->device);
      if (next == nullptr || !same_device(record, next) || !may_share(c->device, input, sole) ||
          !equal_state(*state, *output_record(c)))
        break;
      run.push_back(c);
    }
    sim_fanlist_cell** after = &run.back()->next;
    while (run.size() >= 2 && output_record(run.back())->fanout == nullptr) run.pop_back();
    if (run.size() >= 2) {
      shared_group g;
      g.round = round;
      g.link = link;
      g.first_removed = first;
      for (std::size_t k = run.size(); k-- > 0;) {
        const std::uint32_t out = sim_get_device_data(run[k]->device)->output_node;
        g.members.push_back(out);
        g.records.push_back(sim_get_node_data(out));
        member_group[out] = static_cast<std::int32_t>(shared_groups.size());
      }
      shared_groups.push_back(std::move(g));
    }
    link = after;
  }
}

// Takes each group's other devices out of its input's fan-out, then joins
// the members' fan-outs (after that) into the representative's, and points
// every member's id at the representative's record.
void make_groups(std::size_t from) {
  for (std::size_t k = from; k < shared_groups.size(); ++k) {
    shared_group& g = shared_groups[k];
    sim_fanlist_cell* representative = g.first_removed;
    while (sim_get_device_data(representative->device)->output_node != g.members.front())
      representative = representative->next;
    *g.link = representative;
  }
  for (std::size_t k = from; k < shared_groups.size(); ++k) {
    shared_group& g = shared_groups[k];
    std::size_t cells = 0;
    for (const sim_node_data* r : g.records)
      for (const sim_fanlist_cell* c = r->fanout; c != nullptr; c = c->next) ++cells;
    g.joined.reserve(cells);
    for (const sim_node_data* r : g.records)
      for (const sim_fanlist_cell* c = r->fanout; c != nullptr; c = c->next)
        g.joined.push_back(sim_fanlist_cell{nullptr, c->device});
    for (std::size_t c = 1; c < g.joined.size(); ++c) g.joined[c - 1].next = &g.joined[c];
    g.own_fanout = g.records.front()->fanout;
    g.records.front()->fanout = g.joined.data();
  }
  for (std::size_t k = from; k < shared_groups.size(); ++k)
    for (std::size_t m = 1; m < shared_groups[k].members.size(); ++m)
      sim_node_data_pointers[shared_groups[k].members[m]] = shared_groups[k].records.front();
  sim_refresh_device_nodes();
}

void forget_sharing() {
  shared_groups.clear();
  std::vector<std::int32_t>().swap(member_group);
  std::vector<std::uint32_t>().swap(first_readers);
}

// One round of finding and making groups over every record the pointer
// table gives: how many groups it made.
std::size_t share_round(const std::vector<std::uint8_t>& sole, int round) {
  const std::size_t from = shared_groups.size();
  for (std::uint32_t n = 0; n < sim_node_count; ++n) {
    // A member other than the representative has no fan-out of its own now.
    if (member_group[n] >= 0 && shared_groups[static_cast<std::size_t>(member_group[n])].members.front() != n)
      continue;
    if (sim_node_data* data = sim_get_node_data(n)) find_groups(data, sole, round);
  }
  make_groups(from);
  return shared_groups.size() - from;
}

}  // namespace

int sim_share_devices() {
  sim_unshare_devices();
  if (sim_models_only || (sim_options & SIM_OPT_HARDWARE) || (sim_debug_mode == 1 && sim_debug_options != 0))
    return SIM_OK;
  if (sim_node_data_pointers.size() < sim_node_count || sim_node_count < 3) return SIM_OK;
  try {
    first_readers.assign(sim_node_count, 0);
    member_group.assign(sim_node_count, -1);
    for (std::uint32_t n = 0; n < sim_node_count; ++n) {
      const sim_node_data* data = sim_get_node_data(n);
      if (data != nullptr && data->fanout != nullptr) first_readers[n] = data->fanout->device;
    }
    const std::vector<std::uint8_t> sole = nodes_written_by_one_device();
    for (int round = 0; share_round(sole, round) > 0; ++round) {
    }
  } catch (const std::bad_alloc&) {
    // What was made is undone; the run goes on without sharing.
    sim_unshare_devices();
    forget_sharing();
    return SIM_OK;
  }
  if (shared_groups.empty()) forget_sharing();
  sim_forget_device_table();
  return SIM_OK;
}

int sim_unshare_devices() {
  if (shared_groups.empty()) {
    forget_sharing();
    return SIM_OK;
  }
  // Each member takes the representative's state, then its own record back.
  sim_note_node_writes();
  for (const shared_group& g : shared_groups) {
    const sim_node_data& shared = *g.records.front();
    for (std::size_t k = 1; k < g.records.size(); ++k) {
      g.records[k]->level = shared.level;
      g.records[k]->projected_level = shared.projected_level;
      g.records[k]->last_change = shared.last_change;
    }
    for (std::size_t k = 1; k < g.members.size(); ++k) sim_node_data_pointers[g.members[k]] = g.records[k];
  }
  int r = sim_expand_shared_events();
  if (r != SIM_OK) {
    sim_error(SIM_S_OUT_OF_MEMORY);
    sim_drop_queue();
  }
  // Round by round, the last first; in a round the joined fan-outs go
  // first, since a link of a removal may be the head of a representative's
  // own fan-out.
  for (std::size_t end = shared_groups.size(); end > 0;) {
    const int round = shared_groups[end - 1].round;
    std::size_t begin = end;
    while (begin > 0 && shared_groups[begin - 1].round == round) --begin;
    for (std::size_t k = end; k-- > begin;) {
      shared_group& g = shared_groups[k];
      if (g.own_fanout != nullptr || !g.joined.empty()) g.records.front()->fanout = g.own_fanout;
    }
    for (std::size_t k = end; k-- > begin;) *shared_groups[k].link = shared_groups[k].first_removed;
    end = begin;
  }
  forget_sharing();
  sim_refresh_device_nodes();
  sim_forget_device_table();
  return r;
}

void sim_forget_shared_devices() {
  forget_sharing();
  sim_forget_device_table();
}

void sim_unshare_node(std::uint32_t node) {
  if (node < member_group.size() && member_group[node] >= 0) sim_unshare_devices();
}

bool sim_devices_shared() { return !shared_groups.empty(); }

std::size_t sim_shared_device_count() {
  std::size_t count = 0;
  for (const shared_group& g : shared_groups) count += g.members.size() - 1;
  return count;
}

const std::vector<std::uint32_t>* sim_shared_members(std::uint32_t node) {
  if (node >= member_group.size() || member_group[node] < 0) return nullptr;
  const std::vector<std::uint32_t>& members =
      shared_groups[static_cast<std::size_t>(member_group[node])].members;
  return members.front() == node ? &members : nullptr;
}

std::uint32_t sim_first_reader(std::uint32_t node) {
  if (node < first_readers.size()) return first_readers[node];
  const sim_node_data* data = sim_get_node_data(node);
  return data != nullptr && data->fanout != nullptr ? data->fanout->device : 0;
}
