// Simulation run control: the run state and the operations that move it
// (start, pause, stop, terminate), the sequence that prepares a run, drives
// the event loop and ends it, the clean-up of what a run leaves behind, the
// end-of-run report and the simulator's counted allocator.  A run keeps the
// user interface alive through sim_yield, so every operation decides by the
// current sim_state and long sequences read it again after each turn.

#include <algorithm>
#include <cstring>
#include <string>

#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_ui.h"
#include "mw/mw_win.h"
#include "mw/mw_winconst.h"
#include "simw/sim_internal.h"

// Start takes STOPPED through STARTING to RUNNING. Pause and stop change only this value while
// events run; sim_do_simulation acts on it once sim_simulate returns. STARTING also covers the
// wind-down, when a start is refused and a stop does nothing.
int sim_state = SIM_STATE_STOPPED;
// Set when a running simulation is stopped and cleared on a fresh start, not on a resume;
// sim_end_simulation passes 0 instead of 1 to sim_write_outputs when it is set.
int sim_user_stopped = 0;
// Summed over runs by sim_report_results, whereas sim_error_count goes back to zero after each
// report.
std::uint32_t sim_run_errors = 0;
// Bytes as ge_alloc_size measures them, not as callers asked for them, so that adding and
// subtracting use the same measure.
std::uint32_t sim_total_mem = 0;
std::uint16_t sim_num_allocs = 0;
// Nonzero keeps the end-of-run dialogs and the early-end warning away; the history text is written
// either way.
int sim_command_mode = 0;

namespace {

const char* const kUnit = "simrun";

int internal(const char* operation, int code = SIM_INTERNAL) {
  return sim_report_internal(kUnit, operation, code);
}

// In these two states the window is to be destroyed once the run has wound down, so they must
// outlive the clean-up.
bool closing_state(int state) { return state == SIM_STATE_ABANDONED || state == SIM_STATE_CLOSING; }

void destroy_window() {
  if (sim_current_window != nullptr)
    ge_send_message(sim_mdi_client_window, SIM_WM_MDIDESTROY, reinterpret_cast<WPARAM>(sim_current_window),
                    0);
}

// Changes the state and refreshes the window with it; plain assignments to sim_state leave the
// window's controls as they were.
void set_state(int state) {
  sim_state = state;
  sim_enable_simulator_window();
}

// Rebuilds the pointer tables and clears every node and device record,
// with the netlist lock taken unless held.
int rebuild_net_structures(bool cleanup) {
  // Only a lock taken here is released here, so a caller that already holds the netlist keeps it.
  const bool took = !sim_globals.netlist_locked;
  if (took && sim_lock_netlist(1) != SIM_OK) return SIM_LIBRARY_FAILED;
  sim_free_pointer_tables();
  sim_snf_header = sna_get_header(sim_snf_handle);
  int r = sim_snf_header != nullptr ? sim_build_pointers() : SIM_LIBRARY_FAILED;
  // Needs the new pointer tables, since the records are reached through them; a failed build
  // leaves nothing to clear.
  if (r == SIM_OK) sim_clear_net_structures();
  if (cleanup) {
    sim_cleanup(0);
    sim_globals.mappings_valid = 0;
  }
  // A failed unlock is returned only when nothing failed earlier, so the first error survives.
  if (took && sim_lock_netlist(0) != SIM_OK && r == SIM_OK) r = SIM_LIBRARY_FAILED;
  return r;
}

// Step 2 of beginning a run: a netlist with its records in order.
int settle_netlist() {
  int r = SIM_OK;
  // A changed design comes first, even when the netlist counts as initialised: a loaded one gets
  // new tables, otherwise sim_change_netlists brings one in.
  if (sim_globals.design_changed) {
    r = sim_globals.netlist_loaded ? rebuild_net_structures(false) : sim_change_netlists(0);
    if (r == SIM_OK && sim_globals.hardware_active) r = sim_cleanup_hardware();
    sim_globals.hardware_active = 0;
    sim_globals.design_changed = 0;
  } else if (!sim_globals.netlist_loaded) {
    r = sim_change_netlists(0);
    sim_yield();
  } else if (!sim_globals.netlist_initialised) {
    r = rebuild_net_structures(true);
  }
  return r;
}

// Step 3 of beginning a run: the input file chosen, converted and loaded.
int settle_input() {
  // The caller holds the hourglass; it is lifted for the conversion only and set again before any
  // return, which keeps the caller's own unset in balance.
  ge_unset_hourglass();
  int r = sim_do_auto_vec2scf();
  ge_set_hourglass();
  // Only the missing file gets its message here; other failures are passed up as they are.
  if (r == SIM_NO_FILE) sim_error(SIM_S_NO_INPUT);
  if (r != SIM_OK) return r;
  if (sim_globals.channel_loaded) {
    if (sim_read_lock_channel(sim_globals.channel_handle) == SCA_OK) {
      sim_set_start_end(0);
      sca_end_read(sim_globals.channel_handle);
    }
  } else {
    r = sim_load_scf();
  }
  sim_yield();
  return r;
}

int write_channel_file() {
  sim_status_text status("Writing SCF...");
  const sca_error_code code = sca_write_scf(sim_globals.channel_handle);
  // Written or reported here: a held-back file is not tried again.
  sim_channel_file_written(sim_input_file);
  if (code == SCA_OK) return SIM_OK;
  if (code == SCA_OUT_OF_MEMORY) {
    sim_error(SIM_S_OUT_OF_MEMORY);
    return SIM_OUT_OF_MEMORY;
  }
  // A range test that relies on the order of the sca_error_code values; out of memory is picked
  // out first because it has its own message and result.
  if (code >= SCA_BAD_INTERVAL && code <= SCA_SEEK_FAILED) {
    sim_error(SIM_S_CANT_WRITE, sim_input_file);
    return SIM_CHANNEL_FAILED;
  }
  return internal("sim_end_simulation");
}

}  // namespace

// --- Start, pause, stop ----------------------------------------------------------------------

int sim_start_simulation() {
  int r = SIM_OK;
  switch (sim_state) {
    case SIM_STATE_RUNNING:
      return SIM_ALREADY_RUNNING;
    // Resuming goes straight back to the event loop: files are still locked, the structures stand
    // and the background task was never ended.
    case SIM_STATE_PAUSED:
      set_state(SIM_STATE_RUNNING);
      r = sim_do_simulation();
      break;
    case SIM_STATE_STOPPED:
      set_state(SIM_STATE_STARTING);
      ge_rt_begin_background(SIM_BACKGROUND_TASK);
      sim_user_stopped = 0;
      r = sim_begin_simulation();
      sim_enable_simulator_window();
      break;
    // Reached while starting, converting or closing. Without a netlist the user is told so;
    // otherwise the call itself is reported as an internal error.
    default:
      if (sim_snf_handle == SNA_NO_HANDLE) {
        sim_error(SIM_S_NO_NETLIST);
        return SIM_LIBRARY_FAILED;
      }
      return internal("sim_start_simulation");
  }
  // A paused run keeps its background task; sim_stop_simulation ends it if the run is stopped from
  // the pause.
  if (sim_state != SIM_STATE_PAUSED) ge_rt_end_background(SIM_BACKGROUND_TASK);
  return r;
}

// Each stage goes on only if the one before succeeded and the state is still STARTING, since a
// yield inside it may have let the user stop or close. The tail then turns whatever state is left
// into PAUSED or STOPPED.
int sim_begin_simulation() {
  sim_trace("sim_begin_simulation");
  sim_forget_oscillations();
  sim_newest_input_file = 1;
  sim_ram_already_initialized = 0;
  sim_nodes_already_initialized = 0;
  ge_set_hourglass();
  int r = settle_netlist();
  if (r == SIM_OK && sim_state == SIM_STATE_STARTING) r = settle_input();
  ge_unset_hourglass();
  if (r == SIM_OK && sim_state == SIM_STATE_STARTING) {
    r = sim_lock_files();
    if (r != SIM_OK) {
      sim_unlock_files();
    } else {
      sim_append_both("SIMULATE %s TO %s\n", sim_time_text(sim_start_time).c_str(),
                      sim_time_text(sim_end_time).c_str());
      // An end time kept from an earlier run (or typed in the window) that
      // stops before the stimuli do is said, so that the results' end is no
      // surprise; a command file's SIMULATE names its end itself.
      if (sim_end_time < sim_scf_info.end_time && !sim_command_mode)
        sim_warning(SIM_W_END_BEFORE_STIMULI, sim_time_text(sim_end_time).c_str(),
                    sim_time_text(sim_scf_info.end_time).c_str());
      r = sim_initialize_simulator();
      if (r != SIM_OK) {
        sim_unlock_files();
        sim_state = SIM_STATE_STOPPED;
      } else if (sim_state == SIM_STATE_STARTING) {
        sim_current_time = sim_start_time;
        sim_update_meters(sim_current_time);
        set_state(SIM_STATE_RUNNING);
        // Cleared before the loop, so that a run cut short is reported as canceled.
        sim_success = 0;
        r = sim_do_simulation();
      }
    }
  }
  // Still STARTING means that a stage failed. With r at SIM_OK no path above should end here,
  // hence the internal error.
  if (sim_state == SIM_STATE_STARTING) {
    if (r == SIM_OK) r = internal("sim_begin_simulation");
    sim_state = SIM_STATE_STOPPED;
  } else if (closing_state(sim_state)) {
    set_state(SIM_STATE_STOPPED);
    destroy_window();
  } else if (sim_state != SIM_STATE_PAUSED && sim_state != SIM_STATE_STOPPED) {
    r = internal("sim_begin_simulation");
    sim_state = SIM_STATE_STOPPED;
  }
  return r;
}

int sim_do_simulation() {
  int r = sim_simulate();
  // Read before set_state overwrites it: it tells why the loop returned. A close must survive the
  // wind-down, so with CLOSING noted, after is CLOSING and sim_begin_simulation destroys the
  // window; a stop or a normal end gives STOPPED.
  const int noted = sim_state;
  const int after = closing_state(noted) ? noted : SIM_STATE_STOPPED;
  if (r != SIM_OK) {
    set_state(SIM_STATE_STARTING);
    sim_terminate_simulation();
    sim_state = after;
    return r;
  }
  // A pause writes the outputs so far but neither unlocks the files nor clears the structures, so
  // that the run can be resumed.
  if (noted == SIM_STATE_PAUSED) {
    set_state(SIM_STATE_STARTING);
    sim_state = SIM_STATE_PAUSED;
    sim_update_meters(sim_current_time);
    sim_yield();
    return sim_write_outputs(0);
  }
  set_state(SIM_STATE_STARTING);
  r = sim_end_simulation();
  sim_state = after;
  return r;
}

int sim_end_simulation() {
  sim_yield();
  // A run stopped from a pause had its outputs written when it paused, so they are not written
  // again.
  if (sim_state != SIM_STATE_PAUSED) sim_write_outputs(sim_user_stopped ? 0 : 1);
  int r = sim_unlock_files();
  // A failed unlock skips the clean-up and the flags that let the next run reuse the structures,
  // but the channel file and the report still follow.
  if (r == SIM_OK) {
    sim_yield();
    sim_clear_structures();
    sim_yield();
    if (sim_options & SIM_OPT_HARDWARE) {
      sim_power_down_hardware();
      // Remembers that the hardware needs sim_cleanup_hardware, which sim_terminate or the next
      // run after a design change calls.
      sim_globals.hardware_active = 1;
    } else {
      sim_globals.netlist_initialised = 1;
    }
    if (sim_options & SIM_OPT_CHECK_OUTPUTS) {
      sim_end_check_outputs();
      sim_yield();
    }
    sim_globals.mappings_valid = 1;
    sim_globals.channel_changed = 0;
  }
  // With output checking the results stay in the expected-output copy.
  if (!(sim_options & SIM_OPT_CHECK_OUTPUTS)) {
    const int written = write_channel_file();
    // The unlock error, if there was one, takes precedence over the write error.
    if (r == SIM_OK) r = written;
  }
  sim_yield();
  sim_report_results();
  return r;
}

// The end of a failed run: unlike sim_end_simulation it writes no outputs and no report, and it
// drops the pointer tables. If the unlock fails it returns at once with the structures still in
// place.
int sim_terminate_simulation() {
  sim_yield();
  if (int r = sim_unlock_files(); r != SIM_OK) return r;
  sim_yield();
  if (sim_options & SIM_OPT_HARDWARE) {
    sim_power_down_hardware();
    sim_globals.hardware_active = 1;
    sim_yield();
  }
  if (sim_options & SIM_OPT_CHECK_OUTPUTS) {
    sim_end_check_outputs();
    sim_yield();
  }
  sim_cleanup(0);
  sim_free_pointer_tables();
  sim_yield();
  return SIM_OK;
}

// Only marks the pause; SIM_CLOSING is the answer when no run is going.
int sim_pause_simulation() {
  if (sim_state != SIM_STATE_RUNNING) return SIM_CLOSING;
  sim_state = SIM_STATE_PAUSED;
  return SIM_OK;
}

int sim_stop_simulation() {
  switch (sim_state) {
    // The loop is still on the call stack, so the run is only marked here and sim_do_simulation
    // ends it.
    case SIM_STATE_RUNNING:
      sim_user_stopped = 1;
      sim_state = SIM_STATE_STOPPED;
      return SIM_OK;
    // No loop is active during a pause, so the whole ending happens here.
    case SIM_STATE_PAUSED: {
      const int r = sim_end_simulation();
      ge_rt_end_background(SIM_BACKGROUND_TASK);
      if (sim_msg_handle != 0) msg_done(sim_msg_handle);
      // Must come before set_state, which would wipe out a close requested during the yields of
      // sim_end_simulation.
      if (closing_state(sim_state)) destroy_window();
      set_state(SIM_STATE_STOPPED);
      return r;
    }
    case SIM_STATE_STOPPED:
      return SIM_CLOSING;
    case SIM_STATE_CONVERTING:
      sim_state = SIM_STATE_STOPPED;
      return SIM_OK;
    default:
      return SIM_OK;
  }
}

int sim_terminate() {
  const int stopped = sim_stop_simulation();
  // SIM_CLOSING means that the run was already stopped, which is just as good. After any other
  // result the files stay loaded and the times unsaved, but the clean-up below still runs.
  if (stopped == SIM_OK || stopped == SIM_CLOSING) {
    sim_unload_snf();
    if (sim_globals.expected_open) sim_close_sc2();
    sim_unload_scf();
    if (sim_globals.hardware_active) sim_cleanup_hardware();
    // The times must be saved before sim_cleanup(1), which sets both to zero.
    ge_put_prj_cfg("END_TIME", sim_time_text(sim_end_time).c_str());
    ge_put_prj_cfg("START_TIME", sim_time_text(sim_start_time).c_str());
  }
  sim_free_pointer_tables();
  sim_cleanup(1);
  sim_reset_log_hist();
  sim_state = SIM_STATE_STOPPED;
  sim_input_file[0] = sim_orig_input[0] = sim_scf_file[0] = '\0';
  sim_command_mode = 0;
  sim_options = 0;
  // Memory still held is a leak of the run structures: said, not fatal.
  if (sim_total_mem != 0)
    sim_warning(SIM_W_MEMORY_HELD, sim_total_mem, static_cast<unsigned>(sim_num_allocs));
  sim_total_mem = 0;
  sim_num_allocs = 0;
  return 1;
}

int sim_qlsm_button(HWND window) {
  // SendMessage returns only after the dialog has handled its IDOK, so the dialog is dealt with
  // before the command below is queued.
  if (sim_end_dialog_present) SendMessage(sim_end_dialog_window, WM_COMMAND, IDOK, 0);
  if (sim_success && window != nullptr) PostMessage(window, WM_COMMAND, 0x4007, 0);
  return 1;
}

// --- Clean-up --------------------------------------------------------------------------------

int sim_clear_structures() {
  sim_free_event_pools();
  for (std::size_t i = 1; i < sim_output_transitions.size(); ++i) {
    sim_output_buffer& b = sim_output_transitions[i];
    b.segment_start = 0;
    b.count = 0;
    if (!b.transitions.empty()) b.transitions[0] = sca_transition(0, SIM_LEVEL_X);
  }
  sim_first_eheader = 1;
  return SIM_OK;
}

void sim_cleanup_user_structs() {
  sim_destroy_init_table();
  sim_free_copy_of_state();
  sim_grp_clear_group_state(1, 1);
  sim_free_breakpoints();
  sim_start_time = sim_end_time = 0;
}

// With full at 0 the user's breakpoints, groups, initial values, run times and RAM stay for the
// next run; sim_terminate passes 1 to drop them too.
int sim_cleanup(int full) {
  sim_clear_structures();
  if (full) {
    sim_cleanup_user_structs();
    sim_destroy_ram();
  }
  sim_free_fanlist_pool();
  sim_free_output_buffers();
  // Swapping with an empty temporary gives the memory back, which clear() would not promise.
  decltype(sim_input_nodes)().swap(sim_input_nodes);
  sim_node_transitions = sim_buffer_slots();
  sim_inputs_per_channel = SIM_INPUTS_PER_CHANNEL;
  sim_scf_inputs = sim_scf_outputs = sim_scf_burieds = sim_scf_nodes = 0;
  // The mapping and the fan-out lists are gone: the next run rebuilds them.
  sim_globals.mappings_valid = 0;
  sim_globals.netlist_initialised = 0;
  sim_input_node_data = sim_output_node_data = sim_buried_node_data = nullptr;
  sim_free_func(&sim_results);
  sim_model_data = sim_model_data_rec{};
  sim_update_channel = 0;
  sim_current_time = 0;
  sim_last_scf_update = 0;
  sim_transitions = 0;
  sim_error_count = sim_warning_count = 0;
  return full;
}

void sim_clear_net_structures() {
  // Record 0 stands as the test that the tables were built; the loops below use the node records
  // without further checks.
  if (!sim_globals.netlist_loaded || sim_get_node_data(0) == nullptr || sim_get_device_data(0) == nullptr) {
    internal("sim_clear_net_structures");
    return;
  }
  for (std::uint32_t n = 0; n < sim_node_count; ++n) *sim_get_node_data(n) = sim_node_data{};
  for (std::uint32_t d = 0; d < sim_device_count; ++d) {
    sim_device_data* device = sim_get_device_data(d);
    *device = sim_device_data{};
    // The reset above also wiped the record pointer and the type, so both are taken from the
    // netlist again.
    device->record = sna_map_device(d, sim_snf_handle);
    if (device->record != nullptr) device->type = device->record->type;
  }
  std::fill(sim_active_links.begin(), sim_active_links.end(), 0);
}

// --- The report ------------------------------------------------------------------------------

std::uint16_t sim_calculate_coverage() {
  // Keeps the unsigned subtraction from wrapping and the divisor from being zero.
  if (sim_node_count <= 3) return 0;
  std::uint32_t changed = 0;
  for (std::uint32_t n = 3; n < sim_node_count; ++n)
    if (sim_get_node_data(n)->last_change > sim_start_time) ++changed;
  return static_cast<std::uint16_t>(std::uint64_t{changed} * 100 / (sim_node_count - 3));
}

void sim_report_results() {
  sim_report_oscillations();
  // Carried counts are added once and then zeroed, so the next report doesn't count them again.
  sim_error_count += sim_carried_error_count;
  sim_warning_count += sim_carried_warning_count;
  sim_carried_error_count = sim_carried_warning_count = 0;
  // Taken before sim_current_time is moved to the end time below, or the stabilizing time would be
  // lost.
  const std::string stable = sim_time_text(sim_current_time);
  const std::string end = sim_time_text(sim_end_time);
  const unsigned coverage = sim_calculate_coverage();
  // A warning alone is enough to make the history say "unsuccessful".
  const bool clean = sim_error_count == 0 && sim_warning_count == 0;
  if (sim_success) {
    sim_append_hist("    Project simulation was %s\n", clean ? "successful" : "unsuccessful");
    sim_append_hist("    Circuit stabilized at %s\n", stable.c_str());
    sim_append_hist("    Simulation ended at %s\n", end.c_str());
  } else {
    sim_append_hist("    Project simulation canceled\n");
    sim_append_hist("    Simulation ended at %s\n", stable.c_str());
  }
  sim_append_hist("    Simulation coverage: %u percent\n", coverage);
  sim_append_hist("    %3d errors\n    %3d warnings\n", static_cast<int>(sim_error_count),
                  static_cast<int>(sim_warning_count));
  if (sim_success) sim_current_time = sim_end_time;
  sim_update_meters(sim_current_time);
  const unsigned errors = sim_error_count, warnings = sim_warning_count;
  sim_run_errors += errors;
  if (!sim_command_mode) {
    if (sim_success && (sim_options & SIM_OPT_HARDWARE))
      sim_success_dlg(stable.c_str(), end.c_str());
    else if (sim_success)
      sim_info_listed(clean ? SIM_H_SUCCESS : SIM_H_DONE_WITH_MESSAGES, stable.c_str(), end.c_str(), coverage,
                      errors, warnings);
    else
      sim_info_listed(SIM_H_CANCELED, stable.c_str(), coverage, errors, warnings);
  }
  sim_error_count = sim_warning_count = 0;
}

// --- The counted allocator -------------------------------------------------------------------

void* sim_alloc(std::size_t size) {
  // Null for a zero size is no failure and gives no message, so callers must not take every null
  // as out of memory.
  if (size == 0) return nullptr;
  void* block = ge_alloc(size);
  if (block == nullptr) {
    sim_error(SIM_S_OUT_OF_MEMORY);
    return nullptr;
  }
  sim_total_mem += static_cast<std::uint32_t>(ge_alloc_size(block));
  ++sim_num_allocs;
  return block;
}

void* sim_realloc(void* block, std::size_t size) {
  // Measured first, because the old block may no longer exist after ge_realloc.
  const std::size_t old_size = block != nullptr ? ge_alloc_size(block) : 0;
  void* moved = ge_realloc(block, size);
  if (moved == nullptr) {
    sim_error(SIM_S_OUT_OF_MEMORY);
    return nullptr;
  }
  if (block == nullptr) ++sim_num_allocs;
  // The new size goes in and the old one out: with 100 held, growing a block from 40 to 64 gives
  // 124. A failure returns earlier and leaves the counters alone.
  sim_total_mem += static_cast<std::uint32_t>(ge_alloc_size(moved));
  sim_total_mem -= static_cast<std::uint32_t>(old_size);
  return moved;
}

// Takes the address of the caller's pointer, not the block. A null pointer is skipped, and a block
// that can't be freed is reported and stays counted.
void sim_free_func(void* address_of_pointer) {
  void** pointer = static_cast<void**>(address_of_pointer);
  if (*pointer == nullptr) return;
  const std::size_t size = ge_alloc_size(*pointer);
  if (ge_free_alloc_ptr(pointer) != 0) {
    internal("sim_free_func", 0);
    return;
  }
  sim_total_mem -= static_cast<std::uint32_t>(size);
  --sim_num_allocs;
}

std::uint32_t sim_memory_held() { return sim_total_mem; }
