// The channel file of a run and its input stimuli: opens and locks the file,
// fits the run's start and end times to it, maps its input channels to
// netlist nodes by name, and feeds the inputs' transitions into the event
// queue in batches while the simulation runs.

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <thread>

#include "genlib/ge_cfg.h"
#include "genlib/ge_file.h"
#include "simw/sim_internal.h"

// Connects a channel file to the simulation: it loads and locks the file, pairs input channels
// with netlist nodes, and turns their transitions into scheduled events. sim_load_scf comes first;
// sim_initialize_channel then maps the channels when needed and schedules the opening levels, and
// sim_inject_inputs continues each input from its saved cursor. sim_input_nodes links these steps:
// its entries count from 1, and a mapped node stores its entry number negated in channel_index,
// where 0 means unmapped. Waits and long steps call sim_yield, whose false result means the
// program is closing.
char sim_input_file[SIM_PATH_SIZE] = "";
char sim_scf_file[SIM_PATH_SIZE] = "";
scf_info sim_scf_info{};
std::uint16_t sim_scf_nodes = 0;
std::uint16_t sim_scf_inputs = 0;
std::uint16_t sim_scf_outputs = 0;
std::uint16_t sim_scf_burieds = 0;
std::vector<sim_input_channel, sim_allocator<sim_input_channel>> sim_input_nodes;
std::uint32_t sim_inputs_per_channel = SIM_INPUTS_PER_CHANNEL;

namespace {

const char* const kUnit = "simscf";
constexpr std::uint32_t kInputBatch = 1365;
// The changes of an input scheduled in one call of the queue.
constexpr std::size_t kInputChunk = 128;

int internal(const char* operation) { return sim_report_internal(kUnit, operation); }

// A path that sim_channel_held_back reports counts as present without a look at the disk.
bool file_exists(const char* path) {
  if (sim_channel_held_back(path)) return true;
  struct stat status;
  return path[0] != '\0' && ge_stat(path, &status) == 0;
}

// A channel's name, or empty when it cannot be read.
std::string channel_name(std::uint16_t channel) {
  scf_node_info info;
  if (sca_get_node_info(sim_globals.channel_handle, channel, &info) != SCA_OK) return "";
  return info.name;
}

// The node a channel name names (its first matching name), 0 when none.
std::uint32_t node_of_name(const std::string& name) {
  const std::uint32_t name_id = sna_find_name(0, name.c_str(), sim_snf_handle);
  if (name_id == 0) return 0;
  const snf_name* record = sna_map_name(name_id, sim_snf_handle);
  return record == nullptr ? 0 : record->node;
}

// A level of the channel file as a node level: state values become X.
logic_level channel_level(logic_level level) {
  return level >= 0 && level <= SIM_LEVEL_Z ? level : SIM_LEVEL_X;
}

// Maps one input channel; false when it is not used.
bool map_input(std::uint16_t channel, std::uint16_t* next_entry) {
  const std::string name = channel_name(channel);
  std::uint32_t node = node_of_name(name);
  // A name may lead to a node that is not an input pin. For a bidirectional pin the node after it
  // is used, so 12 becomes 13 as long as 13 is below sim_node_count; any other node counts as not
  // found.
  if (node != 0 && !sna_input_pin(node, sim_snf_handle))
    node = sna_bidir_pin(node, sim_snf_handle) && node + 1 < sim_node_count ? node + 1 : 0;
  if (node == 0) {
    sim_locate_channel(channel, sim_start_time);
    sim_warning(SIM_W_NO_NODE, "input", name.c_str());
    return false;
  }
  sim_node_data* data = sim_get_node_data(node);
  // The node already has a channel, so the first one mapped keeps it. A negative index leads back
  // to that channel's entry, from which the warning takes its name.
  if (data->channel_index != 0) {
    std::string other;
    if (data->channel_index < 0)
      other = channel_name(sim_input_nodes[static_cast<std::size_t>(-data->channel_index)].channel);
    sim_locate_channel(channel, sim_start_time);
    sim_locate_node(node, sim_start_time, 0);
    sim_warning(SIM_W_DUPLICATE_CHANNEL, name.c_str(), other.c_str());
    return false;
  }
  sim_input_nodes[*next_entry] = sim_input_channel{channel, node, sca_trans_walk{}, 0};
  data->channel_index = static_cast<std::int16_t>(-*next_entry);
  // Moves on only for a mapped channel, so entries stay contiguous although some channels are
  // skipped.
  ++*next_entry;
  return true;
}

}  // namespace

// --- Loading ---------------------------------------------------------------------------------

int sim_read_lock_channel(sca_handle handle) {
  sca_error_code code = sca_begin_read(handle);
  for (int attempt = 1; code == SCA_LOCKED && attempt < SIM_LOCK_TRIES; ++attempt) {
    if (!sim_yield()) return SIM_CLOSING;
    code = sca_begin_read(handle);
  }
  return code;
}

// On success the read lock is still held, and the caller has to end it, as sim_load_scf does.
int sim_read_scf() {
  switch (sca_read_scf(sim_globals.channel_handle)) {
    case SCA_OK:
      break;
    case SCA_OUT_OF_MEMORY:
      sim_error(SIM_S_OUT_OF_MEMORY);
      return SIM_OUT_OF_MEMORY;
    case SCA_BAD_VERSION:
      sim_error(SIM_S_DAMAGED, sim_input_file);
      return SIM_CHANNEL_FAILED;
    default:
      sim_error(SIM_S_CANT_OPEN, sim_input_file);
      return SIM_CHANNEL_FAILED;
  }
  sim_globals.channel_loaded = 1;
  const int code = sim_read_lock_channel(sim_globals.channel_handle);
  if (code == SIM_CLOSING) return SIM_CLOSING;
  if (code != SCA_OK) {
    sim_error(SIM_E_CHANNEL_IN_USE, sim_input_file);
    return SIM_CHANNEL_FAILED;
  }
  return SIM_OK;
}

int sim_load_scf() {
  if (sim_globals.channel_loaded) return SIM_CHANNEL_LOADED;
  sim_status_text status("Loading SCF...");
  if (!file_exists(sim_input_file)) {
    sim_error(SIM_S_CANT_OPEN, sim_input_file);
    return SIM_OK;
  }
  // A handle left open from before is used again, and only its content is read anew.
  if (sim_globals.channel_handle == 0) {
    sca_handle handle = 0;
    const sca_error_code code = sca_open_scf(sim_current_window, sim_input_file, 0, &handle, 0);
    if (code == SCA_OUT_OF_MEMORY) {
      sim_error(SIM_S_OUT_OF_MEMORY);
      return SIM_OUT_OF_MEMORY;
    }
    if (code != SCA_OK) return internal("sim_load_scf");
    sim_globals.channel_handle = handle;
  }
  if (int r = sim_read_scf(); r != SIM_OK) return r;
  sca_invalid_mapping(sim_globals.channel_handle);
  if (sim_set_start_end(1) != SCA_OK) return internal("sim_load_scf");
  sim_scf_nodes = sim_scf_info.node_count;
  if (sca_end_read(sim_globals.channel_handle) != SCA_OK) return internal("sim_load_scf");
  return SIM_OK;
}

// Clears the handle and the flags even when closing fails, so the file counts as unloaded either
// way. Returns 1 or 0, not a SIM status; having no open file counts as success.
int sim_unload_scf() {
  const sca_error_code code =
      sim_globals.channel_handle != 0 ? sca_close_scf(sim_globals.channel_handle) : SCA_OK;
  sim_globals.channel_loaded = 0;
  sim_globals.channel_locked = 0;
  sim_globals.mappings_valid = 0;
  sim_globals.channel_handle = 0;
  return code == SCA_OK ? 1 : 0;
}

// Fits the run's times into the file. On loading, an end time not after the start is moved to the
// file's end; before a run that happens only if the end is 0 or past the file. With a file end of
// 1000, start 600 and end 500, loading gives 600 to 1000, while a run keeps 500 and moves the
// start to the file's start.
int sim_set_start_end(int from_load) {
  const sca_error_code code = sca_get_scf_info(sim_globals.channel_handle, &sim_scf_info);
  if (code == SCA_OK) {
    const sim_time file_end = sim_scf_info.end_time;
    if ((from_load || sim_end_time == 0 || sim_end_time > file_end) &&
        (sim_start_time >= sim_end_time || sim_end_time > file_end)) {
      sim_end_time = file_end;
      sim_set_end_time(sim_end_time);
    }
    // Comes after the end time is settled, because the second test compares with the corrected
    // end. Only a start at or past the file's end is reported to the user; the other correction is
    // silent.
    if (sim_start_time >= file_end) {
      sim_error(SIM_S_START_CORRECTED, sim_time_text(sim_start_time).c_str(),
                sim_time_text(file_end).c_str());
      sim_start_time = sim_scf_info.start_time;
      sim_set_start_time(sim_start_time);
    } else if (sim_start_time >= sim_end_time) {
      sim_start_time = sim_scf_info.start_time;
      sim_set_start_time(sim_start_time);
    }
  }
  ge_put_prj_cfg("END_TIME", sim_time_text(sim_end_time).c_str());
  ge_put_prj_cfg("START_TIME", sim_time_text(sim_start_time).c_str());
  return code;
}

// --- Run-time locks --------------------------------------------------------------------------

int sim_lock_files() {
  if (!sim_globals.channel_loaded) {
    sim_error(SIM_S_NO_INPUT);
    return SIM_NO_CHANNEL_FILE;
  }
  // A channel lock already held is kept and not taken twice, so a repeated call goes straight on
  // to the netlist.
  if (!sim_globals.channel_locked) {
    int code = sca_ok_to_begin_edit(sim_globals.channel_handle);
    if (code == SCA_OK) code = sim_read_lock_channel(sim_globals.channel_handle);
    if (code == SCA_OK) {
      sim_globals.channel_locked = 1;
      sca_clear_edited_flag(sim_globals.channel_handle);
    } else if (code == SCA_LOCKED) {
      sim_error(SIM_E_CHANNEL_IN_USE, sim_input_file);
      return SIM_LOCK_FAILED;
    } else if (code == SIM_CLOSING) {
      return SIM_CLOSING;
    } else {
      return internal("sim_lock_files");
    }
  }
  if (!sim_globals.netlist_loaded) {
    sim_error(SIM_S_NO_NETLIST);
    return SIM_NO_NETLIST;
  }
  return sim_globals.netlist_locked ? SIM_OK : sim_lock_netlist(1);
}

int sim_unlock_files() {
  if (!sim_globals.channel_loaded) return SIM_NO_CHANNEL_FILE;
  // The channel is released before the netlist is looked at, so a missing netlist does not keep
  // the file locked. The flag is cleared first, and a failed release is not tried again by a later
  // call.
  if (sim_globals.channel_locked) {
    sim_globals.channel_locked = 0;
    if (sca_end_read(sim_globals.channel_handle) != SCA_OK) return internal("sim_unlock_files");
  }
  if (!sim_globals.netlist_loaded) return SIM_NO_NETLIST;
  return sim_globals.netlist_locked ? sim_lock_netlist(0) : SIM_OK;
}

// Tries about every millisecond until sim_edit_lock_wait_ms has passed, and at least once even if
// that is 0. Returns 1 with the edit lock held. When the program is closing it returns 0 without a
// message, whatever report says.
int sim_request_edit(sca_handle handle, const char* file_name, bool report) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(sim_edit_lock_wait_ms);
  bool closing = false;
  for (bool first = true; first || std::chrono::steady_clock::now() < deadline; first = false) {
    if (!sim_yield()) {
      closing = true;
      break;
    }
    if (sca_begin_edit(handle) == SCA_OK) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!closing && report) sim_error(SIM_S_EDIT_LOCK, file_name);
  return 0;
}

// --- Mapping ---------------------------------------------------------------------------------

int sim_generate_mappings() {
  if (!sim_globals.netlist_loaded) {
    sim_error(SIM_S_NO_NETLIST);
    return SIM_NO_NETLIST;
  }
  if (!sim_globals.channel_loaded) {
    sim_error(SIM_S_NO_INPUT);
    return SIM_NO_CHANNEL_FILE;
  }
  if (sca_get_scf_info(sim_globals.channel_handle, &sim_scf_info) != SCA_OK)
    return internal("sim_generate_mappings");
  sim_scf_nodes = sim_scf_info.node_count;
  try {
    // Room for the case that every channel is a mapped input, plus the unused entry 0, since
    // map_input writes by index and does not grow the vector. It is cut to size once the inputs
    // are counted.
    sim_input_nodes.assign(std::size_t{sim_scf_nodes} + 1, sim_input_channel{});
  } catch (const std::bad_alloc&) {
    return SIM_OUT_OF_MEMORY;
  }
  if (int r = sim_map_inputs(); r != SIM_OK) return r;
  sim_input_nodes.resize(std::size_t{sim_scf_inputs} + 1);
  sim_input_nodes.shrink_to_fit();
  // An upper bound for sim_create_transition_blocks: with 20 channels and 8 mapped inputs it is
  // 12. It is set back to 0 before the outputs are mapped.
  sim_scf_outputs = static_cast<std::uint16_t>(sim_scf_nodes - sim_scf_inputs);
  if (int r = sim_create_transition_blocks(); r != SIM_OK) return r;
  sim_scf_outputs = sim_scf_burieds = 0;
  // Buffer numbers start at 1 and pseudo nodes at the first number past the real nodes. Both run
  // on through the two calls, so the second pass does not reuse numbers of the first.
  std::uint16_t count = 1;
  std::uint32_t pseudo = sim_node_count;
  int r = sim_map_outputs(1, &count, &pseudo);
  if (r == SIM_OK) r = sim_map_outputs(0, &count, &pseudo);
  // Buffers 1 to count - 1 are in use.
  if (count < sim_output_transitions.size()) sim_output_transitions.resize(count);
  return r;
}

int sim_map_inputs() {
  std::uint16_t next_entry = 1;
  std::uint16_t channel = 0;
  int found = 0;
  // channel is both the place to search from and the channel found, so each turn continues from
  // the last result.
  while (sca_find_node(sim_globals.channel_handle, "*", SCA_INPUT, channel, &channel, &found) == SCA_OK &&
         found) {
    map_input(channel, &next_entry);
    // Closing ends the search early but still gives SIM_OK with the inputs mapped so far;
    // sim_initialize_channel checks sim_state before it goes on.
    if (!sim_yield()) break;
  }
  sim_scf_inputs = static_cast<std::uint16_t>(next_entry - 1);
  sim_detect_unused_inputs();
  return SIM_OK;
}

// Must run after the inputs are mapped, because it takes a channel_index of 0 as proof that no
// channel drives the pin. Bidirectional pins may go without an input channel and are not reported.
void sim_detect_unused_inputs() {
  for (std::uint32_t n = 1; n < sim_node_count; ++n) {
    if (!sna_input_pin(n, sim_snf_handle) || sna_bidir_pin(n, sim_snf_handle)) continue;
    if (sim_get_node_data(n)->channel_index != 0) continue;
    const std::uint32_t located = sim_locate_node(n, sim_start_time, 0);
    sim_warning(SIM_W_UNUSED_INPUT, sim_node_name_text(located != 0 ? located : n).c_str());
  }
}

// Has to run before a new mapping: map_input would take an index left over from the old one for a
// duplicate channel.
void sim_reset_mappings() {
  for (std::uint32_t n = 0; n < sim_node_count && n < sim_node_data_pointers.size(); ++n)
    if (sim_node_data_pointers[n] != nullptr) sim_node_data_pointers[n]->channel_index = 0;
  // The swap also gives back the memory, which clear() would keep.
  decltype(sim_input_nodes)().swap(sim_input_nodes);
  sim_free_output_buffers();
  sim_clear_observed_ram_cells();
  sim_node_transitions = sim_buffer_slots();
  sim_inputs_per_channel = SIM_INPUTS_PER_CHANNEL;
  sim_scf_nodes = sim_scf_inputs = sim_scf_outputs = sim_scf_burieds = 0;
}

// --- Input stimuli ---------------------------------------------------------------------------

int sim_initialize_inputs() {
  for (std::size_t e = 1; e < sim_input_nodes.size(); ++e) {
    sim_input_channel& input = sim_input_nodes[e];
    sca_trans_ref ref;
    sca_time begin = 0;
    if (sca_goto_transition(sim_globals.channel_handle, input.channel, sim_start_time, &ref, &begin) !=
        SCA_OK)
      return internal("sim_initialize_inputs");
    input.pending = 0;
    input.cursor = sca_trans_walk{};
    if (!ref) continue;
    sca_trans_walk walk(ref);
    const scf_transition& first = *walk;
    if (int r = sim_schedule_input_at(input.node, channel_level(first.level), sim_start_time); r != SIM_OK)
      return r;
    input.pending = 1;
    input.cursor = walk;
    // The transition may begin before the run does. One that begins at 80 and lasts 50 gives, for
    // a start at 100, its level at 100 and the next change at 130. The time is taken before walk
    // moves on.
    const sim_time at = begin + first.duration();
    if (walk.next()) {
      if (int r = sim_schedule_input_at(input.node, channel_level(walk->level), at); r != SIM_OK) return r;
      input.pending = 2;
      input.cursor = walk;
    }
  }
  const std::size_t entries = sim_input_nodes.empty() ? 0 : sim_input_nodes.size() - 1;
  // Shares the batch among the inputs: three inputs get 455 changes each per call. With more than
  // 1365 inputs the division gives 0, which is raised to 1 so that each call can still make
  // progress.
  sim_inputs_per_channel = std::max<std::uint32_t>(1, kInputBatch / std::max<std::size_t>(entries, 1));
  return SIM_OK;
}

namespace {

// The walk at the change `steps` after the one `walk` is at.
sca_trans_walk walk_on(sca_trans_walk walk, std::size_t steps) {
  for (; steps > 0; --steps) walk.next();
  return walk;
}

}  // namespace

// Refills an input whose queued changes are used up. The current time must be that of the change
// at the cursor, because the next change is placed one duration of it later. An empty cursor means
// the input has no more changes, and the call does nothing.
void sim_inject_inputs(int entry) {
  if (sim_debug_messages) sim_debug(SIM_D_INJECT, entry);
  sim_input_channel& input = sim_input_nodes[static_cast<std::size_t>(entry)];
  if (input.pending != 0 || !input.cursor) return;
  // The transitions after the last one scheduled, stepped through inline
  // and scheduled a chunk at a time.
  sca_trans_walk walk = input.cursor;
  sim_time at = sim_current_time + walk->duration();
  sca_trans_walk last;
  bool more = walk.next();
  std::uint32_t scheduled = 0;
  const sim_input_node node{input.node, sim_node_data_pointers[input.node], sim_get_node_data(input.node)};
  // Lives outside the loop because each scheduling call gets the value the one before it left.
  sim_event_header* previous = nullptr;
  std::array<sim_input_change, kInputChunk> changes;
  while (scheduled < sim_inputs_per_channel && more) {
    // Kept so that the cursor can be set back if only part of the chunk is scheduled.
    const sca_trans_walk chunk_walk = walk;
    const sca_trans_walk last_before = last;
    // Limits the last chunk to what is left of the share: 455 changes go out as 128, 128, 128 and
    // 71.
    const std::size_t room = std::min<std::size_t>(kInputChunk, sim_inputs_per_channel - scheduled);
    std::size_t count = 0;
    for (; count < room && more; ++count) {
      const scf_transition& t = *walk;
      changes[count] = sim_input_change{channel_level(t.level), at};
      // Durations are added after a change is recorded, so each change gets its own beginning and
      // the next one starts where it ends.
      at += t.duration();
      last = walk;
      more = walk.next();
    }
    const std::size_t done = sim_schedule_input_run(node, changes.data(), count, &previous);
    scheduled += static_cast<std::uint32_t>(done);
    if (done < count) {
      // No memory: the cursor stays at the last change scheduled.
      last = done == 0 ? last_before : walk_on(chunk_walk, done - 1);
      more = true;
      break;
    }
  }
  input.pending = scheduled;
  // An empty cursor marks the end of the input's transitions; otherwise the next call resumes
  // after the last change.
  input.cursor = more ? last : sca_trans_walk{};
}

int sim_initialize_channel() {
  if (!sim_globals.netlist_loaded) {
    sim_error(SIM_S_NO_NETLIST);
    return SIM_NO_NETLIST;
  }
  if (!sim_globals.channel_loaded) {
    sim_error(SIM_S_NO_INPUT);
    return SIM_NO_CHANNEL_FILE;
  }
  if (sim_set_start_end(0) != SCA_OK) return internal("sim_initialize_channel");
  // Follows sim_set_start_end, which may have moved the start time.
  sim_current_time = sim_last_scf_update = sim_start_time;
  const sca_handle asked =
      sim_globals.expected_open ? sim_globals.expected_handle : sim_globals.channel_handle;
  const bool changed = sca_invalid_mapping(asked) != 0;
  int r = SIM_OK;
  // The mapping is kept from run to run and made again only when it is not valid or the file it
  // depends on has changed.
  if (!sim_globals.mappings_valid || changed) {
    sim_yield();
    if (sim_globals.expected_open) {
      sim_close_sc2();
      r = sim_init_check_outputs();
    }
    if (r == SIM_OK) {
      sim_reset_mappings();
      sim_yield();
      r = sim_generate_mappings();
    }
  }
  // The yields above may let the run be stopped. The result can then be SIM_OK with no inputs
  // scheduled, so a caller must look at sim_state as well.
  if (r != SIM_OK || sim_state != SIM_STATE_STARTING) return r;
  if (sim_scf_inputs == 0) {
    sim_error(SIM_S_NOTHING_MAPPED, sim_input_file, sim_netlist_file);
    return SIM_NOTHING_MAPPED;
  }
  sim_yield();
  r = sim_initialize_inputs();
  if (r == SIM_OK) {
    sim_yield();
    r = sim_clear_outputs();
  }
  if (r == SIM_OK && (sim_options & SIM_OPT_CHECK_OUTPUTS)) {
    sim_yield();
    r = sim_initialize_compare_array();
  }
  return r;
}
