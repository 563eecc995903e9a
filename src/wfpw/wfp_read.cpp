// Reading a waveform design: one node per channel with its clock, clear and
// preset, the states of state-machine channels, and the design truth table
// of every point in time at which a channel changes, with the value each
// non-input node must take next; and the checks that make a drawing
// impossible to build.

#include <cstring>

#include "cmpw/cmp_sequencer.h"
#include "wfpw/wfp_internal.h"

namespace {

// Turns the channels of a waveform design into the shared node, state and main truth table lists.
// wfp_read_scf opens and locks the design, then has the nodes built before the table, because rows
// are sized by the column count and levels are decoded through node records. The table comes from
// a walk in time: a node keeps a cursor to its current transition and the time that level ends,
// and a step moves the cursors that end first and appends a row. A row's output columns are filled
// one step later, since a clocked output needs the values that follow.
int node_index_of(uint16_t sca_id) {
  if (sca_id == 0) return -1;
  for (int k = 0; k < wfp_number_of_nodes; ++k) {
    if (wfp_node[static_cast<size_t>(k)]->sca_id == sca_id) return k;
  }
  return -1;
}

// An empty name means no such input and gives -1 silently; a name the design does not know gives
// -1 with an error.
int wfp_find_secondary_node(int node, const char* name) {
  if (name[0] == '\0') return -1;
  uint16_t id = 0;
  int found = 0;
  if (sca_find_node(wfp_scf_handle, name, SCA_NO_IOB, 0, &id, &found) == SCA_OK && found != 0) {
    return node_index_of(id);
  }
  wfp_locate(node, nullptr, nullptr);
  wfp_msg(kWfpEUnknownName, name, wfp_node[static_cast<size_t>(node)]->name.c_str());
  return -1;
}

// Stores the channels first and resolves clock, clear and preset names in a second loop, since a
// register may come before the channel that clocks it.
void wfp_init_nodes_from_scf() {
  uint16_t id = 0;
  int found = 0;
  std::vector<scf_node_info> infos;
  for (;;) {
    if (sca_find_node(wfp_scf_handle, "*", SCA_NO_IOB, id, &id, &found) != SCA_OK || found == 0) break;
    auto info = std::make_unique<scf_node_info>();
    if (sca_get_node_info(wfp_scf_handle, id, info.get()) != SCA_OK) continue;
    auto n = std::make_unique<wfp_node_rec>();
    n->name = info->name;
    n->sca_id = id;
    n->iob_type = info->iob_type;
    n->prim_type = info->attributes;
    n->machine_node_id = n->prim_type == WFP_STATE_MACHINE ? wfp_number_of_nodes : -1;
    wfp_node.push_back(std::move(n));
    ++wfp_number_of_nodes;
    infos.push_back(*info);
  }
  // Secondary inputs, in the order CLOCK, CLEAR, PRESET.
  for (int k = 0; k < wfp_number_of_nodes; ++k) {
    wfp_node_rec& n = *wfp_node[static_cast<size_t>(k)];
    const scf_node_info& info = infos[static_cast<size_t>(k)];
    for (int& slot : n.secondary_input) slot = -1;
    n.secondary_input[WFP_CLOCK] = wfp_find_secondary_node(k, info.secondary_names[0]);
    // The name list holds preset at 1 and clear at 2, while the slots go clock, clear, preset, so
    // the indexes must cross here.
    n.secondary_input[WFP_CLEAR] = wfp_find_secondary_node(k, info.secondary_names[2]);
    n.secondary_input[WFP_PRESET] = wfp_find_secondary_node(k, info.secondary_names[1]);
    const bool needs_clock = n.prim_type == WFP_REGISTERED || (n.prim_type == WFP_STATE_MACHINE && n.iob_type != SCA_INPUT);
    if (n.secondary_input[WFP_CLOCK] == -1 && needs_clock) {
      wfp_locate(k, nullptr, nullptr);
      wfp_msg(kWfpENoClock, n.name.c_str());
    }
  }
  // Channels of one name.
  for (int i = 0; i < wfp_number_of_nodes; ++i) {
    bool located = false;
    for (int j = i + 1; j < wfp_number_of_nodes; ++j) {
      if (wfp_node[static_cast<size_t>(j)]->name != wfp_node[static_cast<size_t>(i)]->name) continue;
      if (!located) wfp_locate(i, nullptr, nullptr);
      located = true;
      wfp_locate(j, nullptr, nullptr);
    }
    if (located) wfp_msg(kWfpEDuplicate, wfp_node[static_cast<size_t>(i)]->name.c_str());
  }
  // Output columns.
  wfp_number_of_table_bits = wfp_number_of_nodes;
  // Columns 0 to n-1 hold the nodes' present values and the output columns follow: with nodes a
  // (input), q and r, q gets column 3, r gets 4 and the table is 5 wide.
  for (auto& n : wfp_node) n->index = n->iob_type == SCA_INPUT ? -1 : wfp_number_of_table_bits++;
}

// Finds the record of this node and level, or makes one. An input may share a level with another
// machine and then has a record of its own; two non-input nodes sharing one are reported. State
// numbers run across nodes: with two states known, a new one gets number 2 and table value 5, and
// its node's max_value becomes 5.
int wfp_state_id(int node, int16_t level, sca_time t) {
  wfp_node_rec& n = *wfp_node[static_cast<size_t>(node)];
  for (int k = 0; k < wfp_number_of_states; ++k) {
    const wfp_state_rec& s = *wfp_state[static_cast<size_t>(k)];
    if (s.value != level) continue;
    if (s.node == node) return k;
    const wfp_node_rec& other = *wfp_node[static_cast<size_t>(s.node)];
    if (n.iob_type != SCA_INPUT && other.iob_type != SCA_INPUT) {
      wfp_locate(node, &t, &n.next_change_time);
      wfp_locate(s.node, &s.first_time, nullptr);
      char alias[SCA_MAX_NAME_LENGTH + 1] = "";
      sca_alias_from_node_value(wfp_scf_handle, level, alias);
      wfp_msg(kWfpESharedState, alias);
    }
  }
  auto s = std::make_unique<wfp_state_rec>();
  s->value = level;
  s->node = node;
  char alias[SCA_MAX_NAME_LENGTH + 1] = "";
  sca_alias_from_node_value(wfp_scf_handle, level, alias);
  s->name = alias;
  s->first_time = t;
  // Callers move next_change_time to the end of the new level before decoding it, so this is where
  // the state's first stay ends.
  s->first_end_time = n.next_change_time;
  wfp_state.push_back(std::move(s));
  n.max_value = wfp_number_of_states + 3;
  return wfp_number_of_states++;
}

// Codes 1 for high, 2 for low, 3 and up for states, and 0 for unknown or missing levels. Zero
// matches every value when tables are compared, so low needs a code of its own.
int wfp_sca_value_to_wfp_bit(int node, int16_t level, sca_time t) {
  switch (level) {
    case SCA_LEVEL_0: return 2;
    case SCA_LEVEL_1: return 1;
    case SCA_LEVEL_X:
    case SCA_LEVEL_Z:
    case -1: return 0;
    default: return wfp_state_id(node, level, t) + 3;
  }
}

wfp_table_entry* wfp_add_truth_table_entry(const std::vector<int>& values, sca_time t, int sequence_start) {
  wfp_table_entry* e = wfp_append_entry(&wfp_main_truth_table);
  e->values = values;
  e->start_time = t;
  e->sequence_start = sequence_start;
  return e;
}

void next_separator(sca_time after) {
  sca_time second = 0;
  int found = 0;
  if (sca_find_next_marker(wfp_scf_handle, SCA_MARKER_SEPARATOR, after, &wfp_boundary_time, &second, &found) != SCA_OK) {
    found = 0;
  }
  wfp_boundary_exits = found;
}

wfp_table_entry* wfp_goto_first_transition(std::vector<int>& values) {
  next_separator(0);
  scf_info info{};
  sca_get_scf_info(wfp_scf_handle, &info);
  for (int k = 0; k < wfp_number_of_nodes; ++k) {
    wfp_node_rec& n = *wfp_node[static_cast<size_t>(k)];
    sca_time start = 0;
    n.transition = sca_trans_ref{};
    if (sca_goto_transition(wfp_scf_handle, n.sca_id, info.start_time, &n.transition, &start) != SCA_OK) {
      n.transition = sca_trans_ref{};
    }
    // A channel without a level at the start counts as don't care and
    // ends at once.
    int16_t level = -1;
    n.next_change_time = info.start_time;
    if (n.transition) {
      const scf_transition& tr = sca_trans_at(n.transition);
      level = tr.level;
      n.next_change_time = start + tr.duration();
    }
    const int v = wfp_sca_value_to_wfp_bit(k, level, 0);
    values[static_cast<size_t>(k)] = v;
    n.default_value = n.power_up_value = v;
  }
  // Runs after the first loop because a clear or preset channel may come later in the list. When
  // one is high at the start, the level seen is a forced one, so the power-up value becomes 0
  // while default_value keeps the level for later checks.
  for (auto& n : wfp_node) {
    const int clear = n->secondary_input[WFP_CLEAR], preset = n->secondary_input[WFP_PRESET];
    if ((clear >= 0 && wfp_node[static_cast<size_t>(clear)]->default_value == 1) ||
        (preset >= 0 && wfp_node[static_cast<size_t>(preset)]->default_value == 1)) {
      n->power_up_value = 0;
    }
  }
  return wfp_add_truth_table_entry(values, 0, 1);
}

// Takes the earliest end time among the live cursors, steps the nodes that end there and appends a
// row. With ends at 100, 100 and 150 the row is at 100 and the third node's value carries over.
// Returns null once no cursor is left.
wfp_table_entry* wfp_find_next_transition(std::vector<int>& values) {
  mdp_AdvanceClock();
  bool any = false;
  sca_time t = 0;
  for (const auto& n : wfp_node) {
    if (!n->transition) continue;
    if (!any || n->next_change_time < t) t = n->next_change_time;
    any = true;
  }
  if (!any) return nullptr;
  for (auto& n : wfp_node) n->changed = n->transition && n->next_change_time == t ? 1 : 0;
  bool passed = false;
  // A change at the separator's own time belongs to the new sequence; several separators passed in
  // one step still mark one start.
  while (wfp_boundary_exits != 0 && t >= wfp_boundary_time) {
    next_separator(t);
    passed = true;
  }
  bool register_changed = false, input_changed = false;
  for (int k = 0; k < wfp_number_of_nodes; ++k) {
    wfp_node_rec& n = *wfp_node[static_cast<size_t>(k)];
    if (n.changed == 0) continue;
    if (n.prim_type == WFP_REGISTERED || n.prim_type == WFP_STATE_MACHINE) register_changed = true;
    if (n.iob_type == SCA_INPUT) input_changed = true;
    n.transition = sca_next_transition(n.transition);
    if (!n.transition) continue;
    const scf_transition& tr = sca_trans_at(n.transition);
    n.next_change_time += tr.duration();
    values[static_cast<size_t>(k)] = wfp_sca_value_to_wfp_bit(k, tr.level, t);
  }
  wfp_table_entry* e = wfp_add_truth_table_entry(values, t, passed ? 1 : 0);
  if (!input_changed && !register_changed && !passed) {
    for (int k = 0; k < wfp_number_of_nodes; ++k) {
      if (wfp_node[static_cast<size_t>(k)]->changed != 0) wfp_locate(k, &t, nullptr);
    }
    wfp_msg(kWfpENoCause, wfp_time_text(t).c_str());
  }
  return e;
}

// Sets what each non-input node must do in row e: a combinational node shows its present value, a
// clocked node goes to its value in the next row, and 0 asks for nothing. Clear is tested before
// preset, then a new sequence, then the clock, so a cleared node is not blamed for changing
// without an edge.
void wfp_fill_output_values(wfp_table_entry* e, const wfp_table_entry* next) {
  for (int i = 0; i < wfp_number_of_nodes; ++i) {
    const wfp_node_rec& q = *wfp_node[static_cast<size_t>(i)];
    if (q.index < 0) continue;
    const size_t c = static_cast<size_t>(q.index), self = static_cast<size_t>(i);
    const int k = q.secondary_input[WFP_CLOCK], r = q.secondary_input[WFP_CLEAR], s = q.secondary_input[WFP_PRESET];
    auto& v = e->values;
    v[c] = 0;
    if (next == nullptr) {
      if (q.prim_type == WFP_COMBINATIONAL) v[c] = v[self];
      continue;
    }
    const auto& w = next->values;
    if (q.prim_type == WFP_COMBINATIONAL) {
      v[c] = v[self];
    } else if (r >= 0 && w[static_cast<size_t>(r)] == 1) {
      // A register clears to low, a state machine to the state it had at the start of the design.
      const int expected = q.prim_type == WFP_STATE_MACHINE ? q.default_value : 2;
      if (w[self] != expected) {
        wfp_locate(i, &next->start_time, nullptr);
        wfp_msg(kWfpEClear, q.name.c_str(), wfp_node[static_cast<size_t>(r)]->name.c_str(),
                wfp_time_text(next->start_time).c_str());
      }
    } else if (s >= 0 && w[static_cast<size_t>(s)] == 1) {
      const int expected = q.prim_type == WFP_STATE_MACHINE ? q.default_value : 1;
      if (w[self] != expected) {
        wfp_locate(i, &next->start_time, nullptr);
        wfp_msg(kWfpEPreset, q.name.c_str(), wfp_node[static_cast<size_t>(s)]->name.c_str(),
                wfp_time_text(next->start_time).c_str());
      }
    } else if (next->sequence_start != 0) {
      // A new sequence needs no cause.
    } else if (k >= 0 && w[static_cast<size_t>(k)] == 1 && v[static_cast<size_t>(k)] == 2) {
      // Low (2) here and high (1) in the next row is the rising edge, so a node going from 2 to 1
      // across it stores 1 in this row. A clock of 0 on either side is no edge.
      v[c] = w[self];
    } else if (k >= 0 && w[self] != v[self]) {
      wfp_locate(i, &next->start_time, nullptr);
      wfp_msg(kWfpEOffClock, q.name.c_str(), wfp_node[static_cast<size_t>(k)]->name.c_str(),
              wfp_time_text(next->start_time).c_str());
    }
  }
}

void wfp_init_truth_table_from_scf() {
  std::vector<int> values(static_cast<size_t>(wfp_number_of_table_bits), 0);
  wfp_free_truth_table(&wfp_main_truth_table);
  wfp_table_entry* e = wfp_goto_first_transition(values);
  while (e != nullptr) {
    wfp_table_entry* next = wfp_find_next_transition(values);
    wfp_fill_output_values(e, next);
    e = next;
  }
}

}  // namespace

void wfp_read_scf(const char* design_path) {
  wfp_boundary_exits = 0;
  if (sca_create_temp_scf(nullptr, design_path, &wfp_scf_handle) != SCA_OK) {
    wfp_scf_handle = SCA_NULL_ID;
    wfp_msg(kWfpFOpenScf, design_path);
    return;
  }
  if (sca_begin_read(wfp_scf_handle) != SCA_OK) {
    wfp_msg(kWfpFLock, design_path);
    return;
  }
  // Raised so that wfp_clean_up can end the lock if a message unwinds out of the reading below.
  wfp_scf_read_locked = 1;
  wfp_init_nodes_from_scf();
  wfp_init_truth_table_from_scf();
  sca_end_read(wfp_scf_handle);
  wfp_scf_read_locked = 0;
  sca_close_scf(wfp_scf_handle);
  wfp_scf_handle = SCA_NULL_ID;
}
