// Stand-ins for the Programmer's operations and steps not built yet
// (configure, the functional test, the chain operations, the turbo bits,
// the continuity check, the channel-file lock): the commands say they are
// not available in this build and touch no device; the steps change
// nothing and let the operation go on.  They are weak: the real
// definitions replace them, and this file goes when they land.

#include "msgw/msg.h"
#include "pgmw/win/pgm_ops.h"

namespace {
void not_available(const char* what) { pgm_message(PGM_S_NOT_AVAILABLE, what); }
}  // namespace

__attribute__((weak)) void pgm_download_sram_data() { not_available("The Configure command"); }
__attribute__((weak)) void pgm_test(int) { not_available("The Test command"); }
__attribute__((weak)) int pgm_check_multi_device_hardware() {
  not_available("Programming a JTAG chain");
  return 0;
}
__attribute__((weak)) void pgm_multi_device_program() {}
__attribute__((weak)) void pgm_multi_device_verify() {}
__attribute__((weak)) void pgm_multi_device_blank_check() {}
__attribute__((weak)) void pgm_multi_device_sram_configure() {}
// Preparing the functional test loads no vectors yet.
__attribute__((weak)) int pgm_setup_for_test() { return 0; }
// No turbo bits are detected, so none are restored.
__attribute__((weak)) int pgm_detect_turbo() { return 1; }
__attribute__((weak)) void pgm_restore_turbo() {}
// No column switches to the second margin voltage.
__attribute__((weak)) int pgm_get_vmrg2_col() { return -1; }
__attribute__((weak)) int pgm_do_continuity_check() { return 1; }
// Without the functional test nothing is compared.
__attribute__((weak)) int pgm_do_test(unsigned, unsigned) { return 1; }
__attribute__((weak)) int pgm_lock_channel_file() { return 1; }
__attribute__((weak)) void pgm_unlock_channel_file() {}
