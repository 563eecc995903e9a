// The multi-chip partitioner (module 35, "mpp"): compile stage 4 splits a
// synthesized design over the project's chips and hands each chip to the
// fitter.  This header is what the other subsystems call; the model, its
// construction and checks are declared in mpp/mpp_internal.h.
#pragma once

#include "genlib/ge_module.h"

// --- Module entry (mpp_module.cpp) -------------------------------------------------------
int mpp_DllEntry();                                            // 1
int mpp_qls_attributes(mapp_attrib_rec* record);               // module 35, library module; 1
int mpp_qls_init(HWND frame, HWND client, HINSTANCE instance);  // keeps frame and instance; 1
void mpp_register_string_table();                               // idempotent
