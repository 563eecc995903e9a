// Multi-level synthesis (module 72, "mls"): stage 3 for the look-up-table
// families and for the product-term families whose project asks for it.
// The compiler database's logic is read into a Boolean network, the network
// is kept in canonical order, reduced, optimised and mapped onto the
// device, and the result is written back as logic-cell records.
#pragma once

#include "genlib/ge_module.h"

// --- Module entry (mls_root.cpp) ----------------------------------------------------------

int mls_DllEntry();                                             // 1
int mls_qls_attributes(mapp_attrib_rec* record);                // module 72, library; 1
int mls_qls_init(HWND frame, HWND client, HINSTANCE instance);  // registers the table copies; 1
void mls_register_string_table();                               // idempotent

// --- The stage (mls_root.cpp) ---------------------------------------------------------------

// Runs the whole stage on the compiler database: reading, optimisation,
// mapping, write-back, clean-up.
void mls_begin();
// Frees the network and everything the run holds; safe to call again.
void mls_clean_up();

// Called after every step of mls_begin with the step's number (1 to 46),
// so that tests see the network between steps; null (the default) for none.
using mls_step_hook = void (*)(int step);
void mls_set_step_hook(mls_step_hook hook);

// --- Timing-model services (mls_unbuilt_sn.cpp) -----------------------------------------------

// The part's timing model as the timing SNF extractor offers it: loading
// (1 when loaded), filling entries 0 to 32 of the 36-entry delay vector, the
// net delay of a fanout, releasing.  The extractor installs its own at
// start-up; until then pin and net delays are 0 and the cell delays keep
// their defaults.
struct mls_timing_model_services {
  int (*load_part_info)(const char* part);
  std::int32_t* (*fill_mls_device_delays)(std::int32_t* delays);
  std::int32_t (*get_amortized_gh_delay)(std::int32_t fanout);
  int (*free_part_info)();
};
void mls_set_timing_model(const mls_timing_model_services& services);

// --- Look-up-table cells (mls_lut.cpp) ----------------------------------------------------------

// The mask of a written logic cell (RDF id) for the input order `new_inputs`
// (four RDF ids, 0 unused); the record is not changed.
std::int32_t mls_rearrange_lut_inputs(std::int32_t cell, const std::int32_t new_inputs[4]);
