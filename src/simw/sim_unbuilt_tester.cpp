// Stand-ins for the functional tester, not built yet: the hardware is never
// usable, so a Use Device run fails with the message that the hardware
// does not suit the part.  Each is a weak definition that the real module
// replaces.

#include "simw/sim_tester.h"

__attribute__((weak)) int tst_check_hardware(tst_info*) { return TST_WRONG_HARDWARE; }
__attribute__((weak)) int tst_init(tst_info*, HWND, const char*, int) { return TST_WRONG_HARDWARE; }
__attribute__((weak)) int tst_register_node(tst_info*, const scf_node_info*, sim_node_data*) {
  return TST_WRONG_HARDWARE;
}
__attribute__((weak)) int tst_power_up_epld(tst_info*, char*, int*) { return TST_WRONG_HARDWARE; }
__attribute__((weak)) int tst_apply_test_vector(tst_info*) { return TST_WRONG_HARDWARE; }
__attribute__((weak)) int tst_power_down_epld(tst_info*) { return TST_OK; }
__attribute__((weak)) int tst_cleanup(tst_info*) { return TST_OK; }
