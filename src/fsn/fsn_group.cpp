// Groups of the functional netlist: one group per GROUP record whose name no
// earlier group, group member or state has taken, with its members in the
// reverse of the record's order; the machine groups and their states come
// from the state machines.  After the network is written the groups whose
// members all exist as nodes of one kind, and the states of those groups, go
// into the netlist's group and state table.

#include "cmpw/cmp.h"
#include "fsn/fsn_internal.h"

namespace {

constexpr int kLoadGroupsLine = 521;

bool same_text(const std::string& a, const char* b) { return sna_text_compare(a.c_str(), b) == 0; }

// The node of the first name of the netlist that matches text; 0 when none.
std::uint32_t node_named(const std::string& text) {
  const std::uint32_t name = sna_find_name(0, text.c_str(), fsn_snf_handle);
  const snf_name* n = name != 0 ? sna_map_name(name, fsn_snf_handle) : nullptr;
  return n != nullptr ? n->node : 0;
}

// Fills entry with the members of GROUP record id (reversed); false when a
// member is no usable node or has no name.
bool read_group_members(std::int32_t id, int n, fsn_group_entry& entry) {
  const std::int32_t* member = db_tail<std::int32_t>(db_rec<db_group>(id));
  entry.members.assign(static_cast<std::size_t>(n), std::string());
  char path[FSN_PATH_SIZE];
  for (int i = 0; i < n; ++i) {
    mdp_AdvanceClock();
    if (member[i] < DB_FIRST_ID || !db_is_valid_record(member[i])) return false;
    path[0] = '\0';
    db_get_default_hpath_of_node(path, member[i]);
    if (path[0] == '\0') return false;
    entry.members[static_cast<std::size_t>(n - 1 - i)] = path;
  }
  return true;
}

// Adds group g of the table to the netlist when its members all exist and
// are of one kind; the SNF result code (0 also for a group left out).
int write_group(const fsn_group_entry& g) {
  std::vector<std::uint32_t> nodes;
  for (const std::string& member : g.members) {
    const std::uint32_t node = node_named(member);
    if (node == 0 || (!nodes.empty() && !fsn_same_node_type(nodes.front(), node))) return SNA_OK;
    nodes.push_back(node);
  }
  std::uint32_t id = 0;
  return sna_add_group(fsn_snf_handle, g.name.c_str(), static_cast<std::uint32_t>(nodes.size()), nodes.data(), &id);
}

int write_state(const fsn_state_entry& s) {
  const int group = fsn_check_if_group_added(s.group);
  if (group < 0) return SNA_OK;
  std::vector<std::int16_t> values(s.values.begin(), s.values.end());
  return sna_add_state(fsn_snf_handle, static_cast<std::uint32_t>(group), s.name.c_str(), values.data());
}

}  // namespace

std::vector<fsn_group_entry> fsn_groups;
int fsn_group_index = 0;
int fsn_group_count = 0;
int fsn_group_table_size = 0;
std::vector<fsn_state_entry> fsn_states;
int fsn_state_index = 0;
int fsn_state_count = 0;

int fsn_load_groups() {
  fsn_begin_step("fsn_load_groups()");
  int seen = 0;
  char name[FSN_PATH_SIZE];
  for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_GROUP)) != 0; ++seen) {
    fsn_advance_meter(fsn_percent_done + 8 * seen / (fsn_group_count > 0 ? fsn_group_count : 1));
    name[0] = '\0';
    db_get_hpath_of_primitive(name, id);
    if (fsn_find_group_symbol(name)) continue;
    if (fsn_group_index >= fsn_group_table_size) {
      fsn_internal_error(FSN_I_TABLE_FULL, "fsnstate", kLoadGroupsLine);
      continue;
    }
    const int n = db_rec<db_group>(id)->count - 1;
    if (n > FSN_MAX_GROUP_MEMBERS) {
      fsn_message(FSN_W_GROUP_TOO_WIDE, name);
      continue;
    }
    fsn_group_entry& entry = fsn_groups[static_cast<std::size_t>(fsn_group_index)];
    entry.name = name;
    if (n >= 0 && read_group_members(id, n, entry)) ++fsn_group_index;
  }
  fsn_percent_done += 8;
  fsn_advance_meter(fsn_percent_done);
  fsn_end_step("fsn_load_groups()");
  return 1;
}

int fsn_find_group_symbol(const char* name) {
  if (name == nullptr || name[0] == '\0') return 0;
  for (int g = 0; g < fsn_group_index; ++g) {
    const fsn_group_entry& entry = fsn_groups[static_cast<std::size_t>(g)];
    if (same_text(entry.name, name)) return 1;
    for (const std::string& member : entry.members)
      if (same_text(member, name)) return 1;
  }
  for (int s = 0; s < fsn_state_index; ++s)
    if (same_text(fsn_states[static_cast<std::size_t>(s)].name, name)) return 1;
  return 0;
}

int fsn_write_groups_and_states() {
  fsn_begin_step("fsn_write_groups_and_states()");
  int code = SNA_OK;
  for (int g = 0; code == SNA_OK && g < fsn_group_index; ++g) code = write_group(fsn_groups[static_cast<std::size_t>(g)]);
  for (int s = 0; code == SNA_OK && s < fsn_state_index; ++s) code = write_state(fsn_states[static_cast<std::size_t>(s)]);
  const int result = code == SNA_OK ? 1 : fsn_sna_error(code == SNA_NAME_EXISTS ? SNA_BAD_ARGUMENT : code);
  fsn_end_step("fsn_write_groups_and_states()");
  return result;
}

int fsn_check_if_group_added(int group) {
  std::uint32_t count = 0;
  if (sna_get_group_count(fsn_snf_handle, &count) != SNA_OK) return -1;
  const std::string& wanted = fsn_groups[static_cast<std::size_t>(group)].name;
  char name[FSN_PATH_SIZE];
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t members = 0, states = 0;
    if (sna_get_group_info(fsn_snf_handle, i, &members, &states, name) != SNA_OK) break;
    if (wanted == name) return static_cast<int>(i);
  }
  return -1;
}

int fsn_same_node_type(std::uint32_t a, std::uint32_t b) {
  for (int (*kind)(std::uint32_t, sna_handle) : {sna_input_pin, sna_output_pin, sna_bidir_pin, sna_buried_pin})
    if (kind(a, fsn_snf_handle) && kind(b, fsn_snf_handle)) return 1;
  return 0;
}
