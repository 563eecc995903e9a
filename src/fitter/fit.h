// The fitter (module 10, "fit"): fits one chip of a design into its part.
// The partitioner calls Fitter once per chip; the row/column engine, the
// routers, the report writer and the fit viewer use the services below.
// The records are in fitter/fit_types.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
// While on, the fitter's messages are neither shown nor kept for the
// report (its internal errors still are): a fit on trial, whose outcome
// decides whether the chip is fitted again as usual.
void fit_set_quiet(bool quiet);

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
void fit_register_router_services();  // the placement calls the router makes (at start-up)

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
// Places the cell at the virtual pin for the fitter and the router and assigns it there.
void fit_place_and_assign_pin(fit_cell* cell, int vpin);

// --- Report and design outputs (fit_rpt.cpp, fit_tdo.cpp, fit_tdo_top.cpp) -----------------------
// Writes the chip's report block to path.
void Fit_Report(fit_return_value result, std::int32_t part_id, const char* path);
// Writes the chip's text design output and assignment output; returns part_id.
int fit_create_tdf_output(std::int32_t part_id);
// Writes the top-level text design output of a design over several chips; returns part.
int fit_create_top_tdo(int part);

// --- Signal names in messages (fit_bme_short.cpp) ------------------------------------------------
// The first of names as they are given, then how many more beside the
// `unnamed` ("'a', 'b', 'c' and 4 more"; "3 signals" where none is named).
std::string fit_joined_names(const std::vector<std::string>& names, int unnamed);
// Whether name a comes before b as a reader expects: runs of digits by
// their value ("s2" before "s10"), the rest by character.
bool fit_name_before(const std::string& a, const std::string& b);
// A design signal and how much of a resource its cells take.
struct fit_signal_share {
  std::string name;
  int amount = 0;
  std::int32_t first = 0;  // the record of its first cell, where the caller names one
};
// Adds `amount` to the share named `name`: a new share at the end, of
// first record `first`, where no share has that name yet.
void fit_add_signal_share(std::vector<fit_signal_share>& shares, const std::string& name, int amount,
                          std::int32_t first = 0);
// Sorts the shares most first, equal shares by name; "'q' (3), 'r2' (1)
// and 4 more" for the first of them, `unnamed` counted as more.
std::string fit_largest_shares_text(std::vector<fit_signal_share>& shares, int unnamed);

// --- Trivial equation source (fit_trivial.cpp) ----------------------------------------------------
// The single RDF or constant factor of a one-term equation, signed; else eq itself.
std::int32_t Fit_Trivial_Source(std::int32_t equation);

// --- The partitioner's services (fit_partitioner.cpp) ------------------------------------------------
// The partitioner sits above the fitter: the fitter reaches it through this
// table, which the program fills at start-up (src/plug).  Until then every
// entry is a stand-in: the queries answer 0 (nothing to ignore, no location)
// and the notices do nothing, so the fitter runs without the partitioner.
struct fit_partitioner_services {
  int (*ignore_minimal_pins)();                             // 1: minimal pin moves for the chip fitted
  int (*query_ignore_box)();                                // 1: the user may ignore assignments
  int (*query_ignore_assign_ask)(const char* text, int ask_first);  // 1: ignore choices changed
  void (*fit_failed_gen_rpt_error)();                       // the chip failed and nothing more is tried
  void (*fit_add_auto_lcell)(int count);                    // logic cells the fitter inserted
  void (*update_pt_alloc_lc_count)(int count);              // logic cells in use after grouping (0 undone)
  void (*update_packed_pt_types)(std::int32_t part_id);     // after product-term allocation of packed pairs
  void (*update_names_database)();                          // the partitioner's records into the names database
  void (*get_new_lcell_assign)(std::int32_t rdf);           // the user location of an inserted logic cell
  // The virtual pin of an assignment entry's logic-cell text; with a null
  // kind word it only converts.
  int (*get_mcell_vpin)(std::int32_t assign, int entry, int* kind, const ddf* device);
  // The routing location text of a cell (static buffer); null without one.
  const char* (*get_routing_location)(std::int32_t rdf, int vpin, const ddf* device);
  // One memory block of a report: the whole RAM (segment 0) or one segment,
  // named by its embedded cells when cell_names is 1.
  void (*write_one_embedded_array)(std::FILE* file, std::int32_t ram, std::int32_t segment, int cell_names,
                                   const ddf* device, char* (*name_op)(char* buffer, std::int32_t rdf));
};
// The table in use.
const fit_partitioner_services& fit_partitioner();
// The stand-ins, every entry set.
fit_partitioner_services fit_default_partitioner_services();
// Installs a table (start-up, tests); returns the previous one.
fit_partitioner_services fit_set_partitioner_services(const fit_partitioner_services& table);
