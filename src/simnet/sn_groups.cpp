// Groups and state values in the timing netlist: the design's groups (buses)
// and state machines whose members are all nodes of the netlist being
// written and of one pin kind, and the named states of those machines, as
// the netlist's group and state table.

#include <cstring>
#include <strings.h>

#include "cmpw/cmp.h"
#include "simnet/sn_internal.h"

// Carries groups, machines and states from the database into the open netlist in two stages. The
// loaders fill sn_groups and sn_state_values with names, and sn_write_groups_and_states then
// resolves the names to nodes through sn_snf_handle. The order matters: groups are entered before
// machines, so a machine whose name is taken is left out, and states come last because they find
// their machine by name in sn_groups. Entries that do not qualify are passed over without failing
// the run, while an SNF error ends it with 0.
std::vector<sn_group_entry> sn_groups;
int sn_group_count = 0, sn_group_index = 0;
std::vector<sn_state_entry> sn_state_values;
int sn_state_value_count = 0, sn_state_value_index = 0;

namespace {

constexpr int kMaxMembers = 256;

std::vector<std::int32_t> list_of(std::int32_t id) {
  const db_group* g = db_rec<db_group>(id);
  const std::int32_t* words = db_tail<std::int32_t>(g);
  // The record's count is one more than its list words: count 9 gives 8 ids, and 1, 0 or less
  // gives none. The result is a copy, so it does not depend on where the record lies later.
  return std::vector<std::int32_t>(words, words + (g->count > 0 ? g->count - 1 : 0));
}

std::string hpath_of_primitive(std::int32_t id) {
  char path[SN_PATH_SIZE] = "";
  db_get_hpath_of_primitive(path, id);
  return path;
}

std::string default_hpath(std::int32_t id) {
  char path[SN_PATH_SIZE] = "";
  db_get_default_hpath_of_node(path, id);
  return path;
}

bool node_with_cell(std::int32_t id) { return db_rec<db_node>(id)->rdf_id != 0; }

// The node of a name in the netlist; 0 when none.
std::uint32_t netlist_node(const std::string& name) {
  const std::uint32_t found = sna_find_name(0, name.c_str(), sn_snf_handle);
  const snf_name* n = found != 0 ? sna_map_name(found, sn_snf_handle) : nullptr;
  return n != nullptr ? n->node : 0;
}

// A group or machine entering the table: false when it is left out.
bool room_for(const std::string& name, std::size_t members) {
  if (sn_group_index >= sn_group_count) {
    sn_internal_error(SN_I_TEXT, "The group table is full");
    return false;
  }
  // Exactly 256 members still pass; 257 bring the warning and leave the group out.
  if (members > kMaxMembers) {
    sn_message(SN_W_GROUP_TOO_WIDE, name.c_str());
    return false;
  }
  return true;
}

}  // namespace

int sn_add_groups_and_state_values() {
  sn_group_count = db_record_count(DBRT_GROUP) + db_record_count(DBRT_MACHINE);
  sn_state_value_count = db_record_count(DBRT_STATE_VALUE);
  sn_group_index = sn_state_value_index = 0;
  sn_groups.clear();
  sn_state_values.clear();
  int result = 1;
  if (sn_group_count != 0 || sn_state_value_count != 0)
    result = sn_load_groups() && sn_load_state_machines() && sn_load_state_values() && sn_write_groups_and_states();
  sn_groups.clear();
  sn_state_values.clear();
  sn_percent_done += 5;
  mdp_AdvanceMeter(sn_percent_done);
  return result;
}

// Compares without regard to case against group names, their members and state names, so the first
// entry to claim a name keeps it. The loops run to the index counters, which must match the
// vectors' sizes.
int sn_find_group_symbol(const char* name) {
  for (int g = 0; g < sn_group_index; ++g) {
    const sn_group_entry& e = sn_groups[static_cast<std::size_t>(g)];
    if (strcasecmp(e.name.c_str(), name) == 0) return 1;
    for (const std::string& m : e.members)
      if (strcasecmp(m.c_str(), name) == 0) return 1;
  }
  for (int s = 0; s < sn_state_value_index; ++s)
    if (strcasecmp(sn_state_values[static_cast<std::size_t>(s)].name.c_str(), name) == 0) return 1;
  return 0;
}

int sn_load_groups() {
  for (std::int32_t g = db_find_next_record(0, DBRT_GROUP); g != 0; g = db_find_next_record(g, DBRT_GROUP)) {
    mdp_AdvanceClock();
    const std::string name = hpath_of_primitive(g);
    if (sn_find_group_symbol(name.c_str())) continue;
    const std::vector<std::int32_t> ids = list_of(g);
    if (!room_for(name, ids.size())) continue;
    sn_group_entry entry{name, std::vector<std::string>(ids.size())};
    bool complete = true;
    // Members go in backwards: ids a, b, c fill places 2, 1, 0 and come out c, b, a. One id
    // without a name drops the whole group.
    for (std::size_t i = 0; i < ids.size() && complete; ++i) {
      const std::int32_t id = ids[i];
      const std::string member = id >= DB_FIRST_ID && db_is_valid_record(id) ? default_hpath(id) : "";
      if (member.empty()) complete = false;
      else entry.members[ids.size() - 1 - i] = member;
    }
    if (!complete) continue;
    sn_groups.push_back(std::move(entry));
    ++sn_group_index;
  }
  return 1;
}

int sn_load_state_machines() {
  for (std::int32_t m = db_find_next_record(0, DBRT_MACHINE); m != 0; m = db_find_next_record(m, DBRT_MACHINE)) {
    mdp_AdvanceClock();
    const std::string name = default_hpath(m);
    if (sn_find_group_symbol(name.c_str())) continue;
    const std::int32_t bits_record = db_rec<db_machine>(m)->machine_bits;
    const std::vector<std::int32_t> bits = bits_record != 0 ? list_of(bits_record) : std::vector<std::int32_t>{};
    if (!room_for(name, bits.size())) continue;
    sn_group_entry entry{name, {}};
    bool dropped = false;
    // k-- tests the old value, so the body sees the last bit first and ends with bit 0. A bit
    // without a cell is merely left out, while an invalid one drops the machine: bits a, b, c with
    // no cell for b give members c, a.
    for (std::size_t k = bits.size(); k-- > 0 && !dropped;) {
      const std::int32_t bit = bits[k];
      if (bit < DB_FIRST_ID || !db_is_valid_record(bit)) {
        dropped = true;
      } else if (node_with_cell(bit)) {
        const std::string member = default_hpath(bit);
        if (member.empty()) dropped = true;
        else entry.members.push_back(member);
      }
    }
    if (dropped || entry.members.empty()) continue;
    sn_groups.push_back(std::move(entry));
    ++sn_group_index;
  }
  return 1;
}

// Walks backwards and skips bits without a cell just as sn_load_state_machines does, so that level
// i belongs to member i; a change to one walk must be made in both. Values 1, -1, 9 for three bits
// with cells give levels 2, 0, 1.
std::vector<std::int16_t> sn_get_state_value(std::int32_t state_value, std::int32_t machine) {
  std::vector<std::int16_t> levels;
  const std::vector<std::int32_t> values = list_of(state_value);
  const std::int32_t bits_record = db_rec<db_machine>(machine)->machine_bits;
  const std::vector<std::int32_t> bits = bits_record != 0 ? list_of(bits_record) : std::vector<std::int32_t>{};
  for (std::size_t k = values.size(); k-- > 0;) {
    const std::int32_t bit = k < bits.size() ? bits[k] : 0;
    if (bit == 0 || !db_is_valid_record(bit) || !node_with_cell(bit)) continue;
    switch (values[k]) {
      case 1: levels.push_back(1); break;
      case -1: levels.push_back(0); break;
      case 9: levels.push_back(2); break;
      default:
        sn_internal_error(SN_I_STATE_BIT_VALUE, values[k]);
        levels.push_back(0);
        break;
    }
  }
  return levels;
}

int sn_load_state_values() {
  for (std::int32_t s = db_find_next_record(0, DBRT_STATE); s != 0; s = db_find_next_record(s, DBRT_STATE)) {
    const std::string name = hpath_of_primitive(s);
    if (sn_state_value_index >= sn_state_value_count) {
      sn_internal_error(SN_I_TEXT, "The state table is full");
      continue;
    }
    const db_state* state = db_rec<db_state>(s);
    const std::int32_t machine = state->n.machine;
    if (machine == 0 || state->state_value == 0) continue;
    const std::string machine_name = default_hpath(machine);
    int group = -1;
    // There is no break, but loaded names are unique regardless of case, so at most one entry
    // matches.
    for (int g = 0; g < sn_group_index; ++g)
      if (strcasecmp(sn_groups[static_cast<std::size_t>(g)].name.c_str(), machine_name.c_str()) == 0) group = g;
    if (group < 0) continue;
    sn_state_entry entry{name, sn_get_state_value(state->state_value, machine), group};
    // sna_add_state gets a bare pointer with no length, so there must be one level for each member
    // of the group; missing ones become 0.
    entry.levels.resize(sn_groups[static_cast<std::size_t>(group)].members.size(), 0);
    sn_state_values.push_back(std::move(entry));
    ++sn_state_value_index;
  }
  return 1;
}

int sn_same_node_type(std::uint32_t a, std::uint32_t b) {
  using predicate = int (*)(std::uint32_t, sna_handle);
  for (predicate p : {predicate(sna_input_pin), predicate(sna_bidir_pin), predicate(sna_output_pin), predicate(sna_buried_pin)})
    if (p(a, sn_snf_handle) && p(b, sn_snf_handle)) return 1;
  return 0;
}

// Positions in sn_groups and in the netlist can differ, because incomplete groups are not written:
// with entry 0 left out, entry 1 can be netlist group 0. The lookup therefore goes by name, here
// with case counting; -1 means absent or unreadable.
int sn_check_if_group_added(int group) {
  std::uint32_t count = 0;
  if (sna_get_group_count(sn_snf_handle, &count) != SNA_OK) return -1;
  char name[SN_PATH_SIZE];
  for (std::uint32_t g = 0; g < count; ++g) {
    std::uint32_t members = 0, states = 0;
    if (sna_get_group_info(sn_snf_handle, g, &members, &states, name) == SNA_OK &&
        sn_groups[static_cast<std::size_t>(group)].name == name)
      return static_cast<int>(g);
  }
  return -1;
}

int sn_write_groups_and_states() {
  for (const sn_group_entry& g : sn_groups) {
    std::vector<std::uint32_t> nodes;
    for (const std::string& m : g.members) nodes.push_back(netlist_node(m));
    // An empty group is not written, nor one with a member missing from the netlist or sharing no
    // pin kind with the first.
    bool complete = !nodes.empty();
    for (std::uint32_t n : nodes)
      if (n == 0 || !sn_same_node_type(n, nodes.front())) complete = false;
    if (!complete) continue;
    std::uint32_t index = 0;
    if (!sn_sna_error(sna_add_group(sn_snf_handle, g.name.c_str(), static_cast<std::uint32_t>(nodes.size()),
                                    nodes.data(), &index)))
      return 0;
  }
  // Runs after the groups are written, since each state looks up its group in the netlist; a state
  // whose group is absent is left out.
  for (const sn_state_entry& s : sn_state_values) {
    const int index = sn_check_if_group_added(s.group);
    if (index < 0) continue;
    if (!sn_sna_error(sna_add_state(sn_snf_handle, static_cast<std::uint32_t>(index), s.name.c_str(), s.levels.data())))
      return 0;
  }
  return 1;
}
