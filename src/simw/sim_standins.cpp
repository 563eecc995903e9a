// Stand-ins for what the simulator calls of pieces not built yet:
// initialization files and hardware simulation say that they are not
// available and fail the run.  Each is a weak definition that the real one
// replaces.

#include "simw/sim_internal.h"

namespace {

int not_available(const char* what) {
  sim_error(SIM_S_NOT_AVAILABLE, what);
  return SIM_INTERNAL;
}

}  // namespace

// --- Initialization files ---------------------------------------------------------------------

__attribute__((weak)) int sim_restore_initial_state(const char*) {
  return not_available("Reading initialization files");
}
__attribute__((weak)) int sim_save_initial_state(const char*, int) {
  return not_available("Writing initialization files");
}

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
