// Hardware simulation ("Use Device"): instead of evaluating the netlist the
// simulator drives the channel file's stimuli onto a programmed device
// through a tester context and records the device's outputs as results.
// The context is opened and the channel nodes registered before the first
// hardware run, powered up for each run and down after it, and released
// when the design, the netlist or the option changes or the simulator ends.

#include <cstdio>
#include <string>

#include "genlib/ge_path.h"
#include "simw/sim_internal.h"
#include "tstw/tst.h"

tst_info sim_tst_info;

namespace {

std::string named_or_unknown(const std::string& name) { return name.empty() ? "???" : name; }

std::string project_file(const char* extension) {
  char path[SIM_PATH_SIZE] = "";
  const char* design = ge_get_design_name();
  ge_get_src_path(path, design != nullptr ? design : "", extension);
  return path;
}

std::string program_file(const std::string& name, const char* extension) {
  char path[SIM_PATH_SIZE] = "";
  ge_get_exe_path(path, name.c_str(), extension);
  return path;
}

int file_not_found(const std::string& path) {
  sim_error(SIM_F_FILE_NOT_FOUND, path.c_str());
  return SIM_HARDWARE_FAILED;
}

// Registers the node of channel with the tester.
int register_channel(std::uint16_t channel) {
  scf_node_info info{};
  if (sca_get_node_info(sim_globals.channel_handle, channel, &info) != SCA_OK) {
    sim_internal_error(SIM_I_INTERNAL, "simhard", "sim_init_hardware");
    return SIM_INTERNAL;
  }
  sim_node_data* data = nullptr;
  for (std::size_t e = 1; e < sim_input_nodes.size() && data == nullptr; ++e)
    if (sim_input_nodes[e].channel == channel) data = sim_get_node_data(sim_input_nodes[e].node);
  for (std::size_t b = 1; b < sim_output_transitions.size() && data == nullptr; ++b) {
    const sim_output_buffer& buffer = sim_output_transitions[b];
    if (buffer.channels != nullptr && buffer.channels->channel == channel) data = sim_get_node_data(buffer.node);
  }
  // The tester reads an input's level from the record and writes an output's into it.
  tst_level* level = data != nullptr ? &data->level : nullptr;
  return sim_report_tst_error(tst_register_node(&sim_tst_info, info.name, info.iob_type, level), info.name);
}

// Records a changed output level as the engine records a simulated one.
void record_output(sim_output_buffer& buffer) {
  sim_node_data* node = sim_get_node_data(buffer.node);
  if (node == nullptr || node->level == node->projected_level) return;
  scf_transition& open = buffer.transitions[buffer.count];
  open.set_duration(sim_current_time - buffer.segment_start);
  ++buffer.count;
  buffer.segment_start = sim_current_time;
  buffer.transitions[buffer.count].level = node->level;
  buffer.transitions[buffer.count].set_duration(0);
  if (buffer.count + 1 >= sim_node_transitions) sim_update_channel = 1;
  ++sim_transitions;
  node->projected_level = node->level;
  sim_note_node_writes();
}

}  // namespace

int sim_report_tst_error(int code, const char* name, const char* pin) {
  const std::string part = sim_tst_info.part_name;
  switch (code) {
    case 0: return SIM_OK;
    case 1: sim_error(SIM_S_HARDWARE_UNSUITED); break;
    case 2: sim_internal_error(SIM_I_HARDWARE_REQUEST); return SIM_INTERNAL;
    case 3: sim_error(SIM_S_OUT_OF_MEMORY); break;
    case 4: sim_error(SIM_F_CANT_CREATE, "PPTDL.PTF"); break;
    case 5: case 10: return file_not_found(project_file("fit"));
    case 6: case 11: return file_not_found(sim_tst_info.sram_path);
    case 7: case 12: return file_not_found(program_file(part, "pcf"));
    case 15: sim_warning(SIM_W_NO_PIN, name != nullptr ? name : ""); return SIM_OK;
    case 16: sim_error(SIM_S_PART_NOT_TESTABLE, named_or_unknown(part).c_str()); break;
    case 17: sim_error(SIM_S_TESTER_17); break;
    case 18: sim_error(SIM_S_CONTINUITY, pin != nullptr ? pin : "", name != nullptr ? name : ""); break;
    case 19: sim_error(SIM_S_TESTER_19); break;
    case 20: sim_error(SIM_S_TESTER_20); break;
    case 21: sim_error(SIM_S_TESTER_21, named_or_unknown(part).c_str()); break;
    case 22: sim_error(SIM_S_TESTER_22); break;
    case 23: sim_error(SIM_S_TESTER_23); break;
    case 24: sim_error(SIM_S_NOT_CONFIGURED); break;
    default: sim_internal_error(SIM_I_INTERNAL, "simhard", "sim_report_tst_error"); break;
  }
  return SIM_HARDWARE_FAILED;
}

int sim_check_test_hardware() {
  // A context of its own, given back at once: the run's context is opened later.
  tst_info check;
  check.client_key = sim_current_window;
  const int code = tst_check_hardware(&check);
  tst_cleanup(&check);
  return code;
}

int sim_init_hardware() {
  int r = sim_report_tst_error(tst_init(&sim_tst_info, sim_current_window, nullptr, 1));
  for (std::uint16_t e = 1; r == SIM_OK && e <= sim_scf_inputs && e < sim_input_nodes.size(); ++e)
    r = register_channel(sim_input_nodes[e].channel);
  for (std::uint16_t b = 1; r == SIM_OK && b <= sim_scf_outputs && b < sim_output_transitions.size(); ++b)
    if (sim_output_transitions[b].channels != nullptr) r = register_channel(sim_output_transitions[b].channels->channel);
  // A context whose registration failed is released at once: no later step would.
  if (r != SIM_OK) tst_cleanup(&sim_tst_info);
  return r;
}

int sim_power_up_hardware() {
  std::string name, pin;
  const int code = tst_power_up_epld(&sim_tst_info, &name, &pin);
  return sim_report_tst_error(code, name.c_str(), pin.c_str());
}

int sim_power_down_hardware() { return sim_report_tst_error(tst_power_down_epld(&sim_tst_info)); }

int sim_cleanup_hardware() {
  const int r = sim_report_tst_error(tst_cleanup(&sim_tst_info));
  sim_globals.hardware_active = 0;
  return r;
}

int sim_hardware_init() {
  if (!sim_globals.hardware_active) {
    const int r = sim_init_hardware();
    if (r != SIM_OK) return r;
  }
  sim_globals.hardware_active = 0;
  const int r = sim_power_up_hardware();
  if (r != SIM_OK) {
    sim_cleanup_hardware();
    return r;
  }
  // Breakpoints do not apply to a device under test.
  sim_dispose_breakpoints();
  return SIM_OK;
}

int sim_hardware_apply() {
  const int r = sim_report_tst_error(tst_apply_test_vector(&sim_tst_info));
  if (r != SIM_OK) return r;
  for (std::uint16_t b = 1; b <= sim_scf_outputs && b < sim_output_transitions.size(); ++b)
    record_output(sim_output_transitions[b]);
  return SIM_OK;
}
