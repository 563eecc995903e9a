// Groups, state names and group values: one table of the netlist's groups
// and states and of the channel file's groups, lookup by name or pattern, a
// group's current value from its members' levels, and conversions between
// state names (channel-file aliases), radix texts and level vectors.  A
// group of c members fills the last c slots of a 256-level vector, its
// first member the most significant bit.

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "genlib/ge_string.h"
#include "simw/sim_internal.h"

// Setup clears the requested halves of one shared table, fills the netlist half before the channel
// half, and then has the channel groups checked against the netlist. Queries find a group by name,
// valid channel groups ahead of netlist groups, and hand the resulting half and index to the
// functions that collect levels or look for a state name. Netlist states are compared in memory,
// whereas channel aliases are asked of the file under a read lock at each conversion. An index is
// good only until the table is next cleared or altered.
sim_group_state_rec sim_group_state;

namespace {

const char* const kUnit = "simgrp";

int internal(const char* operation, int code) { return sim_report_internal(kUnit, operation, code); }

bool same_name(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// The channel file's read lock for a conversion: none is taken while the
// run holds it.  Released by the guard only when taken here.
class ChannelLock {
 public:
  // A zero handle or a refused lock leaves held_ false, so callers test held() before they use the
  // file. took_ is set only when this object obtained the lock, which keeps the destructor from
  // ending a lock that belongs to the run.
  ChannelLock() {
    const sca_handle h = sim_globals.channel_handle;
    if (sim_globals.channel_locked)
      held_ = true;
    else
      held_ = took_ = h != 0 && sim_read_lock_channel(h) == SCA_OK;
  }
  ~ChannelLock() {
    if (took_ && sca_end_read(sim_globals.channel_handle) != SCA_OK) internal("sim_grp_channel_lock", 0);
  }
  bool held() const { return held_; }
  ChannelLock(const ChannelLock&) = delete;
  ChannelLock& operator=(const ChannelLock&) = delete;

 private:
  bool held_ = false;
  bool took_ = false;
};

// The channel file's id of the group with this name, 0 when none.
std::uint16_t channel_group_id(const char* name) {
  std::uint16_t id = 0;
  int found = 0;
  sca_find_group(sim_globals.channel_handle, name, 0, &id, &found);
  return found ? id : 0;
}

// The index is not range-checked here; it has to come from sim_grp_find_index_from_name on the
// present table.
const sim_group_entry& group_at(int is_channel, int index) {
  return is_channel ? sim_group_state.channel_groups[static_cast<std::size_t>(index)]
                    : sim_group_state.netlist_groups[static_cast<std::size_t>(index)];
}

// The first state of a netlist group equal to the levels (member order).
const sim_state_entry* matching_state(int index, const logic_level* levels) {
  // The comparison lets X and Z match anything, so the order of the states can decide. With states
  // 01 and 10, the levels 1X match the second, and XX matches the first. The levels pointer must
  // stand at the first member's slot, not at the start of the 256-level vector.
  for (const sim_state_entry& s : sim_group_state.netlist_states)
    if (s.group == static_cast<std::uint32_t>(index) &&
        sim_grp_compare_levels(s.levels.data(), levels, s.bit_count) == 0)
      return &s;
  return nullptr;
}

// Reads one channel group into the table (invalid when it cannot be used).
void read_channel_group(std::uint16_t id, std::vector<std::uint16_t>& members) {
  const sca_handle h = sim_globals.channel_handle;
  scf_group_info info{};
  info.members = members.data();
  int found = 0;
  sca_error_code code = sca_get_group_info(h, id, SIM_GROUP_WIDTH, &info, &found);
  sim_group_entry entry;
  if (code == SCA_ARRAY_TOO_SMALL) {
    // Too wide for a level vector: kept out of every lookup.
    std::vector<std::uint16_t> all(info.member_count);
    // The first call reported the member count, so a buffer of that size lets the second one
    // succeed. Only the name and the invalid mark are kept from it.
    info.members = all.data();
    sca_get_group_info(h, id, info.member_count, &info, &found);
    entry.name = info.name;
    entry.invalid = 1;
    sim_warning(SIM_W_GROUP_TOO_WIDE, info.name);
    sim_group_state.channel_groups.push_back(std::move(entry));
    return;
  }
  // On any other failure no entry is added, and the caller goes on with the next group.
  if (code != SCA_OK) {
    internal("sim_grp_read_channel_groups", 0);
    return;
  }
  // At most 1023 characters, so that the name and its terminator fit the 1024-byte buffers
  // sim_grp_find_groups asks for.
  entry.name = std::string(info.name).substr(0, 1023);
  entry.member_count = info.member_count;
  entry.invalid = 0;
  // One channel name unknown to the netlist makes the whole group invalid and ends the loop, so
  // members can be shorter than member_count. The entry is still stored, because the group check
  // may rebuild it from a netlist group of the same name.
  for (std::uint16_t k = 0; k < info.member_count && !entry.invalid; ++k) {
    scf_node_info node{};
    if (sca_get_node_info(h, members[k], &node) != SCA_OK) {
      internal("sim_grp_read_channel_groups", 0);
      entry.invalid = 1;
      break;
    }
    const std::uint32_t name = sna_find_name(0, node.name, sim_snf_handle);
    const snf_name* record = name != 0 ? sna_map_name(name, sim_snf_handle) : nullptr;
    if (record == nullptr)
      entry.invalid = 1;
    else
      entry.members.push_back(record->node);
  }
  sim_group_state.channel_groups.push_back(std::move(entry));
}

}  // namespace

// --- The table -------------------------------------------------------------------------------

void sim_grp_clear_group_state(int netlist, int channel) {
  // Swapping with an empty temporary releases the storage, which clear() need not do. Resetting
  // channel_part makes the next sim_grp_find_groups read the channel groups again.
  if (netlist) {
    std::vector<sim_group_entry>().swap(sim_group_state.netlist_groups);
    std::vector<sim_state_entry>().swap(sim_group_state.netlist_states);
  }
  if (channel) {
    std::vector<sim_group_entry>().swap(sim_group_state.channel_groups);
    sim_group_state.channel_part = false;
  }
}

int sim_grp_setup_group_table(int netlist, int channel) {
  // Cleared before the lock is tried, so a failure leaves the requested halves empty rather than
  // stale. A call with (0, 1) keeps the netlist groups and checks the newly read channel groups
  // against them.
  sim_grp_clear_group_state(netlist, channel);
  sim_netlist_lock lock;
  if (!lock.held()) return SIM_NO_NETLIST;
  int r = SIM_OK;
  if (netlist) r = sim_grp_read_group_state_tag();
  if (channel && r == SIM_OK) r = sim_grp_read_channel_groups();
  if (r == SIM_OK) r = sim_grp_check_group_state();
  return r;
}

int sim_grp_read_group_state_tag() {
  std::uint32_t groups = 0, total_states = 0;
  if (sna_get_group_count(sim_snf_handle, &groups) != SNA_OK) return SIM_BAD_MODEL_DATA;
  // A netlist without groups is a normal case and leaves the table empty.
  if (groups == 0) return SIM_OK;
  int r = SIM_OK;
  try {
    sim_group_state.netlist_groups.reserve(groups);
    // The first pass stores the groups and adds up their states; the second needs both, the groups
    // to walk through and the total to reserve space and to check its own count.
    r = sim_grp_read_groups(sim_snf_handle, &total_states);
    if (r == SIM_OK && total_states > 0) {
      sim_group_state.netlist_states.reserve(total_states);
      r = sim_grp_read_states(sim_snf_handle, total_states);
    }
  } catch (const std::bad_alloc&) {
    r = SIM_OUT_OF_MEMORY;
  }
  // A partly read table is dropped whole, so no state is left that refers to a missing group.
  if (r != SIM_OK) sim_grp_clear_group_state(1, 0);
  return r;
}

int sim_grp_read_groups(sna_handle handle, std::uint32_t* total_states) {
  std::uint32_t groups = 0;
  sna_get_group_count(handle, &groups);
  *total_states = 0;
  for (std::uint32_t g = 0; g < groups; ++g) {
    std::uint32_t members = 0, states = 0;
    char name[SNA_MAX_NAME + 1] = "";
    // A group wider than the level vector fails the whole read here, whereas a channel group that
    // is too wide is only marked invalid.
    if (sna_get_group_info(handle, g, &members, &states, name) != SNA_OK || members > SIM_GROUP_WIDTH)
      return SIM_BAD_MODEL_DATA;
    sim_group_entry entry{name, static_cast<std::uint16_t>(members), std::vector<std::uint32_t>(members), 0};
    if (members > 0 && sna_get_group_members(handle, g, entry.members.data()) != SNA_OK)
      return SIM_BAD_MODEL_DATA;
    // Member nodes are checked once at reading, because sim_grp_group_logic_level later passes
    // them to sim_get_node_data without a test.
    for (std::uint32_t node : entry.members)
      if (node >= sim_node_count) return SIM_BAD_MODEL_DATA;
    *total_states += states;
    sim_group_state.netlist_groups.push_back(std::move(entry));
  }
  return SIM_OK;
}

// Must follow sim_grp_read_groups on the same handle: a group's position in the table serves as
// its number in the netlist and is stored in each state as its group.
int sim_grp_read_states(sna_handle handle, std::uint32_t total_states) {
  std::uint32_t read = 0;
  for (std::uint32_t g = 0; g < sim_group_state.netlist_groups.size(); ++g) {
    std::uint32_t members = 0, states = 0;
    char name[SNA_MAX_NAME + 1] = "";
    if (sna_get_group_info(handle, g, &members, &states, name) != SNA_OK) return SIM_BAD_MODEL_DATA;
    for (std::uint32_t s = 0; s < states; ++s) {
      sim_state_entry state{"", g, static_cast<std::uint16_t>(members), std::vector<logic_level>(members)};
      char state_name[SNA_MAX_NAME + 1] = "";
      if (sna_get_state_name(handle, g, s, state_name) != SNA_OK ||
          sna_get_state_value(handle, g, s, state.levels.data()) != SNA_OK)
        return SIM_BAD_MODEL_DATA;
      state.name = state_name;
      sim_group_state.netlist_states.push_back(std::move(state));
      ++read;
    }
  }
  // Both passes must have seen the same number of states.
  return read == total_states ? SIM_OK : SIM_BAD_MODEL_DATA;
}

int sim_grp_read_channel_groups() {
  // Set before the early returns, so a missing channel file also counts as read and is not tried
  // again at each listing for that reason.
  sim_group_state.channel_part = true;
  if (sim_globals.channel_handle == 0) return SIM_OK;
  ChannelLock lock;
  if (!lock.held()) {
    sim_error(SIM_S_EDIT_LOCK, sim_input_file);
    return SIM_LOCK_FAILED;
  }
  scf_info info{};
  if (sca_get_scf_info(sim_globals.channel_handle, &info) != SCA_OK)
    return internal("sim_grp_read_channel_groups", SIM_CHANNEL_FAILED);
  if (info.group_count == 0) return SIM_OK;
  try {
    std::vector<std::uint16_t> members(SIM_GROUP_WIDTH);
    sim_group_state.channel_groups.reserve(info.group_count);
    std::uint16_t id = 0;
    int found = 0;
    // id is both starting point and result, so each search continues after the group found last. A
    // failing search ends the loop just as the end of the list does.
    while (sca_find_group(sim_globals.channel_handle, "*", id, &id, &found) == SCA_OK && found)
      read_channel_group(id, members);
  } catch (const std::bad_alloc&) {
    return SIM_OUT_OF_MEMORY;
  }
  return SIM_OK;
}

// --- Levels ----------------------------------------------------------------------------------

char sim_level_to_char(logic_level level) {
  switch (level) {
    case SIM_LEVEL_0:
      return '0';
    case SIM_LEVEL_1:
      return '1';
    case SIM_LEVEL_X:
      return 'X';
    case SIM_LEVEL_Z:
      return 'Z';
    default:
      return '?';
  }
}

// L and H are accepted as 0 and 1 in either case, but sim_level_to_char gives back only the
// digits. The result -1 is no level, so callers have to test for it before storing it.
logic_level sim_char_to_level(char c) {
  switch (c) {
    case '0':
    case 'L':
    case 'l':
      return SIM_LEVEL_0;
    case '1':
    case 'H':
    case 'h':
      return SIM_LEVEL_1;
    case 'X':
    case 'x':
      return SIM_LEVEL_X;
    case 'Z':
    case 'z':
      return SIM_LEVEL_Z;
    default:
      return -1;
  }
}

// The first position where both levels are known and differ decides: comparing 0X1 with 010 passes
// the equal 0, skips the X and returns 1 at the last place. A result of 0 therefore means
// compatible rather than equal: X matches both 0 and 1, though these differ from each other.
int sim_grp_compare_levels(const logic_level* a, const logic_level* b, int n) {
  for (int i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    // An out-of-range level in the first vector is reported and then passed over like an unknown
    // one.
    if (a[i] < 0 || a[i] > SIM_LEVEL_Z) {
      internal("sim_grp_compare_levels", 0);
      continue;
    }
    const bool known_a = a[i] == SIM_LEVEL_0 || a[i] == SIM_LEVEL_1;
    const bool known_b = b[i] == SIM_LEVEL_0 || b[i] == SIM_LEVEL_1;
    if (!known_a || !known_b) continue;
    return a[i] == SIM_LEVEL_1 ? 1 : -1;
  }
  return 0;
}

// --- Lookup and values -----------------------------------------------------------------------

int sim_grp_find_index_from_name(const char* name, int* is_channel, int* index) {
  // Valid channel groups come first and so hide a netlist group of the same name, while an invalid
  // one is skipped and lets the netlist group be found. The netlist branch does not write
  // is_channel, so the caller must set it to 0 before the call.
  const auto& channel = sim_group_state.channel_groups;
  for (std::size_t i = 0; i < channel.size(); ++i) {
    if (channel[i].invalid || !same_name(channel[i].name, name)) continue;
    *is_channel = 1;
    *index = static_cast<int>(i);
    return 1;
  }
  const auto& netlist = sim_group_state.netlist_groups;
  for (std::size_t i = 0; i < netlist.size(); ++i) {
    if (!same_name(netlist[i].name, name)) continue;
    *index = static_cast<int>(i);
    return 1;
  }
  return 0;
}

void sim_grp_group_logic_level(int is_channel, int index, logic_level* levels) {
  // Three members fill slots 253, 254 and 255; the slots before them are left as the caller set
  // them. The second bound in the loop covers a group whose members could not all be resolved.
  const sim_group_entry& group = group_at(is_channel, index);
  for (std::uint16_t k = 0; k < group.member_count && k < group.members.size(); ++k)
    levels[SIM_GROUP_WIDTH - group.member_count + k] = sim_get_node_data(group.members[k])->level;
}

int sim_grp_match_states(int index, int is_channel, std::string* name) {
  logic_level levels[SIM_GROUP_WIDTH] = {};
  sim_grp_group_logic_level(is_channel, index, levels);
  const sim_group_entry& group = group_at(is_channel, index);
  const logic_level* value = levels + SIM_GROUP_WIDTH - group.member_count;
  if (!is_channel) {
    const sim_state_entry* state = matching_state(index, value);
    if (state == nullptr) return 0;
    *name = state->name;
    return 1;
  }
  // Without the lock or the file's group the answer is 0, no state name, and sim_grp_group_level
  // then writes the value in the radix instead.
  ChannelLock lock;
  if (!lock.held()) return 0;
  const std::uint16_t id = channel_group_id(group.name.c_str());
  if (id == 0) return 0;
  char alias[SCA_MAX_NAME_LENGTH + 1] = "";
  if (sca_alias_from_group_value(sim_globals.channel_handle, id, value, alias) != SCA_OK || alias[0] == '\0')
    return 0;
  *name = alias;
  return 1;
}

// Returns 1 in every case, even for an unknown name, which leaves text untouched; a caller that
// must notice this empties text first, as sim_grp_find_groups does. A matching state name takes
// precedence over the radix text. The buffer must hold SCA_LEVEL_TEXT_SIZE characters.
int sim_grp_group_level(const char* name, char* text, int radix) {
  int is_channel = 0, index = 0;
  if (name == nullptr || text == nullptr || !sim_grp_find_index_from_name(name, &is_channel, &index))
    return 1;
  std::string state;
  if (sim_grp_match_states(index, is_channel, &state)) {
    ge_strncpy(text, state.c_str(), SCA_LEVEL_TEXT_SIZE);
    return 1;
  }
  logic_level levels[SIM_GROUP_WIDTH] = {};
  sim_grp_group_logic_level(is_channel, index, levels);
  const int width = group_at(is_channel, index).member_count;
  sca_level_to_string(levels + SIM_GROUP_WIDTH - width, text, radix, width);
  return 1;
}

int sim_grp_find_groups(const char* pattern, int radix, char*** names, char*** values, int* count) {
  *names = *values = nullptr;
  *count = 0;
  // The channel groups are read again when they were never read, were cleared, or when the
  // mappings are no longer valid.
  if ((!sim_group_state.channel_part || !sim_globals.mappings_valid) &&
      sim_grp_setup_group_table(0, 1) != SIM_OK)
    return 0;
  std::vector<std::string> listed;
  for (const sim_group_entry& g : sim_group_state.channel_groups)
    if (!g.invalid && ge_wildcard_text_compare(pattern, g.name.c_str())) listed.push_back(g.name);
  for (const sim_group_entry& g : sim_group_state.netlist_groups) {
    if (!ge_wildcard_text_compare(pattern, g.name.c_str())) continue;
    bool hidden = false;
    // A netlist group is left out when a valid channel group shares its name. The value is looked
    // up by name and would come from the channel group anyway, so the same line would appear
    // twice.
    for (const sim_group_entry& c : sim_group_state.channel_groups)
      hidden = hidden || (!c.invalid && same_name(c.name, g.name.c_str()));
    if (!hidden) listed.push_back(g.name);
  }
  std::vector<std::string> texts;
  for (const std::string& name : listed) {
    char value[SCA_LEVEL_TEXT_SIZE] = "";
    sim_grp_group_level(name.c_str(), value, radix);
    texts.push_back(value);
  }
  return sim_make_lists(listed, texts, 1024, SCA_LEVEL_TEXT_SIZE, names, values, count);
}

// Builds two parallel arrays of separately allocated strings, which the caller releases with
// sim_free_lists. Each buffer has at least name_size or text_size bytes, however short its text.
// No names give null lists, a count of 0 and success.
int sim_make_lists(const std::vector<std::string>& names, const std::vector<std::string>& texts,
                   std::size_t name_size, std::size_t text_size, char*** name_list, char*** text_list,
                   int* count) {
  *name_list = *text_list = nullptr;
  *count = 0;
  if (names.empty()) return 1;
  *name_list = static_cast<char**>(sim_alloc(names.size() * sizeof(char*)));
  *text_list = static_cast<char**>(sim_alloc(names.size() * sizeof(char*)));
  bool ok = *name_list != nullptr && *text_list != nullptr;
  for (std::size_t i = 0; ok && i < names.size(); ++i) {
    (*name_list)[i] = static_cast<char*>(sim_alloc(std::max(name_size, names[i].size() + 1)));
    (*text_list)[i] = static_cast<char*>(sim_alloc(std::max(text_size, texts[i].size() + 1)));
    *count = static_cast<int>(i + 1);
    // The count already includes this row, so a failure on it releases its half-made pair too:
    // failing at i = 2 gives a count of 3 and frees rows 0 to 2.
    ok = (*name_list)[i] != nullptr && (*text_list)[i] != nullptr;
    if (!ok) break;
    std::memcpy((*name_list)[i], names[i].c_str(), names[i].size() + 1);
    std::memcpy((*text_list)[i], texts[i].c_str(), texts[i].size() + 1);
  }
  if (ok) return 1;
  // If one of the pointer arrays could not be allocated, the count is still 0, so no row is
  // touched and only the arrays are released.
  sim_free_lists(*name_list, *text_list, *count);
  *name_list = *text_list = nullptr;
  *count = 0;
  return 0;
}

void sim_free_lists(char** names, char** texts, int count) {
  // The strings go before the arrays that hold their pointers. Either array may be null.
  for (int i = 0; i < count; ++i) {
    if (names != nullptr) sim_free_func(&names[i]);
    if (texts != nullptr) sim_free_func(&texts[i]);
  }
  sim_free_func(&names);
  sim_free_func(&texts);
}

const char* sim_decode_type(std::uint32_t node) {
  if (node == 0 || node >= sim_node_count) return "";
  if (sna_input_pin(node, sim_snf_handle)) return "IN";
  if (sna_output_pin(node, sim_snf_handle)) return "OUT";
  if (sna_bidir_pin(node, sim_snf_handle)) return "I/O";
  if (sna_buried_pin(node, sim_snf_handle)) return "BUR";
  return "???";
}

void sim_grp_list_group(const char* name) {
  int on = 0;
  sim_get_history(&on, nullptr);
  if (!on) return;
  sim_append_hist("   Members of group '%s' are:\n", name);
  sim_append_hist("   Type  Level  Name\n");
  sim_append_hist("   ----  -----  ----\n");
  int is_channel = 0, index = 0;
  // The heading is already written here, so an unknown group leaves a heading without rows.
  if (!sim_grp_find_index_from_name(name, &is_channel, &index)) return;
  sim_netlist_lock lock;
  for (std::uint32_t node : group_at(is_channel, index).members) {
    const std::string full = sim_node_name_text(node);
    if (full.empty()) continue;
    sim_append_hist("    %s    %c     %s \n", sim_decode_type(node),
                    sim_level_to_char(sim_get_node_data(node)->level), full.c_str());
  }
}

// --- Conversions -----------------------------------------------------------------------------

int sim_grp_alias_to_value(const char* name, const char* text, logic_level* levels, int radix, int width) {
  // Tries the text as a state name first and as a number in the radix second, so a state named
  // like a number wins. A state fills the slots of the group's own members, a number the last
  // width slots: for 4 members and a width of 8 these start at slots 252 and 248.
  int is_channel = 0, index = 0;
  if (!sim_grp_find_index_from_name(name, &is_channel, &index)) return SIM_UNKNOWN_NAME;
  const sim_group_entry& group = group_at(is_channel, index);
  logic_level* slots = levels + SIM_GROUP_WIDTH - group.member_count;
  if (!is_channel) {
    for (const sim_state_entry& s : sim_group_state.netlist_states) {
      if (s.group != static_cast<std::uint32_t>(index) || !same_name(s.name, text)) continue;
      std::copy(s.levels.begin(), s.levels.end(), slots);
      return SIM_OK;
    }
  } else {
    ChannelLock lock;
    if (!lock.held()) return SIM_OK;
    const std::uint16_t id = channel_group_id(group.name.c_str());
    if (id == 0) return internal("sim_grp_alias_to_value", SIM_INTERNAL);
    const sca_error_code code = sca_group_value_from_alias(sim_globals.channel_handle, id, text, slots);
    if (code == SCA_OK) return SIM_OK;
    // Only the answer that the group has no such alias leads on to the radix; other failures end
    // the conversion.
    if (code != SCA_NO_GROUP_VALUE) return internal("sim_grp_alias_to_value", SIM_INTERNAL);
  }
  // Limiting the width keeps the offset from going negative: 300 becomes 256 and starts at slot 0.
  const int count = std::min(width, SIM_GROUP_WIDTH);
  return sca_string_to_level(text, levels + SIM_GROUP_WIDTH - count, radix, count) ? SIM_OK
                                                                                   : SIM_UNKNOWN_NAME;
}

int sim_grp_value_to_alias(const char* name, char* text, const logic_level* levels, int radix, int width) {
  int is_channel = 0, index = 0;
  if (!sim_grp_find_index_from_name(name, &is_channel, &index)) return SIM_UNKNOWN_NAME;
  const int count = std::min(width, SIM_GROUP_WIDTH);
  const logic_level* value = levels + SIM_GROUP_WIDTH - count;
  // State names are matched on the slots of the group's members, while the radix text below covers
  // the last width slots.
  if (!is_channel) {
    if (const sim_state_entry* s =
            matching_state(index, levels + SIM_GROUP_WIDTH - group_at(0, index).member_count)) {
      ge_strncpy(text, s->name.c_str(), SCA_LEVEL_TEXT_SIZE);
      return SIM_OK;
    }
  } else {
    ChannelLock lock;
    if (!lock.held()) return SIM_OK;
    const std::uint16_t id = channel_group_id(group_at(1, index).name.c_str());
    if (id == 0) return internal("sim_grp_value_to_alias", SIM_INTERNAL);
    char alias[SCA_MAX_NAME_LENGTH + 1] = "";
    const logic_level* member_value = levels + SIM_GROUP_WIDTH - group_at(1, index).member_count;
    if (sca_alias_from_group_value(sim_globals.channel_handle, id, member_value, alias) != SCA_OK)
      return internal("sim_grp_value_to_alias", SIM_INTERNAL);
    // An empty alias after a successful call means that this value has no name, so the radix text
    // is used.
    if (alias[0] != '\0') {
      ge_strncpy(text, alias, SCA_LEVEL_TEXT_SIZE);
      return SIM_OK;
    }
  }
  return sca_level_to_string(value, text, radix, count) ? SIM_OK : SIM_UNKNOWN_NAME;
}

int sim_grp_translate_value(const char* name, char* text, int from, int to) {
  int is_channel = 0, index = 0;
  if (!sim_grp_find_index_from_name(name, &is_channel, &index)) return 0;
  const int width = group_at(is_channel, index).member_count;
  // The levels start at slot 0 here instead of filling the end of the vector, which works because
  // both conversions use the same place and the vector is local. text is input and output at once
  // and stays unchanged when it cannot be read. State names are not considered.
  logic_level levels[SIM_GROUP_WIDTH] = {};
  if (!sca_string_to_level(text, levels, from, width)) return 0;
  return sca_level_to_string(levels, text, to, width) ? 1 : 0;
}
