// Initial values, power-on and the two-phase initialisation: keeps the
// user's initial values by node, applies the power-on levels of registers
// and wired nodes, and settles the netlist at the start time before the
// first stimulus is simulated.  Also the reset to power-up levels, the
// copies that let the Initialize Nodes dialog be cancelled, and the listing
// of nodes by name pattern and kind.

#include <cstring>
#include <string>

#include "simw/sim_internal.h"

// Initial values travel through sim_init_table, one entry per node, where -1 means no initial
// value. The node and group setters and sim_power_on fill it; phase one and phase two copy it back
// onto the nodes. sim_two_phase_init runs phase one, phase two, the check and the cleanup in that
// order: phase one parks the later stimuli in old_elist, and the cleanup puts them back into the
// queue. The phases share the event queue and the list of active devices, and settle works the
// queue off.
sim_level_vector sim_init_table;
// Meaningful only while sim_init_copy_exists is set; a clear flag tells sim_use_copy_of_state that
// the dialog opened without a table.
sim_level_vector sim_init_copy;
sim_level_vector sim_net_copy;
bool sim_init_table_exists = false;
bool sim_init_copy_exists = false;
bool sim_net_copy_exists = false;
// Set once the dialog has applied its displayed levels, so that a later OK does not ask again.
int sim_nodes_already_initialized = 0;

namespace {

const char* const kUnit = "siminit";
constexpr int kMaxListed = 8192;

bool is_register(std::uint32_t type) {
  switch (type) {
    case SNF_DFF:
    case SNF_DFFE:
    case SNF_DFF_F:
    case SNF_DFFEF:
    case SNF_JKFF:
    case SNF_JKFFE:
      return true;
    default:
      return false;
  }
}

// Keeps level and projected_level equal; a difference between the two is what record_output takes
// for a change of level.
void set_node(std::uint32_t node, logic_level level) {
  sim_unshare_node(node);
  sim_note_node_writes();
  sim_node_data* data = sim_get_node_data(node);
  data->level = data->projected_level = level;
}

// Runs initialisation steps until nothing is left; after every 4000 steps
// the oscillation is cleared as during the preparation.
void settle() {
  int steps = 0;
  while (sim_event_list != nullptr) {
    // A failed step or a refused yield can leave events queued. That does no harm to the next
    // phase, since each one that follows a settle starts by dropping the queue or does so before
    // it queues its own events.
    if (sim_init_step() != SIM_OK) break;
    if (!sim_yield()) break;
    // The count is raised before the test, so with a limit of 4000 the clearing runs after step
    // 4001 and the count starts again.
    if (++steps > SIM_OSCILLATION_PASSES) {
      // Raised only around the clearing and then restored, because sim_check_two_phase settles
      // with the flag at 0.
      const int saved = sim_initializing;
      sim_initializing = 1;
      sim_clear_oscillation();
      sim_initializing = saved;
      steps = 0;
    }
  }
}

// Every device listed as active: device 1 at the end, the last at the head.
void list_all_devices() {
  // With sim_device_count at 4 the links become 3 to 2 to 1 to -1 and the head is 3. The end is -1
  // because a link of 0 means that the device is not listed, which is what sim_check_two_phase
  // tests.
  for (std::uint32_t d = 1; d < sim_device_count; ++d)
    sim_active_links[d] = d == 1 ? -1 : static_cast<std::int32_t>(d - 1);
  sim_first_active_device = sim_device_count > 1 ? static_cast<std::int32_t>(sim_device_count - 1) : -1;
}

const char* radix_word(int radix) {
  static const char* const kWords[] = {"BIN", "OCT", "DEC", "HEX"};
  return radix >= 0 && radix <= 3 ? kWords[radix] : nullptr;
}

}  // namespace

// --- The table -------------------------------------------------------------------------------

int sim_setup_init_table() {
  sim_trace("sim_setup_init_table");
  try {
    // -1 is distinct from SIM_LEVEL_X, so "nothing chosen" cannot be mistaken for a level.
    sim_init_table.assign(sim_node_count, -1);
  } catch (const std::bad_alloc&) {
    sim_destroy_init_table();
    return SIM_OUT_OF_MEMORY;
  }
  sim_init_table_exists = true;
  return SIM_OK;
}

int sim_clear_init_table() {
  sim_trace("sim_clear_init_table");
  // Without a table one is made, so success leaves a table filled with -1 in both cases.
  if (!sim_init_table_exists) return sim_setup_init_table();
  std::fill(sim_init_table.begin(), sim_init_table.end(), -1);
  return SIM_OK;
}

void sim_destroy_init_table() {
  sim_trace("sim_destroy_init_table");
  // Swapping with an empty vector gives the memory back, which clear() alone need not do.
  sim_level_vector().swap(sim_init_table);
  sim_init_table_exists = false;
}

logic_level sim_init_value(std::uint32_t node) {
  // A missing table and a node beyond its end both read as -1, so callers need a single test.
  return sim_init_table_exists && node < sim_init_table.size() ? sim_init_table[node] : -1;
}

// --- User initial values ---------------------------------------------------------------------

int sim_initialize_node(const char* pattern, const char* level_text) {
  sim_netlist_lock lock;
  if (!lock.held()) return SIM_UNKNOWN_NAME;
  // Only the first character of the text counts. A level that cannot be read, or X, is refused
  // before the table is touched.
  const logic_level level = sim_char_to_level(level_text != nullptr ? level_text[0] : '\0');
  if (level < 0 || level == SIM_LEVEL_X) return SIM_UNKNOWN_NAME;
  if (!sim_init_table_exists && sim_setup_init_table() != SIM_OK) return SIM_UNKNOWN_NAME;
  bool matched = false;
  for (std::uint32_t name = sna_find_name(0, pattern, sim_snf_handle); name != 0;
       name = sna_find_name(name, pattern, sim_snf_handle)) {
    const snf_name* record = sna_map_name(name, sim_snf_handle);
    // A name without a record or with a node out of range is skipped and does not count as a
    // match.
    if (record == nullptr || record->node >= sim_node_count) continue;
    // The table entry is needed besides the level on the node: phase one first sets the nodes to X
    // and then restores only what the table holds.
    sim_init_table[record->node] = level;
    set_node(record->node, level);
    matched = true;
  }
  if (!matched) return SIM_UNKNOWN_NAME;
  sim_append_both("NODE INITIALIZE %s = %c\n", pattern, level_text[0]);
  return SIM_OK;
}

int sim_initialize_group(const char* pattern, const char* value, int radix) {
  if ((!sim_group_state.channel_part || !sim_globals.mappings_valid) &&
      sim_grp_setup_group_table(0, 1) != SIM_OK)
    return SIM_UNKNOWN_NAME;
  if (!sim_init_table_exists && sim_setup_init_table() != SIM_OK) return SIM_UNKNOWN_NAME;
  char** names = nullptr;
  char** values = nullptr;
  int count = 0;
  if (!sim_grp_find_groups(pattern, radix, &names, &values, &count)) return SIM_UNKNOWN_NAME;
  int r = SIM_OK;
  for (int g = 0; g < count && r == SIM_OK; ++g) {
    logic_level levels[SIM_GROUP_WIDTH];
    r = sim_grp_alias_to_value(names[g], value, levels, radix, SIM_GROUP_WIDTH);
    int is_channel = 0, index = 0;
    // A failed conversion ends the loop through its condition, with the groups before it already
    // set. A group whose index is not found is merely skipped. Both ways lead on to the freeing of
    // the lists.
    if (r != SIM_OK || !sim_grp_find_index_from_name(names[g], &is_channel, &index)) continue;
    const sim_group_entry& group =
        is_channel ? sim_group_state.channel_groups[index] : sim_group_state.netlist_groups[index];
    for (std::uint16_t k = 0; k < group.member_count; ++k) {
      // The values sit at the right end of the array. With four members, member 0 takes entry
      // SIM_GROUP_WIDTH - 4 and member 3 the last entry.
      const logic_level level = levels[SIM_GROUP_WIDTH - group.member_count + k];
      const std::uint32_t node = group.members[k];
      if (node >= sim_node_count) continue;
      sim_init_table[node] = level;
      set_node(node, level);
    }
  }
  sim_free_lists(names, values, count);
  if (const char* word = radix_word(radix))
    sim_append_both("GROUP INITIALIZE %s\\%s = %s\n", pattern, word, value);
  else
    sim_internal_error(SIM_I_INTERNAL, kUnit, "sim_initialize_group");
  return r;
}

// --- Power-on and reset ----------------------------------------------------------------------

int sim_power_on() {
  if (!sim_init_table_exists && sim_setup_init_table() != SIM_OK) return SIM_OUT_OF_MEMORY;
  for (std::uint32_t d = 1; d < sim_device_count; ++d) {
    const sim_device_data* device = sim_get_device_data(d);
    const snf_device* record = device->record;
    if (is_register(record->type)) {
      // The edge state starts from 0, so the first comparison does not use a level left by an
      // earlier run.
      if (device->model_data != nullptr) static_cast<sim_edge_state*>(device->model_data)->previous_level = 0;
      const std::uint32_t out = record->pins()[0];
      // Only entries still at -1 are filled, so a value chosen by the user wins over the power-on
      // level. Pin 0 is the register's output.
      if (sim_init_table[out] == -1) sim_init_table[out] = SIM_LEVEL_0;
    } else if (record->type == SNF_WAND) {
      // Two passes are needed, since whether one driver is bidirectional must be known before the
      // entries of the others are written. Take drivers 5 and 6 without entries, 6 bidirectional
      // and 5 an input pin: both nodes go to Z, but only 6 gets a table entry. With no
      // bidirectional driver the table stays as it is.
      bool bidir = false;
      for (std::uint32_t p = 1; p < record->pin_count(); ++p) {
        set_node(record->pins()[p], SIM_LEVEL_Z);
        bidir = bidir || sna_bidir_pin(record->pins()[p], sim_snf_handle);
      }
      for (std::uint32_t p = 1; bidir && p < record->pin_count(); ++p) {
        const std::uint32_t driver = record->pins()[p];
        if (!sna_input_pin(driver, sim_snf_handle) && sim_init_table[driver] == -1)
          sim_init_table[driver] = SIM_LEVEL_Z;
      }
    }
  }
  return SIM_OK;
}

int sim_reset_state() {
  sim_append_both("RESET\n");
  // The user's initial values are dropped even when no netlist is loaded. The result is 1 then and
  // after a full reset, and 0 only when the lock is not obtained.
  if (sim_init_table_exists) sim_destroy_init_table();
  if (!sim_globals.netlist_loaded) return 1;
  sim_netlist_lock lock;
  if (!lock.held()) return 0;
  sim_note_node_writes();
  for (std::uint32_t n = 1; n < sim_node_count; ++n) sim_get_node_data(n)->level = SIM_LEVEL_X;
  // Must follow the sweep to X above, which would otherwise wipe out the register and wired-node
  // levels.
  for (std::uint32_t d = 1; d < sim_device_count; ++d) {
    const snf_device* record = sna_map_device(d, sim_snf_handle);
    if (record == nullptr || record->pin_count() == 0) continue;
    if (is_register(record->type)) sim_get_node_data(record->pins()[0])->level = SIM_LEVEL_0;
    if (record->type == SNF_WAND)
      for (std::uint32_t p = 1; p < record->pin_count(); ++p)
        sim_get_node_data(record->pins()[p])->level = SIM_LEVEL_Z;
  }
  return 1;
}

// --- Two-phase initialisation ----------------------------------------------------------------

int sim_phase_one_init() {
  for (std::uint32_t n = 0; n < sim_node_count; ++n) set_node(n, SIM_LEVEL_X);
  int r = sim_schedule_input_at(1, SIM_LEVEL_1, sim_start_time);
  if (r == SIM_OK) r = sim_schedule_input_at(2, SIM_LEVEL_0, sim_start_time);
  // Runs before the loop below reads the table, because it adds the power-on defaults to it.
  if (r == SIM_OK) r = sim_power_on();
  for (std::uint32_t n = 0; r == SIM_OK && n < sim_node_count; ++n) {
    const logic_level level = sim_init_value(n);
    if (level == -1) continue;
    set_node(n, level);
    r = sim_schedule_input_at(n, level, sim_start_time);
  }
  if (r != SIM_OK) return r;
  // Only the first time point takes part; later stimuli wait in old_elist.
  old_elist = nullptr;
  // Cuts the time-ordered queue at the first later time. With headers at 0, 50 and 100, the one at
  // 0 stays and old_elist takes 50 and 100.
  for (sim_event_header* h = sim_event_list; h != nullptr && h->next != nullptr; h = h->next) {
    if (h->next->time > sim_event_list->time) {
      old_elist = h->next;
      h->next = nullptr;
      break;
    }
  }
  // The queue was cut by hand, so a remembered position could lie in the parked part.
  sim_forget_queue_hint();
  settle();
  return SIM_OK;
}

int sim_phase_two_init() {
  // Settling in phase one may have moved these nodes off their initial values, so they are put
  // back. This has to come before the table is cleared.
  for (std::uint32_t n = 0; n < sim_node_count; ++n)
    if (const logic_level level = sim_init_value(n); level != -1) set_node(n, level);
  if (int r = sim_clear_init_table(); r != SIM_OK) return r;
  list_all_devices();
  sim_drop_queue();
  // settle does nothing on an empty queue, so a fresh entry at the current time is needed to get
  // the listed devices evaluated.
  if (int r = sim_new_queue_at(sim_current_time); r != SIM_OK) return r;
  settle();
  return SIM_OK;
}

int sim_check_two_phase() {
  sim_current_time = sim_start_time;
  sim_initializing = 0;
  for (std::uint32_t d = 1; d < sim_device_count; ++d) {
    sim_device_data* device = sim_get_device_data(d);
    // A listed device has a nonzero link, -1 at the end of the list included, so none is linked
    // twice. The others are pushed at the head.
    if (device->record->type != SNF_WAND || sim_active_links[d] != 0) continue;
    sim_active_links[d] = sim_first_active_device;
    sim_first_active_device = static_cast<std::int32_t>(d);
  }
  sim_drop_queue();
  int r = sim_new_queue_at(sim_current_time);
  if (r == SIM_OK) settle();
  sim_initializing = 1;
  return r;
}

int sim_cleanup_two_phase() {
  sim_destroy_init_table();
  for (std::uint32_t n = 0; n < sim_node_count; ++n) {
    sim_node_data* node = sim_get_node_data(n);
    node->last_change = sim_start_time;
    if (node->channel_index > 0) {
      sim_output_buffer& b = sim_output_transitions[static_cast<std::size_t>(node->channel_index)];
      // The open transition takes the settled level, so the recorded waveform starts from it and
      // not from the level held before initialisation.
      b.transitions[b.count].level = node->level;
    }
  }
  const int r = sim_reset_ram_state();
  // The remains of the settling must go before the parked stimuli are linked in; dropping
  // afterwards would discard those stimuli.
  sim_drop_queue();
  sim_event_list = old_elist;
  old_elist = nullptr;
  sim_forget_queue_hint();
  sim_current_time = sim_start_time;
  return r;
}

int sim_two_phase_init() {
  sim_trace("sim_two_phase_init");
  sim_first_active_device = -1;
  // The options are off while the phases run and are restored at the end.
  const int saved = sim_options;
  sim_options = 0;
  sim_phase_one_init();
  sim_phase_two_init();
  sim_check_two_phase();
  sim_cleanup_two_phase();
  sim_options = saved;
  return SIM_OK;
}

// --- Copies for the Initialize Nodes dialog --------------------------------------------------

int sim_make_copy_of_state() {
  try {
    // Remembers the absence of a table too, so that Cancel can remove one made while the dialog
    // was open.
    sim_init_copy_exists = sim_init_table_exists;
    if (sim_init_table_exists) sim_init_copy = sim_init_table;
    sim_net_copy.assign(sim_node_count, SIM_LEVEL_X);
    for (std::uint32_t n = 0; n < sim_node_count; ++n) sim_net_copy[n] = sim_get_node_data(n)->level;
    sim_net_copy_exists = true;
  } catch (const std::bad_alloc&) {
    sim_free_copy_of_state();
    return 0;
  }
  return 1;
}

int sim_use_copy_of_state() {
  int r = 1;
  if (sim_init_copy_exists) {
    // The table may have been destroyed or sized for another node count since the copy was taken,
    // so it is set up again first.
    if (!sim_init_table_exists || sim_init_table.size() != sim_init_copy.size())
      r = sim_setup_init_table() == SIM_OK;
    if (r) sim_init_table = sim_init_copy;
  } else {
    sim_destroy_init_table();
  }
  sim_note_node_writes();
  if (sim_net_copy_exists)
    for (std::uint32_t n = 0; n < sim_node_count && n < sim_net_copy.size(); ++n)
      sim_get_node_data(n)->level = sim_net_copy[n];
  sim_free_copy_of_state();
  return r;
}

void sim_free_copy_of_state() {
  sim_level_vector().swap(sim_init_copy);
  sim_level_vector().swap(sim_net_copy);
  sim_init_copy_exists = sim_net_copy_exists = false;
}

// --- Listing nodes ---------------------------------------------------------------------------

int sim_match_conditions(int mask, std::uint32_t node) {
  const sna_handle h = sim_snf_handle;
  if ((mask & 1) && (sna_input_pin(node, h) || sna_bidir_pin(node, h))) return 1;
  if ((mask & 2) && sna_output_or_bidir_pin(node, h)) return 1;
  // Bits 4, 8 and 16 concern buried nodes: 4 takes them all, 8 those without a register, 16 the
  // registered ones. A registered buried node thus fails mask 8 and passes 16 or 24. A
  // bidirectional pin passes with bit 1 as well as bit 2.
  const bool buried = (mask & (4 | 8 | 16)) && sna_buried_pin(node, h);
  if (!buried) return 0;
  if (mask & 4) return 1;
  const bool registered = sna_registered_pin(node, h) != 0;
  return ((mask & 8) && !registered) || ((mask & 16) && registered) ? 1 : 0;
}

int sim_find_nodes(const char* pattern, int mask, char*** names, char*** levels, int* count) {
  *names = *levels = nullptr;
  *count = 0;
  if (!sim_globals.netlist_loaded) {
    sim_error(SIM_S_NOTHING_LOADED);
    return 1;
  }
  // 31 covers the five node kinds; without one of them the result is an empty list and 1, not a
  // failure.
  if ((mask & 31) == 0) return 1;
  sim_netlist_lock lock;
  if (!lock.held()) return 0;
  std::vector<std::string> found_names, found_levels;
  for (std::uint32_t node = sna_find_node(0, pattern, sim_snf_handle);
       node != 0 && found_names.size() < kMaxListed; node = sna_find_node(node, pattern, sim_snf_handle)) {
    if (!sim_match_conditions(mask, node)) continue;
    found_names.push_back(sim_node_name_text(node));
    found_levels.push_back(std::string(1, sim_level_to_char(sim_get_node_data(node)->level)));
    if (sna_output_or_bidir_pin(node, sim_snf_handle)) ++node;  // its companion node is not listed
  }
  return sim_make_lists(found_names, found_levels, 0, 0, names, levels, count);
}
