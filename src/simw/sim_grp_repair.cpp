// Checking and repairing the channel file's groups: a channel group whose
// members or state names no longer match the netlist group of the same name
// is reported and rebuilt from the netlist (missing channels created), and
// user tag 260 tells the waveform editor to re-check its display.

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "simw/sim_internal.h"

// Treats the netlist as the authority for channel groups of the same name and works in two passes.
// The first only looks for differences; the second runs if there were some, takes the locks again
// and repeats each check before it changes a group. Access to the file goes through
// sim_grp_scf_handle, which sim_grp_check_group_state sets before it calls the others. Members are
// settled before state names, because rebuilding a group also writes its state names anew.
sca_handle sim_grp_scf_handle = SCA_NULL_ID;

namespace {

constexpr const char* kUnit = "simgrpr";
constexpr std::uint16_t kRepairTag = 260;
constexpr std::size_t kViolationLimit = 256;

int internal(const char* operation, int code = SIM_INTERNAL) {
  return sim_report_internal(kUnit, operation, code);
}

// The first valid netlist group named as the channel group (case ignored), or -1.
int netlist_twin(const std::string& name) {
  const auto& groups = sim_group_state.netlist_groups;
  for (std::size_t j = 0; j < groups.size(); ++j)
    if (!groups[j].invalid && strcasecmp(groups[j].name.c_str(), name.c_str()) == 0) return static_cast<int>(j);
  return -1;
}

bool find_channel_group(const std::string& name, std::uint16_t* id) {
  int found = 0;
  return sca_find_group(sim_grp_scf_handle, name.c_str(), 0, id, &found) == SCA_OK && found;
}

// Deletes every state name of a channel group.
void delete_aliases(std::uint16_t id) {
  char name[SCA_MAX_NAME_LENGTH + 1];
  for (;;) {
    // The empty name makes each search start at the beginning, where the next remaining alias has
    // moved up. A failed deletion has to end the loop, or the same alias would be found again
    // without end.
    name[0] = '\0';
    int found = 0;
    if (sca_find_next_group_alias(sim_grp_scf_handle, id, name, &found) != SCA_OK || !found) return;
    if (sca_delete_group_value_alias(sim_grp_scf_handle, id, name) != SCA_OK) return;
  }
}

// One state name per state of netlist group j; the first failure ends it.
void create_aliases(std::uint16_t id, std::size_t j) {
  const int width = sim_group_state.netlist_groups[j].member_count;
  for (const sim_state_entry& s : sim_group_state.netlist_states) {
    if (s.group != j) continue;
    // Copied because the channel file's call takes 16-bit levels.
    std::vector<std::int16_t> levels(s.levels.begin(), s.levels.end());
    if (sca_create_group_value_alias(sim_grp_scf_handle, id, s.name.c_str(), width, levels.data()) != SCA_OK)
      return;
  }
}

}  // namespace

// The order of the tests decides: an input first, then output or bidirectional, and what is left
// is buried. A bidirectional pin is thus recorded as SCA_OUTPUT, and only buried nodes are told
// apart by whether they are registered.
void sim_grp_find_iob_and_type(std::uint32_t node, std::int32_t* iob, std::int32_t* attributes) {
  if (sna_input_pin(node, sim_snf_handle)) {
    *iob = SCA_INPUT;
    *attributes = 1;
  } else if (sna_output_or_bidir_pin(node, sim_snf_handle)) {
    *iob = SCA_OUTPUT;
    *attributes = 4;
  } else {
    *iob = SCA_BURIED;
    *attributes = sna_registered_pin(node, sim_snf_handle) ? 3 : 4;
  }
}

// Only 0 means that the group differs and needs repair. The answer 1 covers a match, a group
// without a netlist counterpart and a file entry that could not be read.
int sim_grp_check_group(std::size_t i) {
  sim_group_entry& g = sim_group_state.channel_groups[i];
  std::uint16_t id = 0;
  if (!find_channel_group(g.name, &id)) return internal("sim_grp_check_group");
  const int j = netlist_twin(g.name);
  if (j < 0) {
    if (g.invalid) {
      // Freed: the verification drops such a group from the table.
      std::vector<std::uint32_t>().swap(g.members);
      g.member_count = 0;
    }
    return 1;
  }
  const sim_group_entry& twin = sim_group_state.netlist_groups[static_cast<std::size_t>(j)];
  std::vector<std::uint16_t> members(SCA_MAX_LEVELS);
  scf_group_info info{};
  info.members = members.data();
  int found = 0;
  if (sca_get_group_info(sim_grp_scf_handle, id, SCA_MAX_LEVELS, &info, &found) != SCA_OK || !found) return 1;
  // The count comes from the file, not from the table, whose entry may be incomplete.
  if (info.member_count != twin.member_count) return 0;
  // Members are compared place by place, since the order gives the bit weights: A, B against B, A
  // is a difference. Nodes are compared rather than names, so two names of one node count as
  // equal, and a name the netlist no longer has is a difference.
  for (std::size_t k = 0; k < info.member_count && k < twin.members.size(); ++k) {
    scf_node_info node{};
    if (sca_get_node_info(sim_grp_scf_handle, members[k], &node) != SCA_OK) return 1;
    const std::uint32_t name = sna_find_name(0, node.name, sim_snf_handle);
    const snf_name* record = name != 0 ? sna_map_name(name, sim_snf_handle) : nullptr;
    if (record == nullptr || record->node != twin.members[k]) return 0;
  }
  return 1;
}

int sim_grp_check_group_states(std::size_t i) {
  const sim_group_entry& g = sim_group_state.channel_groups[i];
  std::uint16_t id = 0;
  const int j = netlist_twin(g.name);
  if (j < 0 || !find_channel_group(g.name, &id)) return 1;
  // Walks the netlist's states, so a missing name or a different value is noticed, but an
  // additional alias in the file is not.
  for (const sim_state_entry& s : sim_group_state.netlist_states) {
    if (s.group != static_cast<std::uint32_t>(j)) continue;
    // Prefilled with X, which matches any level in the comparison, so places the call does not
    // write cause no difference.
    std::vector<std::int16_t> levels(SCA_MAX_LEVELS, SCA_LEVEL_X);
    const sca_error_code rc = sca_group_value_from_alias(sim_grp_scf_handle, id, s.name.c_str(), levels.data());
    if (rc == SCA_NO_GROUP_VALUE) return 0;
    if (rc != SCA_OK) continue;
    std::vector<logic_level> have(levels.begin(), levels.begin() + s.bit_count);
    if (sim_grp_compare_levels(have.data(), s.levels.data(), s.bit_count) != 0) return 0;
  }
  return 1;
}

void sim_grp_add_violation(std::string& list, std::size_t i) {
  const std::string& name = sim_group_state.channel_groups[i].name;
  // The 2 allows for the separator and keeps the text under 256 characters: with 250 in the list a
  // name of 3 still fits, one of 4 is left out. A group left out here is still repaired, because
  // the caller clears all_good separately.
  if (list.size() + name.size() + 2 >= kViolationLimit) return;
  if (!list.empty()) list += ", ";
  list += name;
}

int sim_grp_verify_scf_groups(int* all_good, std::string& violations) {
  auto& groups = sim_group_state.channel_groups;
  for (std::size_t i = 0; i < groups.size();) {
    const int structure = sim_grp_check_group(i);
    if (structure != 0) {
      // State names are checked only when the members are in order, so a group is listed at most
      // once.
      if (!sim_grp_check_group_states(i)) {
        sim_grp_add_violation(violations, i);
        *all_good = 0;
      }
    } else if (groups[i].invalid && groups[i].member_count == 0 && groups[i].members.empty()) {
      sim_warning(SIM_W_GROUP_IGNORED, groups[i].name.c_str());
      groups.erase(groups.begin() + static_cast<long>(i));
      continue;
    } else {
      sim_grp_add_violation(violations, i);
      *all_good = 0;
    }
    ++i;
  }
  return SIM_OK;
}

int sim_grp_repair_group(std::size_t i, std::size_t j) {
  sim_group_entry& g = sim_group_state.channel_groups[i];
  const sim_group_entry& twin = sim_group_state.netlist_groups[j];
  std::uint16_t id = 0;
  if (!find_channel_group(g.name, &id)) return internal("sim_grp_repair_group");
  std::vector<std::uint16_t> old_members(SCA_MAX_LEVELS);
  scf_group_info info{};
  info.members = old_members.data();
  int found = 0;
  // The old group is read for its display and iob_type, which the replacement carries over.
  if (sca_get_group_info(sim_grp_scf_handle, id, SCA_MAX_LEVELS, &info, &found) != SCA_OK || !found)
    return internal("sim_grp_repair_group");
  // The old state names go first, as their levels belong to the old list of members.
  delete_aliases(id);
  std::vector<std::uint16_t> channels;
  std::vector<std::uint32_t> nodes;
  char name[SCA_MAX_NAME_LENGTH + 2];
  for (std::uint32_t node : twin.members) {
    if (!sna_node_name(node, name, sim_snf_handle)) return internal("sim_grp_repair_group");
    std::uint16_t channel = 0;
    int there = 0;
    // A channel that already exists under the node's name is reused; otherwise one is created that
    // starts at X.
    if (sca_find_node(sim_grp_scf_handle, name, SCA_NO_IOB, 0, &channel, &there) != SCA_OK || !there) {
      scf_node_info created{};
      std::snprintf(created.name, sizeof created.name, "%s", name);
      sim_grp_find_iob_and_type(node, &created.iob_type, &created.attributes);
      if (const sca_error_code rc = sca_create_node(sim_grp_scf_handle, &created, SCA_LEVEL_X, &channel);
          rc != SCA_OK) {
        if (rc == SCA_OUT_OF_MEMORY) {
          sim_error(SIM_S_OUT_OF_MEMORY);
          return SIM_OUT_OF_MEMORY;
        }
        return internal("sim_grp_repair_group");
      }
    }
    channels.push_back(channel);
    nodes.push_back(node);
  }
  // Replaced under the same id, with the netlist's spelling of the name. The channels stand in the
  // netlist's member order, so the first is again the most significant bit.
  scf_group_info replaced{};
  std::snprintf(replaced.name, sizeof replaced.name, "%s", twin.name.c_str());
  replaced.member_count = static_cast<std::uint16_t>(channels.size());
  replaced.members = channels.data();
  replaced.display = info.display;
  replaced.iob_type = info.iob_type;
  if (sca_replace_group(sim_grp_scf_handle, id, &replaced) != SCA_OK) return internal("sim_grp_repair_group");
  // The table follows only after the file has accepted the group, and clearing invalid makes the
  // group visible to lookups again.
  g.members = nodes;
  g.member_count = twin.member_count;
  g.invalid = 0;
  // Has to come after the replacement, since the aliases have the width of the new member list.
  create_aliases(id, j);
  return SIM_OK;
}

int sim_grp_repair_group_states(std::size_t i, std::size_t j) {
  std::uint16_t id = 0;
  if (!find_channel_group(sim_group_state.channel_groups[i].name, &id)) return internal("sim_grp_repair_group_states");
  // All aliases are replaced, not just the differing ones, which also removes names the netlist
  // does not have.
  delete_aliases(id);
  create_aliases(id, j);
  return SIM_OK;
}

int sim_grp_repair_groups() {
  int r = SIM_OK;
  for (std::size_t i = 0; i < sim_group_state.channel_groups.size() && r == SIM_OK; ++i) {
    const int j = netlist_twin(sim_group_state.channel_groups[i].name);
    if (j < 0) continue;
    if (sim_grp_check_group(i) == 0) r = sim_grp_repair_group(i, static_cast<std::size_t>(j));
    // Mostly for groups whose members were right. A group rebuilt just above gets here too if
    // creating its aliases stopped early, and they are then tried once more.
    if (r == SIM_OK && !sim_grp_check_group_states(i)) r = sim_grp_repair_group_states(i, static_cast<std::size_t>(j));
  }
  return r;
}

namespace {

// Takes the read and the edit lock on the checked file: 0, or 1 after S-25-79.
int lock_file() {
  if (sca_begin_read(sim_grp_scf_handle) != SCA_OK) {
    sim_error(SIM_S_EDIT_LOCK, sim_input_file);
    return SIM_LOCK_FAILED;
  }
  if (sca_begin_edit(sim_grp_scf_handle) != SCA_OK) {
    sim_error(SIM_S_EDIT_LOCK, sim_input_file);
    // The read lock is given back when the edit lock is refused, so a failed call leaves neither
    // held.
    if (sca_end_read(sim_grp_scf_handle) != SCA_OK) return internal("sim_grp_check_group_state", SIM_CHANNEL_FAILED);
    return SIM_LOCK_FAILED;
  }
  return SIM_OK;
}

int unlock_file() {
  // The locks end in the reverse of the order in which lock_file took them.
  if (sca_end_edit(sim_grp_scf_handle) != SCA_OK || sca_end_read(sim_grp_scf_handle) != SCA_OK)
    return internal("sim_grp_check_group_state", SIM_CHANNEL_FAILED);
  return SIM_OK;
}

}  // namespace

int sim_grp_check_group_state() {
  // The file of expected results takes precedence over the channel file when its handle is set.
  sim_grp_scf_handle =
      sim_globals.expected_handle != SCA_NULL_ID ? sim_globals.expected_handle : sim_globals.channel_handle;
  if (sim_grp_scf_handle == SCA_NULL_ID || sim_group_state.channel_groups.empty()) return SIM_OK;
  if (int r = lock_file(); r != SIM_OK) return r;
  int all_good = 1;
  std::string violations;
  sim_grp_verify_scf_groups(&all_good, violations);
  // The locks are released before the message goes out and are taken afresh for the repair. When
  // nothing differs, the function ends without changing the file or adding the tag.
  if (int r = unlock_file(); r != SIM_OK) return r;
  if (all_good) return SIM_OK;
  sim_info(SIM_M_GROUPS_REPAIRED, violations.c_str());
  if (int r = lock_file(); r != SIM_OK) return r;
  const int r = sim_grp_repair_groups();
  // The tag is written even if the repair stopped with an error, since groups before that point
  // may already have changed.
  if (sca_create_user_tag(sim_grp_scf_handle, kRepairTag) == SCA_OK)
    sca_append_user_tag_word(sim_grp_scf_handle, kRepairTag, 1);
  // A failure to unlock is returned ahead of the repair's own result.
  if (int u = unlock_file(); u != SIM_OK) return u;
  return r;
}
