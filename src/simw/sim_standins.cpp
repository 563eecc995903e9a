// Stand-ins for what the simulator calls of pieces not built yet: hardware
// simulation says that it is not available and fails the run.  Each is a
// weak definition that the real one replaces.

#include "simw/sim_internal.h"

namespace {

int not_available(const char* what) {
  sim_error(SIM_S_NOT_AVAILABLE, what);
  return SIM_INTERNAL;
}

}  // namespace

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
