// Module entry points of the timing netlist optimiser.

#include "ddm/ddm_internal.h"

int ddm_DllEntry() { return 1; }

int ddm_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 71, 0x8000, 0x8000, "ddm");
  return 1;
}

int ddm_qls_init(HWND, HWND, HINSTANCE) {
  ddm_register_string_table();
  return 1;
}
