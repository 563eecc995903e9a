// The fitter (module 10, "fit"): fits one chip of a design into its part.
// The partitioner calls Fitter once per chip; the row/column engine, the
// routers, the report writer and the fit viewer use the services below.
// The records are in fitter/fit_types.h.
#pragma once

#include <cstdint>

#include "fitter/fit_types.h"
#include "genlib/ge_ddf.h"
#include "genlib/ge_module.h"

// --- Entry and strategies (fit_entry.cpp) ----------------------------------------------------
// Fits the chip of PART record part_id; the seven-word result.
fit_return_value Fitter(std::int32_t part_id, int gen_errors, int gen_report, const char* report_path);
// Fitter under a given strategy (CMP_FITTER_NORMAL, _ADVANCED or _CUSTOM).
fit_return_value fit_with_strategy(std::int32_t part_id, int gen_errors, int gen_report, const char* report_path,
                                   int strategy);
int fit_get_current_fit_attempt();          // the attempt the family fitter makes
void fit_set_stop_after_current_attempt();  // no further attempt or pass starts
void fit_set_stop_and_gen_rpt();            // stop as soon as possible, write the report

// --- Work counts of the product-term placers (fit_lab.cpp), for measurements ------------------
struct fit_work_counts {
  long place_calls, unplace_calls, io_count_checks;
};
extern fit_work_counts fit_work;

// --- Module entry and message locations (fit_module.cpp) -----------------------------------
int fit_DllEntry();                                               // 1
int fit_qls_attributes(mapp_attrib_rec* record);                  // module 10, library; 1
int fit_qls_init(HWND frame, HWND client, HINSTANCE module);      // 1
void fit_register_string_table();                                 // idempotent

// --- Clean-up (fit_init.cpp) -------------------------------------------------------------------
// Frees everything a pass built; safe to repeat.
void Fit_Clean_Up();

// --- Settings (fit_settings.cpp) ----------------------------------------------------------------
// A FIT_ key read from the project, the ini file, else the default.
int fit_cfg_variable_value(const char* key, int def, int report);
int fit_cfg_variable_is_on(const char* key, const char* default_text, int report);

// --- Cells (fit_cell.cpp) -----------------------------------------------------------------------
fit_cell* fit_get_cell(int index);             // entry index of Single_Cell_List
char* fit_cell_name(char* buffer, const fit_cell* cell);

// --- Report and design outputs (fit_rpt.cpp, fit_tdo.cpp, fit_tdo_top.cpp) -----------------------
// Writes the chip's report block to path.
void Fit_Report(fit_return_value result, std::int32_t part_id, const char* path);
// Writes the chip's text design output and assignment output; returns part_id.
int fit_create_tdf_output(std::int32_t part_id);
// Writes the top-level text design output of a design over several chips; returns part.
int fit_create_top_tdo(int part);

// --- Trivial equation source (fit_trivial.cpp) ----------------------------------------------------
// The single RDF or constant factor of a one-term equation, signed; else eq itself.
std::int32_t Fit_Trivial_Source(std::int32_t equation);

// --- Single-chip pass-through of the partitioner stage (fit_single_chip.cpp) ----------------------
int mpp_single_chip();      // stage 4: hangs the cells of the one named part under it; 1, or 0 unavailable
int mpp_single_chip_fit();  // stage 5: fits that chip; 3 fitted, 2 not
