// Entry points and module state of the assignment layer's module.

#include "hrw/hrw_bdb_module.h"

#include <cstdio>

#include "genlib/ge_module.h"
#include "hrw/hrw_acf_variables.h"

namespace {

// Describes the module to the shell and keeps the two handles received at start-up for later
// callers. Both are file-wide variables that stay null until hrwbdb_qls_init or a setter stores
// them.
HINSTANCE dll_instance = nullptr;
HWND frame_window = nullptr;

}  // namespace

// --- Module entry points ----------------------------------------------------------------

int hrwbdb_qls_attributes(mapp_attrib_rec* record) {
  if (record == nullptr) return 0;
  ge_fill_library_attributes(record, 76, 0x8000, 0x8000, "hrw", "Hierarchy Database");
  return 1;
}

int hrwbdb_qls_init(HWND frame, HWND /*client*/, HINSTANCE instance) {
  // Both handles are stored before hrw_init_all runs, so whatever it calls can already read them
  // through the getters.
  hrw_set_dll_instance_handle(instance);
  hrw_set_mdi_frame_window(frame);
  hrw_init_all();
  return 1;
}

// --- Module state -------------------------------------------------------------------------

HINSTANCE hrw_set_dll_instance_handle(HINSTANCE handle) { return dll_instance = handle; }
HINSTANCE hrw_get_dll_instance_handle() { return dll_instance; }
HWND hrw_set_mdi_frame_window(HWND window) { return frame_window = window; }
HWND hrw_get_mdi_frame_window() { return frame_window; }
