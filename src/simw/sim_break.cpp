// Breakpoints: named sets of conditions on nodes, groups and the simulation
// time, evaluated after every completed time step; a breakpoint whose
// conditions all hold pauses the run.  The list runs from the newest
// breakpoint to the oldest.

#include <strings.h>

#include <cstring>
#include <string>

#include "bigmaths/bm_bigmaths.h"
#include "genlib/ge_string.h"
#include "simw/sim_internal.h"

// Adding a breakpoint resolves each condition's name to a node, a group or the time, and links the
// record in at the head of this list only once all of them resolve. The run's evaluation then
// walks the list, tests the conditions through sim_check_breakpoint and reports each hit. The list
// owns its records, and each record owns its condition array and the level vectors of its group
// conditions, so removal goes through free_breakpoint. Conditions hold node numbers and table
// indexes, which mean something only for the netlist and group tables they were resolved against.
sim_breakpoint* sim_breakpoints = nullptr;

namespace {

constexpr int kVectorBytes = SIM_GROUP_WIDTH * static_cast<int>(sizeof(logic_level));

// Indexed directly by the operator code, so the order here must follow the SIM_BREAK_ operator
// values.
const char* const kOperators[] = {" = ", " != ", " > ", " >= ", " < ", " <= ", " >-> "};

// Frees a record and all it owns but does not touch the list, so a linked record must be unlinked
// first. It also serves records whose conditions were only partly resolved.
void free_breakpoint(sim_breakpoint* b) {
  for (int i = 0; i < b->condition_count && b->conditions != nullptr; ++i) {
    sim_break_condition& c = b->conditions[i];
    if (c.kind == SIM_BREAK_GROUP) {
      sim_free_func(&c.group_value);
      sim_free_func(&c.group_previous);
    }
  }
  sim_free_func(&b->conditions);
  sim_free_func(&b);
}

bool has_wildcards(const char* name) { return std::strpbrk(name, "*?") != nullptr; }

// The width of the group a condition names.
int group_width(const sim_break_condition& c) {
  // An index beyond the table gives width 0 instead of reading past its end.
  const auto& table = c.group_table ? sim_group_state.channel_groups : sim_group_state.netlist_groups;
  return c.target < table.size() ? table[c.target].member_count : 0;
}

std::string group_name(const sim_break_condition& c) {
  const auto& table = c.group_table ? sim_group_state.channel_groups : sim_group_state.netlist_groups;
  return c.target < table.size() ? table[c.target].name : std::string();
}

sim_time condition_time(const sim_break_condition& c) {
  // The time is kept as three 16-bit words, lowest first: {1, 2, 0} is 1 + 2 * 65536 = 131073
  // steps, or 13107.3 ns.
  return sim_time{c.time[0]} | (sim_time{c.time[1]} << 16) | (sim_time{c.time[2]} << 32);
}

// Ordered tests on a comparison result.
bool ordered(int op, int c) {
  // A result that is neither 1 nor -1 passes both >= and <= and fails both strict tests.
  switch (op) {
    case SIM_BREAK_GREATER: return c == 1;
    case SIM_BREAK_GREATER_EQUAL: return c != -1;
    case SIM_BREAK_LESS: return c == -1;
    case SIM_BREAK_LESS_EQUAL: return c != 1;
    default: return false;
  }
}

}  // namespace

const char* sim_operator_to_char(int op) {
  return op >= 0 && op < static_cast<int>(std::size(kOperators)) ? kOperators[op] : "?";
}

// Resolves names in a fixed order: .TIME, then a netlist node, then a group, so a node hides a
// group of the same name. It stops at the first failure and leaves what it has allocated in the
// conditions for the caller to free.
int sim_check_conditions(sim_break_condition* conditions, int count, const char* const* names, const int* operators,
                         const void* const* values, const int* radixes) {
  for (int i = 0; i < count; ++i) {
    sim_break_condition& c = conditions[i];
    c.op = operators[i];
    if (strcasecmp(names[i], ".TIME") == 0) {
      c.kind = SIM_BREAK_TIME;
      // For .TIME the value points to the binary time words, not to text, and must not be null.
      std::memcpy(c.time, values[i], sizeof c.time);
      continue;
    }
    const char* value = static_cast<const char*>(values[i]);
    if (sim_globals.netlist_loaded) {
      sim_netlist_lock lock;
      if (!lock.held()) return SIM_LOCK_FAILED;
      const std::uint32_t name = sna_find_name(0, names[i], sim_snf_handle);
      const snf_name* record = name != 0 ? sna_map_name(name, sim_snf_handle) : nullptr;
      if (record != nullptr) {
        c.kind = SIM_BREAK_NODE;
        c.target = record->node;
        // For a node this field holds the name's number; only for a group does it choose between
        // the channel and netlist tables.
        c.group_table = name;
        c.node_value = sim_char_to_level(value != nullptr ? value[0] : '\0');
        // Starting from X lets a "becomes 1" test hold at the first check if the node is already
        // at 1.
        c.node_previous = SIM_LEVEL_X;
        continue;
      }
    }
    char** list_names = nullptr;
    char** list_values = nullptr;
    int found = 0;
    // Only whether a group matches is of interest here, so the lists are freed at once.
    const bool any = sim_grp_find_groups(names[i], SCA_HEX, &list_names, &list_values, &found) == 1 && found > 0;
    if (any) sim_free_lists(list_names, list_values, found);
    int is_channel = 0, index = 0;
    if (any && sim_grp_find_index_from_name(names[i], &is_channel, &index)) {
      // The kind is set before the vectors are allocated, so that free_breakpoint releases the
      // first one if the second cannot be had.
      c.kind = SIM_BREAK_GROUP;
      c.target = static_cast<std::uint32_t>(index);
      c.group_table = is_channel ? 1 : 0;
      c.group_value = static_cast<logic_level*>(sim_alloc(kVectorBytes));
      c.group_previous = static_cast<logic_level*>(sim_alloc(kVectorBytes));
      if (c.group_value == nullptr || c.group_previous == nullptr) return SIM_OUT_OF_MEMORY;
      sim_grp_alias_to_value(names[i], value != nullptr ? value : "", c.group_value, radixes[i], group_width(c));
      continue;
    }
    sim_error(SIM_E_UNKNOWN_CONDITION, names[i]);
    return SIM_UNKNOWN_NAME;
  }
  return SIM_OK;
}

int sim_add_breakpoint(const char* name, int count, const char* const* names, const int* operators,
                       const void* const* values, const int* radixes) {
  auto* b = static_cast<sim_breakpoint*>(sim_alloc(sizeof(sim_breakpoint)));
  if (b == nullptr) return SIM_OUT_OF_MEMORY;
  b->conditions = count > 0 ? static_cast<sim_break_condition*>(sim_alloc(sizeof(sim_break_condition) *
                                                                          static_cast<std::size_t>(count)))
                            : nullptr;
  // A count of zero or less ends here too, with the same answer as a failed allocation.
  if (b->conditions == nullptr) {
    sim_free_func(&b);
    return SIM_OUT_OF_MEMORY;
  }
  // Set before the conditions are resolved, because free_breakpoint relies on it to find their
  // vectors after a failure.
  b->condition_count = count;
  std::snprintf(b->name, sizeof b->name, "%s", name);
  b->enabled = 1;
  if (const int r = sim_check_conditions(b->conditions, count, names, operators, values, radixes); r != SIM_OK) {
    free_breakpoint(b);
    return r;
  }
  b->next = sim_breakpoints;
  sim_breakpoints = b;
  return SIM_OK;
}

void sim_delete_breakpoint(const char* name) {
  if (name == nullptr) return;
  // A name with wildcards deletes every breakpoint it matches; a plain name the newest one.
  const bool all = has_wildcards(name);
  // The link points at the pointer leading to the current record, so the head needs no special
  // case. After a removal it stays put, since it already leads to the next record: deleting B from
  // C, B, A leaves C's link on A.
  for (sim_breakpoint** link = &sim_breakpoints; *link != nullptr;) {
    sim_breakpoint* b = *link;
    const bool match = all ? ge_wildcard_text_compare(name, b->name) != 0 : strcasecmp(name, b->name) == 0;
    if (!match) {
      link = &b->next;
      continue;
    }
    *link = b->next;
    free_breakpoint(b);
    if (!all) return;
  }
}

void sim_free_breakpoints() {
  while (sim_breakpoints != nullptr) {
    sim_breakpoint* next = sim_breakpoints->next;
    free_breakpoint(sim_breakpoints);
    sim_breakpoints = next;
  }
}

void sim_dispose_breakpoints() {
  // Records the deletion as a command line before the list goes; sim_free_breakpoints alone leaves
  // no such trace.
  sim_append_both("BREAK DELETE %s\n", "*");
  sim_free_breakpoints();
}

int sim_breakpoints_exist() { return sim_breakpoints != nullptr ? 1 : 0; }

// Conditions are joined by AND and tested in order up to the first false one. Those after it are
// not looked at, so their previous levels stay as of their own last test. With null arguments
// *all_true is left unset.
int sim_check_breakpoint(sim_break_condition* conditions, int count, int* all_true) {
  if (conditions == nullptr || all_true == nullptr) return SIM_OK;
  int ok = 1;
  for (int i = 0; i < count && ok; ++i) {
    sim_break_condition& c = conditions[i];
    switch (c.kind) {
      case SIM_BREAK_NODE: {
        const sim_node_data* data = sim_get_node_data(c.target);
        const logic_level level = data != nullptr ? data->level : SIM_LEVEL_X;
        switch (c.op) {
          case SIM_BREAK_EQUAL: ok = level == c.node_value; break;
          case SIM_BREAK_NOT_EQUAL: ok = level != c.node_value; break;
          // With 1 wanted, a step from 0 to 1 holds, while a following check still at 1 does not,
          // because the previous level is then 1 as well.
          case SIM_BREAK_BECOMES: ok = level == c.node_value && c.node_previous != c.node_value; break;
          default: {
            // Ordered tests compare the levels as a one-member group does.
            const logic_level want = c.node_value;
            ok = ordered(c.op, sim_grp_compare_levels(&level, &want, 1));
          }
        }
        // Must follow the test, which still needs the level of the check before.
        c.node_previous = level;
        break;
      }
      case SIM_BREAK_GROUP: {
        logic_level current[SIM_GROUP_WIDTH] = {};
        const int width = group_width(c);
        sim_grp_group_logic_level(c.group_table ? 1 : 0, static_cast<int>(c.target), current);
        // Group levels sit at the end of the fixed-size vector: a group of 4 uses its last 4
        // entries, so both sides are compared from this offset.
        const int from = SIM_GROUP_WIDTH - width;
        const int cmp = sim_grp_compare_levels(current + from, c.group_value + from, width);
        switch (c.op) {
          case SIM_BREAK_EQUAL: ok = cmp == 0; break;
          case SIM_BREAK_NOT_EQUAL: ok = cmp != 0; break;
          case SIM_BREAK_BECOMES:
            ok = cmp == 0 && sim_grp_compare_levels(c.group_previous + from, current + from, width) != 0;
            break;
          default: ok = ordered(c.op, cmp);
        }
        std::memcpy(c.group_previous, current, sizeof current);
        break;
      }
      case SIM_BREAK_TIME: {
        const sim_time at = condition_time(c);
        // Gives the same -1, 0 or 1 as ordered expects. Equality needs a check made at exactly the
        // given time.
        const int t = sim_current_time > at ? 1 : sim_current_time < at ? -1 : 0;
        switch (c.op) {
          case SIM_BREAK_EQUAL: ok = t == 0; break;
          case SIM_BREAK_NOT_EQUAL: ok = t != 0; break;
          case SIM_BREAK_BECOMES: break;
          default: ok = ordered(c.op, t);
        }
        break;
      }
      default: ok = 0;
    }
  }
  *all_true = ok;
  return SIM_OK;
}

int sim_evaluate_breakpoints(int* fired) {
  *fired = 0;
  // The walk goes on after a hit, so several breakpoints can report at the same time step.
  // Disabled ones are passed over and keep their last hit mark and previous levels.
  for (sim_breakpoint* b = sim_breakpoints; b != nullptr; b = b->next) {
    if (b->condition_count == 0 || !b->enabled) continue;
    int all = 0;
    sim_check_breakpoint(b->conditions, b->condition_count, &all);
    b->hit = all;
    if (!all) continue;
    const std::string when = sim_time_text(sim_current_time);
    // Simulation Time shows the breakpoint's time while its box is up.
    sim_update_meters(sim_current_time);
    sim_info(SIM_M_BREAKPOINT, b->name, when.c_str());
    msg_msg(sim_msg_handle, SIM_S_BREAKPOINT, b->name, when.c_str());
    *fired = 1;
  }
  return SIM_OK;
}

int sim_list_breakpoints(const char* pattern) {
  if (!sim_history_active) return SIM_OK;
  sim_netlist_lock lock;
  // Node names are read from the netlist below, so a loaded netlist must be locked; without one
  // the listing goes ahead.
  if (sim_globals.netlist_loaded && !lock.held()) return SIM_LOCK_FAILED;
  int number = 0;
  for (const sim_breakpoint* b = sim_breakpoints; b != nullptr; b = b->next) {
    if (!ge_wildcard_text_compare(pattern, b->name)) continue;
    // The number counts the breakpoints listed, not their places in the whole list. The line is
    // left open for the first condition to finish it.
    sim_append_hist("   %d %12s %c", ++number, b->name, b->hit == 1 ? 'Y' : 'N');
    for (int i = 0; i < b->condition_count; ++i) {
      const sim_break_condition& c = b->conditions[i];
      std::string name = "Unknown";
      std::string value = "???";
      if (c.kind == SIM_BREAK_NODE) {
        char text[SIM_PATH_SIZE + 1] = "";
        sna_node_name(c.target, text, sim_snf_handle);
        name = text;
        value = std::string(1, sim_level_to_char(c.node_value));
      } else if (c.kind == SIM_BREAK_GROUP) {
        name = group_name(c);
        char text[SCA_LEVEL_TEXT_SIZE] = "";
        sim_grp_group_level(name.c_str(), text, SCA_HEX);
        value = text;
      } else if (c.kind == SIM_BREAK_TIME) {
        name = ".TIME";
        value = sim_time_text(sim_current_time);
      }
      // The first condition ends the breakpoint's own line; later ones get lines of their own, led
      // by & because all must hold.
      sim_append_hist(i == 0 ? "      %12s %3s %12s\n" : "    & %12s %3s %12s\n", name.c_str(),
                      sim_operator_to_char(c.op), value.c_str());
    }
  }
  return SIM_OK;
}
