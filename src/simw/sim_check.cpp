// Output checking against expected values: with "Check Outputs" on, the run
// writes into an in-memory copy of the channel file (path extension SC2),
// whose output and buried channels in the file itself are the expected
// levels; just before new stimuli are applied, and once at the end, the
// simulated levels are compared with them.

#include <string>

#include "simw/sim_internal.h"

namespace {

constexpr const char* kUnit = "simchk";

int internal(const char* operation) { return sim_report_internal(kUnit, operation); }

// The copy's path: the input file with the extension SC2.
std::string copy_path() { return sim_path_with_ext(sim_input_file, "SC2"); }

}  // namespace

std::string sim_path_with_ext(const std::string& path, const char* ext) {
  std::string base = path;
  const std::size_t slash = base.find_last_of('/');
  const std::size_t dot = base.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);
  return base + "." + ext;
}

std::string sim_check_copy_path() { return copy_path(); }

int sim_init_check_outputs() {
  const std::string copy = copy_path();
  if (sim_globals.expected_open) {
    sim_globals.expected_open = 0;
    if (!sim_globals.channel_changed && sca_begin_read(sim_globals.expected_handle) != SCA_OK) {
      sim_error(SIM_S_EDIT_LOCK, copy.c_str());
      return SIM_CHANNEL_FAILED;
    }
    return SIM_OK;
  }
  if (!sim_globals.channel_locked) return internal("sim_init_check_outputs");
  sim_status_text status("Loading SCF...");
  sca_handle expected = SCA_NULL_ID;
  if (sca_open_scf(sim_current_window, sim_input_file, 0, &expected, 0) != SCA_OK) {
    sim_error(SIM_S_OUT_OF_MEMORY);
    return SIM_OUT_OF_MEMORY;
  }
  sim_globals.expected_handle = expected;
  if (const sca_error_code rc = sca_read_scf(expected); rc != SCA_OK) {
    if (rc == SCA_OUT_OF_MEMORY) {
      sim_error(SIM_S_OUT_OF_MEMORY);
      return SIM_OUT_OF_MEMORY;
    }
    return internal("sim_init_check_outputs");
  }
  if (sca_end_read(sim_globals.channel_handle) != SCA_OK) return internal("sim_init_check_outputs");
  // The second handle gets an instance of its own under the copy's path.
  if (sca_copy_scf(expected, copy.c_str(), 1) != SCA_OK) return internal("sim_init_check_outputs");
  for (sca_handle h : {sim_globals.channel_handle, expected}) {
    if (const sca_error_code rc = sca_begin_read(h); rc != SCA_OK) {
      if (rc == SCA_OUT_OF_MEMORY) {
        sim_error(SIM_S_OUT_OF_MEMORY);
        return SIM_OUT_OF_MEMORY;
      }
      return internal("sim_init_check_outputs");
    }
  }
  if (sca_begin_edit(sim_globals.channel_handle) != SCA_OK) {
    sim_error(SIM_E_OUTPUTS_NOT_CLEARED, copy.c_str());
    return SIM_NOT_LOCKABLE;
  }
  const sca_error_code mode = sca_set_check_outputs_mode(sim_globals.channel_handle, 1);
  if (sca_end_edit(sim_globals.channel_handle) != SCA_OK || mode != SCA_OK)
    return internal("sim_init_check_outputs");
  // From here on the run writes into the copy and reads the expected levels from the file.
  sim_globals.expected_handle = sim_globals.channel_handle;
  sim_globals.channel_handle = expected;
  return SIM_OK;
}

int sim_check_outputs(int final_check) {
  const sim_time t = final_check ? sim_end_time : sim_current_time;
  const bool hardware = (sim_options & SIM_OPT_HARDWARE) != 0;
  std::size_t last = sim_scf_outputs;
  if (!hardware) last += sim_scf_burieds;
  if (last >= sim_compare_array.size()) last = sim_compare_array.empty() ? 0 : sim_compare_array.size() - 1;
  for (std::size_t i = 1; i <= last; ++i) {
    for (sim_compare_cell* c = sim_compare_array[i].first; c != nullptr; c = c->next) {
      // An expected change at exactly t is not yet in effect.
      while (t > c->end && c->expected) {
        c->expected = sca_next_transition(c->expected);
        if (!c->expected) break;
        const scf_transition& next = sca_trans_at(c->expected);
        c->level = next.level;
        c->end += next.duration();
      }
    }
  }
  const bool compare = sim_state != SIM_STATE_RUNNING || final_check ||
                       (sim_event_list != nullptr && sim_event_list->input != 0);
  if (!compare) return SIM_OK;
  for (std::size_t i = 1; i <= last; ++i) {
    sim_compare_entry& e = sim_compare_array[i];
    const sim_node_data* data = sim_get_node_data(e.node);
    if (data == nullptr) continue;
    const logic_level actual = data->level;
    for (const sim_compare_cell* c = e.first; c != nullptr; c = c->next) {
      if (actual == c->level || c->level == SIM_LEVEL_X || (hardware && c->level == SIM_LEVEL_Z)) {
        e.reported = 0;
        continue;
      }
      if (e.reported) continue;
      sim_locate_node(e.node, t, 0);
      scf_node_info info{};
      sca_get_node_info(sim_globals.channel_handle, c->channel, &info);
      sim_error(SIM_E_OUTPUT_MISMATCH, sim_level_to_char(actual), sim_level_to_char(c->level), info.name,
                sim_time_text(t).c_str());
      e.reported = 1;
    }
  }
  return SIM_OK;
}

int sim_end_check_outputs() {
  for (sim_compare_entry& e : sim_compare_array) {
    while (e.first != nullptr) {
      sim_compare_cell* next = e.first->next;
      sim_free_func(&e.first);
      e.first = next;
    }
  }
  decltype(sim_compare_array)().swap(sim_compare_array);
  if (sim_globals.expected_handle == SCA_NULL_ID) return SIM_OK;
  if (sca_end_read(sim_globals.expected_handle) != SCA_OK) return internal("sim_end_check_outputs");
  sim_globals.expected_open = 1;
  return SIM_OK;
}

int sim_close_sc2() {
  if (sim_globals.channel_handle == SCA_NULL_ID || sim_globals.expected_handle == SCA_NULL_ID) return SIM_OK;
  // Without the run-time lock a lock is taken here for the release below.
  const bool took = !sim_globals.channel_locked;
  int r = SIM_OK;
  if (took && sca_begin_read(sim_globals.channel_handle) != SCA_OK) r = internal("sim_close_sc2");
  if (r == SIM_OK) {
    sca_end_read(sim_globals.channel_handle);
    if (sca_close_scf(sim_globals.channel_handle) != SCA_OK) r = internal("sim_close_sc2");
  }
  if (r == SIM_OK) {
    sim_globals.channel_handle = sim_globals.expected_handle;
    sim_globals.expected_handle = SCA_NULL_ID;
    // This read lock is the run-time lock again when one was held.
    if (const sca_error_code rc = sca_begin_read(sim_globals.channel_handle); rc != SCA_OK) {
      if (rc == SCA_LOCKED) sim_error(SIM_E_CHANNEL_IN_USE, sim_input_file);
      r = rc == SCA_LOCKED ? SIM_NOT_LOCKABLE : internal("sim_close_sc2");
    } else {
      if (const sca_error_code edit = sca_begin_edit(sim_globals.channel_handle); edit != SCA_OK) {
        if (edit == SCA_LOCKED) sim_error(SIM_E_OUTPUTS_NOT_CLEARED, sim_input_file);
        r = edit == SCA_LOCKED ? SIM_NOT_LOCKABLE : internal("sim_close_sc2");
      } else {
        sca_set_check_outputs_mode(sim_globals.channel_handle, 0);
        sca_end_edit(sim_globals.channel_handle);
      }
      if (took || r != SIM_OK) sca_end_read(sim_globals.channel_handle);
    }
  }
  sim_globals.expected_open = 0;
  return r;
}
