// The colour module as a module of the shell: its attributes (a library
// module without window, menu or tools), its start-up and its debug entry.

#include "clrw/clr.h"
#include "clrw/clr_internal.h"
#include "genlib/ge_string.h"
#include "mw/mw_windows.h"

int clr_DllEntry() { return 1; }

int clr_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 60, 0x8000, 0x8000, "CLR", "");
  return 1;
}

int clr_qls_init(HWND frame, HWND, HINSTANCE instance) {
  clr_mdi_frame_window = frame;
  clr_current_instance = instance;
  clr_register_string_table();
  clr_c_sys_init();
  return 1;
}

int clr_qls_exit() { return 1; }

int clr_qls_debug() {
  MessageBoxA(clr_mdi_frame_window, "Debug me!", "Colors", MB_OK);
  return 1;
}
