// Stand-ins for the steps of the one-device frame the test, configuration
// and chain operations call (orientation, silicon ID, programming,
// verifying and blank-checking one device) until that frame is built: the
// checks let the device through, the steps say they are not available and
// fail.  They are weak: the frame's own definitions replace them.

#include "pgmw/win/pgm_win_devops.h"

__attribute__((weak)) int pgm_check_silicon_id() { return 1; }
__attribute__((weak)) int pgm_do_backwards_check() {
  return pgm_continuity_test ? pgm_do_continuity_check() : 1;
}
__attribute__((weak)) int pgm_program_one_part(int) {
  pgm_message(PGM_S_NOT_AVAILABLE, "Programming a device");
  return 0;
}
__attribute__((weak)) int pgm_verify_one_part() {
  pgm_message(PGM_S_NOT_AVAILABLE, "Verifying a device");
  return 0;
}
__attribute__((weak)) int pgm_blank_check_one_part() {
  pgm_message(PGM_S_NOT_AVAILABLE, "Blank-checking a device");
  return 0;
}
__attribute__((weak)) void pgm_refresh_display(int) {
  pgm_update_filename();
  pgm_update_part_name();
  pgm_update_silicon_id();
  pgm_update_checksum();
}
