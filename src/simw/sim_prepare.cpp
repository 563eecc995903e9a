// Run preparation and file conversions: the sequence that brings the
// netlist, the channel file and the circuit to the state a run starts from
// (or, for a programmed device, the hardware sequence), and the simulator's
// side of the two conversions of the vector-file library with the
// callbacks they report, locate, draw progress and yield through.

#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

#include "genlib/ge_crc.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "simw/sim_internal.h"

int sim_percent_done = 0;
int sim_old_percent_done = -1;
int sim_meter_state = 0;

namespace {

constexpr std::size_t kTimeTextLimit = 31;

// Leaving the converting state stops the simulator and re-enables its
// window's controls.  A window the user closed while the netlist was being
// converted could not go then (the conversion still used it), so it is
// destroyed now.
void leave_converting_state() {
  const bool closed = sim_state == SIM_STATE_CLOSING;
  sim_state = SIM_STATE_STOPPED;
  sim_enable_simulator_window();
  if (closed && sim_current_window != nullptr)
    ge_send_message(sim_mdi_client_window, SIM_WM_MDIDESTROY, reinterpret_cast<WPARAM>(sim_current_window),
                    0);
}

void enter_converting_state() {
  sim_state = SIM_STATE_CONVERTING;
  sim_enable_simulator_window();
}

// Steps 3 to 7 of a run's preparation, for a simulated netlist.
int prepare_simulated_run() {
  int r = sim_initialize_netlist();
  if (r != SIM_OK || !sim_yield()) return r;
  if (sim_options & SIM_OPT_CHECK_OUTPUTS)
    r = sim_init_check_outputs();
  else
    sim_close_sc2();
  sim_yield();
  if (r != SIM_OK || sim_state != SIM_STATE_STARTING) return r;
  r = sim_initialize_channel();
  if (r != SIM_OK) {
    sim_reset_mappings();
    if (sim_options & SIM_OPT_CHECK_OUTPUTS) {
      sim_end_check_outputs();
      sim_close_sc2();
    }
    return r;
  }
  sim_yield();
  if (sim_results == nullptr)
    sim_results = static_cast<sim_result*>(sim_alloc(sizeof(sim_result) * SIM_MAX_RESULTS));
  sim_model_data.results = sim_results;
  if (sim_results == nullptr || sim_init_ram_slices() != SIM_OK) return SIM_OUT_OF_MEMORY;
  r = sim_two_phase_init();
  // The circuit settled: the delays and filters that now always agree are shared.
  return r == SIM_OK ? sim_share_devices() : r;
}

}  // namespace

int sim_initialize_simulator() {
  sim_trace("sim_initialize_simulator");
  sim_status_text status("Initializing simulation...");
  sim_initializing = 1;
  // The structures the last run shared are made again from the netlist's.
  sim_unshare_devices();
  sim_forget_device_table();
  const int r = (sim_options & SIM_OPT_HARDWARE) ? sim_initialize_hardware_sim() : prepare_simulated_run();
  sim_initializing = 0;
  return r;
}

int sim_initialize_hardware_sim() {
  sim_trace("sim_initialize_hardware_sim");
  if (!sim_globals.netlist_loaded) {
    sim_change_netlists(0);
    sim_yield();
  }
  int r = SIM_OK;
  if (const int code = sim_check_test_hardware(); code != 0) r = sim_report_tst_error(code);
  if (!sim_globals.netlist_loaded || sim_state != SIM_STATE_STARTING || r != SIM_OK || !sim_yield()) return r;
  sim_note_node_writes();
  for (std::uint32_t n = 0; n < sim_node_count; ++n) {
    sim_node_data* node = sim_get_node_data(n);
    node->level = node->projected_level = SIM_LEVEL_X;
  }
  sim_yield();
  if (sim_options & SIM_OPT_CHECK_OUTPUTS) {
    r = sim_init_check_outputs();
    sim_yield();
  }
  if (r != SIM_OK || sim_state != SIM_STATE_STARTING) return r;
  r = sim_initialize_channel();
  if (r != SIM_OK || !sim_yield()) return r;
  r = sim_hardware_init();
  if (r != SIM_OK && (sim_options & SIM_OPT_CHECK_OUTPUTS)) {
    sim_end_check_outputs();
    sim_close_sc2();
  }
  sim_yield();
  return r;
}

// --- Conversions -----------------------------------------------------------------------------

namespace {

// The converted channel file a batch run holds back (empty for none), and
// the time its write at the conversion would have stamped it with.
std::string held_back_path;
std::int64_t held_back_time = 0;

// Converts the vector file into the channel file of the same name, which is
// written now unless held back; the converted model stays open on *kept
// when kept is given.
int convert_vector_file(const char* vector_path, sca_handle* kept, bool hold_back) {
  if (kept != nullptr) *kept = SCA_NULL_ID;
  sim_status_text status("Converting Vector File...");
  enter_converting_state();
  char channel_path[GE_PATH_SIZE];
  ge_strncpy(channel_path, vector_path, sizeof channel_path);
  ge_add_ext(channel_path, ge_get_file_ext(SIM_FT_SCF));
  ge_convert_path_case(channel_path);
  sca_handle handle = 0;
  int ok = 0;
  if (sca_open_scf(nullptr, channel_path, 0, &handle, 0) != SCA_OK) {
    sim_error(SIM_S_OUT_OF_MEMORY);
  } else {
    ok = vec_convert_vector_file(handle, channel_path, vector_path, sim_vec_error, sim_vec_location,
                                 sim_vec_yield, 1);
    // A conversion that failed leaves the user's channel file as it was.
    // A held-back file that could not be written fails now, as its write
    // would have.
    if (ok && hold_back && sca_check_write_scf(handle) != SCA_OK) {
      sim_error(SIM_S_CANT_WRITE, channel_path);
      ok = 0;
    } else if (ok && hold_back) {
      held_back_path = channel_path;
      held_back_time = static_cast<std::int64_t>(std::time(nullptr));
    } else if (ok) {
      sim_status_text writing("Writing SCF...");
      if (sca_write_scf(handle) != SCA_OK) {
        sim_error(SIM_S_CANT_WRITE, channel_path);
        ok = 0;
      } else {
        sim_channel_file_written(channel_path);
      }
    }
    if (ok && kept != nullptr)
      *kept = handle;
    else
      sca_close_scf(handle);
  }
  leave_converting_state();
  if (ok) {
    ge_strncpy(sim_input_file, channel_path, sizeof sim_input_file);
    ge_strncpy(sim_scf_file, channel_path, sizeof sim_scf_file);
  }
  return ok;
}

}  // namespace

int sim_vec_to_scf(const char* vector_path) { return convert_vector_file(vector_path, nullptr, false); }

int sim_vec_to_scf_kept(const char* vector_path, sca_handle* kept) {
  return convert_vector_file(vector_path, kept, false);
}

int sim_vec_to_scf_held_back(const char* vector_path, sca_handle* kept) {
  return convert_vector_file(vector_path, kept, true);
}

bool sim_channel_held_back(const char* path, std::int64_t* modified) {
  if (held_back_path.empty() || path == nullptr || ge_strcmp_paths(path, held_back_path.c_str()) != 0)
    return false;
  if (modified != nullptr) *modified = held_back_time;
  return true;
}

void sim_channel_file_written(const char* path) {
  if (sim_channel_held_back(path)) held_back_path.clear();
}

int sim_write_held_back_channel(sca_handle handle) {
  if (held_back_path.empty()) return 1;
  const std::string path = std::move(held_back_path);
  held_back_path.clear();
  sim_status_text writing("Writing SCF...");
  if (handle != SCA_NULL_ID && sca_write_scf(handle) == SCA_OK) return 1;
  sim_error(SIM_S_CANT_WRITE, path.c_str());
  return 0;
}

int sim_scf_to_tbl(const char* channel_path, const char* table_path) {
  sim_status_text status("Creating Table File...");
  enter_converting_state();
  const int ok = vec_create_table_file(channel_path, table_path, sim_vec_error, sim_vec_yield);
  leave_converting_state();
  return ok;
}

msg_id sim_vec_error(msg_id id, ...) {
  const msg_type type = msg_get_msg_type(id);
  if (type == MSG_TYPE_WARNING || type == MSG_TYPE_DRC_WARNING) ++sim_warning_count;
  if (type == MSG_TYPE_ERROR || type == MSG_TYPE_FATAL) ++sim_error_count;
  va_list args, copy;
  va_start(args, id);
  va_copy(copy, args);
  msg_vmsg(sim_msg_handle, id, args);
  sim_log_message(id, copy);
  va_end(copy);
  va_end(args);
  return id;
}

int sim_vec_location(const msg_location* location) { return msg_add_location(sim_msg_handle, location); }

void sim_vec_update_meter(int percent) {
  if (percent == 0) sim_old_percent_done = -1;
  sim_percent_done = percent;
  sim_meter_state = percent <= 0 ? 0 : percent < 100 ? 1 : 2;
  sim_repaint_meter();
}

int sim_vec_yield(int percent) {
  sim_vec_update_meter(percent);
  ge_send_message(sim_mdi_frame_window, SIM_QLSM_YIELD, 0, 0);
  return sim_state == SIM_STATE_ABANDONED || sim_state == SIM_STATE_CLOSING || sim_state == SIM_STATE_STOPPED
             ? 0
             : 1;
}

int sim_add_default_time_unit(char* text, const char* unit) {
  if (std::strchr(text, 's') != nullptr || std::strchr(text, 'S') != nullptr) return 1;
  if (std::strlen(text) + std::strlen(unit) > kTimeTextLimit) return 0;
  std::strcat(text, unit);
  return 1;
}
