// Enter Nodes from SNF: the design's simulator netlist is loaded, the user
// chooses nodes, groups and memory elements in the Select Nodes dialog, and
// the window's channel file receives them, added to its nodes or replacing
// them.  The whole fill is one edit session of the channel file: when it
// fails part way, the session is undone and the file keeps what it held.
// Also the new-node path that creates a netlist group with its members.

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"
#include "wedw/wed_scan.h"
#include "wedw/wed_wave.h"
#include "wedw/weds2s_internal.h"

// Shared by the netlist queries below, which take it without checking it. It holds a real handle
// exactly while wed_snf_loaded is 1, since loading and unloading change the two together.
sna_handle wed_snf_handle = SNA_NO_HANDLE;
// Counts calls to load, failed ones included, so each call needs one matching unload whatever
// status it returned.
int wed_snf_use_count = 0;
int wed_snf_loaded = 0;

namespace {

// The ids pack what the notes beside them spell out: the top byte is the ASCII severity letter,
// the next byte the first number, the low half the second. 0x53220014 is 'S', 0x22 = 34 and 0x14 =
// 20, hence S 34/20.
constexpr msg_id kSyNoMemory = 0x530D0011;       // S 13/17
constexpr msg_id kSyDamagedFile = 0x530D0008;    // S 13/8: path
constexpr msg_id kSyBadFile = 0x530D000E;        // S 13/14: path
constexpr msg_id kWedNoNetlist = 0x53220014;     // S 34/20: path
constexpr msg_id kWedNetlistBusy = 0x53220013;   // S 34/19: path
constexpr msg_id kWedStateTaken = 0x53220024;    // S 34/36: state name
constexpr msg_id kWedReplaceNodes = 0x4322002A;  // C 34/42: file name
constexpr msg_id kWedS2sInternal = 0x4922002E;   // I 34/46: unit, operation
constexpr const char* kUnit = "weds2s";
constexpr int kGroupTagTypes[] = {SNF_TAG_GROUP_STATE_OLD, SNF_TAG_GROUP_STATE_VALUES, SNF_TAG_GROUP_STATE};

// The command target: the window's handle, document and display while one
// command runs.
sca_handle s2s_scf_handle = WED_NULL_SCF;
wed_db_id s2s_db_id = WED_NULL_INST;
wed_dsp_inst* s2s_dsp_id = nullptr;

struct command_target {
  // The old values aren't saved, and the destructor resets to null, so two targets must not be
  // alive at once: the inner one would clear the outer one's state when it goes.
  explicit command_target(const wed_ctrl_inst* ctrl) {
    s2s_scf_handle = ctrl->scf_handle;
    s2s_db_id = ctrl->db_id;
    s2s_dsp_id = ctrl->dsp_id;
  }
  ~command_target() {
    s2s_scf_handle = WED_NULL_SCF;
    s2s_db_id = WED_NULL_INST;
    s2s_dsp_id = nullptr;
  }
};

// Tied to a scope so that each early return also gives the normal cursor back.
struct busy_cursor {
  busy_cursor() { ge_set_hourglass(); }
  ~busy_cursor() { ge_unset_hourglass(); }
};

// One use of the netlist, released when it goes.
struct netlist_use {
  // The load's result, for the owner to test before using the netlist. The destructor unloads
  // whatever this says, which matches the count that load raises even on failure.
  int status;
  explicit netlist_use(const char* path);
  ~netlist_use();
};

void internal_error(const char* operation) { msg_msg(0, kWedS2sInternal, kUnit, operation); }

// Loads the netlist on first use and shares it afterwards. While one is loaded, path is ignored
// and SNA_OK comes back, so a second caller gets the netlist already open.
int wed_s2s_load_snf(const char* path) {
  int status = SNA_OK;
  if (!wed_snf_loaded) {
    busy_cursor busy;
    sna_handle h = SNA_NO_HANDLE;
    status = sna_load_snf(path, 4, 0, &h, nullptr);
    if (status == SNA_OK) {
      status = sna_begin_read(h);
      if (status != SNA_OK) {
        // The globals aren't set yet at this point, so nothing else could release this handle
        // later.
        sna_unload_snf(h);
      } else {
        wed_snf_handle = h;
        wed_snf_loaded = 1;
      }
    }
  }
  ++wed_snf_use_count;
  return status;
}

// The last user closes the netlist, read session first and then the netlist itself. After a failed
// load the count falls from 1 to 0 with wed_snf_loaded still 0, and the function returns without
// touching a handle.
void wed_s2s_unload_snf() {
  if (wed_snf_use_count > 0) --wed_snf_use_count;
  if (wed_snf_use_count != 0 || !wed_snf_loaded) return;
  sna_end_read(wed_snf_handle);
  sna_unload_snf(wed_snf_handle);
  wed_snf_handle = SNA_NO_HANDLE;
  wed_snf_loaded = 0;
}

netlist_use::netlist_use(const char* path) : status(wed_s2s_load_snf(path)) {}
netlist_use::~netlist_use() { wed_s2s_unload_snf(); }

// Returns 1 for a usable netlist. Any other status puts up a message and gives 0, so callers just
// return without reporting again.
int wed_s2s_sna_to_sca_status(int status, const char* path) {
  switch (status) {
    case SNA_OK: return 1;
    case SNA_NO_MEMORY: msg_msg(0, kSyNoMemory); break;
    case SNA_NO_FILE: msg_msg(0, kWedNoNetlist, path); break;
    case SNA_BAD_VERSION: msg_msg(0, kSyDamagedFile, path); break;
    case SNA_BAD_FORMAT: msg_msg(0, kSyBadFile, path); break;
    case SNA_LOCKED: msg_msg(0, kWedNetlistBusy, path); break;
    default: internal_error("wed_s2s_sna_to_sca_status"); break;
  }
  return 0;
}

// The path of the design's netlist; without a project, the netlist beside
// the document's file.
std::string netlist_path(const char* fname) {
  char path[GE_PATH_SIZE] = "";
  const char* design = ge_get_design_name();
  if (design != nullptr && design[0] != '\0') {
    ge_get_src_path(path, design, ge_get_file_ext(GE_FT_SNF));
    return path;
  }
  std::string p(fname);
  const std::size_t slash = p.rfind('/');
  const std::size_t dot = p.rfind('.');
  // Only a dot in the last path component starts an extension. "work/top.scf" loses ".scf", while
  // in "a.b/top" the dot at 1 lies before the slash at 3, so nothing is cut and the new extension
  // is appended to the whole path.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.erase(dot);
  return p + "." + ge_get_file_ext(GE_FT_SNF);
}

bool has_group_table() {
  const std::uint16_t tags = sna_tag_count(wed_snf_handle);
  // Tags are numbered from 1. The counter is wider than the 16-bit count, so the loop still ends
  // when there are 65535 tags.
  for (std::uint32_t t = 1; t <= tags; ++t) {
    const std::uint32_t type = sna_get_tag_type(t, wed_snf_handle);
    if (std::find(std::begin(kGroupTagTypes), std::end(kGroupTagTypes), static_cast<int>(type)) !=
        std::end(kGroupTagTypes))
      return true;
  }
  return false;
}

int wed_s2s_get_snf_grp_count(std::uint32_t* count) {
  *count = 0;
  // A netlist without a group table is a success with zero groups; 0 is returned only when a table
  // exists and its count can't be read.
  if (!has_group_table()) return 1;
  return sna_get_group_count(wed_snf_handle, count) == SNA_OK ? 1 : 0;
}

std::string node_name(std::uint32_t node) {
  char name[SNA_MAX_NAME + 1] = "";
  sna_node_name(node, name, wed_snf_handle);
  return name;
}

// --- The channel file -------------------------------------------------------------------------

struct kind_row {
  int kind;
  std::int32_t iob;
  std::int32_t node_type;
  std::int16_t level;
};
// The row order matters twice: kind_of takes kind 1 as the first row, and the group code uses the
// same index for its input, output and buried flags. Inputs start at level 0, the other two kinds
// at X.
constexpr kind_row kKinds[] = {
    {WED_S2S_INPUT, SCA_INPUT, 1, WED_LEVEL_0},
    {WED_S2S_OUTPUT, SCA_OUTPUT, 4, WED_LEVEL_X},
    {WED_S2S_BURIED, SCA_BURIED, 4, WED_LEVEL_X},
};

// Kinds outside 1 to 3 are clamped instead of reading past the table: 0 gives the input row, 7 the
// buried row.
const kind_row& kind_of(int kind) { return kKinds[std::clamp(kind, 1, 3) - 1]; }

// One Enter Nodes fill of the window's channel file.
struct s2s_fill {
  // The struct is filled by position as {db_id, h, replace}, so these three fields must keep their
  // order.
  wed_db_id db_id;
  sca_handle h;
  bool replace;
  // Passed by address to each append, so one flag lasts for the whole fill and not for a single
  // row.
  bool display_full = false;

  bool status_ok(int status) { return wed_u_gen_sca_to_wed_status(status, db_id) == 1; }

  bool append_row(std::uint16_t id, int type) { return wed_b_dsp_append_row(db_id, id, type, &display_full) == 1; }

  // A channel-file node of the name and kind, found or created; 0 on failure.
  std::uint16_t node(const char* name, int kind, bool report) {
    const kind_row& k = kind_of(kind);
    scf_node_info info{};
    ge_strncpy(info.name, name, sizeof info.name);
    info.iob_type = k.iob;
    info.attributes = k.node_type;
    std::uint16_t id = 0;
    // Creation is tried first, and the name is looked up only when the file says the node exists.
    // The lookup also takes the kind's iob type; if it finds nothing, the result is 0 like any
    // other failure.
    const sca_error_code status = sca_create_node(h, &info, k.level, &id);
    if (status == SCA_OK) return id;
    int found = 0;
    if (status == SCA_NODE_EXISTS && sca_find_node(h, name, k.iob, 0, &id, &found) == SCA_OK && found) return id;
    if (report) status_ok(status);
    return 0;
  }

  // A chosen node with its row in add mode; false ends the fill.
  bool wed_s2s_create_node(const char* name, int kind, bool add_row) {
    // A node that can't be made ends the fill in replace mode, with its status passed on. In add
    // mode it is skipped quietly, and the remaining choices are still entered.
    const std::uint16_t id = node(name, kind, replace);
    if (id == 0) return !replace;
    return !add_row || append_row(id, WED_NODE_ITEM);
  }

  // Creates a group; its status.  A new group gets a row in add mode; a
  // group that exists already is passed over in add mode.
  sca_error_code group(const char* name, int count, const std::uint16_t* members, std::int32_t iob,
                       std::uint16_t* id) {
    // info.members points into this copy, so it has to live until sca_create_group has returned.
    std::vector<std::uint16_t> ids(members, members + count);
    scf_group_info info{};
    ge_strncpy(info.name, name, sizeof info.name);
    info.member_count = static_cast<std::uint16_t>(count);
    info.members = ids.data();
    info.display = wed_u_gen_get_cfg_group_display();
    info.iob_type = iob;
    *id = 0;
    return sca_create_group(h, &info, id);
  }
  // What a group's creation status means for the fill: false ends it.
  bool group_done(sca_error_code status, std::uint16_t id) {
    // Replace mode adds no row here because the display is rebuilt from the file once the fill is
    // complete. In add mode the row must be appended now, and a failing append ends the fill.
    if (status == SCA_OK) return replace || append_row(id, WED_GROUP_ITEM);
    if (status == SCA_GROUP_EXISTS && !replace) return true;
    status_ok(status);
    return false;
  }

  bool nodes(const std::vector<s2s_node_choice>& chosen);
  bool wed_s2s_create_groups_and_states(const std::vector<s2s_group_choice>& choices);
  bool wed_s2s_create_snf_states(std::uint32_t group, std::uint16_t id);
  bool memory(const std::vector<std::string>& names);
  bool wed_s2s_create_memory_element(const std::string& name);
  bool wed_s2s_fill_scf(s2s_choices& choices) {
    // Nodes go first so that the group step finds the members already entered and creates just the
    // rest. The chain stops at the first step that fails.
    return nodes(choices.nodes) && wed_s2s_create_groups_and_states(choices.groups) && memory(choices.memory);
  }
};

bool s2s_fill::nodes(const std::vector<s2s_node_choice>& chosen) {
  for (const s2s_node_choice& c : chosen) {
    // An entry with an empty name closes the list; whatever follows it is ignored.
    if (c.name[0] == '\0') break;
    if (!wed_s2s_create_node(c.name, c.kind, !replace)) return false;
  }
  return true;
}

// Choices are matched to netlist groups by position, so the list must keep the order in which
// wed_s2s_get_snf_grp_names built it. The name comparison guards this: a missing entry or a
// different name fails the whole fill.
bool s2s_fill::wed_s2s_create_groups_and_states(const std::vector<s2s_group_choice>& choices) {
  std::uint32_t count = 0;
  if (!wed_s2s_get_snf_grp_count(&count) || count == 0) return true;
  for (std::uint32_t g = 0; g < count; ++g) {
    std::uint32_t members = 0;
    std::uint32_t states = 0;
    char name[SNA_MAX_NAME + 1] = "";
    if (g >= choices.size() || sna_get_group_info(wed_snf_handle, g, &members, &states, name) != SNA_OK ||
        strcasecmp(name, choices[g].name) != 0)
      return false;
    const s2s_group_choice& c = choices[g];
    const int wanted[] = {c.input, c.output, c.buried};
    if (!c.input && !c.output && !c.buried) continue;
    std::vector<std::uint32_t> netlist_ids(members);
    if (sna_get_group_members(wed_snf_handle, g, netlist_ids.data()) != SNA_OK) return false;
    // One id list per kind. With input and buried chosen for a group of 4 members, ids[0] and
    // ids[2] end up with 4 ids each and ids[1] stays empty.
    std::vector<std::uint16_t> ids[3];
    // A group with no members, or more than the limit, is left out without failing the fill.
    bool all_there = members > 0 && members <= WED_MAX_GROUP_MEMBERS;
    for (std::uint32_t m = 0; all_there && m < members; ++m) {
      const std::string member = node_name(netlist_ids[m]);
      for (int k = 0; k < 3 && all_there; ++k) {
        if (!wanted[k]) continue;
        std::uint16_t id = 0;
        int found = 0;
        sca_find_node(h, member.c_str(), kKinds[k].iob, 0, &id, &found);
        if (!found) {
          // The member is not in the channel file, so it may be created, provided the netlist
          // knows the name. If it doesn't, the whole group is skipped, but nodes already made for
          // earlier members stay.
          if (sna_find_name(0, member.c_str(), wed_snf_handle) == 0) {
            all_there = false;
            break;
          }
          id = node(member.c_str(), kKinds[k].kind, true);
          if (id == 0) return false;
        }
        // Reached for found and newly created nodes alike, so the list keeps the netlist's member
        // order, which the state levels rely on.
        ids[k].push_back(id);
      }
    }
    if (!all_there) continue;
    // One group per wanted kind, while the creations succeed; the last one
    // made receives the netlist group's states.
    std::uint16_t slot = 0;
    sca_error_code status = SCA_OK;
    for (int k = 0; k < 3 && status == SCA_OK; ++k) {
      if (!wanted[k]) continue;
      std::uint16_t id = 0;
      status = group(name, static_cast<int>(members), ids[k].data(), kKinds[k].iob, &id);
      if (!group_done(status, id)) return false;
      // Stays 0 when the creation just tried met an existing group in add mode; that status also
      // ends the loop, and no states are added.
      slot = status == SCA_OK ? id : 0;
    }
    if (slot != 0 && !wed_s2s_create_snf_states(g, slot)) return false;
  }
  return true;
}

bool s2s_fill::wed_s2s_create_snf_states(std::uint32_t group, std::uint16_t id) {
  std::uint32_t members = 0;
  std::uint32_t states = 0;
  if (sna_get_group_info(wed_snf_handle, group, &members, &states, nullptr) != SNA_OK) return false;
  // One level per member; the buffer is reused for each state, so its size must match the group's
  // member count.
  std::vector<std::int16_t> levels(members);
  for (std::uint32_t s = 0; s < states; ++s) {
    char name[SNA_MAX_NAME + 1] = "";
    if (sna_get_state_name(wed_snf_handle, group, s, name) != SNA_OK ||
        sna_get_state_value(wed_snf_handle, group, s, levels.data()) != SNA_OK)
      return false;
    const sca_error_code status =
        sca_create_group_value_alias(h, id, name, static_cast<int>(members), levels.data());
    // A state name already in use doesn't end the fill. Replace mode tells the user about it, add
    // mode passes over it silently.
    if (status == SCA_GROUP_ALIAS_EXISTS) {
      if (replace) msg_msg(0, kWedStateTaken, name);
    } else if (status != SCA_OK && !status_ok(status)) {
      return false;
    }
  }
  return true;
}

bool s2s_fill::memory(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    // A bracket marks a whole memory bus, such as "q[7..0]", which becomes a group; a name without
    // one is a single buried node.
    if (name.find('[') != std::string::npos) {
      if (!wed_s2s_create_memory_element(name)) return false;
      continue;
    }
    // Created without reporting: a node that can't be made is passed over in both modes, and just
    // a failing row append ends the fill.
    const std::uint16_t id = node(name.c_str(), WED_S2S_BURIED, false);
    if (id != 0 && !append_row(id, WED_NODE_ITEM)) return false;
  }
  return true;
}

bool s2s_fill::wed_s2s_create_memory_element(const std::string& name) {
  const std::size_t bracket = name.find('[');
  int msb = -1;
  char end = '\0';
  // The name must read "[msb..0]". "q[7..0]" converts 7 and ']', which makes the 2 required;
  // "q[7..1]" stops at the literal 0 with one conversion and is refused. The range test on msb
  // keeps the vector below to a valid group size.
  if (std::sscanf(name.c_str() + bracket, "[%d..0%c", &msb, &end) != 2 || end != ']' || msb < 0 ||
      msb >= WED_MAX_GROUP_MEMBERS) {
    internal_error("wed_s2s_create_memory_element");
    return false;
  }
  const std::string base = name.substr(0, bracket);
  std::vector<std::uint16_t> ids(static_cast<std::size_t>(msb) + 1);
  for (int bit = 0; bit <= msb; ++bit) {
    const std::uint16_t id = node((base + std::to_string(bit)).c_str(), WED_S2S_BURIED, true);
    if (id == 0) return false;
    // The members are stored highest bit first. For "q[7..0]" the nodes are q0 to q7; bit 7 lands
    // in ids[0] and bit 0 in ids[7].
    ids[static_cast<std::size_t>(msb - bit)] = id;
  }
  std::uint16_t group_id = 0;
  return group_done(group(name.c_str(), msb + 1, ids.data(), SCA_BURIED, &group_id), group_id);
}

// Removes the file's content within the edit session (so that undoing the
// session brings it back): groups, nodes, state names, text lines, markers
// and user tags.
bool erase_content(sca_handle h) {
  scf_info info{};
  if (sca_get_scf_info(h, &info) != SCA_OK) return false;
  // Ids are collected before anything is deleted, so the walk doesn't run over a list that is
  // changing under it.
  std::vector<std::uint16_t> groups;
  wed_for_each_group(h, info.group_count, [&](std::uint16_t id, const scf_group_info*) {
    groups.push_back(id);
    return true;
  });
  std::vector<std::uint16_t> nodes;
  wed_for_each_node(h, info.node_count, [&](std::uint16_t id, const scf_node_info&) {
    nodes.push_back(id);
    return true;
  });
  // Groups refer to nodes by id, so they are removed before their members.
  for (std::uint16_t id : groups)
    if (sca_delete_group(h, id) != SCA_OK) return false;
  for (std::uint16_t id : nodes)
    if (sca_delete_node(h, id) != SCA_OK) return false;
  char name[WED_NAME_SIZE];
  std::int32_t value = 0;
  int found = 0;
  // The search restarts from the same value each time; the name just deleted is gone, so the next
  // one comes up until none is left.
  while (sca_find_next_node_alias(h, SCA_FIRST_STATE_VALUE - 1, name, &value, &found) == SCA_OK && found)
    if (sca_delete_node_value_alias(h, name) != SCA_OK) return false;
  for (std::uint32_t line = 1, seen = 0; seen < info.text_line_count && line <= 0xFFFF; ++line)
    if (sca_delete_text_line(h, static_cast<std::uint16_t>(line)) == SCA_OK) ++seen;
  for (std::int32_t kind = SCA_MARKER_BREAK_POINT; kind <= SCA_MARKER_SEPARATOR; ++kind) {
    sca_time second = 0;
    // Markers on the start time itself are found by an exact lookup; the loop after this one
    // searches onward from that time for the others.
    while (sca_find_marker(h, kind, info.start_time, &second) == SCA_OK)
      if (sca_delete_marker(h, kind, info.start_time) != SCA_OK) return false;
    sca_time time = 0;
    while (sca_find_next_marker(h, kind, info.start_time, &time, &second, &found) == SCA_OK && found)
      if (sca_delete_marker(h, kind, time) != SCA_OK) return false;
  }
  // User tags that hold data (an empty tag can't be told from a missing one).
  for (std::uint32_t tag = 255; tag <= 65534; ++tag) {
    std::uint8_t byte = 0;
    if (sca_read_user_tag_buffer(h, static_cast<std::uint16_t>(tag), 0, &byte, 1) != 0 &&
        sca_delete_user_tag(h, static_cast<std::uint16_t>(tag)) != SCA_OK)
      return false;
  }
  return true;
}

// The display table and row count as they were, to put back after a failed fill.
struct display_copy {
  std::vector<wed_dsp_entry> rows;
  int count;
  explicit display_copy(wed_db_id db_id)
      : rows(db_id->dsp_tab, db_id->dsp_tab + WED_MAX_DISPLAY_ROW), count(wed_b_env_get_dsp_rows(db_id)) {}
  // Puts back the window's table and row count in memory; the channel file is not touched.
  void restore(wed_db_id db_id) const {
    std::copy(rows.begin(), rows.end(), db_id->dsp_tab);
    wed_b_env_set_dsp_rows(db_id, count);
  }
};

// Takes back a failed fill: the edit session is undone; a handle that
// records no undo leaves the file emptied as the last resort.
void take_back(wed_db_id db_id, sca_handle h, sca_time end_time, const display_copy& display) {
  // The display goes back first, because a successful undo returns at once and the old rows then
  // fit the restored file. If the undo fails, the file is emptied in a new session, given its
  // former end time, and the display is reset to match it.
  display.restore(db_id);
  if (sca_undo_last_edit(h) == SCA_OK) return;
  if (sca_begin_edit(h) != SCA_OK) return;
  sca_erase_scf(h);
  sca_set_channel_end_time(h, end_time);
  wed_b_dsp_reset_dsp_from_scf(db_id, h);
  sca_end_edit(h);
}

// Writes the chosen nodes, groups and memory elements into the channel file
// in one edit session, taken back as a whole when a step fails.
int wed_s2s_create_scf(wed_db_id db_id, sca_handle h, const char* fname, s2s_choices& choices) {
  busy_cursor busy;
  sca_error_code status = sca_ok_to_begin_edit(h);
  // The read session opened here spans the whole function, so each return after this point must
  // end it.
  if (status == SCA_OK) status = sca_begin_read(h);
  if (status != SCA_OK) return wed_u_gen_sca_to_wed_status(status, db_id);
  scf_info info{};
  sca_get_scf_info(h, &info);
  // An empty file counts as replacement even if the user chose to add: there is nothing to lose,
  // so no question is asked, and the display is built afresh from the file.
  const bool replace = choices.param.replace || info.node_count == 0;
  if (replace && info.node_count > 0 && msg_msg(0, kWedReplaceNodes, fname) != MSG_ANSWER_OK) {
    sca_end_read(h);
    // Declining the question is not an error: the file is unchanged and the caller sees success.
    return 1;
  }
  // A busy file is reported at once: nothing else runs while this command
  // waits, so waiting would not free it.
  status = sca_begin_edit(h);
  if (status != SCA_OK) {
    sca_end_read(h);
    return wed_u_gen_sca_to_wed_status(status, db_id);
  }
  sca_set_quiet_mode(h, 1);
  // Must be taken before the fill, since add mode appends rows to the live table as it goes.
  const display_copy display(db_id);
  s2s_fill fill{db_id, h, replace};
  bool ok = !replace || erase_content(h);
  ok = ok && fill.wed_s2s_fill_scf(choices);
  if (ok && replace) wed_b_dsp_reset_dsp_from_scf(db_id, h);
  // Display and environment are saved before the session ends, so they are part of the same edit
  // that take_back undoes.
  ok = ok && wed_b_dsp_save_dsp(db_id, h) && wed_b_env_save_env(db_id, h);
  sca_set_quiet_mode(h, 0);
  sca_end_edit(h);
  // The undo works on the last finished edit, so the session has to be ended first. info still
  // holds the end time read before anything was erased.
  if (!ok) take_back(db_id, h, info.end_time, display);
  if (ok && wed_b_inst_get_cmp_mode(db_id)) wed_b_cmp_match_node(db_id, h);
  // Painted after failure too, since the rows may have changed and been put back. The display
  // comes from the command_target that the entry point keeps alive.
  wed_d_draw_paint(s2s_dsp_id, 0);
  sca_end_read(h);
  return ok ? 1 : 0;
}

}  // namespace

// param gets raw pointers into the vectors and strings of this object. Call this again after any
// change to them, or the pointers may dangle.
void s2s_choices::bind() {
  memory_list.clear();
  for (std::string& m : memory) memory_list.push_back(m.data());
  memory_list.push_back(nullptr);
  param.nodes = nodes.data();
  // The closing empty entry isn't counted: 5 entries give a count of 4. The test for an empty list
  // keeps the unsigned size minus 1 from wrapping around.
  param.node_count = static_cast<int>(nodes.empty() ? 0 : nodes.size() - 1);
  param.groups = groups.data();
  param.group_count = static_cast<int>(groups.size());
  param.memory = memory_list.data();
}

// Entry g describes netlist group g, with all kinds unchosen at first. On failure the list may
// hold the groups read so far.
int wed_s2s_get_snf_grp_names(std::vector<s2s_group_choice>* groups) {
  groups->clear();
  std::uint32_t count = 0;
  if (!wed_s2s_get_snf_grp_count(&count)) return 0;
  for (std::uint32_t g = 0; g < count; ++g) {
    s2s_group_choice c{};
    std::uint32_t members = 0;
    std::uint32_t states = 0;
    if (sna_get_group_info(wed_snf_handle, g, &members, &states, c.name) != SNA_OK) return 0;
    groups->push_back(c);
  }
  return 1;
}

int wed_s2s_get_snf_ram_count() {
  std::uint16_t count = 0;
  sna_get_ram_count(wed_snf_handle, &count);
  return count;
}

// Returns the kinds a node can be offered as, as a bit mask after the filter; 0 means it is not
// offered. Bidirectional pins are tested first because they can give two bits: with inputs on and
// outputs off, such a pin yields just WED_S2S_KIND_I.
int wed_s2s_node_kinds(std::uint32_t node, const s2s_filter& filter) {
  const snf_node* n = sna_map_node(node, wed_snf_handle);
  if (n == nullptr || (n->node_type != SNF_NODE_OUTPUT && n->node_type != SNF_NODE_INOUT)) return 0;
  if (sna_bidir_pin(node, wed_snf_handle))
    return (filter.inputs ? WED_S2S_KIND_I : 0) | (filter.outputs ? WED_S2S_KIND_O : 0);
  if (sna_input_pin(node, wed_snf_handle)) return filter.inputs ? WED_S2S_KIND_I : 0;
  if (sna_output_pin(node, wed_snf_handle)) return filter.outputs ? WED_S2S_KIND_O : 0;
  // What is left is no pin at all, so it is a buried node, and the filter is picked by whether it
  // is registered.
  const bool registered = sna_registered_pin(node, wed_snf_handle) != 0;
  return (registered ? filter.registered : filter.combinatorial) ? WED_S2S_KIND_B : 0;
}

// The first member stands for the whole group; the others aren't examined. A group that is empty
// or can't be read counts as buried.
int wed_s2s_group_kinds(std::uint32_t group) {
  std::uint32_t members = 0;
  std::uint32_t states = 0;
  if (sna_get_group_info(wed_snf_handle, group, &members, &states, nullptr) != SNA_OK || members == 0)
    return WED_S2S_KIND_B;
  std::vector<std::uint32_t> ids(members);
  if (sna_get_group_members(wed_snf_handle, group, ids.data()) != SNA_OK) return WED_S2S_KIND_B;
  if (sna_bidir_pin(ids[0], wed_snf_handle)) return WED_S2S_KIND_I | WED_S2S_KIND_O;
  if (sna_output_pin(ids[0], wed_snf_handle)) return WED_S2S_KIND_O;
  if (sna_input_pin(ids[0], wed_snf_handle)) return WED_S2S_KIND_I;
  return WED_S2S_KIND_B;
}

int wed_s2s_get_snf_grp(const char* name, int* tag, int* group) {
  // tag is optional and filled in only when it comes in negative; it stays negative if the netlist
  // has no group table. group is written on a match alone.
  if (tag != nullptr && *tag < 0) {
    const std::uint16_t tags = sna_tag_count(wed_snf_handle);
    for (std::uint32_t t = 1; t <= tags && *tag < 0; ++t)
      for (int type : kGroupTagTypes)
        if (sna_get_tag_type(t, wed_snf_handle) == static_cast<std::uint32_t>(type)) *tag = static_cast<int>(t);
  }
  std::uint32_t count = 0;
  if (!wed_s2s_get_snf_grp_count(&count)) return 0;
  for (std::uint32_t g = 0; g < count; ++g) {
    char group_name[SNA_MAX_NAME + 1] = "";
    std::uint32_t members = 0;
    std::uint32_t states = 0;
    if (sna_get_group_info(wed_snf_handle, g, &members, &states, group_name) == SNA_OK &&
        strcasecmp(group_name, name) == 0) {
      *group = static_cast<int>(g);
      return 1;
    }
  }
  return 0;
}

int wed_s2s_snf_to_scf(wed_ctrl_inst* ctrl, const char* fname) {
  wed_register_string_table();
  const command_target target(ctrl);
  const std::string path = netlist_path(fname);
  // Declared after target, so it is destroyed first. It keeps the netlist loaded through the
  // dialog and the fill, and each return below releases it.
  const netlist_use use(path.c_str());
  if (!wed_s2s_sna_to_sca_status(use.status, path.c_str())) return 0;
  if (sna_get_header(wed_snf_handle) == nullptr) {
    wed_u_err_must("$");
    return 0;
  }
  // The command was given for a particular file; it goes no further if the window's document now
  // has another name.
  if (strcasecmp(wed_b_inst_get_fname(ctrl->db_id), fname) != 0) {
    wed_u_err_must("$");
    return 0;
  }
  s2s_choices choices;
  if (!wed_s2s_get_snf_grp_names(&choices.groups)) return 0;
  if (!wed_s2s_select_nodes_dlg(ctrl->window, &choices)) return 0;
  return wed_s2s_create_scf(ctrl->db_id, ctrl->scf_handle, fname, choices);
}

// --- A netlist group from the new-node dialog --------------------------------------------------

namespace {

int wed_s2s_get_snf_node_info(const char* name, std::int32_t iob, scf_node_info* node) {
  // A name the netlist doesn't know gives 0 and leaves node as it was.
  if (sna_find_name(0, name, wed_snf_handle) == 0) return 0;
  *node = scf_node_info{};
  ge_strncpy(node->name, name, sizeof node->name);
  node->iob_type = iob;
  node->attributes = iob == SCA_INPUT ? 1 : 4;
  return 1;
}

// The group already exists when this runs, so a netlist read error is reported and ends the loop,
// but the group and the states added so far stay.
void wed_s2s_add_group_states(sca_handle h, std::uint16_t id, int group, const std::string& path) {
  std::uint32_t members = 0;
  std::uint32_t states = 0;
  if (sna_get_group_info(wed_snf_handle, static_cast<std::uint32_t>(group), &members, &states, nullptr) != SNA_OK) {
    msg_msg(0, kSyBadFile, path.c_str());
    return;
  }
  std::vector<std::int16_t> levels(members);
  for (std::uint32_t s = 0; s < states; ++s) {
    char name[SNA_MAX_NAME + 1] = "";
    if (sna_get_state_name(wed_snf_handle, static_cast<std::uint32_t>(group), s, name) != SNA_OK ||
        sna_get_state_value(wed_snf_handle, static_cast<std::uint32_t>(group), s, levels.data()) != SNA_OK) {
      msg_msg(0, kSyBadFile, path.c_str());
      return;
    }
    sca_create_group_value_alias(h, id, name, static_cast<int>(members), levels.data());
  }
}

int wed_s2s_create_snf_group_members(wed_ctrl_inst* ctrl, const char* group_name, const char* value_text, std::int32_t iob,
                             int row, const std::string& path) {
  wed_db_id db_id = ctrl->db_id;
  const sca_handle h = ctrl->scf_handle;
  int tag = -1;
  int group = 0;
  if (!wed_s2s_get_snf_grp(group_name, &tag, &group)) return 0;
  std::uint32_t members = 0;
  std::uint32_t states = 0;
  if (sna_get_group_info(wed_snf_handle, static_cast<std::uint32_t>(group), &members, &states, nullptr) != SNA_OK)
    return 0;
  members = std::min<std::uint32_t>(members, WED_MAX_GROUP_MEMBERS);
  std::vector<std::uint32_t> netlist_ids(members);
  sna_get_group_members(wed_snf_handle, static_cast<std::uint32_t>(group), netlist_ids.data());
  // The checks that can give up come before this request, so their returns have no edit session to
  // close. From here on, control must reach wed_end_request_edit_scf.
  if (!wed_request_edit_scf(db_id, h, 0)) return 0;
  busy_cursor busy;
  std::vector<std::uint16_t> ids;
  for (std::uint32_t m = 0; m < members; ++m) {
    scf_node_info node{};
    // Members that can't be found by name are left out, which is why the group's count is taken
    // from ids and not from members.
    if (!wed_s2s_get_snf_node_info(node_name(netlist_ids[m]).c_str(), iob, &node)) continue;
    ids.push_back(wed_b_grp_create_one_scf_member(db_id, h, &node, value_text));
  }
  scf_group_info info{};
  ge_strncpy(info.name, group_name, sizeof info.name);
  info.member_count = static_cast<std::uint16_t>(ids.size());
  info.members = ids.data();
  info.display = wed_u_gen_get_cfg_group_display();
  info.iob_type = iob;
  std::uint16_t id = 0;
  // Read before the row is overwritten; the repaint at the end needs to know what the row used to
  // hold.
  const int previous_type = wed_b_dsp_get_dsp_type(db_id, row);
  const sca_error_code status = sca_create_group(h, &info, &id);
  int ok = 0;
  if (status == SCA_OK) {
    ok = wed_b_dsp_place_row(db_id, row, id, WED_GROUP_ITEM);
    wed_s2s_add_group_states(h, id, group, path);
  } else if (status == SCA_GROUP_EXISTS) {
    int found = 0;
    // An existing group of that name is shown in the row as it is; the netlist's states are not
    // added to it.
    if (sca_find_group(h, group_name, 0, &id, &found) == SCA_OK && found)
      ok = wed_b_dsp_place_row(db_id, row, id, WED_GROUP_ITEM);
  }
  wed_b_dsp_save_dsp(db_id, h);
  wed_b_env_save_env(db_id, h);
  wed_end_request_edit_scf(db_id, h, 0);
  if (!ok) return 0;
  wed_b_asel_clear_area(db_id);
  wed_b_sel_clear_selection(db_id);
  if (wed_b_inst_get_cmp_mode(db_id)) wed_b_cmp_match_node(db_id, h);
  wed_c_node_invalidate_new_node(ctrl, row, previous_type);
  return 1;
}

}  // namespace

// The return value is the dialog's answer, and group_created reports the group separately: a
// confirmed dialog can come back with group_created 0 when the group could not be made.
int wed_s2s_create_scf_new_node(wed_ctrl_inst* ctrl, std::uint16_t node_id, scf_node_info* node, char* value_text,
                                int row, int* group_created, int mode_1, int mode_2, int mode_3) {
  wed_register_string_table();
  const command_target target(ctrl);
  *group_created = 0;
  const std::string path = netlist_path(wed_b_inst_get_fname(ctrl->db_id));
  // The netlist is optional here. If its file is absent or mode_3 is set, the dialog still runs,
  // without group choices.
  const bool use_netlist = access(path.c_str(), F_OK) == 0 && mode_3 == 0;
  std::vector<void*> groups;
  int uses = 0;
  if (use_netlist) {
    const int status = wed_s2s_load_snf(path.c_str());
    ++uses;
    if (!wed_s2s_sna_to_sca_status(status, path.c_str())) {
      // Needed even though the load failed, because the failed call raised the use count.
      wed_s2s_unload_snf();
      return 0;
    }
    if (sna_get_header(wed_snf_handle) == nullptr) {
      internal_error("wed_s2s_create_scf_new_node");
      wed_s2s_unload_snf();
      return 0;
    }
    std::uint32_t count = 0;
    wed_s2s_get_snf_grp_count(&count);
    // One null entry more than there are groups, so the list ends in a null and is not empty even
    // for a netlist with no groups.
    groups.assign(count + 1, nullptr);
  }
  int is_group = 0;
  const int confirmed = wed_c_dlg_create_scf_new_node_dlg(ctrl, node_id, node, value_text, mode_1, mode_2, mode_3,
                                                          use_netlist ? 1 : 0, groups.data(), &is_group);
  if (confirmed && is_group && use_netlist &&
      wed_s2s_create_snf_group_members(ctrl, node->name, value_text, node->iob_type, row, path))
    *group_created = 1;
  // The netlist is released after the group is made, since creating the members and states reads
  // from it.
  if (uses > 0) wed_s2s_unload_snf();
  return confirmed;
}
