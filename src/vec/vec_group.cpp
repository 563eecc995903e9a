// Node lists, group declarations, groups taken from the channel file or the
// project's netlist with their state names, and the node-type statements
// (MACHINE, REGISTER, COMBINATORIAL).

#include <cstring>

#include "vec/vec_internal.h"

namespace {

// Turns the names in node lists, GROUP statements and node-type statements into channels and
// groups of the channel file. A GROUP statement only records a declaration; the group is built
// when a node list names it. Node lists look a name up in the channel file, the declarations and
// the netlist, and collect the ids in env.inputs or env.outputs. The type statements change only
// channels that already exist, so a name has to be in the channel file before they run. Each
// change holds the edit lock for its own call and releases it before reporting a failure.
constexpr int kNameSize = SCA_MAX_NAME_LENGTH + 2;

// Starts from a zeroed record, so the secondary inputs begin empty. A name longer than the field
// is cut.
scf_node_info node_record(const std::string& name, std::int32_t iob, std::int32_t attributes) {
  scf_node_info info{};
  std::snprintf(info.name, sizeof info.name, "%s", name.c_str());
  info.iob_type = iob;
  info.attributes = attributes;
  return info;
}

// Looks for a channel of that name and I/O type.
bool find_node(sca_handle scf, const std::string& name, std::int32_t iob, std::uint16_t* id) {
  int found = 0;
  // Names are matched literally: a pattern character in a name matches only itself here.
  std::uint16_t after = 0;
  // Each match is checked against its own record, and a rejected one becomes the starting point
  // for the next search. Callers use *id only when the result is true.
  while (sca_find_node(scf, name.c_str(), iob, after, id, &found) == SCA_OK && found) {
    scf_node_info info{};
    if (sca_get_node_info(scf, *id, &info) == SCA_OK && vec_same_name(info.name, name)) return true;
    after = *id;
  }
  return false;
}

// Works like find_node, for groups. Callers pass SCA_NO_IOB to ask whether the name exists under
// whatever I/O type. The members array only gives sca_get_group_info somewhere to write; just the
// name is compared.
bool find_group(sca_handle scf, const std::string& name, std::int32_t iob, std::uint16_t* id) {
  int found = 0;
  std::uint16_t after = 0;
  std::uint16_t members[VEC_MAX_MEMBERS];
  while (sca_find_group_with_iob(scf, name.c_str(), iob, after, id, &found) == SCA_OK && found) {
    scf_group_info info{};
    info.members = members;
    int there = 0;
    if (sca_get_group_info(scf, *id, VEC_MAX_MEMBERS, &info, &there) == SCA_OK && there &&
        vec_same_name(info.name, name))
      return true;
    after = *id;
  }
  return false;
}

// Creates a channel in its own edit session (initial level X).
bool create_node(int handle, sca_handle scf, const scf_node_info& info, std::uint16_t* id, const char* function) {
  // Nothing returns between getting the lock and sca_end_edit, so a failed create cannot leave the
  // channel file locked.
  if (!vec_request_edit(handle, scf)) return false;
  const sca_error_code rc = sca_create_node(scf, &info, SCA_LEVEL_X, id);
  sca_end_edit(scf);
  if (rc == SCA_OUT_OF_MEMORY) {
    vec_message(handle, VEC_F_NO_MEMORY);
    return false;
  }
  if (rc != SCA_OK) {
    vec_internal_error(VEC_I_SCA_FAILED, "vecroot", function);
    return false;
  }
  return true;
}

// A channel of that name and type, created when there is none.
bool node_of(int handle, sca_handle scf, const std::string& name, std::int32_t iob, std::int32_t attributes,
             std::uint16_t* id, bool* created, const char* function) {
  *created = false;
  // A channel that is found keeps its own attributes; the ones passed in shape a new channel only.
  // Through created the caller knows whether to do the follow-up work for a new one.
  if (find_node(scf, name, iob, id)) return true;
  const scf_node_info info = node_record(name, iob, attributes);
  if (!create_node(handle, scf, info, id, function)) return false;
  *created = true;
  return true;
}

bool create_group_record(int handle, sca_handle scf, const std::string& name,
                         const std::vector<std::uint16_t>& members, std::uint32_t radix, std::int32_t iob,
                         std::uint16_t* id, const char* function) {
  scf_group_info info{};
  std::snprintf(info.name, sizeof info.name, "%s", name.c_str());
  // The record wants a pointer to ids it may write to, so the constant list is copied. The copy
  // has to live until sca_create_group returns.
  std::vector<std::uint16_t> ids = members;
  info.member_count = static_cast<std::uint16_t>(ids.size());
  info.members = ids.data();
  info.display = static_cast<std::int32_t>(radix);
  info.iob_type = iob;
  if (!vec_request_edit(handle, scf)) return false;
  const sca_error_code rc = sca_create_group(scf, &info, id);
  sca_end_edit(scf);
  if (rc == SCA_OUT_OF_MEMORY) {
    vec_message(handle, VEC_F_NO_MEMORY);
    return false;
  }
  if (rc != SCA_OK) {
    vec_internal_error(VEC_I_SCA_FAILED, "vecgroup", function);
    return false;
  }
  // The row is for the group alone; member channels created on the way get none.
  return vec_add_display_row(handle, 3, *id);
}

// Gives one level pattern of the group a name. If the pattern already has a name, that name stays,
// a message mentions both, and the result is still true so that the conversion goes on.
bool vec_create_state(int handle, sca_handle scf, std::uint16_t group, const std::string& name,
                      std::uint32_t width, const std::vector<std::int16_t>& levels) {
  if (!vec_request_edit(handle, scf)) return false;
  const sca_error_code rc =
      sca_create_group_value_alias(scf, group, name.c_str(), static_cast<int>(width), levels.data());
  // The older name is read while the edit lock is still held and reported after the lock is gone.
  char existing[kNameSize] = "";
  if (rc == SCA_GROUP_ALIAS_EXISTS || rc == SCA_BAD_LEVEL_COUNT)
    sca_alias_from_group_value(scf, group, levels.data(), existing);
  sca_end_edit(scf);
  if (rc == SCA_OK) return true;
  // A bad level count passes as an existing state only when a name was found for these levels;
  // with existing empty it is an internal error.
  if (rc == SCA_GROUP_ALIAS_EXISTS || (rc == SCA_BAD_LEVEL_COUNT && existing[0] != '\0')) {
    vec_message(handle, VEC_M_STATE_EXISTS, name.c_str(), existing);
    return true;
  }
  vec_internal_error(VEC_I_SCA_FAILED, "vecgroup", "vec_create_state");
  return false;
}

// The states of a netlist group become state names of the channel-file group.
bool add_netlist_states(int handle, sca_handle scf, std::uint32_t snf_group, std::uint16_t group) {
  // The states of all netlist groups share one table, so each is picked by its group index. The
  // first failure ends the loop, and states added before it remain.
  for (const vec_snf_state& s : vec_snf_states)
    if (s.group == snf_group && !vec_create_state(handle, scf, group, s.name, s.width, s.levels)) return false;
  return true;
}

// The result is an index into vec_snf_groups, where 0 is a valid group, so callers compare with 0
// and do not test for non-zero. -1 means there is no such group.
int vec_is_intrinsic_group(const std::string& name) {
  for (std::size_t g = 0; g < vec_snf_groups.size(); ++g)
    if (vec_same_name(vec_snf_groups[g].name, name)) return static_cast<int>(g);
  return -1;
}

// The member channels come first because the group record needs their ids. They take the I/O type
// and attributes of the node list that names the group; the declaration itself carries neither.
bool vec_create_group(int handle, const vec_name_entry& declared, std::uint32_t radix, sca_handle scf,
                      std::int32_t iob, std::int32_t attributes, std::uint16_t* id) {
  std::vector<std::uint16_t> members;
  for (const vec_name_entry& m : declared.members) {
    std::uint16_t member = 0;
    bool created = false;
    if (!node_of(handle, scf, m.name, iob, attributes, &member, &created, "vec_create_group")) return false;
    // Only a channel created just now is checked, so a member shared by two groups of the same I/O
    // type is not checked again for the second.
    if (created) vec_check_snf(handle, node_record(m.name, iob, attributes), m.line);
    members.push_back(member);
  }
  if (!create_group_record(handle, scf, declared.name, members, radix, iob, id, "vec_create_group")) return false;
  // Netlist state names, when a netlist group of that name has the same members.
  const int g = vec_is_intrinsic_group(declared.name);
  if (g < 0 || !vec_snf_loaded) return true;
  const vec_snf_group& sg = vec_snf_groups[static_cast<std::size_t>(g)];
  // From here on a mismatch only means that no state names are added; the group stands and the
  // result is true. Members must agree in order too: netlist A, B against declared B, A differs at
  // i = 0.
  if (sg.members.size() != declared.members.size()) return true;
  char name[kNameSize];
  for (std::size_t i = 0; i < sg.members.size(); ++i) {
    if (!sna_node_name(sg.members[i], name, vec_snf_handle)) return false;
    if (!vec_same_name(name, declared.members[i].name)) return true;
  }
  return add_netlist_states(handle, scf, static_cast<std::uint32_t>(g), *id);
}

// Makes a group of the same name for another I/O type. For an input group Q of Q1 and Q0 with iob
// SCA_OUTPUT, it finds or creates output channels Q1 and Q0 and groups them in that order. The
// radix comes from the caller, not from the old group.
bool vec_copy_group_with_iob(int handle, std::uint32_t radix, sca_handle scf, std::int32_t iob,
                             std::int32_t attributes, std::uint16_t group, std::uint16_t* id) {
  std::uint16_t ids[VEC_MAX_MEMBERS];
  scf_group_info info{};
  info.members = ids;
  int found = 0;
  if (sca_get_group_info(scf, group, VEC_MAX_MEMBERS, &info, &found) != SCA_OK || !found) {
    vec_internal_error(VEC_I_SCA_FAILED, "vecgroup", "vec_copy_group_with_iob");
    return false;
  }
  std::vector<std::uint16_t> members;
  for (int i = 0; i < info.member_count; ++i) {
    scf_node_info node{};
    if (sca_get_node_info(scf, ids[i], &node) != SCA_OK) {
      vec_internal_error(VEC_I_SCA_FAILED, "vecgroup", "vec_copy_group_with_iob");
      return false;
    }
    std::uint16_t member = 0;
    bool created = false;
    if (!node_of(handle, scf, node.name, iob, attributes, &member, &created, "vec_copy_group_with_iob"))
      return false;
    if (created) vec_check_snf(handle, node_record(node.name, iob, attributes), 1);
    members.push_back(member);
  }
  return create_group_record(handle, scf, info.name, members, radix, iob, id, "vec_copy_group_with_iob");
}

// snf_group has to be an index returned by vec_is_intrinsic_group, as it is not checked here. New
// channels skip vec_check_snf, since their names were just read from the netlist.
bool vec_create_intrinsic_group(int handle, int snf_group, std::uint32_t radix, sca_handle scf, std::int32_t iob,
                                std::int32_t attributes, std::uint16_t* id) {
  const vec_snf_group& sg = vec_snf_groups[static_cast<std::size_t>(snf_group)];
  std::vector<std::uint16_t> members;
  char name[kNameSize];
  for (std::uint32_t node : sg.members) {
    if (!sna_node_name(node, name, vec_snf_handle)) return false;
    std::uint16_t member = 0;
    bool created = false;
    if (!node_of(handle, scf, name, iob, attributes, &member, &created, "vec_create_intrinsic_group")) return false;
    members.push_back(member);
  }
  if (!create_group_record(handle, scf, sg.name, members, radix, iob, id, "vec_create_intrinsic_group"))
    return false;
  return add_netlist_states(handle, scf, static_cast<std::uint32_t>(snf_group), *id);
}

// Returns end() when the name is not declared; otherwise the iterator lets the caller erase the
// declaration.
vec_name_list::iterator find_declared(vec_name_list& list, const std::string& name) {
  for (auto it = list.begin(); it != list.end(); ++it)
    if (vec_same_name(it->name, name)) return it;
  return list.end();
}

// Returns 0 on a failure or a requested stop; entries added before that stay in list. Words that
// are not names are passed over.
int vec_process_nodes(int handle, const pg_tree* word, vec_environment& env, vec_id_list& list, std::int32_t iob,
                      std::int32_t attributes, sca_handle scf) {
  for (; word != nullptr; word = word->next) {
    if (word->symbol != VEC_ITEM_NAME || word->text == nullptr) continue;
    const std::string name = word->text;
    const auto line = static_cast<std::uint32_t>(word->line);
    vec_id_entry entry;
    entry.line = line;
    std::uint16_t id = 0;
    std::uint16_t any = 0;
    int found = 0;
    // The order of these tests decides what a name means: a group in the channel file, then a
    // declared group, then a netlist group, then a single channel. The first search ignores the
    // I/O type, so a group known under another type is copied and not built anew.
    if (find_group(scf, name, SCA_NO_IOB, &any)) {
      if (!find_group(scf, name, iob, &id) &&
          !vec_copy_group_with_iob(handle, env.radix, scf, iob, attributes, any, &id))
        return 0;
      entry.is_group = 1;
    } else if (auto it = find_declared(env.declared_groups, name); it != env.declared_groups.end()) {
      if (!vec_create_group(handle, *it, env.radix, scf, iob, attributes, &id)) return 0;
      // The declaration is used up, because later mentions find the group in the channel file.
      // Erasing has to wait until vec_create_group is done, as that call reads the entry through
      // the iterator.
      env.declared_groups.erase(it);
      entry.is_group = 1;
    } else if (const int g = vec_is_intrinsic_group(name); g >= 0) {
      if (!vec_create_intrinsic_group(handle, g, env.radix, scf, iob, attributes, &id)) return 0;
      entry.is_group = 1;
    } else {
      (void)found;
      bool created = false;
      if (!node_of(handle, scf, name, iob, attributes, &id, &created, "vec_process_nodes")) return 0;
      if (created) {
        // A channel that was already there gets no row here, so naming it again does not add a
        // second one.
        if (!vec_add_display_row(handle, 1, id)) return 0;
        vec_check_snf(handle, node_record(name, iob, attributes), line);
      }
    }
    entry.id = id;
    entry.radix = env.radix;
    // A radix word belongs to the name before it and is stepped over here. It counts for groups
    // only: after a single channel, or with an unknown letter, the entry keeps env.radix and
    // radix_given is not set.
    if (word->next != nullptr && word->next->symbol == VEC_ITEM_RADIX) {
      word = word->next;
      const int r = vec_radix_of(word->text);
      if (entry.is_group && r >= 0) {
        entry.radix = static_cast<std::uint32_t>(r);
        entry.radix_given = 1;
      }
    }
    list.push_back(entry);
    if (!vec_yield(handle)) return 0;
  }
  return 1;
}

}  // namespace

// Names from several statements add up in one list until inputs_used is set; the next statement
// then starts a fresh list.
int vec_process_input_nodes(int handle, const pg_tree* word, vec_environment& env, sca_handle scf_handle) {
  if (env.inputs_used) {
    env.inputs_used = 0;
    env.inputs.clear();
  }
  return vec_process_nodes(handle, word, env, env.inputs, SCA_INPUT, 1, scf_handle);
}

// New output channels get attributes 4, the same value the COMBINATORIAL statement sets.
int vec_process_output_nodes(int handle, const pg_tree* word, vec_environment& env, sca_handle scf_handle) {
  if (env.outputs_used) {
    env.outputs_used = 0;
    env.outputs.clear();
  }
  return vec_process_nodes(handle, word, env, env.outputs, SCA_OUTPUT, 4, scf_handle);
}

// Buried nodes share env.outputs and its flag with the outputs, so an output statement followed by
// a buried one builds a single list.
int vec_process_buried_nodes(int handle, const pg_tree* word, vec_environment& env, sca_handle scf_handle) {
  if (env.outputs_used) {
    env.outputs_used = 0;
    env.outputs.clear();
  }
  return vec_process_nodes(handle, word, env, env.outputs, SCA_BURIED, 4, scf_handle);
}

// The words form a flat chain of group names, each followed by its members: G, A, B, H, C declares
// G with A and B, and H with C. No channel or group is created here.
int vec_process_group(int handle, const pg_tree* statement, vec_environment& env, sca_handle scf_handle) {
  const pg_tree* word = statement->next;
  while (word != nullptr) {
    if (word->symbol != VEC_GROUP_NAME || word->text == nullptr) {
      word = word->next;
      continue;
    }
    const std::string name = word->text;
    const auto line = static_cast<std::uint32_t>(word->line);
    std::uint16_t any = 0;
    const pg_tree* member = word->next;
    // A repeated name is only a warning: the earlier group stands, and the members of the repeat
    // are skipped to reach the next group name.
    if (find_declared(env.declared_groups, name) != env.declared_groups.end() ||
        find_group(scf_handle, name, SCA_NO_IOB, &any)) {
      vec_add_file_location(handle, line, name.c_str());
      vec_message(handle, VEC_W_GROUP_DECLARED, name.c_str());
      while (member != nullptr && member->symbol == VEC_ITEM_NAME) member = member->next;
      word = member;
      continue;
    }
    vec_name_entry entry;
    entry.name = name;
    entry.line = line;
    for (; member != nullptr && member->symbol == VEC_ITEM_NAME; member = member->next) {
      // Testing before the push lets exactly VEC_MAX_MEMBERS in. The id arrays used with
      // sca_get_group_info have that same size, so the limit has to stay in step with them.
      if (entry.members.size() == VEC_MAX_MEMBERS) {
        vec_add_file_location(handle, line, name.c_str());
        vec_message(handle, VEC_F_GROUP_TOO_BIG, name.c_str());
        return 0;
      }
      entry.members.push_back({member->text != nullptr ? member->text : "", {}, static_cast<std::uint32_t>(member->line)});
    }
    env.declared_groups.push_back(std::move(entry));
    word = member;
  }
  return 1;
}

// --- Node types ------------------------------------------------------------------------------------

namespace {

// The clauses after the name: clock, preset and clear names in that order.
bool vec_process_secondary_info(int handle, const pg_tree* word, scf_node_info* info) {
  // Words come as a keyword and then its name. The clauses may be written in any order, because
  // the keyword picks the slot: CLEAR c, CLOCK k gives k, empty, c.
  bool given[3] = {false, false, false};
  for (; word != nullptr; word = word->next) {
    int slot = -1;
    const char* keyword = nullptr;
    switch (word->symbol) {
      case VEC_CLOCK: slot = 0; keyword = "CLOCK"; break;
      case VEC_PRESET: slot = 1; keyword = "PRESET"; break;
      case VEC_CLEAR: slot = 2; keyword = "CLEAR"; break;
      default:
        vec_internal_error(VEC_I_SCA_FAILED, "vectype", "vec_process_secondary_info");
        return false;
    }
    const pg_tree* name = word->next;
    if (given[slot]) {
      vec_add_file_location(handle, static_cast<std::uint32_t>(name != nullptr ? name->line : word->line), keyword);
      vec_message(handle, VEC_E_CLAUSE_TWICE, keyword);
      return false;
    }
    given[slot] = true;
    std::snprintf(info->secondary_names[slot], sizeof info->secondary_names[slot], "%s",
                  name != nullptr && name->text != nullptr ? name->text : "");
    // Stepping onto the name here makes the loop's own step land on the next keyword.
    if (name != nullptr) word = name;
  }
  info->secondary_count = 3;
  return true;
}

// Gives the channel the new attributes and secondary inputs in its own edit session.
bool change_node(int handle, sca_handle scf, std::uint16_t id, std::int32_t attributes,
                 const scf_node_info& clauses, const char* function) {
  // Starting from the channel's present record keeps its name and I/O type as they are.
  scf_node_info info{};
  if (sca_get_node_info(scf, id, &info) != SCA_OK) {
    vec_internal_error(VEC_I_SCA_FAILED, "vectype", function);
    return false;
  }
  info.attributes = attributes;
  int n = 0;
  // All three names are overwritten, so a clause left out clears an older one. The count reaches
  // to the last filled slot: a clock alone gives 1, a clear alone gives 3 with two empty names
  // before it, and no clause gives 0.
  for (int i = 0; i < 3; ++i) {
    std::snprintf(info.secondary_names[i], sizeof info.secondary_names[i], "%s", clauses.secondary_names[i]);
    if (clauses.secondary_names[i][0] != '\0') n = i + 1;
  }
  info.secondary_count = static_cast<std::uint16_t>(n);
  if (!vec_request_edit(handle, scf)) return false;
  const sca_error_code rc = sca_change_node(scf, id, &info);
  sca_end_edit(scf);
  if (rc != SCA_OK) {
    vec_sca_failed(rc, "vectype", function);
    return false;
  }
  return true;
}

// Finds the named channel and puts the attributes and clause names on it. Attributes 2 accepts a
// single channel of any of the three I/O types and never a group; other values try output and
// buried channels first and then groups.
int type_statement(int handle, const pg_tree* word, sca_handle scf, std::int32_t attributes, bool clauses_allowed,
                   const char* function) {
  if (word == nullptr || word->text == nullptr) {
    vec_internal_error(VEC_I_NO_WORD, function);
    return 0;
  }
  const std::string name = word->text;
  const auto line = static_cast<std::uint32_t>(word->line);
  scf_node_info clauses{};
  if (clauses_allowed && !vec_process_secondary_info(handle, word->next, &clauses)) return 0;
  std::uint16_t id = 0;
  if (attributes == 2) {
    for (std::int32_t iob : {SCA_INPUT, SCA_OUTPUT, SCA_BURIED})
      if (find_node(scf, name, iob, &id)) return change_node(handle, scf, id, attributes, clauses, function);
    vec_add_file_location(handle, line, name.c_str());
    vec_message(handle, VEC_E_NO_SUCH_NODE, name.c_str(), "");
    return 0;
  }
  for (std::int32_t iob : {SCA_OUTPUT, SCA_BURIED})
    if (find_node(scf, name, iob, &id)) return change_node(handle, scf, id, attributes, clauses, function);
  // Input groups are searched as well, so that naming one brings the input-member message and not
  // the one for an unknown node.
  for (std::int32_t iob : {SCA_OUTPUT, SCA_BURIED, SCA_INPUT}) {
    if (!find_group(scf, name, iob, &id)) continue;
    std::uint16_t ids[VEC_MAX_MEMBERS];
    scf_group_info info{};
    info.members = ids;
    int found = 0;
    if (sca_get_group_info(scf, id, VEC_MAX_MEMBERS, &info, &found) != SCA_OK || !found) {
      vec_internal_error(VEC_I_SCA_FAILED, "vectype", function);
      return 0;
    }
    bool input_member = false;
    for (int i = 0; i < info.member_count && !input_member; ++i) {
      scf_node_info member{};
      if (sca_get_node_info(scf, ids[i], &member) != SCA_OK) {
        vec_internal_error(VEC_I_SCA_FAILED, "vectype", function);
        return 0;
      }
      // Members are changed one at a time, each in its own edit session, until the first input
      // member ends the loop.
      if (member.iob_type == SCA_INPUT) input_member = true;
      else if (!change_node(handle, scf, ids[i], attributes, clauses, function)) return 0;
    }
    if (input_member) {
      vec_add_file_location(handle, line, name.c_str());
      vec_message(handle, VEC_E_INPUT_MEMBER, name.c_str());
      return 0;
    }
    return 1;
  }
  vec_add_file_location(handle, line, name.c_str());
  vec_message(handle, VEC_E_NO_SUCH_NODE, name.c_str(), " as an output or buried node");
  return 0;
}

}  // namespace

// The 2 is also what type_statement tests to choose its lookup rules, so both places have to
// change together.
int vec_process_machine_cmd(int handle, const pg_tree* word, sca_handle scf_handle) {
  return type_statement(handle, word, scf_handle, 2, true, "vec_process_machine_cmd");
}

int vec_process_register_cmd(int handle, const pg_tree* word, sca_handle scf_handle) {
  return type_statement(handle, word, scf_handle, 3, true, "vec_process_register_cmd");
}

// Takes no clauses: words after the name are not read, and the empty clause record clears the
// clock, preset and clear names the channel had.
int vec_process_comb_cmd(int handle, const pg_tree* word, sca_handle scf_handle) {
  return type_statement(handle, word, scf_handle, 4, false, "vec_process_comb_cmd");
}
