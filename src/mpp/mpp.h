// The multi-chip partitioner (module 35, "mpp"): compile stage 4 splits a
// synthesized design over the project's chips and hands each chip to the
// fitter.  This header is what the other subsystems call; the model, its
// construction and checks are declared in mpp/mpp_internal.h.
#pragma once

#include <cstdint>

#include "genlib/ge_ddf.h"
#include "genlib/ge_module.h"

// --- Module entry (mpp_module.cpp) -------------------------------------------------------
int mpp_DllEntry();                                            // 1
int mpp_qls_attributes(mapp_attrib_rec* record);               // module 35, library module; 1
int mpp_qls_init(HWND frame, HWND client,
                 HINSTANCE instance);  // keeps frame and instance, registers the dialogs; 1
void mpp_register_string_table();                               // idempotent

// --- User assignments (mpp_user.cpp, mpp_vpin.cpp) ---------------------------------------
// Adds the logic cells to the project's names database (those made since
// the partitioner started with type mask 0x4000).
void mpp_update_names_database();
// The virtual pin of entry `entry` of an ASSIGN record's logic-cell or
// embedded-cell location in `device`; 0 when none or illegal.  With a null
// kind word it only converts; otherwise it adds the entry's kind flags and
// reports an illegal location at the entry.
int mpp_get_mcell_vpin(std::int32_t assign, int entry, int* kind, const ddf* device);

// --- Ignoring assignments (mpp_qry.cpp) --------------------------------------------------
// 1 when the user chose minimal pin moves and the chip being fitted has no
// buried assignments.
int mpp_ignore_minimal_pins();
// Asks whether to ignore assignments (only with a visible main window); 1 for Yes.
int mpp_query_ignore_box();
// Lets the user choose what to ignore (MPP_IGNORE_BOX), first asking when
// ask_first is set; 1 when the choices changed, else 0.
int mpp_query_ignore_assign_ask(const char* text, int ask_first);
