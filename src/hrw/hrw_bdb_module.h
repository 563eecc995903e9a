// The assignment layer's module ("Hierarchy Database", prefix hrw): its
// entry points and the module state the shell hands it at start-up.
#pragma once

#include "mw/mw_types.h"

struct mapp_attrib_rec;

// --- Module entry points ----------------------------------------------------------------

// Module 76, version 1, library module, one copy, priorities 32768; 1.
int hrwbdb_qls_attributes(mapp_attrib_rec* record);
// Keeps the frame window and the instance, prepares the layer (hrw_init_all); 1.
int hrwbdb_qls_init(HWND frame, HWND client, HINSTANCE instance);

// --- Module state -------------------------------------------------------------------------
// Each setter returns its argument.

HINSTANCE hrw_set_dll_instance_handle(HINSTANCE handle);
HINSTANCE hrw_get_dll_instance_handle();
// The shell's frame window, target of every supervisor message the layer sends.
HWND hrw_set_mdi_frame_window(HWND window);
HWND hrw_get_mdi_frame_window();
