// Module entry points of the timing-requirement checker.

#include "tpd/tpd_internal.h"

int tpd_DllEntry() { return 1; }

int tpd_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 85, 0x8000, 0x8000, "tpd");
  return 1;
}

// The checker reads no compiler database, so there is nothing to register.
int tpd_qls_init(HWND, HWND, HINSTANCE) {
  tpd_register_string_table();
  return 1;
}
