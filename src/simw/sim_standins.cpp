// Stand-ins for what the simulator calls of pieces not built yet: vector
// and table file conversion, command files, output checking and hardware
// simulation say that they are not available and fail the run; the repair
// of the channel file's groups and breakpoints do nothing.  Each is a weak
// definition that the real one replaces.

#include "simw/sim_internal.h"

namespace {

int not_available(const char* what) {
  sim_error(SIM_S_NOT_AVAILABLE, what);
  return SIM_INTERNAL;
}

}  // namespace

// --- Vector and table files --------------------------------------------------------------------

__attribute__((weak)) int vec_convert_vector_file(sca_handle, const char*, const char*,
                                                  msg_id (*message)(msg_id, ...),
                                                  int (*)(const msg_location*), int (*)(int), int) {
  message(SIM_S_NOT_AVAILABLE, "Converting vector files");
  return 0;
}

__attribute__((weak)) int vec_create_table_file(const char*, const char*, msg_id (*message)(msg_id, ...),
                                                int (*)(int)) {
  message(SIM_S_NOT_AVAILABLE, "Writing table files");
  return 0;
}

// --- Command files -----------------------------------------------------------------------------

__attribute__((weak)) int sim_begin_command_file(const char*) {
  return not_available("Running command files");
}

// --- Output checking ---------------------------------------------------------------------------

__attribute__((weak)) int sim_init_check_outputs() {
  return not_available("Checking outputs against expected values");
}
__attribute__((weak)) void sim_close_sc2() {}
__attribute__((weak)) void sim_end_check_outputs() {}
__attribute__((weak)) int sim_check_outputs(int) { return SIM_OK; }

// --- Groups and breakpoints --------------------------------------------------------------------

__attribute__((weak)) int sim_grp_check_group_state() { return SIM_OK; }
__attribute__((weak)) int sim_breakpoints_exist() { return 0; }
__attribute__((weak)) int sim_evaluate_breakpoints() { return 0; }

// --- Hardware simulation -----------------------------------------------------------------------

__attribute__((weak)) int sim_check_test_hardware() {
  not_available("Simulating in a programmed device (Use Device)");
  return 1;
}
__attribute__((weak)) int sim_report_tst_error(int) { return SIM_HARDWARE_FAILED; }
__attribute__((weak)) int sim_hardware_init() {
  return not_available("Simulating in a programmed device (Use Device)");
}
__attribute__((weak)) int sim_hardware_apply() { return SIM_OK; }
__attribute__((weak)) int sim_cleanup_hardware() { return SIM_OK; }
__attribute__((weak)) int sim_power_down_hardware() { return SIM_OK; }
