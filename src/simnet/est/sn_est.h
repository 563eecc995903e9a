// Delay estimates of one part (library "snest", messages of module 58):
// the services that the row/column engine's timing-driven guide and
// multi-level synthesis call before any timing netlist exists.  A caller
// brackets its queries with sn_load_part_info and sn_free_part_info; one part
// is loaded at a time, kept apart from the timing netlist extractor's own
// per-part arrays.  Delays are integers in 0.1 ns.
#pragma once

#include <cstdint>
#include <cstdio>

struct ddf;

inline constexpr int SN_RDF_IPORTS = 13, SN_RDF_OPORTS = 6, SN_RDF_TEMPLATES = 48;
inline constexpr int SN_EAB_IPORTS = 17, SN_EAB_OPORTS = 3, SN_EAB_TEMPLATES = 8;
inline constexpr int SN_MLS_DELAYS = 33;  // entries 0 to 32 of the synthesis table
// A template entry without a path.
inline constexpr std::int32_t SN_NO_PATH = INT32_MIN;

// Delay kinds of a port pair.
enum sn_delay_kind : std::int32_t { SN_KIND_NONE = -1, SN_KIND_TPD = 0, SN_KIND_TSU = 1, SN_KIND_TCO = 2, SN_KIND_TCYCLE = 3 };

// Which input ports of a cell reach which output ports: one mask of output
// bits per input port (13 for a logic cell, 17 for an EAB) and the cell's
// configuration word, the index of its delay template.
struct sn_path_matrix {
  std::int32_t mask[SN_EAB_IPORTS];
  std::int32_t template_index;
};

// --- The loaded part (sn_est_part.cpp) ------------------------------------------------------

// Loads the part's timing model (<model>.dmf in the program directory) and
// device description; 1, or 0 after a reported failure (nothing kept).
int sn_load_part_info(const char* part_name);
// Releases the loaded part; 1 when one was loaded, else 0.
int sn_free_part_info();
// The loaded part's device description; null when none is loaded.
const ddf* sn_get_ddf();
// The loaded part's timing model (247 words); null when none is loaded.
const std::int32_t* sn_get_timing_model();
// Kind 0: a connection between rows; 1: carry across a LAB; 2: cascade
// across a LAB.  Another kind is internal error I-58-49 and SN_NO_PATH.
std::int32_t sn_routing_delay(int kind);
// The row-line delay from source_column to every column, for a line with
// loads[k] loads in column k (one entry per column of the part); 1, or 0
// after reporting an allocation failure (delays then unchanged).
int sn_gh_delay(int source_column, const std::int32_t* loads, std::int32_t* delays);
// The project's OPTIMIZE_FOR_SPEED weight, 0 to 10.
int sn_get_mls_syn_weight();
// The row-line delay a signal of fan-out n pays, weighted by the speed
// weight; and that delay net of a single-load signal's share (0 below 2).
std::int32_t sn_get_amortized_no_differential_gh_delay(int n);
std::int32_t sn_get_amortized_gh_delay(int n);

// --- Path matrices and delay templates (sn_est_paths.cpp, sn_est_templates.cpp) ------------

// Copies the logic-cell delay kinds (13 inputs by 6 outputs); 1.
int sn_rdf_delay_type(std::int32_t kinds[SN_RDF_IPORTS][SN_RDF_OPORTS]);
// Fills the 48 logic-cell templates from the loaded part's model; 1.
int sn_fill_rdf_templates(std::int32_t templates[SN_RDF_TEMPLATES][SN_RDF_IPORTS][SN_RDF_OPORTS]);
// Fills the 8 EAB templates and their delay kinds from the loaded model; 1.
int sn_fill_eab_templates(std::int32_t templates[SN_EAB_TEMPLATES][SN_EAB_IPORTS][SN_EAB_OPORTS],
                          std::int32_t kinds[SN_EAB_TEMPLATES][SN_EAB_IPORTS][SN_EAB_OPORTS]);
// The same from a given timing model (the extractor's own).
int sn_fill_rdf_templates_from(const std::int32_t* model,
                               std::int32_t templates[SN_RDF_TEMPLATES][SN_RDF_IPORTS][SN_RDF_OPORTS]);
int sn_fill_eab_templates_from(const std::int32_t* model,
                               std::int32_t templates[SN_EAB_TEMPLATES][SN_EAB_IPORTS][SN_EAB_OPORTS],
                               std::int32_t kinds[SN_EAB_TEMPLATES][SN_EAB_IPORTS][SN_EAB_OPORTS]);
// The path matrix of a logic-cell record; 1.
int sn_get_rdf_path_matrix(std::int32_t rdf_id, sn_path_matrix* matrix);
// The path matrix of a logic cell's EAB; 0 (matrix untouched) when the
// cell has none, else 1.
int sn_get_eab_path_matrix(std::int32_t rdf_id, sn_path_matrix* matrix);
// Whether an equation slot of the cell holds a real signal.
int sn_is_equation_valid(std::int32_t rdf_id, int slot);
// Whether id is a factor of the slot's equation.
int sn_is_factor_valid(std::int32_t rdf_id, int slot, std::int32_t id);
// Port names of the dumps; an unknown port is internal error I-58-49
// ("????" for the logic-cell names).
const char* sn_get_iport_name(int port);
const char* sn_get_oport_name(int port);
const char* sn_get_eab_iport_name(int port);
const char* sn_get_eab_oport_name(int port);

// --- Synthesis delays and estimate dumps (sn_est_mls.cpp) ---------------------------------------

// Writes entries 0 to 32 of multi-level synthesis's device-delay table from
// the loaded part; returns delays.
std::int32_t* sn_fill_mls_device_delays(std::int32_t* delays);
// One block of the time-estimate dump each.
void sn_dump_rdf_delays(std::FILE* file, std::int32_t rdf_id, int template_index,
                        const std::int32_t templates[SN_RDF_TEMPLATES][SN_RDF_IPORTS][SN_RDF_OPORTS]);
void sn_dump_rdf_connections(std::FILE* file, std::int32_t rdf_id, const std::int32_t* masks);
void sn_dump_eab_delays(std::FILE* file, std::int32_t rdf_id, int template_index,
                        const std::int32_t templates[SN_EAB_TEMPLATES][SN_EAB_IPORTS][SN_EAB_OPORTS]);
void sn_dump_eab_connections(std::FILE* file, std::int32_t rdf_id, const std::int32_t* masks);
